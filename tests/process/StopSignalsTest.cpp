// The stop signals of a tool that can stop: a request while nothing waits,
// and an end with 128 + the signal when the output keeps it waiting.
#include "StopSignals.h"

#include "FdWriter.h"
#include "OutputFile.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sched.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gapeaks {
namespace {

// Waits for the child, and kills it when it has not ended 20 seconds after
// its stop: a child deaf to the stop then fails its test instead of hanging
// it. Returns the wait status.
int WaitOrKill(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        ::usleep(1000);
    }
    return status;
}

TEST(StopSignals, StopsAreRequestsWhenTheToolCanStop)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StopSignals::Install(StopSignals::Stops::Requested, "test");
        ::raise(SIGHUP);
        ::raise(SIGINT);
        // The watching thread sets the request soon after the handler ran.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!StopSignals::Requested() && std::chrono::steady_clock::now() < deadline) {
            ::sched_yield();
        }
        ::_exit(StopSignals::Requested() && StopSignals::Received() == SIGHUP ? 0 : 1);
    }
    const int status = WaitOrKill(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// How a child comes to wait on its output for ever; `ready` is written once
// it is about to.
struct Wait
{
    const char* name;
    int signal;
    std::function<void(const ScratchDirectory& scratch, int pipe, int ready)> body;

    friend void PrintTo(const Wait& c, std::ostream* out) { *out << c.name; }
};

class StopSignalsWaiting : public testing::TestWithParam<Wait>
{
protected:
    ScratchDirectory scratch_;
};

// Whether the stop comes just before the wait or during it, the child ends
// with 128 + the signal, says why, and leaves no named temporary file.
TEST_P(StopSignalsWaiting, EndsTheProcessOnAStop)
{
    const std::string kept = scratch_.PathOf("kept.csv");
    ASSERT_TRUE(ScratchDirectory::Put(kept, "old\n"));
    ASSERT_EQ(::mkfifo(scratch_.PathOf("fifo").c_str(), 0600), 0);
    int pipe[2];
    int ready[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const std::string err = scratch_.PathOf("err.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(errFd, STDERR_FILENO);
        StopSignals::Install(StopSignals::Stops::Requested, "test");
        // A file under way, which must not outlive the process.
        OutputFile file(kept, OutputFile::Temporary::Named);
        if (!file.IsOpen() || ::write(file.Fd(), "new", 3) != 3) {
            ::_exit(2);
        }
        GetParam().body(scratch_, pipe[1], ready[1]);
        ::_exit(3); // never: the wait lasts until the stop ends the process
    }
    ::close(pipe[1]);
    ::close(ready[1]);
    char note = 0;
    ASSERT_EQ(::read(ready[0], &note, 1), 1);
    ::kill(child, GetParam().signal);
    const int status = WaitOrKill(child);
    ::close(pipe[0]);
    ::close(ready[0]);

    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal);
    EXPECT_EQ(ScratchDirectory::Contents(err),
              "test: interrupted while waiting on its output; nothing more was written\n");
    EXPECT_EQ(ScratchDirectory::Contents(kept), "old\n");
    EXPECT_EQ(scratch_.Names(), (std::set<std::string>{"err.txt", "fifo", "kept.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Waits, StopSignalsWaiting,
                         testing::Values(Wait{"FifoWithoutReader", SIGINT,
                                              [](const ScratchDirectory& scratch, int, int ready) {
                                                  if (::write(ready, "r", 1) == 1) {
                                                      const OutputFile fifo(scratch.PathOf("fifo"));
                                                  }
                                              }},
                                         Wait{"PipeThatNobodyReads", SIGTERM,
                                              [](const ScratchDirectory&, int pipe, int ready) {
                                                  if (::write(ready, "r", 1) != 1) {
                                                      return;
                                                  }
                                                  FdWriter out(pipe);
                                                  for (int row = 0; row < 100'000; ++row) {
                                                      out.Write(std::to_string(row) +
                                                                ",a row of the output\n");
                                                  }
                                                  out.Flush();
                                              }}),
                         [](const testing::TestParamInfo<Wait>& param) {
                             return param.param.name;
                         });

} // namespace
} // namespace gapeaks
