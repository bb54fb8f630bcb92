#pragma once

#include <QProcess>
#include <QString>

// An X server without a screen (Xvfb) on a display number it picks itself,
// so that tests running side by side do not collide. Stopped when destroyed.
class VirtualX
{
public:
    VirtualX() = default;
    ~VirtualX();
    VirtualX(const VirtualX&) = delete;
    VirtualX& operator=(const VirtualX&) = delete;

    static bool Installed();

    // Starts the server and waits until it takes connections; false when it
    // does not come up within the timeout.
    bool Start(int timeoutMs = 30000);

    QString Display() const { return display_; } // ":N"

private:
    QProcess server_;
    QString display_;
};
