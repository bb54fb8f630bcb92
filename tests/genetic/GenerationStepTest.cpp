#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

using test_support::CountingRandom;
using test_support::ScriptedRandom;
using Script = std::vector<std::pair<std::int32_t, std::int32_t>>;

// One mating's draws as the step takes them; m1 and m2 are the genes flipped
// by the two mutation chances, 0 for a chance that does not fire.
struct Mating
{
    int a = 1;
    int b = 1;
    int j = 1;
    int m1 = 0;
    int m2 = 0;
};

void AppendDraws(Script& script, const Mating& mating)
{
    script.push_back({ParentPool, mating.a - 1});
    script.push_back({ParentPool, mating.b - 1});
    script.push_back({GeneCount, mating.j - 1});
    script.push_back({2, mating.m1 != 0 ? 1 : 0});
    if (mating.m1 != 0) {
        script.push_back({GeneCount, mating.m1 - 1});
    }
    script.push_back({2, mating.m2 != 0 ? 0 : 1});
    if (mating.m2 != 0) {
        script.push_back({GeneCount, mating.m2 - 1});
    }
}

// Rows 1 to 50 hold the values 1 to 50, whose scores are all distinct, so
// every rank position names one known chromosome.
class GenerationStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChromosomeTable population{};
        for (int k = 1; k <= PopulationSize; ++k) {
            population[k] = static_cast<Chromosome>(k);
        }
        search.SetPopulation(population);
        GeneticSearch ranked = search;
        ranked.RankPopulation();
        for (int r = 1; r <= PopulationSize; ++r) {
            atRank[r] = population[ranked.RankList()[r]];
        }
    }

    // Runs one step in which mating `index` (1 to 25) takes `special` and
    // every other mating copies rank 1 unmutated.
    void Step(int index, const Mating& special)
    {
        Script script;
        for (int n = 1; n <= 25; ++n) {
            AppendDraws(script, n == index ? special : Mating{});
        }
        ScriptedRandom random(script);
        search.NextGeneration(random);
        EXPECT_TRUE(random.Finished()) << random.Taken() << " of " << script.size() << " draws";
    }

    GeneticSearch search;
    OneBased<Chromosome, PopulationSize> atRank{};
};

struct MatingCase
{
    const char* name;
    Mating mating;
    // Rows 2 and 3 written out gene by gene, 1 to 8: 'A' for the gene of the
    // chromosome at rank a, 'B' for that at rank b, lower case where the gene
    // is also flipped.
    const char* first;
    const char* second;

    friend void PrintTo(const MatingCase& c, std::ostream* out) { *out << c.name; }
};

class MatingTest : public GenerationStep, public ::testing::WithParamInterface<MatingCase>
{
};

TEST_P(MatingTest, FillsRowsTwoAndThree)
{
    const MatingCase& c = GetParam();
    const Chromosome parentA = atRank[c.mating.a];
    const Chromosome parentB = atRank[c.mating.b];
    const auto build = [&](std::string_view pattern) {
        unsigned row = 0;
        for (int g = 1; g <= GeneCount; ++g) {
            const char from = pattern[static_cast<std::size_t>(g - 1)];
            Gene gene = GeneOf((from == 'A' || from == 'a') ? parentA : parentB, g);
            if (from == 'a' || from == 'b') {
                gene = 1 - gene;
            }
            row |= static_cast<unsigned>(gene) << (g - 1);
        }
        return static_cast<Chromosome>(row);
    };

    Step(1, c.mating);
    EXPECT_EQ(search.Population()[2], build(c.first));
    EXPECT_EQ(search.Population()[3], build(c.second));
    EXPECT_EQ(search.Offspring()[2], search.Population()[2]);
    EXPECT_EQ(search.Offspring()[3], search.Population()[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Matings, MatingTest,
    ::testing::Values(
        // {a, b, j, first mutation, second mutation}
        MatingCase{"CutThree", {4, 9, 3, 0, 0}, "AABBBBBB", "BBAAAAAA"},
        MatingCase{"CutOneSwapsParents", {2, 17, 1, 0, 0}, "BBBBBBBB", "AAAAAAAA"},
        MatingCase{"CutEightTakesOnlyGeneEight", {5, 25, 8, 0, 0}, "AAAAAAAB", "BBBBBBBA"},
        MatingCase{"SameParentTwice", {6, 6, 5, 0, 0}, "AAAAAAAA", "AAAAAAAA"},
        MatingCase{"EliteMayBeAParent", {1, 1, 4, 0, 0}, "AAAAAAAA", "AAAAAAAA"},
        MatingCase{"FirstChanceFlips", {3, 8, 6, 2, 0}, "AaAAABBB", "BBBBBAAA"},
        MatingCase{"SecondChanceFlips", {3, 8, 6, 0, 8}, "AAAAABBb", "BBBBBAAA"},
        MatingCase{"BothChancesFlip", {10, 20, 2, 1, 7}, "aBBBBBbB", "BAAAAAAA"},
        MatingCase{"SameGeneTwiceIsUnchanged", {10, 20, 2, 5, 5}, "ABBBBBBB", "BAAAAAAA"}),
    [](const auto& test) { return test.param.name; });

TEST_F(GenerationStep, LastMatingFillsRowFiftyAloneAndStillDrawsB)
{
    const Mating last{7, 12, 4, 3, 0};
    Step(25, last);
    // Genes 1 to 3 of rank 7, 4 to 8 of rank 12, gene 3 flipped.
    const auto expected =
        static_cast<Chromosome>(((atRank[7] & 0b111) | (atRank[12] & ~0b111)) ^ 0b100);
    EXPECT_EQ(search.Population()[50], expected);
    EXPECT_EQ(search.Population()[49], atRank[1]); // the mating before it
}

TEST_F(GenerationStep, KeepsTheEliteInRowOneAndCounts)
{
    Step(1, Mating{});
    EXPECT_EQ(search.Population()[1], atRank[1]);
    EXPECT_EQ(search.Generation(), 1);

    // The step ranks the new population before it returns.
    GeneticSearch reranked;
    reranked.SetPopulation(search.Population());
    reranked.RankPopulation();
    EXPECT_EQ(search.RankList(), reranked.RankList());
}

TEST_F(GenerationStep, TakesFiveToSevenDrawsPerMating)
{
    Script none, all;
    for (int n = 1; n <= 25; ++n) {
        AppendDraws(none, Mating{});
        AppendDraws(all, Mating{1, 2, 3, 4, 5});
    }
    for (const Script& script : {none, all}) {
        ScriptedRandom random(script);
        search.NextGeneration(random);
        EXPECT_TRUE(random.Finished());
    }
    EXPECT_EQ(search.Generation(), 2);
}

TEST(GenerationStepOfClones, MutatesOnlyEvenRows)
{
    constexpr Chromosome Clone = 0b10110010;
    ChromosomeTable clones{};
    std::fill(clones.begin(), clones.end(), Clone);
    GeneticSearch search;
    LinearCongruential random(99);
    for (int step = 0; step < 50; ++step) {
        search.SetPopulation(clones);
        search.NextGeneration(random);
        for (int k = 1; k <= PopulationSize; ++k) {
            const int differing =
                std::popcount(static_cast<unsigned>(search.Population()[k] ^ Clone));
            if (k % 2 == 1) {
                EXPECT_EQ(differing, 0) << "row " << k;
            } else {
                EXPECT_LE(differing, 2) << "row " << k;
            }
        }
    }
}

TEST(LongRun, KeepsItsBestAndCountsEveryStep)
{
    GeneticSearch search;
    LinearCongruential source(31337);
    CountingRandom random(source);
    search.InitPopulation(random);
    double best = 0;
    for (int step = 1; step <= 3000; ++step) {
        const std::int64_t before = random.count;
        search.NextGeneration(random);
        ASSERT_GE(random.count - before, 125);
        ASSERT_LE(random.count - before, 175);
        ASSERT_EQ(search.Generation(), step);

        const double now = Fitness(search.Decode(search.RankList()[1]));
        ASSERT_GE(now, best) << "step " << step;
        best = now;
    }
    EXPECT_EQ(search.Population(), search.Offspring());

    // A fresh population does not restart the count.
    search.InitPopulation(random);
    EXPECT_EQ(search.Generation(), 3000);
}

// Step by step against the literal search, table for table and draw for
// draw, from several seeds and also across a fresh population in mid-run, so
// the step that skips its first ranking is seen both with and without one.
TEST(LongRun, MatchesTheLiteralStepDrawForDraw)
{
    for (const std::uint32_t seed : {123456789u, 0u, 86399999u}) {
        GeneticSearch fast;
        LinearCongruential fastRandom(seed);
        LiteralSearch literal;
        LinearCongruential literalRandom(seed);
        for (int step = 1; step <= 2000; ++step) {
            if (step % 700 == 1) {
                fast.InitPopulation(fastRandom);
                literal.InitPopulation(literalRandom);
            }
            fast.NextGeneration(fastRandom);
            literal.NextGeneration(literalRandom);
            ASSERT_EQ(fast.Population(), literal.Population()) << seed << ", step " << step;
            ASSERT_EQ(fast.Offspring(), literal.Offspring()) << seed << ", step " << step;
            ASSERT_EQ(fast.RankList(), literal.RankList()) << seed << ", step " << step;
            ASSERT_EQ(fast.Generation(), literal.generation);
            ASSERT_EQ(fastRandom.State(), literalRandom.State()) << seed << ", step " << step;
        }
    }
}

// What a run leaves, boiled down to a digest: for generation 0 (ranked) and
// each of 300 steps, every row's value, the ranking and the random state. The
// digests were recorded from the first, literal implementation of the search;
// they pin the runs themselves, from outside the code under test.
std::uint64_t RunDigest(std::uint32_t seed)
{
    std::uint64_t digest = 1469598103934665603u; // 64-bit FNV-1a
    const auto add = [&digest](std::uint64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            digest = (digest ^ ((value >> (8 * byte)) & 0xff)) * 1099511628211u;
        }
    };
    GeneticSearch search;
    LinearCongruential random(seed);
    search.InitPopulation(random);
    search.RankPopulation();
    for (int step = 0; step <= 300; ++step) {
        if (step > 0) {
            search.NextGeneration(random);
        }
        for (const Chromosome value : search.PopulationRows()) {
            add(value);
        }
        for (int r = 1; r <= search.Size(); ++r) {
            add(static_cast<std::uint64_t>(search.RankList()[r]));
        }
        add(random.State());
    }
    return digest;
}

TEST(LongRun, SeedsGiveTheirRecordedRuns)
{
    EXPECT_EQ(RunDigest(0), 0xb171cdd963c5025du);
    EXPECT_EQ(RunDigest(12345), 0x56003d8c17fe2207u);
    EXPECT_EQ(RunDigest(86399999), 0x91b91642ec904c51u);
    EXPECT_EQ(RunDigest(4294967295u), 0xd2f4d1e85241c0bdu);
}

} // namespace
} // namespace gapeaks
