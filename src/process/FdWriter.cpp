#include "FdWriter.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace gapeaks {

FdWriter::FdWriter(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), buffer_(new char[capacity])
{
}

FdWriter::~FdWriter() = default;

void FdWriter::Write(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t chunk = std::min(text.size(), capacity_);
        char* out = Reserve(chunk);
        std::memcpy(out, text.data(), chunk);
        Advance(out + chunk);
        text.remove_prefix(chunk);
    }
}

char* FdWriter::Reserve(std::size_t size)
{
    assert(size <= capacity_);
    if (capacity_ - used_ < size) {
        Flush();
    }
    if (Failed()) {
        used_ = 0; // nothing more can reach the output; keep the buffer from filling
    }
    return buffer_.get() + used_;
}

void FdWriter::Advance(const char* end)
{
    assert(end >= buffer_.get() + used_ && end <= buffer_.get() + capacity_);
    used_ = static_cast<std::size_t>(end - buffer_.get());
    if (Failed()) {
        used_ = 0;
    }
}

bool FdWriter::Flush()
{
    const char* data = buffer_.get();
    std::size_t left = used_;
    while (left > 0 && !Failed()) {
        const ssize_t written = ::write(fd_, data, left);
        if (written > 0) {
            data += written;
            left -= static_cast<std::size_t>(written);
        } else if (written == 0) {
            error_ = EIO; // a write that makes no progress would loop forever
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitUntilWritable()) {
                error_ = errno;
            }
        } else if (errno != EINTR) {
            error_ = errno;
        }
    }
    used_ = 0;
    return !Failed();
}

// Blocks until the descriptor can take more. Whatever poll reports on a
// broken descriptor (POLLERR, POLLHUP) the next write turns into the real
// error, so only a failure of poll itself ends the wait here.
bool FdWriter::WaitUntilWritable()
{
    pollfd entry{fd_, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, -1);
        if (ready > 0) {
            if (entry.revents & POLLNVAL) {
                errno = EBADF;
                return false;
            }
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace gapeaks
