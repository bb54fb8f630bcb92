#pragma once

#include <QString>

// A display server that has hung: its socket takes connections, which the
// kernel completes on its own, and never answers a byte. Closed when
// destroyed.
class SilentServer
{
public:
    SilentServer() = default;
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // As the X server of the first display number from 200 on that nothing
    // else serves, on the abstract socket that libxcb tries first: no file
    // is left behind. Display() is then ":N".
    bool ListenAsX();

    // On a socket file at `path`, for WAYLAND_DISPLAY. Display() is the path.
    bool ListenAt(const QString& path);

    QString Display() const { return display_; }

private:
    bool Listen(const QByteArray& address);

    int fd_ = -1;
    QString display_;
};
