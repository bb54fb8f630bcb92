// gapeaks-trace --matings, run as a process: its rows against the trace's
// own population column, and its file written whole or not at all.
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

ToolRun RunTrace(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_TRACE_PATH, args);
}

// Keeps empty pieces, the last one included: 'a,b,' gives 'a', 'b' and ''. An empty text gives no
// pieces at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    // getline reports no piece after a final separator. Without this, a mating with an empty
    // second child would have seven fields instead of eight.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

class TraceMatings : public testing::Test
{
protected:
    ScratchDirectory scratch_;
};

TEST_F(TraceMatings, RowsMakeTheChildrenThePopulationColumnShows)
{
    // A variant with an odd last mating: five rows, two elites, so matings
    // at rows 3 (two children) and 5 (one).
    const std::string matings = scratch_.PathOf("matings.csv");
    const auto run = RunTrace({"--seed", "99805", "--generations", "30", "--population",
                               "--population-size", "5", "--parents", "3", "--elites", "2",
                               "--mutations", "3", "--matings", matings});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> traceRows = Split(run.out, '\n');
    const std::vector<std::string> rows = Split(ScratchDirectory::Contents(matings), '\n');
    ASSERT_EQ(rows.front(), "generation,row,parent_a,parent_b,cut,flips,first,second");
    ASSERT_EQ(rows.size(), 1u + 30 * 2 + 1); // the header, two a step, and the last newline
    EXPECT_EQ(rows.back(), "");
    // Runs from 1 to 60, past the header and short of the empty piece after the last newline.
    for (std::size_t k = 1; k + 1 < rows.size(); ++k) {
        const std::vector<std::string> field = Split(rows[k], ',');
        ASSERT_EQ(field.size(), 8u) << rows[k];
        const int generation = std::stoi(field[0]);
        const int row = std::stoi(field[1]);
        // Two rows belong to each generation: k 1 and 2 give generation 1, k 59 and 60 give
        // generation 30.
        EXPECT_EQ(generation, static_cast<int>((k + 1) / 2));
        EXPECT_EQ(row, k % 2 == 1 ? 3 : 5);
        // Parents are given as places among the three that --parents allows, counted from 1.
        for (const std::size_t position : {2u, 3u}) {
            EXPECT_GE(std::stoi(field[position]), 1);
            EXPECT_LE(std::stoi(field[position]), 3);
        }
        EXPECT_GE(std::stoi(field[4]), 1);
        EXPECT_LE(std::stoi(field[4]), 8);
        EXPECT_LE(Split(field[5], ' ').size(), 3u);
        // The population column of that generation holds the children.
        const std::vector<std::string> population =
            Split(Split(traceRows[static_cast<std::size_t>(generation) + 1], ',')[4], ' ');
        // Rows count from 1 and the vector from 0: row 3 has its children at indexes 2 and 3, row
        // 5 its only child at index 4.
        EXPECT_EQ(field[6], population[static_cast<std::size_t>(row) - 1]) << rows[k];
        // The test for row 5 also keeps the index within the population of five.
        EXPECT_EQ(field[7], row == 5 ? "" : population[static_cast<std::size_t>(row)]) << rows[k];
    }
}

TEST_F(TraceMatings, AreWrittenWholeOrNotAtAll)
{
    const std::string matings = scratch_.PathOf("matings.csv");
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the tool starts.
    std::ofstream(matings) << "old\n";
    const auto same =
        RunTrace({"--seed", "1", "--plot", matings + ".svg", "--matings", matings + ".svg"});
    EXPECT_EQ(same.exitStatus, 2);
    EXPECT_EQ(same.out, "");
    const auto empty = RunTrace({"--seed", "1", "--matings="});
    EXPECT_EQ(empty.exitStatus, 2);
    EXPECT_NE(empty.err.find("--matings: empty file name"), std::string::npos) << empty.err;
    // The command line is well formed but the directory 'no' is not there, so the status is 1
    // rather than 2, and no rows may have come out.
    const auto unwritable = RunTrace({"--seed", "1", "--matings", scratch_.PathOf("no/such")});
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_EQ(unwritable.out, "");
    EXPECT_EQ(ScratchDirectory::Contents(matings), "old\n");
}

} // namespace
} // namespace gapeaks
