// What a run tells of its matings, against the draws the literal search
// takes and the children it makes, for every variant in the table.
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "SearchRun.h"
#include "Variants.h"

#include <gtest/gtest.h>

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

// The matings a literal step took, read off its draws by the rules: two
// parents and a cut, then every chance's coin and, when it fires, its gene;
// the children are the literal step's own rows.
std::vector<MatingRecord> MatingsOf(const std::vector<std::pair<std::int32_t, std::int32_t>>& draws,
                                    const LiteralSearch& after)
{
    const SearchShape& shape = after.shape;
    const ChromosomeTable rows = after.Offspring();
    std::vector<MatingRecord> matings;
    std::size_t at = 0;
    const auto next = [&](std::int32_t n) {
        EXPECT_LT(at, draws.size());
        EXPECT_EQ(draws[at].first, n) << "draw " << at;
        return draws[at++].second;
    };
    for (int i = shape.elites + 1; i <= shape.populationSize; i += 2) {
        MatingRecord m;
        m.row = i;
        m.parentA = next(shape.parents) + 1;
        m.parentB = next(shape.parents) + 1;
        m.cut = next(GeneCount) + 1;
        for (int c = 1; c <= shape.mutations; ++c) {
            m.coins[c - 1] = next(2);
            if (m.coins[c - 1] == c % 2) {
                m.flips[m.flipCount++] = next(GeneCount) + 1;
            }
        }
        m.first = rows[i];
        m.second = i + 1 <= shape.populationSize ? rows[i + 1] : -1;
        matings.push_back(m);
    }
    EXPECT_EQ(at, draws.size()) << "draws left over";
    return matings;
}

bool Same(const MatingRecord& a, const MatingRecord& b)
{
    if (a.row != b.row || a.parentA != b.parentA || a.parentB != b.parentB || a.cut != b.cut ||
        a.flipCount != b.flipCount || a.first != b.first || a.second != b.second) {
        return false;
    }
    for (int f = 0; f < a.flipCount; ++f) {
        if (a.flips[f] != b.flips[f]) {
            return false;
        }
    }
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
        SearchRun run(seed, shape);
        RecordingRandom random(seed);
        LiteralSearch literal(shape);
        literal.InitPopulation(random);
        for (int step = 1; step <= 20; ++step) {
            random.draws.clear();
            literal.NextGeneration(random);
            const std::vector<MatingRecord> expected = MatingsOf(random.draws, literal);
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
