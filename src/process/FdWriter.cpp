#include "FdWriter.h"

#include "StopSignals.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gapeaks {

namespace {

bool IsPipe(int fd)
{
    struct stat status
    {
    };
    return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

// The bytes of `data` up to and with its last newline, or 0 when it has none.
std::size_t WholeLines(const char* data, std::size_t size)
{
    const void* newline = ::memrchr(data, '\n', size);
    return newline == nullptr
               ? 0
               : static_cast<std::size_t>(static_cast<const char*>(newline) - data) + 1;
}

} // namespace

FdWriter::FdWriter(int fd, std::size_t capacity)
    : fd_(fd), pipe_(IsPipe(fd)), capacity_(capacity), buffer_(new char[capacity])
{
}

FdWriter::~FdWriter() = default;

void FdWriter::Write(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == capacity_) {
            WriteOut(false); // all of it when one line fills the buffer
        }
        if (Failed()) {
            return; // nothing more can reach the output
        }
        const std::size_t chunk = std::min(text.size(), capacity_ - used_);
        std::memcpy(buffer_.get() + used_, text.data(), chunk);
        used_ += chunk;
        text.remove_prefix(chunk);
    }
}

char* FdWriter::Reserve(std::size_t size)
{
    assert(size <= capacity_);
    if (capacity_ - used_ < size) {
        WriteOut(false);
        if (capacity_ - used_ < size) {
            WriteOut(true); // an unfinished line too long to keep
        }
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
    return WriteOut(true);
}

bool FdWriter::WriteOut(bool all)
{
    const char* data = buffer_.get();
    std::size_t left = used_;
    std::size_t kept = 0;
    if (pipe_ && !all) {
        const std::size_t whole = WholeLines(data, left);
        if (whole > 0) {
            kept = left - whole;
            left = whole;
        }
    }
    while (left > 0 && !Failed()) {
        // One call at a time, so that a slow reader that takes each piece is
        // not taken for one that takes nothing.
        const StopSignals::BlockingCall blocking;
        std::size_t piece = left;
        if (pipe_ && piece > PIPE_BUF) {
            const std::size_t whole = WholeLines(data, PIPE_BUF);
            piece = whole > 0 ? whole : PIPE_BUF;
        }
        const ssize_t written = ::write(fd_, data, piece);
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
    if (Failed()) {
        kept = 0;
    }
    std::memmove(buffer_.get(), data, kept);
    used_ = kept;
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
