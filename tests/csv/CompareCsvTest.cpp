// The paired comparison: its counts from each seed's two generations at
// fitness 1, its table, and the runs rows it is read from.
#include "CompareCsv.h"
#include "CensusBatch.h"
#include "CensusCsv.h"
#include "CompareTally.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>

namespace gapeaks {
namespace {

TEST(CompareTally, CountsEachSeedOnItsSideGenerationByGeneration)
{
    CompareTally tally(3);
    tally.Add(0, 0);   // both from the start
    tally.Add(1, -1);  // the first only, from generation 1
    tally.Add(-1, 2);  // the second only, from generation 2
    tally.Add(2, 1);   // the second alone at 1, then both
    tally.Add(9, 3);   // the first gets there past the table's end
    tally.Add(-1, -1); // neither
    std::string text(CompareHeader());
    tally.ForEachRow([&text](const CompareRow& row) { AppendCompareRow(row, text); });
    EXPECT_EQ(text, "generation,runs,both,first_only,second_only,neither\n"
                    "0,6,1,0,0,5\n"
                    "1,6,1,1,1,3\n"
                    "2,6,2,1,1,2\n"
                    "3,6,2,1,2,1\n");
}

TEST(RunsRows, ReadBackWhatTheCensusWrites)
{
    const std::atomic<bool> stop = false;
    CensusBatch batch;
    batch.Run(86'399'000, 1000, 40, stop);
    std::string text;
    AppendRunsRows(batch, batch.Completed(), text);
    std::istringstream lines(text);
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
        const auto row = ReadRunsRow(line);
        ASSERT_TRUE(row) << line;
        EXPECT_EQ(row->seed, 86'399'000 + i);
        EXPECT_EQ(row->optimum, batch.OptimumGeneration(i));
        EXPECT_EQ(row->best, batch.FinalBest(i));
    }
    EXPECT_EQ(i, 1000u);
}

class DamagedRunsRows : public testing::TestWithParam<const char*>
{
};

TEST_P(DamagedRunsRows, AreRefused)
{
    EXPECT_FALSE(ReadRunsRow(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Lines, DamagedRunsRows,
                         testing::Values("", "64", "64,,0.1015625",
                                         "x,,0.1015625,0.9981942722836109",
                                         "-1,,0.1015625,0.9981942722836109",
                                         "64,-2,0.1015625,0.9981942722836109",
                                         "64,1 ,0.1015625,0.9981942722836109", "4294967296,,0.5,1",
                                         "64,,0.1015625,0.9981942722836108",  // a changed digit
                                         "64,,0.10156250,0.9981942722836109", // not as written
                                         "64,,0.1,0.9981942722836109", "64,,0.5,1,", "64,,0.5,1\r",
                                         "seed,optimum_generation,best_x,best_fitness"));

} // namespace
} // namespace gapeaks
