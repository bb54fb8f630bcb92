#include "FdWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace gapeaks {
namespace {

// A pipe whose ends close with the test.
struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseRead()
    {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void CloseWrite()
    {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

// Bytes that show where a piece went missing or came twice.
std::string Pattern(std::size_t size)
{
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) {
        text += std::to_string(i);
        text += ',';
    }
    text.resize(size);
    return text;
}

std::string ReadToEnd(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return text;
        }
    }
}

// A reader as slow as can be: it starts only once the pipe is full, so every
// write after that point meets EAGAIN until the reader catches up.
TEST(FdWriter, WaitsOnAFullNonBlockingPipeAndLosesNothing)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    ASSERT_GE(::fcntl(pipe.write, F_SETPIPE_SZ, 4096), 0);
    const int capacity = ::fcntl(pipe.write, F_GETPIPE_SZ);
    ASSERT_EQ(::fcntl(pipe.write, F_SETFL, O_NONBLOCK), 0);

    const std::string text = Pattern(1 << 20);
    std::string received;
    std::thread reader([&] {
        int queued = 0;
        while (::ioctl(pipe.read, FIONREAD, &queued) == 0 && queued < capacity) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        received = ReadToEnd(pipe.read);
    });

    FdWriter writer(pipe.write, 64 * 1024);
    writer.Write(text);
    const bool flushed = writer.Flush();
    const int error = writer.Error();
    pipe.CloseWrite();
    reader.join();

    EXPECT_TRUE(flushed) << std::strerror(error);
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text);
}

TEST(FdWriter, SplitsTextLargerThanItsBuffer)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    const std::string text = Pattern(1000);
    FdWriter writer(pipe.write, 64);
    writer.Write(text.substr(0, 10));
    writer.Write(text.substr(10));
    ASSERT_TRUE(writer.Flush());
    pipe.CloseWrite();
    EXPECT_EQ(ReadToEnd(pipe.read), text);
}

TEST(FdWriter, ReserveAndAdvanceWriteInPlace)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    FdWriter writer(pipe.write, 8);
    for (const char* piece : {"abcde", "fghij", "k"}) {
        char* out = writer.Reserve(5);
        const std::string_view text = piece;
        out = std::copy(text.begin(), text.end(), out);
        writer.Advance(out);
    }
    ASSERT_TRUE(writer.Flush());
    pipe.CloseWrite();
    EXPECT_EQ(ReadToEnd(pipe.read), "abcdefghijk");
}

TEST(FdWriter, RemembersTheFirstFailureAndThenDoesNothing)
{
    std::signal(SIGPIPE, SIG_IGN); // as the tools do: EPIPE rather than death
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    pipe.CloseRead();

    FdWriter writer(pipe.write, 16);
    writer.Write("first");
    EXPECT_FALSE(writer.Failed()); // still buffered
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Error(), EPIPE);

    // Later calls neither grow anything nor replace the first error.
    ::close(pipe.write);
    pipe.write = -1;
    writer.Write(Pattern(1000));
    char* out = writer.Reserve(16);
    writer.Advance(out + 16);
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Error(), EPIPE);
}

TEST(FdWriter, ReportsAFullDevice)
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FdWriter writer(fd);
    writer.Write("x");
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Error(), ENOSPC);
    ::close(fd);
}

} // namespace
} // namespace gapeaks
