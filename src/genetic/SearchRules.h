#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gapeaks {

inline constexpr int PopulationSize = 50;
inline constexpr int GeneCount = 8;
inline constexpr int ParentPool = 25; // parents come from the leading RankList positions

// The rules of a generation step, written once for every way the search is
// run: one run at a time (the window, gapeaks-trace, the tests' scripted
// draws), and the census's runs stepped in lockstep, one per lane of a
// vector. `Lane` says what a value is: for one run plain integers (OneLane
// below), for the lockstep runs a vector with one element per run. It gives
//
//   Value   a chromosome per run, the byte v its genes encode;
//   Pick(pool, r)      row r of the pool, per run;
//   Below(j)           genes 1 to j as a mask, for a draw j from 0 to 7;
//   Is(draw, k)        whether a draw equals k, per run;
//   Flips(f, m, g, n)  genes m + 1 where f and n + 1 where g as a mask of
//                      the genes that flip, a gene flipped twice not at all;
//   Word, Narrow(w)    a draw per run, and the byte of its low bits;
//   Rows, LoadRows, StoreRows, CountGreater   the ranking's counts of a
//                      block of rows (see RankPositions).
//
// `draws` gives Int(n), a draw from 0 to n - 1 per run, and IntIf(take, n),
// which draws only in the runs where `take` holds and gives 0 elsewhere.

// Breeds the 50 children (rows 1 to 50 at children[0] to children[49]) from
// the pool, the 25 leading rows of the ranking, best first.
template <class Lane, class Draws>
inline void BreedChildren(const typename Lane::Value* pool, typename Lane::Value* children,
                          Draws& draws)
{
    using Value = typename Lane::Value;

    // The one elite: the best chromosome survives unchanged in row 1.
    children[0] = pool[0];

    // 25 matings; mating i fills rows i and i + 1, the last one row 50 alone,
    // its parent b giving genes j to 8 of that row. The draws are taken in a
    // fixed order, so that a seed always gives the same run.
    for (int i = 2; i <= PopulationSize; i += 2) {
        const Value parentA = Lane::Pick(pool, draws.Int(ParentPool));
        const Value parentB = Lane::Pick(pool, draws.Int(ParentPool));

        // One-point crossover at j: genes 1 to j - 1 from one parent, genes j
        // to 8 from the other.
        const Value below = Lane::Below(draws.Int(GeneCount));
        Value first = static_cast<Value>((parentA & below) | (parentB & ~below));
        if (i + 1 <= PopulationSize) {
            children[i] = static_cast<Value>((parentB & below) | (parentA & ~below));
        }

        // Two independent chances to mutate the first child, one firing on a
        // draw of 1 and the other on a draw of 0, each drawing its gene only
        // when it fires; the second child is never mutated. Held as bits, a
        // flip is an exclusive or.
        const auto firstFires = Lane::Is(draws.Int(2), 1);
        const auto firstGene = draws.IntIf(firstFires, GeneCount);
        const auto secondFires = Lane::Is(draws.Int(2), 0);
        const auto secondGene = draws.IntIf(secondFires, GeneCount);
        children[i - 1] =
            static_cast<Value>(first ^ Lane::Flips(firstFires, firstGene, secondFires, secondGene));
    }
}

// The first population, or any table drawn whole: row by row, gene by gene
// from gene 1, one draw of Int(2) per gene.
template <class Lane, class Draws> inline void DrawRows(typename Lane::Value* rows, Draws& draws)
{
    for (int k = 0; k < PopulationSize; ++k) {
        typename Lane::Word value{};
        for (int g = 0; g < GeneCount; ++g) {
            value |= draws.Int(2) << g;
        }
        rows[k] = Lane::Narrow(value);
    }
}

// after[m][k]: 1 where row m comes after row k, so that it is above k on a
// tie; a table rather than a comparison, so that the counting below is the
// same instructions for every pair of rows.
struct RowOrderTable
{
    std::uint8_t after[PopulationSize][64];
};

constexpr RowOrderTable MakeRowOrder()
{
    RowOrderTable order{};
    for (int m = 0; m < PopulationSize; ++m) {
        for (int k = 0; k < m; ++k) {
            order.after[m][k] = 1;
        }
    }
    return order;
}

inline constexpr RowOrderTable RowOrder = MakeRowOrder();

// The ranking: given each row's place (the place of its score among all
// scores, equal places for equal scores, top bit flipped as in ScorePlaces;
// rows 1 to 50 at place[0] to place[49]), the position of each row in the
// ranking from 0, best first, and among equal scores the higher row number
// first. A row's position is the number of rows above it, so the positions
// come out of comparisons alone, with no branch on the data.
//
// Row m is above row k when place[m] + after[m][k] > place[k]: on a tie
// only the later row is above. The rows are counted a block of
// Lane::RankBlock rows at a time, as Lane::Rows, which stays in registers;
// rows past the 50th have positions that nobody reads.
template <class Lane>
inline void RankPositions(const typename Lane::Value* place, typename Lane::Value* position)
{
    constexpr int Block = Lane::RankBlock;
    static_assert(Lane::RankedRows % Block == 0, "whole blocks of rows");

    for (int kb = 0; kb < Lane::RankedRows; kb += Block) {
        typename Lane::Rows own;
        Lane::LoadRows(own, place + kb);
        typename Lane::Rows above{};
        // The rows up to the block's first come before all of its rows, and
        // those past its last after them; only between does the order of
        // rows have to be looked up.
        for (int m = 0; m <= kb; ++m) {
            Lane::CountGreater(above, place[m], std::uint8_t{0}, own);
        }
        for (int m = kb + 1; m < kb + Block && m < PopulationSize; ++m) {
            Lane::CountGreater(above, place[m], &RowOrder.after[m][kb], own);
        }
        for (int m = kb + Block; m < PopulationSize; ++m) {
            Lane::CountGreater(above, place[m], std::uint8_t{1}, own);
        }
        Lane::StoreRows(position + kb, above);
    }
}

// One run: the values are plain integers, the draws those of one generator.
struct OneLane
{
    using Value = std::uint8_t;
    using Word = std::int32_t;
    // The ranking counts a run's rows 32 at a time in one vector, the 50
    // and 14 that nobody reads.
    static constexpr int RankedRows = 64;
    static constexpr int RankBlock = 32;
    typedef std::uint8_t Rows __attribute__((vector_size(32)));

    static Value Pick(const Value* pool, std::int32_t r) { return pool[r]; }
    static Value Below(std::int32_t j) { return static_cast<Value>((1u << j) - 1u); }
    static bool Is(std::int32_t draw, std::int32_t k) { return draw == k; }
    static Value Flips(bool f, std::int32_t m, bool g, std::int32_t n)
    {
        return static_cast<Value>((static_cast<unsigned>(f) << m) ^
                                  (static_cast<unsigned>(g) << n));
    }
    static Value Narrow(Word w) { return static_cast<Value>(w); }

    static void LoadRows(Rows& r, const Value* rows) { std::memcpy(&r, rows, sizeof r); }
    static void StoreRows(Value* rows, const Rows& r) { std::memcpy(rows, &r, sizeof r); }

    // above + 1 in the rows k where mine + up > own[k], for up the same for
    // every row or up[k] one for each; places compare as signed bytes.
    static void CountGreater(Rows& above, Value mine, std::uint8_t up, const Rows& own)
    {
        Rows raised = Rows{} + static_cast<Value>(mine + up);
        CountGreater(above, raised, own);
    }
    static void CountGreater(Rows& above, Value mine, const std::uint8_t* up, const Rows& own)
    {
        Rows raised;
        LoadRows(raised, up);
        raised += mine;
        CountGreater(above, raised, own);
    }
    static void CountGreater(Rows& above, const Rows& p, const Rows& q)
    {
        typedef std::int8_t Signed __attribute__((vector_size(32)));
        above -= reinterpret_cast<Rows>(reinterpret_cast<const Signed&>(p) >
                                        reinterpret_cast<const Signed&>(q));
    }
};

} // namespace gapeaks
