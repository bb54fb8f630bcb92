// End-to-end tests of gapeaks-census --resume: a stopped census taken up
// from its tally writes what the census that never stopped writes, and a
// runs file that is not the stopped census's is refused.
#include "CensusCsv.h"
#include "ScratchDirectory.h"
#include "TallyFile.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

const std::string RunsFileHeader(RunsHeader());

ToolRun RunCensusTool(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_CENSUS_PATH, args);
}

class CensusResume : public testing::Test
{
protected:
    std::string At(const std::string& name) const { return scratch_.PathOf(name); }
    std::string Contents(const std::string& name) const
    {
        return ScratchDirectory::Contents(At(name));
    }

    // The census of `args` with --runs, --plot and --tally into files named
    // after `stem`; its run.
    ToolRun Census(std::vector<std::string> args, const std::string& stem)
    {
        args.insert(args.end(), {"--runs", At(stem + ".csv"), "--plot", At(stem + ".png"),
                                 "--tally", At(stem + ".tally")});
        return RunCensusTool(args);
    }

    // The resumed census of the files named after `stem`, which it replaces.
    ToolRun Resume(const std::string& stem)
    {
        return Census({"--resume", At(stem + ".tally")}, stem);
    }

    // The tally of `name` as if its census had been asked for up to `last`
    // and had stopped after the seeds it ran.
    void WidenTally(const std::string& name, std::uint32_t last)
    {
        const int fd = ::open(At(name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        auto read = ReadTally(fd);
        ::close(fd);
        ASSERT_TRUE(std::holds_alternative<TallyRead>(read));
        TallyRead& tally = std::get<TallyRead>(read);
        tally.header.seeds.last = last;
        std::string text;
        WriteTally(tally.header, tally.tally, [&text](std::string_view piece) { text += piece; });
        ASSERT_TRUE(ScratchDirectory::Put(At(name), text));
    }

    // Every output of the resumed census is the uninterrupted census's.
    void ExpectTheSame(const ToolRun& resumed, const ToolRun& whole, const std::string& stem)
    {
        EXPECT_EQ(resumed.exitStatus, 0) << resumed.err;
        EXPECT_EQ(resumed.out, whole.out);
        for (const char* ext : {".csv", ".png", ".tally"}) {
            EXPECT_EQ(Contents(stem + ext), Contents(std::string("whole") + ext)) << ext;
        }
    }

    ScratchDirectory scratch_;
};

// Stopped by SIGINT well under way, under settings other than the defaults,
// which the resumed census takes from the tally.
TEST_F(CensusResume, AStoppedCensusGoesOnToTheCensusThatNeverStopped)
{
    const std::vector<std::string> census = {"--seeds", "1000000:1399999", "--mutations", "3"};
    auto args = census;
    args.insert(args.end(),
                {"--runs", At("part.csv"), "--plot", At("part.png"), "--tally", At("part.tally")});
    const auto stopped = RunToolAndSignal(
        GAPEAKS_CENSUS_PATH, args,
        [&](int pid) { return BytesOpenIn(pid, scratch_.Path()) > RunsFileHeader.size(); }, SIGINT);
    ASSERT_EQ(stopped.exitStatus, 130) << stopped.err;
    ASSERT_NE(Contents("part.tally").find("\nstopped_before "), std::string::npos);

    const auto resumed = Resume("part");
    const auto whole = Census(census, "whole");
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    ExpectTheSame(resumed, whole, "part");
    EXPECT_EQ(resumed.err, whole.err);
}

// A census stopped before its first seed runs them all; one that ran every
// seed has nothing to resume and is written again as it was.
TEST_F(CensusResume, FromItsFirstSeedOrWithNothingLeft)
{
    const std::vector<std::string> census = {"--seeds", "500:699", "--generations", "40"};
    const auto whole = Census(census, "whole");
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;

    ASSERT_TRUE(ScratchDirectory::Put(At("none.csv"), RunsFileHeader));
    std::string text;
    WriteTally({{500, 699}, 0, 40, {}}, CensusTally(40),
               [&text](std::string_view piece) { text += piece; });
    ASSERT_TRUE(ScratchDirectory::Put(At("none.tally"), text));
    ExpectTheSame(Resume("none"), whole, "none");

    for (const char* ext : {".csv", ".png", ".tally"}) {
        ASSERT_TRUE(ScratchDirectory::Put(At(std::string("done") + ext),
                                          Contents(std::string("whole") + ext)));
    }
    const auto again = Resume("done");
    ExpectTheSame(again, whole, "done");
    EXPECT_EQ(again.err, "gapeaks-census: nothing to resume: '" + At("done.tally") +
                             "' holds every seed it was asked for\n" + whole.err);
}

// A stopped census of the diversity goes on counting it, from its tally.
TEST_F(CensusResume, KeepsCountingTheDiversity)
{
    const std::vector<std::string> census = {"--seeds", "0:1999", "--generations", "30",
                                             "--diversity"};
    const auto whole = Census(census, "whole");
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    const auto part = Census({"--seeds", "0:799", "--generations", "30", "--diversity"}, "part");
    ASSERT_EQ(part.exitStatus, 0) << part.err;
    WidenTally("part.tally", 1999);
    ExpectTheSame(Resume("part"), whole, "part");
}

struct RunsRefusal
{
    const char* name;
    std::vector<std::string> census; // the census whose runs file is offered
    std::string message;             // after "gapeaks-census: " and the file's name

    friend void PrintTo(const RunsRefusal& c, std::ostream* out) { *out << c.name; }
};

class CensusResumeRefuses : public CensusResume, public testing::WithParamInterface<RunsRefusal>
{
};

// The tally of seeds 100 to 139 of a census asked for up to 199, and a runs
// file of another census: refused with one line, status 1, nothing written.
TEST_P(CensusResumeRefuses, ARunsFileThatIsNotTheStoppedCensuss)
{
    const std::vector<std::string> part = {"--seeds", "100:139", "--generations", "30"};
    ASSERT_EQ(Census(part, "part").exitStatus, 0);
    WidenTally("part.tally", 199);
    auto offered = GetParam().census;
    offered.insert(offered.end(), {"--runs", At("offered.csv")});
    if (!GetParam().census.empty()) {
        ASSERT_EQ(RunCensusTool(offered).exitStatus, 0);
    } else {
        ASSERT_TRUE(ScratchDirectory::Put(At("offered.csv"), "seed,x\n"));
    }
    const auto names = scratch_.Names();
    const std::string offeredRuns = Contents("offered.csv");
    const std::string tally = Contents("part.tally");

    const auto run = RunCensusTool({"--resume", At("part.tally"), "--runs", At("offered.csv"),
                                    "--tally", At("part.tally"), "--plot", At("whole.png")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    std::string message = GetParam().message;
    if (const std::size_t at = message.find("/PART"); at != std::string::npos) {
        message.replace(at, 5, At("part.tally"));
    }
    EXPECT_EQ(run.err, "gapeaks-census: '" + At("offered.csv") + "'" + message + "\n");
    EXPECT_EQ(scratch_.Names(), names);
    EXPECT_EQ(Contents("offered.csv"), offeredRuns);
    EXPECT_EQ(Contents("part.tally"), tally);
}

const std::string OfThePart = " of the census of '/PART'";

INSTANTIATE_TEST_SUITE_P(
    Table, CensusResumeRefuses,
    testing::Values(RunsRefusal{"OneRunShort",
                                {"--seeds", "100:138", "--generations", "30"},
                                " holds 39 runs, not the 40" + OfThePart},
                    RunsRefusal{"OneRunMore",
                                {"--seeds", "100:140", "--generations", "30"},
                                ", line 42: seed 140 is past the seeds run" + OfThePart},
                    RunsRefusal{"OtherSeeds",
                                {"--seeds", "101:140", "--generations", "30"},
                                ", line 2: seed 101 is not the first seed 100" + OfThePart},
                    RunsRefusal{"OtherGenerations",
                                {"--seeds", "100:139", "--generations", "31"},
                                ", line 2: its generations and settings are not those" + OfThePart},
                    RunsRefusal{"OtherSettings",
                                {"--seeds", "100:139", "--generations", "30", "--elites", "0"},
                                ", line 2: its generations and settings are not those" + OfThePart},
                    RunsRefusal{"NoRunsFile",
                                {},
                                " is not a runs file of gapeaks-census: its first line is not " +
                                    RunsFileHeader.substr(0, RunsFileHeader.size() - 1)}),
    [](const testing::TestParamInfo<RunsRefusal>& param) { return param.param.name; });

} // namespace
} // namespace gapeaks
