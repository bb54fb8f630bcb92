#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace gapeaks {

// Buffered output to a file descriptor, for tools whose output can be large:
// text is gathered in one big buffer and goes out in few write calls.
//
// Flush carries on through EINTR, and through EAGAIN on a descriptor left
// non-blocking by whoever set it up (a pipe with a slow reader): it waits with
// poll() until the descriptor takes more. The first real failure is
// remembered and makes every later call a no-op; the caller polls Failed() to
// stop early and reports Error(). Each write out is a StopSignals::BlockingCall,
// so that a stop is heard while a reader takes nothing.
//
// Into a pipe or a FIFO the text goes in pieces of at most PIPE_BUF bytes
// that end at a line's end where they can, and a full buffer keeps its last
// unfinished line for later: the kernel writes such a piece whole or not at
// all, so a reader sees whole lines only, also of a writer killed while it
// waits on a full pipe.
class FdWriter
{
public:
    static constexpr std::size_t DefaultCapacity = std::size_t{1} << 18;

    explicit FdWriter(int fd, std::size_t capacity = DefaultCapacity);
    ~FdWriter();
    FdWriter(const FdWriter&) = delete;
    FdWriter& operator=(const FdWriter&) = delete;

    void Write(std::string_view text);

    // Room for `size` more bytes (at most the capacity), written in place and
    // handed back with Advance. Flushes first when the buffer is too full.
    // After a failure the room is scratch space whose contents are dropped.
    char* Reserve(std::size_t size);
    void Advance(const char* end); // `end` is one past the last byte written

    // Writes out what is buffered; true when everything reached the descriptor.
    bool Flush();

    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; } // errno of the first failure, or 0
    int Fd() const { return fd_; }

private:
    // Writes out the buffer, or only its whole lines into a pipe when `all` is
    // false; true when nothing failed.
    bool WriteOut(bool all);
    bool WaitUntilWritable();

    int fd_;
    bool pipe_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
};

} // namespace gapeaks
