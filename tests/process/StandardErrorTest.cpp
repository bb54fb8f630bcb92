// A line to standard error arrives whole through what a signal does to
// write(), and a line that must not wait does not.
#include "StandardError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gapeaks {
namespace {

void Ignore(int) {}

// A child whose standard error is the write end of a pipe one page long,
// running `body` and exiting with its answer, 0 for true.
template <class Body> pid_t StartChild(int (&ends)[2], Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::dup2(ends[1], STDERR_FILENO);
        ::_exit(body() ? 0 : 1);
    }
    ::close(ends[1]);
    return child;
}

TEST(StandardError, AWriteThatSignalsInterruptStillArrivesWhole)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
    std::string text(1 << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + i * 7 % 26);
    }
    const pid_t child = StartChild(ends, [&text] {
        // Without SA_RESTART a signal ends a write that waits: with -1 and
        // EINTR before any byte went, else short of the whole.
        struct sigaction action = {};
        action.sa_handler = Ignore;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, nullptr);
        return WriteStandardError(text);
    });
    // Each time the pipe is full the child waits in write(), and a signal
    // then breaks that write off; all the pipe holds is then read, which lets
    // the child write again.
    std::string got;
    char piece[8192];
    int status = 0;
    for (int signals = 0; signals < 32 && ::waitpid(child, &status, WNOHANG) == 0;) {
        int held = 0;
        if (::ioctl(ends[0], FIONREAD, &held) == 0 && held >= capacity) {
            ::kill(child, SIGUSR1);
            ++signals;
            const ssize_t n = ::read(ends[0], piece, sizeof piece);
            ASSERT_GT(n, 0);
            got.append(piece, static_cast<std::size_t>(n));
        } else {
            ::sched_yield();
        }
    }
    for (ssize_t n; (n = ::read(ends[0], piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ASSERT_GT(n, 0);
        got.append(piece, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text);
}

TEST(StandardError, OnlyWhenReadyGivesUpOnAFullPipeInsteadOfWaiting)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = StartChild(ends, [] {
        // Filled to the last byte, then blocking again as standard error is.
        ::fcntl(STDERR_FILENO, F_SETFL, O_NONBLOCK);
        const std::string page(4096, 'x');
        while (::write(STDERR_FILENO, page.data(), page.size()) > 0) {
        }
        while (::write(STDERR_FILENO, "x", 1) > 0) {
        }
        ::fcntl(STDERR_FILENO, F_SETFL, 0);
        return !WriteStandardError("a line\n", ErrorWait::OnlyWhenReady);
    });
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ends[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace gapeaks
