#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Wayland compositor without a screen (weston's headless backend), with its
// socket in a runtime directory of its own. Stopped when destroyed.
class HeadlessWayland
{
public:
    HeadlessWayland() = default;
    ~HeadlessWayland();
    HeadlessWayland(const HeadlessWayland&) = delete;
    HeadlessWayland& operator=(const HeadlessWayland&) = delete;

    static bool Installed();

    // Starts the compositor and waits until its socket is there; false when
    // it does not come up within the timeout.
    bool Start(int timeoutMs = 30000);

    // For WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    QString Display() const { return QStringLiteral("gapeaks-test"); }
    QString RuntimeDir() const { return runtimeDir_.path(); }

private:
    QTemporaryDir runtimeDir_; // mode 0700, as Wayland wants it
    QProcess compositor_;
};
