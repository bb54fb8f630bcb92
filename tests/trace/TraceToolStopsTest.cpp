// End-to-end tests of the built gapeaks-trace stopped while its output
// waits: its stops end it at once there too, and leave nothing behind.
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace gapeaks {
namespace {

const std::string Header = "generation,best_x,best_fitness,mean_fitness\n";

class TraceToolStops : public testing::Test
{
protected:
    ScratchDirectory scratch_;
};

// The plot a FIFO that nobody opens: the trace waits to open it before the
// run, and a stop ends it there.
TEST_F(TraceToolStops, EndWhileAFifoWaitsForAReader)
{
    const std::string fifo = scratch_.PathOf("run.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto run = RunToolAndSignal(
        GAPEAKS_TRACE_PATH, {"--seed", "1", "--plot", fifo},
        [](int pid) { return SleepsInSystemCall(pid, SYS_openat); }, SIGINT);
    EXPECT_EQ(run.signal, SIGINT) << run.exitStatus << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"run.png"});
}

// Standard output a pipe that nobody reads: what the pipe holds is whole rows
// from generation 0, and the old plot stays as it was, with nothing beside it.
TEST_F(TraceToolStops, EndWhileStandardOutputIsFull)
{
    const std::string plot = scratch_.PathOf("run.png");
    ASSERT_TRUE(ScratchDirectory::Put(plot, "old plot\n"));
    const auto run = RunToolAndSignal(
        GAPEAKS_TRACE_PATH, {"--seed", "1", "--generations", "1000000", "--plot", plot},
        [](int pid) { return SleepsInSystemCall(pid, SYS_write); }, SIGTERM,
        ToolStdout::UnreadPipe);
    EXPECT_EQ(run.signal, SIGTERM) << run.exitStatus << run.err;
    ASSERT_TRUE(run.out.starts_with(Header));
    ASSERT_EQ(run.out.back(), '\n');
    int generation = 0;
    for (std::size_t start = Header.size(); start < run.out.size(); ++generation) {
        const std::size_t end = run.out.find('\n', start);
        const std::string row = run.out.substr(start, end - start);
        ASSERT_TRUE(row.starts_with(std::to_string(generation) + ",")) << row;
        start = end + 1;
    }
    EXPECT_GT(generation, 0);
    EXPECT_EQ(ScratchDirectory::Contents(plot), "old plot\n");
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"run.png"});
}

} // namespace
} // namespace gapeaks
