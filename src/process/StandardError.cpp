/*
 * Repeats write() until the text is out, an error other than EINTR occurs or, with OnlyWhenReady,
 * a poll() that does not wait finds no room.
 */
#include "StandardError.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace gapeaks {

bool WriteStandardError(std::string_view text, ErrorWait wait)
{
    const int error = errno; // a signal handler must leave errno as it was
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        if (wait == ErrorWait::OnlyWhenReady) {
            pollfd entry{STDERR_FILENO, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, 0);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready != 1 || (entry.revents & POLLOUT) == 0) {
                break;
            }
        }
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        // With 10 bytes left and 4 written, the next round starts 4 bytes on with 6 left.
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    errno = error;
    // Also true for an empty text, which writes nothing.
    return left == 0;
}

} // namespace gapeaks
