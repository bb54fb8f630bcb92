// End-to-end tests of gapeaks-census --sweep: its table is the censuses of
// its combinations, each row led by the settings it ran with.
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

ToolRun RunCensusTool(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_CENSUS_PATH, args);
}

// The census's table without its header, each row led by `lead`.
std::string Led(const std::string& table, const std::string& lead)
{
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);
    std::string rows;
    while (std::getline(in, line)) {
        rows += lead + line + "\n";
    }
    return rows;
}

// Two swept settings, the first changing slowest, and one given on the line
// that every combination keeps.
TEST(CensusSweep, IsTheCensusOfEachCombinationInTurn)
{
    const std::vector<std::string> common = {"--seeds", "300:799",  "--generations",
                                             "12",      "--elites", "0"};
    auto args = common;
    args.insert(args.end(), {"--sweep", "mutations=4,1;population-size=40,60"});
    const auto sweep = RunCensusTool(args);
    ASSERT_EQ(sweep.exitStatus, 0) << sweep.err;

    std::string expected;
    std::string err;
    for (const char* mutations : {"4", "1"}) {
        for (const char* population : {"40", "60"}) {
            auto one = common;
            one.insert(one.end(), {"--mutations", mutations, "--population-size", population});
            const auto census = RunCensusTool(one);
            ASSERT_EQ(census.exitStatus, 0) << census.err;
            if (expected.empty()) {
                expected = "population_size,parents,elites,mutations,selection,tournament_size,"
                           "crossover,mutation_rate," +
                           census.out.substr(0, census.out.find('\n') + 1);
            }
            // A tournament's size applies only to a tournament: empty here.
            expected += Led(census.out, std::string(population) + ",25,0," + mutations +
                                            ",uniform,,one-point,none,");
            err += "gapeaks-census: mutations " + std::string(mutations) + ", population-size " +
                   population + ": " + census.err.substr(census.err.find(' ') + 1);
        }
    }
    EXPECT_EQ(sweep.out, expected);
    EXPECT_EQ(sweep.err, err);
}

// Two swept settings draw a heat map, written whole once the table is out.
TEST(CensusSweep, DrawsTwoSettingsAsAPicture)
{
    ScratchDirectory scratch;
    const std::string plot = scratch.PathOf("sweep.png");
    const auto run = RunCensusTool({"--seeds", "0:99", "--generations", "5", "--sweep",
                                    "parents=5,10;mutations=0,2", "--plot", plot});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(ScratchDirectory::Contents(plot).starts_with("\x89PNG\r\n"));
}

// The tallies of each combination over parts of the seeds, in any order,
// merge into the sweep of all the seeds; tallies that leave a combination
// out, or of a search that is none of the combinations, are refused.
TEST(CensusSweep, MergesTheTalliesOfItsCombinations)
{
    ScratchDirectory scratch;
    const std::string values = "parents=5,10;mutations=0,3";
    std::vector<std::string> tallies;
    for (const char* parents : {"5", "10"}) {
        for (const char* mutations : {"0", "3"}) {
            for (const char* seeds : {"0:49", "50:99"}) {
                tallies.push_back(scratch.PathOf(std::string("t-") + parents + "-" + mutations +
                                                 "-" + seeds + ".tally"));
                ASSERT_EQ(RunCensusTool({"--seeds", seeds, "--generations", "8", "--elites", "2",
                                         "--parents", parents, "--mutations", mutations, "--tally",
                                         tallies.back()})
                              .exitStatus,
                          0);
            }
        }
    }
    const auto local = RunCensusTool(
        {"--seeds", "0:99", "--generations", "8", "--elites", "2", "--sweep", values});
    ASSERT_EQ(local.exitStatus, 0) << local.err;
    std::vector<std::string> args = {"--elites", "2", "--sweep", values, "--merge"};
    args.insert(args.end(), tallies.rbegin(), tallies.rend());
    const auto merged = RunCensusTool(args);
    EXPECT_EQ(merged.exitStatus, 0) << merged.err;
    EXPECT_EQ(merged.out, local.out);
    EXPECT_EQ(merged.err, local.err);

    args = {"--elites", "2", "--sweep", "parents=5,10;mutations=0,3,4", "--merge"};
    args.insert(args.end(), tallies.begin(), tallies.end());
    const auto missing = RunCensusTool(args);
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "gapeaks-census: no tally holds the combination parents 5, mutations 4\n");
    args = {"--sweep", values, "--merge"};
    args.insert(args.end(), tallies.begin(), tallies.end());
    const auto other = RunCensusTool(args);
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_EQ(other.err,
              "gapeaks-census: '" + tallies[0] +
                  "' is of none of the sweep's combinations: population_size 50, "
                  "parents 5, elites 2, mutations 0, selection uniform, tournament_size 2, "
                  "crossover one-point, mutation_rate none\n");
}

} // namespace
} // namespace gapeaks
