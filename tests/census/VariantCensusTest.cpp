// Every variant of the search in every census engine this processor has,
// run by run against the literal search, with the early stops and without.
#include "CensusBatch.h"
#include "Diversity.h"
#include "DiversitySums.h"
#include "Fitness.h"
#include "LaneRuns.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

using test_support::Variant;

constexpr std::int32_t Generations = 40;

// Of a run: its best at generations 0 to Generations and the first
// generation at fitness 1, or -1.
struct Outcome
{
    std::vector<Chromosome> bests;
    std::int32_t optimum = CensusBatch::NoOptimum;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "optimum " << o.optimum << ", bests";
    for (const Chromosome best : o.bests) {
        out << ' ' << static_cast<int>(best);
    }
    return out;
}

Outcome LiteralOutcome(std::uint32_t seed, const SearchShape& shape)
{
    LinearCongruential random(seed);
    LiteralSearch search(shape);
    search.InitPopulation(random);
    search.RankPopulation();
    Outcome outcome;
    for (std::int32_t g = 0;; ++g) {
        outcome.bests.push_back(search.Population()[search.rankList[1]]);
        if (outcome.optimum < 0 && Fitness(search.Decode(search.rankList[1])) == 1.0) {
            outcome.optimum = g;
        }
        if (g == Generations) {
            return outcome;
        }
        search.NextGeneration(random);
    }
}

// The i-th run of a batch, its changes spread over every generation.
Outcome BatchOutcome(const CensusBatch& batch, std::size_t i)
{
    Outcome outcome;
    outcome.optimum = batch.OptimumGeneration(i);
    const BestChange* change = batch.ChangesBegin(i);
    for (std::int32_t g = 0; g <= Generations; ++g) {
        while (change + 1 != batch.ChangesEnd(i) && change[1].generation <= g) {
            ++change;
        }
        outcome.bests.push_back(change->value);
    }
    return outcome;
}

class EveryVariantInEveryEngine : public testing::TestWithParam<Variant>
{
};

TEST_P(EveryVariantInEveryEngine, AgreesRunByRunWithTheLiteralSearch)
{
    const Variant& variant = GetParam();
    // Seeds from the clock's range and from the top of the 32-bit range.
    std::vector<std::uint32_t> firsts = {86'390'000u, 4'294'967'295u - variant.seeds + 1};
    std::vector<std::vector<Outcome>> expected;
    for (const std::uint32_t first : firsts) {
        expected.emplace_back();
        for (std::uint32_t i = 0; i < variant.seeds; ++i) {
            expected.back().push_back(LiteralOutcome(first + i, variant.shape));
        }
    }

    const std::atomic<bool> stop = false;
    for (const CensusEngineInfo& engine : CensusEngines()) {
        if (!EngineAvailable(engine.engine)) {
            continue;
        }
        // The lanes kept to the end; their last runs, or all but one, left
        // to go on one at a time; and a batch too small for the lanes.
        const int lanes = engine.target->lanes;
        const std::vector<int> fewest = {0, 1, lanes - 1, static_cast<int>(variant.seeds)};
        for (const bool settle : {true, false}) {
            for (const int fewestLanes : fewest) {
                for (std::size_t r = 0; r < firsts.size(); ++r) {
                    SCOPED_TRACE(std::string(engine.name) +
                                 (settle ? ", early stops" : ", no stop") +
                                 ", one at a time from " + std::to_string(fewestLanes) + " lanes");
                    CensusBatch batch;
                    batch.Run(firsts[r], variant.seeds, Generations, stop, settle, engine.engine,
                              variant.shape, fewestLanes);
                    ASSERT_EQ(batch.Completed(), variant.seeds);
                    for (std::uint32_t i = 0; i < variant.seeds; ++i) {
                        ASSERT_EQ(BatchOutcome(batch, i), expected[r][i])
                            << "seed " << firsts[r] + i;
                    }
                }
            }
        }
    }
}

// The literal search's diversity (DiversitySums) summed over the runs of
// `count` seeds from `first`, generation by generation.
std::vector<std::uint64_t> LiteralDiversity(std::uint32_t first, std::uint32_t count,
                                            std::int32_t generations, const SearchShape& shape)
{
    std::vector<std::uint64_t> sums((static_cast<std::size_t>(generations) + 1) *
                                    DiversitySums::Count);
    for (std::uint32_t i = 0; i < count; ++i) {
        LinearCongruential random(first + i);
        LiteralSearch search(shape);
        search.InitPopulation(random);
        search.RankPopulation();
        for (std::int32_t g = 0;; ++g) {
            const Diversity d = search.CountDiversity();
            const bool atOptimum = Fitness(search.Decode(search.rankList[1])) == 1.0;
            std::uint64_t* row = &sums[static_cast<std::size_t>(g) * DiversitySums::Count];
            const std::uint64_t values[] = {static_cast<std::uint64_t>(d.distinct),
                                            static_cast<std::uint64_t>(d.distanceSum),
                                            static_cast<std::uint64_t>(d.bestCopies)};
            for (std::size_t m = 0; m < 3; ++m) {
                row[m] += values[m];
                if (!atOptimum) {
                    row[DiversitySums::BelowOne + m] += values[m];
                }
            }
            if (g == generations) {
                break;
            }
            search.NextGeneration(random);
        }
    }
    return sums;
}

// Every run goes on to its last generation, past fitness 1 and a settled
// pool, and the lanes' sums of the diversity are the literal search's, also
// with runs that leave the lanes to go on one at a time.
TEST_P(EveryVariantInEveryEngine, SumsTheDiversityOfTheLiteralSearch)
{
    const Variant& variant = GetParam();
    // Enough runs to refill the widest lanes, fewer of the slow large ones.
    const std::uint32_t seeds = std::min<std::uint32_t>(variant.seeds, 150);
    const std::uint32_t first = 86'390'000u;
    const auto expected = LiteralDiversity(first, seeds, Generations, variant.shape);

    const std::atomic<bool> stop = false;
    for (const CensusEngineInfo& engine : CensusEngines()) {
        if (!EngineAvailable(engine.engine)) {
            continue;
        }
        for (const int fewestLanes : {0, engine.target->lanes - 1}) {
            SCOPED_TRACE(std::string(engine.name) + ", one at a time from " +
                         std::to_string(fewestLanes) + " lanes");
            CensusBatch batch;
            batch.Run(first, seeds, Generations, stop, true, engine.engine, variant.shape,
                      fewestLanes, true);
            ASSERT_EQ(batch.Completed(), seeds);
            EXPECT_EQ(batch.Steps(), std::uint64_t{seeds} * Generations);
            const auto totals = batch.DiversityTotals();
            ASSERT_EQ(std::vector<std::uint64_t>(totals.begin(), totals.end()), expected);
        }
    }
}

// Runs under way at a stop have added to the sums: the batch then counts none
// of its runs, where without the diversity it keeps those that finished.
TEST(DiversityBatch, CutShortCountsNoRun)
{
    for (const bool diversity : {false, true}) {
        std::atomic<bool> stop = false;
        CensusBatch batch;
        // Heard within the runs' first 1024 generations; the runs of the
        // first seeds have finished by then.
        int heard = 0;
        batch.OnProgress([&] { stop = ++heard == 2; });
        batch.Run(0, 200, 1500, stop, true, CensusEngine::OneByOne, {}, 0, diversity);
        SCOPED_TRACE(diversity ? "with the diversity" : "without");
        ASSERT_TRUE(stop);
        EXPECT_EQ(batch.Completed() == 0, diversity);
        EXPECT_EQ(batch.DiversityTotals().empty(), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryVariantInEveryEngine,
                         testing::ValuesIn(test_support::Variants),
                         [](const auto& test) { return test.param.name; });

} // namespace
} // namespace gapeaks
