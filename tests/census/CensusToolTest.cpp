// End-to-end tests: the built gapeaks-census run as a separate process, and
// checked against gapeaks-trace, against itself on other thread counts, when
// interrupted, on bad arguments and failed writes, and by its pictures.
#include "OtherUser.h"
#include "ScratchDirectory.h"
#include "TallyFile.h"
#include "ToolProcess.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

const std::string Header = "generation,runs,at_optimum,mean_best_fitness,"
                           "peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9\n";
const std::string RunsHeader = "seed,optimum_generation,best_x,best_fitness,generations,"
                               "population_size,parents,elites,mutations,selection,tournament_size,"
                               "crossover,mutation_rate\n";

ToolRun RunCensusTool(const std::vector<std::string>& args, ToolStdout where = ToolStdout::Capture)
{
    return RunTool(GAPEAKS_CENSUS_PATH, args, where);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma = line.find(','); comma != std::string::npos;
         comma = line.find(',', start)) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The tally of a census that ran no seed, from `first` on, of a search of 60
// chromosomes.
std::string OtherSearchTally(std::uint32_t first, std::int32_t generations)
{
    const TallyHeader header{{first, first}, 0, generations, SearchShape{.populationSize = 60}};
    std::string text;
    WriteTally(header, CensusTally(generations),
               [&text](std::string_view piece) { text += piece; });
    return text;
}

class CensusTool : public testing::Test
{
protected:
    ScratchDirectory scratch_;
};

TEST_F(CensusTool, RunsRowsAgreeWithTheTraceOfEachSeed)
{
    constexpr int First = 86'399'980; // the last seeds of a day
    const std::string runs = scratch_.PathOf("runs.csv");
    const auto census = RunCensusTool(
        {"--seeds", std::to_string(First) + ":86399999", "--generations", "60", "--runs", runs});
    ASSERT_EQ(census.exitStatus, 0) << census.err;
    const auto rows = Lines(ScratchDirectory::Contents(runs));
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0] + "\n", RunsHeader);

    int reachedOptimum = 0;
    for (int i = 0; i < 20; ++i) {
        const std::string seed = std::to_string(First + i);
        SCOPED_TRACE("seed " + seed);
        const auto trace = RunTool(GAPEAKS_TRACE_PATH, {"--seed", seed, "--generations", "60"});
        ASSERT_EQ(trace.exitStatus, 0) << trace.err;
        const auto generations = Lines(trace.out);
        std::string optimum;
        for (std::size_t g = 1; g < generations.size() && optimum.empty(); ++g) {
            if (Fields(generations[g])[2] == "1") {
                optimum = std::to_string(g - 1);
            }
        }
        const auto last = Fields(generations.back());
        EXPECT_EQ(rows[static_cast<std::size_t>(i) + 1],
                  seed + "," + optimum + "," + last[1] + "," + last[2] +
                      ",60,50,25,1,2,uniform,2,one-point,none");
        reachedOptimum += optimum.empty() ? 0 : 1;
    }
    // Both kinds of row are among them.
    EXPECT_GT(reachedOptimum, 0);
    EXPECT_LT(reachedOptimum, 20);
}

TEST_F(CensusTool, GivesTheSameBytesOnEveryThreadCount)
{
    // Long runs make small batches, so three threads really share the work.
    std::map<std::string, std::string> outputs;
    for (const char* threads : {"1", "2", "3"}) {
        const std::string runs = scratch_.PathOf(std::string("runs") + threads + ".csv");
        const auto run = RunCensusTool(
            {"--seeds", "500:1999", "--generations", "2000", "--threads", threads, "--runs", runs});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        ASSERT_TRUE(run.out.starts_with(Header));
        EXPECT_EQ(Lines(run.out).size(), 2002u);
        outputs[run.out + ScratchDirectory::Contents(runs)] += threads;
    }
    EXPECT_EQ(outputs.size(), 1u);
}

TEST_F(CensusTool, SaysWhatItCounted)
{
    const auto run = RunCensusTool({"--seeds", "0:999", "--generations", "30"});
    ASSERT_EQ(run.exitStatus, 0);
    const auto rows = Lines(run.out);
    const auto last = Fields(rows.back());
    ASSERT_EQ(last.size(), 9u);
    EXPECT_EQ(last[0], "30");
    EXPECT_EQ(last[1], "1000");
    // One line on standard error: the runs and the share at fitness 1.
    const double share = std::stod(last[2]) / 10;
    std::ostringstream expected;
    expected.precision(2);
    expected << std::fixed << "gapeaks-census: 1000 runs, " << share
             << " % at fitness 1 by generation 30\n";
    EXPECT_EQ(run.err, expected.str());
}

struct Interruption
{
    int signal;
    int exitStatus;
    friend std::ostream& operator<<(std::ostream& out, const Interruption& c)
    {
        return out << "signal " << c.signal;
    }
};

class CensusToolInterrupted : public CensusTool, public testing::WithParamInterface<Interruption>
{
};

TEST_P(CensusToolInterrupted, KeepsAWholePrefixOfTheSeeds)
{
    constexpr int First = 1'000'000;
    const std::string runs = scratch_.PathOf("runs.csv");
    // Signalled once the runs file, which has no name yet, has received its
    // first rows: the census is then well under way.
    const auto run = RunToolAndSignal(
        GAPEAKS_CENSUS_PATH, {"--seeds", std::to_string(First) + ":99999999", "--runs", runs},
        [&](int pid) { return BytesOpenIn(pid, scratch_.Path()) > RunsHeader.size(); },
        GetParam().signal);
    ASSERT_EQ(run.exitStatus, GetParam().exitStatus) << run.err;

    // The runs file holds whole rows of consecutive seeds from the first on.
    const auto rows = Lines(ScratchDirectory::Contents(runs));
    ASSERT_GT(rows.size(), 1u);
    const std::size_t ran = rows.size() - 1;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(Fields(rows[i]).size(), 13u) << rows[i];
        ASSERT_EQ(Fields(rows[i])[0], std::to_string(First + i - 1));
    }
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"runs.csv"});

    // The table is the census of just those seeds, and says where it stopped.
    const std::string last = std::to_string(First + ran - 1);
    const auto prefix = RunCensusTool({"--seeds", std::to_string(First) + ":" + last});
    ASSERT_EQ(prefix.exitStatus, 0);
    EXPECT_EQ(run.out, prefix.out);
    EXPECT_NE(run.err.find("gapeaks-census: interrupted: seeds " + std::to_string(First) + " to " +
                           last + " ran, stopped before seed " + std::to_string(First + ran) +
                           "; " + std::to_string(ran) + " runs"),
              std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, CensusToolInterrupted,
                         testing::Values(Interruption{SIGINT, 130}, Interruption{SIGTERM, 143},
                                         Interruption{SIGHUP, 129}));

// SIGQUIT and the other signals that end a process end the census at once:
// the files it was writing, which have no name yet, go with it, the old ones
// stay as they were, and no core file is made.
class CensusToolEnded : public CensusTool, public testing::WithParamInterface<int>
{
};

TEST_P(CensusToolEnded, LeavesNothingBehind)
{
    const std::string runs = scratch_.PathOf("runs.csv");
    const std::string plot = scratch_.PathOf("census.png");
    ASSERT_TRUE(ScratchDirectory::Put(runs, "old runs\n"));
    ASSERT_TRUE(ScratchDirectory::Put(plot, "old plot\n"));
    const CoreFilesAllowed cores;
    const auto run = RunToolAndSignal(
        GAPEAKS_CENSUS_PATH, {"--seeds", "1000000:99999999", "--runs", runs, "--plot", plot},
        [&](int pid) { return BytesOpenIn(pid, scratch_.Path()) > RunsHeader.size(); }, GetParam());
    EXPECT_EQ(run.signal, GetParam()) << run.exitStatus << run.err;
    EXPECT_FALSE(run.coreDumped);
    EXPECT_EQ(run.out, Header);
    EXPECT_EQ(ScratchDirectory::Contents(runs), "old runs\n");
    EXPECT_EQ(ScratchDirectory::Contents(plot), "old plot\n");
    EXPECT_EQ(scratch_.Names(), (std::set<std::string>{"census.png", "runs.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, CensusToolEnded,
                         testing::Values(SIGQUIT, SIGUSR1, SIGALRM, SIGKILL),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

// One run of a million generations takes over a second: a stop within it
// drops it, and the status says the census was stopped.
TEST_F(CensusTool, StopsWithinOneLongRun)
{
    const std::string plot = scratch_.PathOf("census.png");
    const auto run = RunToolAndSignal(
        GAPEAKS_CENSUS_PATH, {"--seeds", "0:0", "--generations", "1000000", "--plot", plot},
        [](int pid) { return BytesOnDescriptor(pid, 1) > 0; }, SIGINT); // the header is out
    EXPECT_EQ(run.exitStatus, 130) << run.err;
    EXPECT_EQ(run.err, "gapeaks-census: interrupted: no seed ran, stopped before seed 0; 0 runs\n"
                       "gapeaks-census: no plot drawn: no run to draw\n");
    EXPECT_TRUE(scratch_.Names().empty());
}

// Standard output named as the runs file: the rows go where standard output
// writes, after the header, and the table follows them; nothing is lost.
TEST_F(CensusTool, StandardOutputAsTheRunsFileLosesNothing)
{
    const std::vector<std::string> small = {"--seeds", "0:2", "--generations", "2"};
    auto args = small;
    args.insert(args.end(), {"--runs", scratch_.PathOf("runs.csv")});
    const auto table = RunCensusTool(small);
    const auto separate = RunCensusTool(args);
    ASSERT_EQ(table.exitStatus, 0);
    ASSERT_EQ(separate.exitStatus, 0);
    const std::string rows = ScratchDirectory::Contents(scratch_.PathOf("runs.csv"));
    ASSERT_TRUE(rows.starts_with(RunsHeader));

    args = small;
    args.insert(args.end(), {"--runs", "/dev/stdout"});
    const auto run = RunCensusTool(args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, Header + rows + table.out.substr(Header.size()));
}

TEST_F(CensusTool, ClosedStandardOutputIsWhatItBlames)
{
    const auto run = RunCensusTool({"--seeds", "0:9", "--runs", scratch_.PathOf("runs.csv"),
                                    "--plot", scratch_.PathOf("census.png")},
                                   ToolStdout::Closed);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "gapeaks-census: cannot write to standard output: Bad file descriptor\n");
    EXPECT_TRUE(scratch_.Names().empty());
}

// A target that cannot be written is found before the census starts: not
// even the header comes out.
TEST_F(CensusTool, TargetsThatCannotBeWrittenFailBeforeTheWork)
{
    // Pictures are named .png or .svg, so each target comes with that ending.
    const std::string directory = scratch_.PathOf("dir.png");
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    const std::string longName = scratch_.PathOf(std::string(256, 'r') + ".png");
    // A long argument is shown cut short.
    std::string quoted(1, '\'');
    quoted.append(longName, 0, 100);
    quoted += "…' (" + std::to_string(longName.size()) + " bytes)";
    const std::vector<std::pair<std::string, std::string>> targets = {
        {longName, "cannot create " + quoted + ": File name too long"},
        {directory, "cannot write to '" + directory + "': Is a directory"},
    };
    for (const auto& [target, message] : targets) {
        for (const char* option : {"--runs", "--plot"}) {
            const auto run = RunCensusTool({"--generations", "1000000", option, target});
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "gapeaks-census: " + message + "\n");
        }
    }
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"dir.png"});

    // A file the user may not write, which only another user than root shows.
    const auto user = OtherUser::Find();
    if (!user) {
        GTEST_SKIP() << NeedsOtherUser;
    }
    const std::string theirs = scratch_.PathOf("runs.csv");
    ASSERT_TRUE(ScratchDirectory::Put(theirs, "root's runs\n"));
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0777), 0);
    const auto run = RunTool(
        OtherUser::Runner(),
        user->CommandLine(GAPEAKS_CENSUS_PATH, {"--generations", "1000000", "--runs", theirs}));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "gapeaks-census: cannot write to '" + theirs + "': Permission denied\n");
    EXPECT_EQ(ScratchDirectory::Contents(theirs), "root's runs\n");
    EXPECT_EQ(scratch_.Names(), (std::set<std::string>{"dir.png", "runs.csv"}));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true; // the sanitizers need threads and address space of their own
#else
constexpr bool Sanitized = false;
#endif

// Out of threads or memory: a message and status 1, no abort, no file left.
TEST_F(CensusTool, RunningOutOfThreadsOrMemoryIsAMessage)
{
    const auto user = OtherUser::Find();
    if (!user || Sanitized || ::access("/usr/bin/prlimit", X_OK) != 0) {
        GTEST_SKIP() << NeedsOtherUser << ", prlimit and a build without sanitizers";
    }
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0777), 0);
    const std::string runs = scratch_.PathOf("runs.csv");
    const std::string plot = scratch_.PathOf("census.png");
    // A process limit of one, which the tool itself uses up, for the user.
    const auto threads =
        RunTool(OtherUser::Runner(),
                user->CommandLine("/usr/bin/prlimit",
                                  {"--nproc=1", GAPEAKS_CENSUS_PATH, "--seeds", "0:20000",
                                   "--threads", "2", "--runs", runs, "--plot", plot}));
    EXPECT_EQ(threads.exitStatus, 1);
    EXPECT_TRUE(threads.err.starts_with("gapeaks-census: cannot start a thread: ")) << threads.err;
    EXPECT_EQ(threads.err.find('\n'), threads.err.size() - 1) << threads.err;
    EXPECT_TRUE(threads.out == "" || threads.out == Header) << threads.out;
    EXPECT_TRUE(scratch_.Names().empty());

    // 120,000 KiB of address space: the libraries fit, a million generations
    // of census and picture do not.
    const auto memory =
        RunTool("/usr/bin/prlimit", {"--as=122880000", GAPEAKS_CENSUS_PATH, "--seeds", "0:3",
                                     "--generations", "1000000", "--plot", plot});
    EXPECT_EQ(memory.exitStatus, 1);
    EXPECT_EQ(memory.err, "gapeaks-census: out of memory\n");
    EXPECT_TRUE(scratch_.Names().empty());
}

TEST_F(CensusTool, BadArgumentsLeaveTheFilesAlone)
{
    const std::string runs = scratch_.PathOf("runs.csv");
    const std::string plot = scratch_.PathOf("census.png");
    ASSERT_TRUE(ScratchDirectory::Put(runs, "old runs\n"));
    const std::vector<std::vector<std::string>> bad = {
        {"--runs", runs, "--seeds", "9:8"},
        {"--runs", runs, "--plot", plot, "--generations", "1000001"},
        {"--runs", runs, "--threads", "-1"},
        {"--runs", runs, "--plot", runs},
        {"--runs", runs, "--bogus"},
    };
    for (const auto& args : bad) {
        const auto run = RunCensusTool(args);
        EXPECT_EQ(run.exitStatus, 2) << args.back();
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("gapeaks-census: ")) << run.err;
        EXPECT_EQ(ScratchDirectory::Contents(runs), "old runs\n");
        EXPECT_EQ(scratch_.Names(), std::set<std::string>{"runs.csv"});
    }
}

TEST_F(CensusTool, FailedWritesEndWithStatus1)
{
    const std::string runs = scratch_.PathOf("runs.csv");
    ASSERT_TRUE(ScratchDirectory::Put(runs, "old runs\n"));
    const std::vector<std::string> small = {"--seeds", "0:99", "--runs", runs};
    for (const auto where : {ToolStdout::DevFull, ToolStdout::ClosedPipe}) {
        const auto run = RunCensusTool(small, where);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(run.err.starts_with("gapeaks-census: cannot write to standard output: "))
            << run.err;
        EXPECT_EQ(ScratchDirectory::Contents(runs), "old runs\n");
    }
    for (const char* option : {"--runs", "--plot"}) {
        const std::string path = scratch_.PathOf("missing/out.png");
        const auto run = RunCensusTool({"--seeds", "0:99", option, path});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "gapeaks-census: cannot create '" + path + "': No such file or directory\n");
    }
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"runs.csv"});
}

// A census spread over processes by its tallies: each process runs some of
// the seeds with --tally, and --merge adds their tallies up into exactly what
// one census of all the seeds writes.
class CensusToolTally : public CensusTool
{
protected:
    // Runs the seeds for 60 generations with --tally into the scratch file
    // `name`, and whatever else `more` asks for; returns the run.
    ToolRun Part(const std::string& seeds, const std::string& name,
                 std::vector<std::string> more = {}, const std::string& generations = "60")
    {
        std::vector<std::string> args = {"--seeds", seeds, "--generations", generations};
        args.insert(args.end(), {"--tally", scratch_.PathOf(name)});
        args.insert(args.end(), more.begin(), more.end());
        auto run = RunCensusTool(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return run;
    }

    ToolRun Merge(const std::vector<std::string>& names, std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--merge"};
        for (const auto& name : names) {
            args.push_back(scratch_.PathOf(name));
        }
        args.insert(args.end(), more.begin(), more.end());
        return RunCensusTool(args);
    }
};

TEST_F(CensusToolTally, MergedTalliesWriteWhatOneCensusOfAllTheirSeedsWrites)
{
    const std::string png = scratch_.PathOf("whole.png");
    const std::string svg = scratch_.PathOf("whole.svg");
    const auto whole = Part("5000:7999", "whole.tally", {"--plot", png});
    ASSERT_TRUE(whole.out.starts_with(Header));
    ASSERT_EQ(RunCensusTool({"--seeds", "5000:7999", "--generations", "60", "--plot", svg}).out,
              whole.out);

    // Uneven parts, one of a single seed, merged in another order than their
    // seeds', with either picture.
    Part("6000:7999", "c.tally");
    Part("5000:5998", "a.tally");
    Part("5999:5999", "b.tally");
    for (const auto& [picture, expected] : {std::pair{"merged.png", png}, {"merged.svg", svg}}) {
        const auto merged =
            Merge({"c.tally", "a.tally", "b.tally"}, {"--plot", scratch_.PathOf(picture)});
        EXPECT_EQ(merged.exitStatus, 0) << merged.err;
        EXPECT_EQ(merged.out, whole.out);
        EXPECT_EQ(merged.err, whole.err);
        EXPECT_EQ(ScratchDirectory::Contents(scratch_.PathOf(picture)),
                  ScratchDirectory::Contents(expected))
            << picture;
    }

    // Merges of merges: each level's tally is the tally of its seeds.
    const auto low = Merge({"b.tally", "a.tally"}, {"--tally", scratch_.PathOf("ab.tally")});
    ASSERT_EQ(low.exitStatus, 0) << low.err;
    const auto top = Merge({"c.tally", "ab.tally"}, {"--tally", scratch_.PathOf("abc.tally")});
    EXPECT_EQ(top.exitStatus, 0) << top.err;
    EXPECT_EQ(top.out, whole.out);
    EXPECT_EQ(ScratchDirectory::Contents(scratch_.PathOf("abc.tally")),
              ScratchDirectory::Contents(scratch_.PathOf("whole.tally")));
    EXPECT_EQ(Merge({"whole.tally"}).out, whole.out);
}

// The diversity's sums are exact too: the parts of a census of --diversity
// merge into the whole, table, picture and tally.
TEST_F(CensusToolTally, DiversityTalliesMergeIntoTheWhole)
{
    const std::string png = scratch_.PathOf("whole.png");
    const auto whole = Part("3000:4999", "whole.tally", {"--diversity", "--plot", png});
    ASSERT_TRUE(whole.out.starts_with(
        "generation,runs,at_optimum,mean_best_fitness,peak_0.1,peak_0.3,peak_0.5,peak_0.7,"
        "peak_0.9,mean_distinct,mean_distance,mean_best_copies\n"));
    // Without it, the same columns before it and the same counts.
    const auto plain = RunCensusTool({"--seeds", "3000:4999", "--generations", "60"});
    ASSERT_EQ(Lines(plain.out).size(), Lines(whole.out).size());
    for (std::size_t l = 0; l < Lines(plain.out).size(); ++l) {
        EXPECT_TRUE(Lines(whole.out)[l].starts_with(Lines(plain.out)[l] + ",")) << l;
    }
    Part("4000:4999", "b.tally", {"--diversity"});
    Part("3000:3999", "a.tally", {"--diversity"});
    const auto merged = Merge({"b.tally", "a.tally"}, {"--plot", scratch_.PathOf("merged.png"),
                                                       "--tally", scratch_.PathOf("merged.tally")});
    EXPECT_EQ(merged.exitStatus, 0) << merged.err;
    EXPECT_EQ(merged.out, whole.out);
    EXPECT_EQ(merged.err, whole.err);
    EXPECT_EQ(ScratchDirectory::Contents(scratch_.PathOf("merged.png")),
              ScratchDirectory::Contents(png));
    EXPECT_EQ(ScratchDirectory::Contents(scratch_.PathOf("merged.tally")),
              ScratchDirectory::Contents(scratch_.PathOf("whole.tally")));
}

TEST_F(CensusToolTally, AStoppedCensusAndItsRestMergeIntoTheWhole)
{
    constexpr std::uint32_t First = 1'000'000;
    constexpr std::uint32_t Last = 1'399'999;
    const std::string seeds = std::to_string(First) + ":" + std::to_string(Last);
    const std::string runs = scratch_.PathOf("runs.csv");
    const auto stopped = RunToolAndSignal(
        GAPEAKS_CENSUS_PATH,
        {"--seeds", seeds, "--tally", scratch_.PathOf("first.tally"), "--runs", runs},
        [&](int pid) { return BytesOpenIn(pid, scratch_.Path()) > RunsHeader.size(); }, SIGINT);
    ASSERT_EQ(stopped.exitStatus, 130) << stopped.err;

    // The stop message names the seed to go on from.
    const std::string before = "stopped before seed ";
    const std::size_t at = stopped.err.find(before);
    ASSERT_NE(at, std::string::npos) << stopped.err;
    const std::uint32_t next =
        static_cast<std::uint32_t>(std::stoul(stopped.err.substr(at + before.size())));
    ASSERT_GT(next, First);
    ASSERT_LT(next, Last);
    // The stopped census's tally holds just the seeds it reported, and
    // says which it was asked for and where it stopped.
    EXPECT_EQ(RunCensusTool({"--merge", scratch_.PathOf("first.tally")}).out, stopped.out);
    EXPECT_NE(ScratchDirectory::Contents(scratch_.PathOf("first.tally"))
                  .find("\nseeds " + seeds + "\nruns " + std::to_string(next - First) +
                        "\nstopped_before " + std::to_string(next) + "\n"),
              std::string::npos);

    const auto rest = RunCensusTool({"--seeds", std::to_string(next) + ":" + std::to_string(Last),
                                     "--tally", scratch_.PathOf("rest.tally")});
    ASSERT_EQ(rest.exitStatus, 0) << rest.err;
    const auto merged =
        RunCensusTool({"--merge", scratch_.PathOf("rest.tally"), scratch_.PathOf("first.tally"),
                       "--tally", scratch_.PathOf("merged.tally")});
    const auto whole = RunCensusTool({"--seeds", seeds, "--tally", scratch_.PathOf("whole.tally")});
    EXPECT_EQ(merged.exitStatus, 0) << merged.err;
    EXPECT_EQ(merged.out, whole.out);
    EXPECT_EQ(merged.err, whole.err);
    // Together they are the census of every seed asked for, which stopped nowhere.
    EXPECT_EQ(ScratchDirectory::Contents(scratch_.PathOf("merged.tally")),
              ScratchDirectory::Contents(scratch_.PathOf("whole.tally")));
}

struct Refusal
{
    const char* name;
    std::vector<std::string> files;                       // merged after good.tally
    std::vector<std::pair<std::string, std::string>> put; // files made for the case
    std::string message;                                  // after "gapeaks-census: "

    friend void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }
};

// A tally of a search no census runs, with a right checksum: a forger's.
std::string ForgedTally(const SearchShape& shape)
{
    std::string text;
    WriteTally({{100, 100}, 0, 60, shape}, CensusTally(60),
               [&text](std::string_view piece) { text += piece; });
    return text;
}

// A tally of --diversity of the window's search, of no runs.
std::string DiversityTally()
{
    std::string text;
    WriteTally({{100, 199}, 0, 60, {}}, CensusTally(60, CensusColumns({}, {}, PopulationSize)),
               [&text](std::string_view piece) { text += piece; });
    return text;
}

class CensusToolMergeRefuses : public CensusToolTally, public testing::WithParamInterface<Refusal>
{
};

// Every refusal is one line naming the file and the reason, status 1, and
// nothing written: neither standard output nor any file.
TEST_P(CensusToolMergeRefuses, WithOneLineAndNothingWritten)
{
    Part("0:99", "good.tally");
    const std::string good = ScratchDirectory::Contents(scratch_.PathOf("good.tally"));
    Part("0:99", "other.tally", {}, "61");
    for (const auto& [name, text] : GetParam().put) {
        ASSERT_TRUE(ScratchDirectory::Put(scratch_.PathOf(name), text));
    }
    // Parts of the good tally, changed: replaced at their first place.
    const auto changed = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    ASSERT_TRUE(
        ScratchDirectory::Put(scratch_.PathOf("truncated.tally"), good.substr(0, good.size() / 2)));
    ASSERT_TRUE(ScratchDirectory::Put(scratch_.PathOf("changed.tally"), changed("\n3,", "\n4,")));
    ASSERT_TRUE(
        ScratchDirectory::Put(scratch_.PathOf("later.tally"), changed("tally 2", "tally 9")));
    const auto names = scratch_.Names();

    std::vector<std::string> files = {"good.tally"};
    files.insert(files.end(), GetParam().files.begin(), GetParam().files.end());
    const auto run = Merge(files, {"--plot", scratch_.PathOf("merged.png"), "--tally",
                                   scratch_.PathOf("merged.tally")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    std::string message = GetParam().message;
    for (std::size_t at = message.find('@'); at != std::string::npos; at = message.find('@')) {
        message.replace(at, 1, scratch_.Path() + "/");
    }
    EXPECT_EQ(run.err, "gapeaks-census: " + message + "\n");
    EXPECT_EQ(scratch_.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CensusToolMergeRefuses,
    testing::Values(Refusal{"Missing",
                            {"missing.tally"},
                            {},
                            "cannot read '@missing.tally': No such file or directory"},
                    Refusal{"Directory", {"."}, {}, "cannot read '@.': Is a directory"},
                    Refusal{"Empty",
                            {"empty.tally"},
                            {{"empty.tally", ""}},
                            "'@empty.tally' is empty, not a census tally"},
                    Refusal{"Csv",
                            {"census.csv"},
                            {{"census.csv", Header + "0,1,0,0.5,1,0,0,0,0\n"}},
                            "'@census.csv' is not a census tally"},
                    Refusal{"Truncated",
                            {"truncated.tally"},
                            {},
                            "'@truncated.tally' is truncated: it ends before its checksum"},
                    Refusal{"ChangedByte",
                            {"changed.tally"},
                            {},
                            "'@changed.tally' is damaged: its checksum does not match its content"},
                    Refusal{"ImpossibleSettings",
                            {"forged.tally"},
                            {{"forged.tally", ForgedTally({.mutations = 256})}},
                            "'@forged.tally' is damaged: line 9 is not 'mutations N' with N from "
                            "0 to 8"},
                    Refusal{"LaterVersion",
                            {"later.tally"},
                            {},
                            "'@later.tally' is a census tally of format version 9, which this "
                            "program does not read (it reads versions 1 to 2)"},
                    Refusal{"OtherGenerations",
                            {"other.tally"},
                            {},
                            "'@other.tally' has 61 generations, '@good.tally' 60: only tallies of "
                            "the same generations merge"},
                    Refusal{"WithDiversity",
                            {"diversity.tally"},
                            {{"diversity.tally", DiversityTally()}},
                            "'@diversity.tally' counts the diversity of the populations, "
                            "'@good.tally' does not: a tally of --diversity merges only with "
                            "tallies of --diversity"},
                    Refusal{"Overlap",
                            {"good.tally"},
                            {},
                            "'@good.tally' (seeds 0 to 99) overlaps '@good.tally' (seeds 0 to 99): "
                            "each seed may be counted once"}),
    [](const auto& test) { return test.param.name; });

TEST_F(CensusToolTally, MergeRefusesAGapAndAnotherSearch)
{
    Part("0:99", "a.tally");
    Part("101:199", "c.tally");
    const auto gap = Merge({"c.tally", "a.tally"});
    EXPECT_EQ(gap.exitStatus, 1);
    EXPECT_EQ(gap.out, "");
    EXPECT_EQ(gap.err, "gapeaks-census: no tally holds seed 100, between '" +
                           scratch_.PathOf("a.tally") + "' (seeds 0 to 99) and '" +
                           scratch_.PathOf("c.tally") + "' (seeds 101 to 199)\n");

    // Another search's tally, as the census will write one for its variants.
    ASSERT_TRUE(ScratchDirectory::Put(scratch_.PathOf("b.tally"), OtherSearchTally(100, 60)));
    const auto other = Merge({"a.tally", "b.tally"});
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_EQ(other.out, "");
    EXPECT_EQ(other.err,
              "gapeaks-census: '" + scratch_.PathOf("b.tally") +
                  "' is of the search population_size 60, parents 25, elites 1, "
                  "mutations 2, selection uniform, tournament_size 2, crossover "
                  "one-point, mutation_rate none, '" +
                  scratch_.PathOf("a.tally") +
                  "' of population_size 50, parents 25, elites 1, mutations 2, selection "
                  "uniform, tournament_size 2, crossover one-point, mutation_rate "
                  "none: only "
                  "tallies of the same search merge\n");
}

// The colours of the census picture, and where they must show.
const QColor AtOptimum(0x2c, 0xa0, 0x2c);
const QColor PeakColors[] = {{0x94, 0x67, 0xbd},
                             {0xff, 0x7f, 0x0e},
                             {0x2c, 0xa0, 0x2c},
                             {0x17, 0xbe, 0xcf},
                             {0x8c, 0x56, 0x4b}};

int Count(const QImage& image, const QColor& color, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

TEST_F(CensusTool, DrawsTheShareAtFitnessOneHowFarTheRestAreAndWhereTheyAreStuck)
{
    const std::string png = scratch_.PathOf("census.png");
    const std::string svg = scratch_.PathOf("census.svg");
    for (const std::string& plot : {png, svg}) {
        const auto run = RunCensusTool({"--seeds", "0:1999", "--plot", plot});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    // Three panels one above the other.
    ASSERT_EQ(image.height() % 3, 0);
    const int panel = image.height() / 3;
    // Top: the share at fitness 1, a green line, and nothing of the peaks.
    EXPECT_GT(Count(image, AtOptimum, 0, panel), 100);
    for (const QColor& peak : {PeakColors[0], PeakColors[1], PeakColors[3], PeakColors[4]}) {
        EXPECT_EQ(Count(image, peak, 0, 2 * panel), 0) << peak.name().toStdString();
        EXPECT_GT(Count(image, peak, 2 * panel, image.height()), 50) << peak.name().toStdString();
    }
    // Middle: the distance from 1 of all runs (blue) and of the rest (grey).
    EXPECT_GT(Count(image, QColor(0x1f, 0x77, 0xb4), panel, 2 * panel), 100);
    EXPECT_GT(Count(image, QColor(0x7f, 0x7f, 0x7f), panel, 2 * panel), 100);
    // Bottom: the runs not at fitness 1 by peak. The optimum is no longer
    // repeated there: the runs near 0.5 but not on it are few, and most of
    // the others sit on the peaks at 0.3 and 0.7.
    const int nearOptimum = Count(image, PeakColors[2], 2 * panel, image.height());
    for (const int p : {1, 3}) {
        EXPECT_GT(Count(image, PeakColors[p], 2 * panel, image.height()), 4 * nearOptimum);
    }

    const std::string text = ScratchDirectory::Contents(svg);
    EXPECT_TRUE(text.starts_with("<?xml")) << text.substr(0, 40);
    EXPECT_NE(text.find("2,000 runs, seeds 0 to 1,999, 100 generations each"), std::string::npos);
    EXPECT_NE(text.find("Where the runs not at fitness 1 are stuck"), std::string::npos);
    EXPECT_EQ(scratch_.Names(), (std::set<std::string>{"census.png", "census.svg"}));
}

// The diversity's panel comes fourth: the distinct values and the copies of
// the best, over all runs and over the rest, and nowhere above it.
TEST_F(CensusTool, DrawsTheDiversityBelowThePeaks)
{
    const std::string png = scratch_.PathOf("census.png");
    const std::string svg = scratch_.PathOf("census.svg");
    for (const std::string& plot : {png, svg}) {
        const auto run = RunCensusTool({"--seeds", "0:1999", "--diversity", "--plot", plot});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    ASSERT_EQ(image.height() % 4, 0);
    const int panel = image.height() / 4;
    for (const QColor& color : {QColor(0x6a, 0x3d, 0x9a), QColor(0xb2, 0x94, 0xc7),
                                QColor(0xb1, 0x59, 0x28), QColor(0xdf, 0xa2, 0x7a)}) {
        EXPECT_EQ(Count(image, color, 0, 3 * panel), 0) << color.name().toStdString();
        EXPECT_GT(Count(image, color, 3 * panel, image.height()), 50) << color.name().toStdString();
    }
    const std::string text = ScratchDirectory::Contents(svg);
    EXPECT_NE(text.find("distinct values, runs not at fitness 1"), std::string::npos);
}

} // namespace
} // namespace gapeaks
