// End-to-end tests of the built gapeaks-census around its process: stops that
// come while its output waits, the thread count it can use, and output files
// named through links and standard error.
#include "OtherUser.h"
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace gapeaks {
namespace {

const std::string Header = "generation,runs,at_optimum,mean_best_fitness,"
                           "peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9\n";
const std::string RunsHeader = "seed,optimum_generation,best_x,best_fitness,generations,"
                               "population_size,parents,elites,mutations,selection,tournament_size,"
                               "crossover,mutation_rate\n";
const std::string StoppedWaiting =
    "gapeaks-census: interrupted while waiting on its output; nothing more was written\n";

ToolRun RunCensusTool(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_CENSUS_PATH, args);
}

// Whole lines after `header`, each starting with the next number from
// `first` on: a prefix of the rows, cut at a line's end.
void ExpectWholeRowsFrom(const std::string& text, const std::string& header, std::uint64_t first)
{
    ASSERT_TRUE(text.starts_with(header)) << text.substr(0, 200);
    ASSERT_EQ(text.back(), '\n');
    std::uint64_t next = first;
    for (std::size_t start = header.size(); start < text.size(); ++next) {
        const std::size_t end = text.find('\n', start);
        const std::string row = text.substr(start, end - start);
        ASSERT_EQ(row.substr(0, row.find(',')), std::to_string(next)) << row;
        start = end + 1;
    }
    EXPECT_GT(next, first);
}

class CensusToolStops : public testing::Test
{
protected:
    ScratchDirectory scratch_;
};

bool WaitsToOpen(int pid)
{
    return SleepsInSystemCall(pid, SYS_openat);
}

bool WaitsToWrite(int pid)
{
    return SleepsInSystemCall(pid, SYS_write);
}

// A FIFO as the runs file that nobody opens: the census waits to open it, as
// the shell would, and hears a stop all the same.
TEST_F(CensusToolStops, WhileAFifoWaitsForAReader)
{
    const std::string fifo = scratch_.PathOf("runs.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto run = RunToolAndSignal(GAPEAKS_CENSUS_PATH, {"--seeds", "0:9", "--runs", fifo},
                                      WaitsToOpen, SIGINT);
    EXPECT_EQ(run.exitStatus, 130) << run.signal << run.err;
    EXPECT_EQ(run.err, StoppedWaiting);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"runs.csv"});
}

// Standard output a pipe that nobody reads, as `| sleep 60` leaves it: the
// table written so far is whole rows from generation 0, and the runs file,
// put in place only after the table, is not made.
TEST_F(CensusToolStops, WhileStandardOutputIsFull)
{
    const std::string runs = scratch_.PathOf("runs.csv");
    const auto run = RunToolAndSignal(GAPEAKS_CENSUS_PATH,
                                      {"--seeds", "0:9", "--generations", "200000", "--runs", runs},
                                      WaitsToWrite, SIGTERM, ToolStdout::UnreadPipe);
    EXPECT_EQ(run.exitStatus, 143) << run.signal << run.err;
    EXPECT_EQ(run.err, StoppedWaiting);
    ExpectWholeRowsFrom(run.out, Header, 0);
    EXPECT_TRUE(scratch_.Names().empty());
}

// A FIFO as the runs file whose reader takes nothing: the rows wait inside
// the census's pipeline, and the FIFO holds whole rows of the first seeds.
TEST_F(CensusToolStops, WhileAFifoIsFull)
{
    const std::string fifo = scratch_.PathOf("runs.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto run = RunToolAndSignal(GAPEAKS_CENSUS_PATH, {"--seeds", "0:999999", "--runs", fifo},
                                      WaitsToWrite, SIGHUP);
    std::string rows;
    char chunk[4096];
    for (ssize_t got = 0; (got = ::read(reader, chunk, sizeof chunk)) > 0;) {
        rows.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(reader);
    EXPECT_EQ(run.exitStatus, 129) << run.signal << run.err;
    EXPECT_EQ(run.err, StoppedWaiting);
    EXPECT_EQ(run.out, Header);
    ExpectWholeRowsFrom(rows, RunsHeader, 0);
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"runs.csv"});
}

// SIGKILL can remove nothing, so the file a dangling link names must not
// exist before the commit: none is left where the link points.
TEST_F(CensusToolStops, KilledWithADanglingLinkLeavesNoFileWhereItPoints)
{
    const std::string link = scratch_.PathOf("runs.csv");
    std::filesystem::create_symlink("made.csv", link);
    const auto run = RunToolAndSignal(
        GAPEAKS_CENSUS_PATH, {"--seeds", "1000000:99999999", "--runs", link},
        [&](int pid) { return BytesOpenIn(pid, scratch_.Path()) > RunsHeader.size(); }, SIGKILL);
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"runs.csv"});
}

// Where fs.protected_symlinks is 0, as on many machines, the kernel would
// follow another user's link in a sticky directory such as /tmp, and root's
// runs would replace the file that user chose. The census refuses it itself.
TEST_F(CensusToolStops, RefusesAnotherUsersLinkInAStickyDirectory)
{
    const auto user = OtherUser::Find();
    if (!user) {
        GTEST_SKIP() << NeedsOtherUser;
    }
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 01777), 0);
    const std::string precious = scratch_.PathOf("precious.csv");
    ASSERT_TRUE(ScratchDirectory::Put(precious, "root's own\n"));
    const std::string link = scratch_.PathOf("shared.csv");
    ASSERT_EQ(user->Run([&] { return ::symlink(precious.c_str(), link.c_str()) == 0 ? 0 : 1; }), 0);
    const auto run = RunCensusTool({"--seeds", "0:9", "--runs", link});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "gapeaks-census: cannot write to '" + link + "': Permission denied\n");
    EXPECT_EQ(ScratchDirectory::Contents(precious), "root's own\n");
}

// Standard error a file, named as the runs file: the rows go where standard
// error writes, and the summary follows them there.
TEST_F(CensusToolStops, StandardErrorAsTheRunsFileLosesNothing)
{
    const std::vector<std::string> small = {"--seeds", "0:2", "--generations", "2"};
    auto toFile = small;
    toFile.insert(toFile.end(), {"--runs", scratch_.PathOf("runs.csv")});
    const auto separate = RunCensusTool(toFile);
    ASSERT_EQ(separate.exitStatus, 0) << separate.err;
    auto toStderr = small;
    toStderr.insert(toStderr.end(), {"--runs", "/dev/stderr"});
    const auto run = RunCensusTool(toStderr);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, separate.out);
    EXPECT_EQ(run.err, ScratchDirectory::Contents(scratch_.PathOf("runs.csv")) + separate.err);
}

// More threads than cores: said in one line of its own, not by oneTBB, and
// the output is the same.
TEST_F(CensusToolStops, SaysWhenItHasFewerCoresThanThreads)
{
    const auto all = RunCensusTool({"--seeds", "0:99"});
    const auto many = RunCensusTool({"--seeds", "0:99", "--threads", "256"});
    ASSERT_EQ(many.exitStatus, 0) << many.err;
    EXPECT_EQ(many.out, all.out);
    const std::string prefix = "gapeaks-census: --threads 256: this machine has ";
    ASSERT_EQ(many.err.rfind(prefix, 0), 0u) << many.err;
    const std::size_t digits = many.err.find_first_not_of("0123456789", prefix.size());
    ASSERT_NE(digits, prefix.size()) << many.err;
    const std::string cores = many.err.substr(prefix.size(), digits - prefix.size());
    const std::string note =
        prefix + cores + (cores == "1" ? " core" : " cores") + "; using " + cores + "\n";
    ASSERT_EQ(many.err.substr(0, note.size()), note);
    EXPECT_EQ(many.err.substr(note.size()), all.err);
}

} // namespace
} // namespace gapeaks
