#include "FdWriter.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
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

// Numbered lines of lengths that vary, some longer than a small buffer.
std::string Lines(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::to_string(i) + ',' + std::string(i * 37 % 150, 'x') + '\n';
    }
    return text;
}

// Into a pipe, a full buffer keeps its unfinished last line for later, and a
// line longer than the buffer still goes out whole and in order.
TEST(FdWriter, IntoAPipeEveryLineArrivesOnceAndInOrder)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    const std::string text = Lines(2000);
    std::string received;
    std::thread reader([&] { received = ReadToEnd(pipe.read); });
    FdWriter writer(pipe.write, 100);
    for (std::size_t start = 0; start < text.size(); start += 61) {
        writer.Write(std::string_view(text).substr(start, 61));
    }
    const bool flushed = writer.Flush();
    pipe.CloseWrite();
    reader.join();
    EXPECT_TRUE(flushed);
    EXPECT_TRUE(received == text);
}

class FdWriterKilled : public testing::TestWithParam<std::size_t>
{
};

// A writer killed while it waits on a full pipe leaves whole lines in it:
// a reader of a stopped tool never sees half a row.
TEST_P(FdWriterKilled, LeavesWholeLinesInAPipe)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    const int capacity = ::fcntl(pipe.write, F_GETPIPE_SZ);
    const std::string text = Lines(20000);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FdWriter writer(pipe.write, GetParam());
        writer.Write(text);
        writer.Flush();
        ::_exit(0);
    }
    pipe.CloseWrite();
    // Half full: whatever pieces the writer writes, each takes at least half
    // of a page, so it waits from there on or soon after.
    int queued = 0;
    while (::ioctl(pipe.read, FIONREAD, &queued) == 0 && queued < capacity / 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string received = ReadToEnd(pipe.read);
    ASSERT_GT(received.size(), 0u);
    EXPECT_EQ(received.back(), '\n');
    EXPECT_TRUE(text.starts_with(received)) << received.size();
}

INSTANTIATE_TEST_SUITE_P(Buffers, FdWriterKilled,
                         testing::Values(std::size_t{1000}, FdWriter::DefaultCapacity));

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
