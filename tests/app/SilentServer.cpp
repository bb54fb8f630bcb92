/*
 * Binds and listens on a Unix stream socket but never accepts, so a client connects and then waits
 * for an answer. Both public methods build an address for Listen, which keeps the descriptor, and
 * set the display name only once that has worked.
 */
#include "SilentServer.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SilentServer::~SilentServer()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool SilentServer::Listen(const QByteArray& address)
{
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    const auto size = static_cast<std::size_t>(address.size());
    // An address that fills sun_path exactly is refused too, so a zero byte from the initialiser
    // always follows a file path.
    if (size >= sizeof name.sun_path) {
        return false;
    }
    std::memcpy(name.sun_path, address.constData(), size);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // An abstract name is as long as this length says, zeros included; with the size of the whole
    // struct the padding would become part of it.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&name), length) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool SilentServer::ListenAsX()
{
    for (int n = 200; n < 1000; ++n) {
        // A display served on a socket file only (an X server started with
        // -nolisten abstract) must not be taken over either.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
            continue;
        }
        // Bound only when no other server has it.
        if (Listen(QByteArray(1, '\0') + "/tmp/.X11-unix/X" + QByteArray::number(n))) {
            display_ = QStringLiteral(":%1").arg(n);
            return true;
        }
    }
    return false;
}

bool SilentServer::ListenAt(const QString& path)
{
    if (!Listen(QFile::encodeName(path))) {
        return false;
    }
    display_ = path;
    return true;
}
