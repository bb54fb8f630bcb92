// The family of a run (Genealogy) against the mating records themselves, as
// gapeaks-trace --matings writes them, for variants of the search: every
// row's parents, its ancestry with shared ancestors once, the genes of the
// best that each ancestor holds, and where the best first stood at rank 1.
#include "Genealogy.h"
#include "SearchRun.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

using test_support::Variant;

// A run stepped by hand, keeping what the genealogy is checked against: the
// search's rankings and populations, and the mating records as made.
struct Recorded
{
    std::vector<Ranking> rankings;
    std::vector<ChromosomeTable> populations;
    std::vector<std::vector<MatingRecord>> matings; // [g] made generation g
};

std::pair<Recorded, Genealogy> RunBoth(std::uint32_t seed, const SearchShape& shape,
                                       int generations)
{
    SearchRun run(seed, shape);
    SearchRun twin(seed, shape);
    Recorded seen;
    seen.matings.emplace_back();
    seen.rankings.push_back(run.Search().RankList());
    seen.populations.push_back(run.Search().Population());
    Genealogy family(twin.Search());
    for (int g = 1; g <= generations; ++g) {
        seen.matings.emplace_back();
        run.Step([&](const MatingRecord& mating) { seen.matings.back().push_back(mating); });
        seen.rankings.push_back(run.Search().RankList());
        seen.populations.push_back(run.Search().Population());
        family.Step(twin);
    }
    return {std::move(seen), std::move(family)};
}

// Rank position of each row in a ranking.
std::map<int, int> PositionsOf(const Ranking& ranking, int size)
{
    std::map<int, int> position;
    for (int p = 1; p <= size; ++p) {
        position[ranking[p]] = p;
    }
    return position;
}

// The parents' rank positions of row `row` of generation g as the records
// say: an elite from its own position, a bred row from its mating.
std::pair<int, int> ParentsByRecords(const Recorded& seen, const SearchShape& shape, int g, int row)
{
    if (row <= shape.elites) {
        return {row, row};
    }
    for (const MatingRecord& mating : seen.matings[static_cast<std::size_t>(g)]) {
        if (mating.row == row || (mating.second >= 0 && mating.row + 1 == row)) {
            return {mating.parentA, mating.parentB};
        }
    }
    ADD_FAILURE() << "no mating made row " << row << " of generation " << g;
    return {0, 0};
}

class GenealogyOfVariant : public testing::TestWithParam<Variant>
{
};

TEST_P(GenealogyOfVariant, FollowsTheMatingRecords)
{
    const SearchShape& shape = GetParam().shape;
    const int size = shape.populationSize;
    constexpr int Generations = 30;
    for (std::uint32_t seed : {64u, 135u, 99805u}) {
        SCOPED_TRACE(seed);
        const auto [seen, family] = RunBoth(seed, shape, Generations);
        ASSERT_EQ(family.FirstGeneration(), 0);
        ASSERT_EQ(family.LastGeneration(), Generations);

        // Every row, by rank position: its row, value and parents.
        for (int g = 0; g <= Generations; ++g) {
            const auto& ranking = seen.rankings[static_cast<std::size_t>(g)];
            for (int p = 1; p <= size; ++p) {
                const FamilyRow& row = family.At(g, p);
                ASSERT_EQ(row.row, ranking[p]);
                ASSERT_EQ(row.value, seen.populations[static_cast<std::size_t>(g)][ranking[p]]);
                if (g == 0) {
                    continue;
                }
                const auto [a, b] = ParentsByRecords(seen, shape, g, row.row);
                ASSERT_EQ(std::make_pair(row.parentA, row.parentB), std::make_pair(a, b))
                    << "generation " << g << " rank " << p;
                ASSERT_EQ(row.elite, row.row <= shape.elites);
                // What each parent gave rebuilds the row, less its flips.
                const auto& before = seen.populations[static_cast<std::size_t>(g - 1)];
                const auto& ranked = seen.rankings[static_cast<std::size_t>(g - 1)];
                const unsigned made = (before[ranked[a]] & family.GenesFromA(g, p)) |
                                      (before[ranked[b]] & family.GenesFromB(g, p));
                ASSERT_EQ(made ^ family.Flipped(g, p), row.value)
                    << "generation " << g << " rank " << p;
                ASSERT_EQ(row.fromA, family.GenesFromA(g, p) != 0);
                ASSERT_EQ(row.fromB, family.GenesFromB(g, p) != 0);
            }
        }

        // The ancestry, found afresh by rows: each generation's ancestors are
        // the parents of the next one's, each row once.
        const std::vector<std::vector<int>> ancestry = family.Ancestry(Generations);
        ASSERT_EQ(ancestry.size(), static_cast<std::size_t>(Generations + 1));
        std::set<int> rows = {seen.rankings.back()[1]};
        for (int back = 0; back <= Generations; ++back) {
            const int g = Generations - back;
            const auto positions = PositionsOf(seen.rankings[static_cast<std::size_t>(g)], size);
            std::vector<int> expected;
            for (const int row : rows) {
                expected.push_back(positions.at(row));
            }
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(ancestry[static_cast<std::size_t>(back)], expected) << "generation " << g;
            if (g == 0) {
                break;
            }
            std::set<int> parents;
            for (const int row : rows) {
                const auto [a, b] = ParentsByRecords(seen, shape, g, row);
                parents.insert(seen.rankings[static_cast<std::size_t>(g - 1)][a]);
                parents.insert(seen.rankings[static_cast<std::size_t>(g - 1)][b]);
            }
            rows = std::move(parents);
        }

        // A gene of the best held by an ancestor has the best's value there.
        const Chromosome best = family.At(Generations, 1).value;
        const auto genes = family.BestGenes(Generations);
        ASSERT_EQ(genes.front()[1], 0xff);
        for (int back = 0; back <= Generations; ++back) {
            for (int p = 1; p <= size; ++p) {
                const std::uint8_t held =
                    genes[static_cast<std::size_t>(back)][static_cast<std::size_t>(p)];
                const Chromosome value = family.At(Generations - back, p).value;
                ASSERT_EQ(value & held, best & held) << "back " << back << " rank " << p;
                // Only ancestors hold any.
                const auto& ancestors = ancestry[static_cast<std::size_t>(back)];
                if (held != 0) {
                    ASSERT_TRUE(std::binary_search(ancestors.begin(), ancestors.end(), p));
                }
            }
        }

        const std::int32_t top = family.FirstAtTop();
        EXPECT_EQ(family.At(top, 1).value, best);
        for (std::int32_t g = 0; g < top; ++g) {
            EXPECT_NE(family.At(g, 1).value, best) << g;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, GenealogyOfVariant, testing::ValuesIn(test_support::Variants),
                         [](const auto& test) { return std::string(test.param.name); });

// A row that several ancestors share is one ancestor, and the ancestry stops
// `depth` generations back: seed 64 of the window's search, which collapses
// onto copies of one chromosome.
TEST(Genealogy, SharedAncestorsOnceAndTheDepthCut)
{
    SearchRun run(64);
    for (int g = 0; g < 40; ++g) {
        run.Step();
    }
    Genealogy family(run.Search());
    for (int g = 0; g < 20; ++g) {
        family.Step(run);
    }
    EXPECT_EQ(family.FirstGeneration(), 40);
    const std::vector<std::vector<int>> ancestry = family.Ancestry(12);
    ASSERT_EQ(ancestry.size(), 13u);
    bool shared = false;
    for (std::size_t back = 0; back + 1 < ancestry.size(); ++back) {
        std::vector<int> drawn; // every parent drawn for every ancestor, repeats kept
        for (const int p : ancestry[back]) {
            const FamilyRow& row = family.At(60 - static_cast<std::int32_t>(back), p);
            drawn.push_back(row.parentA);
            if (row.parentB != row.parentA) {
                drawn.push_back(row.parentB);
            }
        }
        const std::set<int> once(drawn.begin(), drawn.end());
        shared = shared || once.size() < drawn.size();
        EXPECT_EQ(ancestry[back + 1], std::vector<int>(once.begin(), once.end()));
    }
    EXPECT_TRUE(shared) << "seed 64 has ancestors of two rows at once";
    // Past the first generation recorded there is nothing to follow.
    EXPECT_EQ(family.Ancestry(100).size(), 21u);
}

} // namespace
} // namespace gapeaks
