// What a run tells of its matings, against the draws the literal search
// takes and the children it makes, for every variant in the table.
#include "Fitness.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "SearchRun.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

using test_support::Variant;

// Passes the draws through and keeps them, (n, result) in order.
class RecordingRandom
{
public:
    explicit RecordingRandom(std::uint32_t seed) : inner_(seed) {}

    // Keeps the bound n beside each result, so that MatingsOf can check which kind of draw was
    // asked for as well as what it gave.
    std::int32_t RandomInt(std::int32_t n)
    {
        const std::int32_t result = inner_.RandomInt(n);
        draws.emplace_back(n, result);
        return result;
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> draws;

private:
    LinearCongruential inner_;
};

// The rank position a wheel of running sums stops at for a draw r, from 1.
int WheelPosition(const std::vector<std::int64_t>& sums, std::int64_t r)
{
    // Needs r below the last sum, or the walk runs past the end. With sums 3, 5, 6, a draw of 2
    // stops at position 1, 3 at position 2 and 5 at position 3. A position of weight zero repeats
    // the sum before it and so is never stopped at.
    int p = 1;
    while (sums[static_cast<std::size_t>(p - 1)] <= r) {
        ++p;
    }
    return p;
}

// The matings a literal step took, read off its draws by the rules: two
// parents by the selection, the crossover's draws, then every chance's coin
// and, when it fires, its gene, or with a rate each gene's draw; `before` is
// the population the step started from, ranked, and the children are the
// literal step's own rows.
std::vector<MatingRecord> MatingsOf(const std::vector<std::pair<std::int32_t, std::int32_t>>& draws,
                                    const LiteralSearch& before, const LiteralSearch& after)
{
    const SearchShape& shape = after.shape;
    const ChromosomeTable rows = after.Offspring();
    const int k = shape.parents;
    std::vector<std::int64_t> ranks;
    std::vector<std::int64_t> weights;
    for (int q = 1; q <= k; ++q) {
        // Rank q weighs k + 1 - q, so three parents give the running sums 3, 5, 6.
        ranks.push_back((ranks.empty() ? 0 : ranks.back()) + (k + 1 - q));
        const Chromosome v = before.Population()[before.rankList[q]];
        // Fitness scaled to whole units of 1/4194304 and cut off, so a very small fitness weighs
        // nothing.
        weights.push_back((weights.empty() ? 0 : weights.back()) +
                          static_cast<std::int64_t>(GridFitness()[v] * 4194304.0));
    }
    std::vector<MatingRecord> matings;
    std::size_t at = 0;
    // Takes the draws strictly in order; a step that drew in another order shows up as a different
    // n or as draws left over at the end.
    const auto next = [&](std::int32_t n) {
        EXPECT_LT(at, draws.size());
        EXPECT_EQ(draws[at].first, n) << "draw " << at;
        return draws[at++].second;
    };
    // Fills `entrants` only for a tournament and `wheel` only when one is spun; otherwise they
    // keep the record's initial values, which Same compares for the wheels.
    const auto parent = [&](int* entrants, int& wheel) {
        switch (shape.selection) {
        case Selection::Tournament: {
            // Starts from the worst position, k; the smallest position drawn is the best ranked
            // and wins.
            int best = k;
            for (int t = 0; t < shape.tournamentSize; ++t) {
                entrants[t] = next(k) + 1;
                best = std::min(best, entrants[t]);
            }
            return best;
        }
        case Selection::Ranking:
            wheel = next(static_cast<std::int32_t>(ranks.back()));
            return WheelPosition(ranks, wheel);
        case Selection::Roulette:
            // With every weight zero there is no wheel to spin, so the parent is drawn evenly and
            // `wheel` stays unset.
            if (weights.back() == 0) {
                return next(k) + 1;
            }
            wheel = next(static_cast<std::int32_t>(weights.back()));
            return WheelPosition(weights, wheel);
        case Selection::Uniform:
            break;
        }
        return next(k) + 1;
    };
    // Each mating fills rows i and i + 1. With 1 elite and 50 rows, i runs 2, 4, ..., 50, and the
    // last mating has room for one child only.
    for (int i = shape.elites + 1; i <= shape.populationSize; i += 2) {
        MatingRecord m;
        m.row = i;
        m.parentA = parent(m.entrantsA, m.wheelA);
        m.parentB = parent(m.entrantsB, m.wheelB);
        m.entrantCount = shape.selection == Selection::Tournament ? shape.tournamentSize : 0;
        m.cutCount = shape.CrossoverDraws();
        if (shape.crossover == Crossover::OnePoint) {
            m.cut = next(GeneCount) + 1;
        } else if (shape.crossover == Crossover::TwoPoint) {
            // One more place than there are genes, so a cut may be 1 to GeneCount + 1.
            m.cut = next(GeneCount + 1) + 1;
            m.secondCut = next(GeneCount + 1) + 1;
        } else if (shape.crossover == Crossover::Uniform) {
            // Kept as drawn, 0 to 255, without the 1 added to the other cuts.
            m.cut = next(256);
        }
        if (!shape.HasRate()) {
            for (int c = 1; c <= shape.mutations; ++c) {
                m.coins[c - 1] = next(2);
                // Odd chances fire on a 1 and even ones on a 0: chance 1 needs coin 1, chance 2
                // coin 0. The gene is drawn only after a chance fires, so the number of draws
                // varies.
                if (m.coins[c - 1] == c % 2) {
                    m.flips[m.flipCount++] = next(GeneCount) + 1;
                }
            }
        } else {
            for (int g = 1; g <= GeneCount; ++g) {
                // The rate is in thousandths: at 5, the draws 0 to 4 flip the gene. Every gene
                // takes a draw, flipped or not.
                if (next(1000) < shape.mutationRate) {
                    m.flips[m.flipCount++] = g;
                }
            }
            // The second child's draws follow all of the first's, and a mating without a second
            // child takes none.
            for (int g = 1; g <= GeneCount && i + 1 <= shape.populationSize; ++g) {
                if (next(1000) < shape.mutationRate) {
                    m.secondFlips[m.secondFlipCount++] = g;
                }
            }
        }
        m.first = rows[i];
        // -1 marks a mating that made no second child.
        m.second = i + 1 <= shape.populationSize ? rows[i + 1] : -1;
        matings.push_back(m);
    }
    EXPECT_EQ(at, draws.size()) << "draws left over";
    return matings;
}

bool Same(const MatingRecord& a, const MatingRecord& b)
{
    // The counts are compared first, so the loops below, bounded by a's counts, cover the used
    // entries of both records.
    if (a.row != b.row || a.parentA != b.parentA || a.parentB != b.parentB || a.cut != b.cut ||
        a.cutCount != b.cutCount || a.secondCut != b.secondCut || a.wheelA != b.wheelA ||
        a.wheelB != b.wheelB || a.entrantCount != b.entrantCount || a.flipCount != b.flipCount ||
        a.secondFlipCount != b.secondFlipCount || a.first != b.first || a.second != b.second) {
        return false;
    }
    for (int f = 0; f < a.flipCount; ++f) {
        if (a.flips[f] != b.flips[f]) {
            return false;
        }
    }
    for (int f = 0; f < a.secondFlipCount; ++f) {
        if (a.secondFlips[f] != b.secondFlips[f]) {
            return false;
        }
    }
    for (int e = 0; e < a.entrantCount; ++e) {
        if (a.entrantsA[e] != b.entrantsA[e] || a.entrantsB[e] != b.entrantsB[e]) {
            return false;
        }
    }
    // Compares every coin, including those of chances the shape does not have, so unused ones must
    // hold the same value in both records.
    for (int c = 0; c < SearchShape::MaxMutations; ++c) {
        if (a.coins[c] != b.coins[c]) {
            return false;
        }
    }
    return true;
}

class MatingRecords : public testing::TestWithParam<Variant>
{
};

TEST_P(MatingRecords, AreTheDrawsAndChildrenOfTheLiteralStep)
{
    const SearchShape& shape = GetParam().shape;
    for (const std::uint32_t seed : {135u, 64u, 4'294'967'295u}) {
        // Run and literal search start from the same seed, so they agree only while both take the
        // same draws in the same order.
        SearchRun run(seed, shape);
        RecordingRandom random(seed);
        LiteralSearch literal(shape);
        literal.InitPopulation(random);
        for (int step = 1; step <= 20; ++step) {
            // Drops the draws of the initial population or of the previous step, leaving one
            // step's draws for MatingsOf.
            random.draws.clear();
            // The parents' ranks and weights come from the population before the step, so it is
            // copied and ranked before `literal` moves on.
            LiteralSearch before = literal;
            before.RankPopulation();
            literal.NextGeneration(random);
            const std::vector<MatingRecord> expected = MatingsOf(random.draws, before, literal);
            std::vector<MatingRecord> told;
            run.Step([&told](const MatingRecord& m) { told.push_back(m); });
            ASSERT_EQ(told.size(), expected.size()) << seed << ", step " << step;
            for (std::size_t k = 0; k < told.size(); ++k) {
                ASSERT_TRUE(Same(told[k], expected[k]))
                    << seed << ", step " << step << ", row " << expected[k].row;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MatingRecords, testing::ValuesIn(test_support::Variants),
                         [](const auto& test) { return test.param.name; });

} // namespace
} // namespace gapeaks
