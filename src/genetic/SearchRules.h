#pragma once

#include "GridScores.h"
#include "SearchShape.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace gapeaks {

// The rules of a generation step, written once for every way the search is
// run: one run at a time (the window, gapeaks-trace, the tests' scripted
// draws), and the census's runs stepped in lockstep, one per lane of a
// vector. `Lane` says what a value is: for one run plain integers (OneLane
// below), for the lockstep runs a vector with one element per run. It gives
//
//   Value   a chromosome per run, the byte v its genes encode;
//   Word    a draw per run, and Narrow(w), the byte of its low bits;
//   Pick(shape, kept, r)  row r of the kept rows, per run;
//   Below(j)           genes 1 to j as a mask, for a draw j from 0 to 8;
//   Splat(x)           the whole number x in every run, as a Word;
//   Is(draw, k)        whether a draw equals k, per run;
//   Flip(f, m)         gene m + 1 as a Word mask where f holds, else 0;
//   Select(m, y, n)    y where the mask m (from Is) holds, else n;
//   LessBit(a, b)      1 where a < b, else 0, for a and b below 2^31;
//   Min(a, b)          the smaller, for a and b below 2^31;
//   CountAtMost(sums, count, r)  per run, how many of sums[0] to
//                      sums[count - 1], which never decrease along the
//                      table and lie below 2^31, are at most r; sums[count]
//                      is there too, above r;
//   Weigh(table, v)    table[v] per run, a Word;
//   Rows, RankBlock, LoadRows, StoreRows, CountGreater   the ranking's
//                      counts of a block of rows (see RankPositions).
//
// `Shape` is a SearchShape, or a FixedShape whose sizes the compiler knows.
// The draws come through objects that give Int(n), a draw from 0 to n - 1
// per run, and IntIf(take, n), which draws only in the runs where `take`
// holds and gives 0 elsewhere; the lanes' draws also give IntEach(n), for an
// n of each run's own, up to 2^30, and GeneFlips(R) (see RateFlips).

// One mating as it happened, for those who watch a generation being made:
// the row it fills first, the rank positions of its parents, all from 1,
// a tournament's entrants in the order drawn, the wheel's draw r of ranking
// or roulette (-1 when the roulette's wheel was empty and the position was
// drawn uniformly), the crossover's draws (j for one-point, j and k for
// two-point, the mask m for uniform, none for none; j and k from 1), the
// coin each mutation chance drew (0 or 1; the odd chances fire on 1, the
// even ones on 0), the genes it flipped on its first child in the order
// drawn (a gene flipped twice is there twice), with a rate those flipped on
// its second child, and the children it made.
struct MatingRecord
{
    int row = 0;
    int parentA = 0;
    int parentB = 0;
    int entrantsA[SearchShape::MaxTournamentSize] = {};
    int entrantsB[SearchShape::MaxTournamentSize] = {};
    int entrantCount = 0;
    int wheelA = -1;
    int wheelB = -1;
    int cutCount = 1;
    int cut = 0;
    int secondCut = 0;
    std::uint8_t fromB = 0; // the genes the first child takes from b, gene 1 the lowest bit
    int coins[SearchShape::MaxMutations] = {};
    int flipCount = 0;
    int flips[GeneCount > SearchShape::MaxMutations ? GeneCount : SearchShape::MaxMutations] = {};
    int secondFlipCount = 0;
    int secondFlips[GeneCount] = {};
    std::uint8_t first = 0;
    int second = -1; // -1 when the mating fills one row
};

// Watches nothing, at no cost: the lanes and the plain steps breed with it.
struct NoMatingRecords
{
    void operator()(const MatingRecord&) const {}
};

// The roulette's weight of each value, floor(f x 2^22) for its score f.
struct WeightTable
{
    std::uint32_t weight[256];
};

constexpr WeightTable MakeRouletteWeights()
{
    WeightTable table{};
    for (int v = 0; v < 256; ++v) {
        // Scaling by a power of two is exact, and the truncation of a
        // nonnegative number is its floor.
        table.weight[v] = static_cast<std::uint32_t>(GridScores[static_cast<std::size_t>(v)] *
                                                     static_cast<double>(1u << RouletteShift));
    }
    return table;
}

inline constexpr WeightTable RouletteWeights = MakeRouletteWeights();

// How many of sums[0] to sums[count - 1] are at most r, for sums that never
// decrease: the last entry at most r is found by halving the entries still
// in question, whose number does not depend on the data, so that the same
// steps serve every run of a vector, each at its own entry.
template <class Word> inline Word CountAtMostBySearch(const Word* sums, int count, Word r)
{
    if (count == 0) {
        return Word{};
    }
    int base = 0;
    for (int left = count; left > 1;) {
        const int half = left / 2;
        base = sums[base + half] <= r ? base + half : base;
        left -= half;
    }
    return static_cast<Word>(base + (sums[base] <= r ? 1 : 0));
}

// A rank position from 0 drawn by the selection: `wheel` holds the running
// sums of the positions' weights for ranking and roulette, and `total` their
// sum. The position is the number of running sums of positions 1 to K - 1
// that are at most the draw, as the running sums never decrease; the sum of
// all K is above every draw.
template <class Lane, bool Recorded, class Shape, class Draws>
inline typename Lane::Word
DrawPosition(const Shape& shape, const typename Lane::Word* wheel, const typename Lane::Word& total,
             Draws& draws, [[maybe_unused]] int* entrants, [[maybe_unused]] int& wheelDraw)
{
    using Word = typename Lane::Word;
    const int k = shape.parents;
    if (shape.selection == Selection::Uniform) {
        return draws.Int(k);
    }
    if (shape.selection == Selection::Tournament) {
        Word best = draws.Int(k);
        if constexpr (Recorded) {
            entrants[0] = static_cast<int>(best) + 1;
        }
        for (int t = 1; t < shape.tournamentSize; ++t) {
            const Word entrant = draws.Int(k);
            if constexpr (Recorded) {
                entrants[t] = static_cast<int>(entrant) + 1;
            }
            best = Lane::Min(best, entrant);
        }
        return best;
    }
    Word r;
    if (shape.selection == Selection::Ranking) {
        r = draws.Int(k * (k + 1) / 2);
    } else if constexpr (requires { draws.IntEach(total); }) {
        r = draws.IntEach(total);
    } else {
        r = draws.Int(total);
    }
    if constexpr (Recorded) {
        wheelDraw = static_cast<int>(r);
    }
    return Lane::CountAtMost(wheel, k - 1, r);
}

// The states whose draw RandomInt(1000) is below a rate of R thousandths,
// 0 to 2^32: floor(s x 1000 / 2^32) < R exactly when s x 1000 < R x 2^32,
// so they are the states below ceil(R x 2^32 / 1000), and a state can be
// compared without being scaled.
constexpr std::uint64_t RateStates(int rate)
{
    constexpr auto scale = static_cast<std::uint64_t>(SearchShape::RateScale);
    return ((static_cast<std::uint64_t>(rate) << 32u) + scale - 1u) / scale;
}

// Genes 1 to 8 of a child, in order, each drawing RandomInt(1000), as the
// bits of those whose draw is below the rate of R thousandths. The lanes'
// draws give the same bits from their states directly (GeneFlips).
template <class Lane, class Draws> inline typename Lane::Word RateFlips(Draws& draws, int rate)
{
    if constexpr (requires { draws.GeneFlips(rate); }) {
        return draws.GeneFlips(rate);
    } else {
        typename Lane::Word flips{};
        for (int g = 0; g < GeneCount; ++g) {
            flips |= Lane::LessBit(draws.Int(SearchShape::RateScale), rate) << g;
        }
        return flips;
    }
}

// Breeds the N children (rows 1 to N at children[0] to children[N - 1]) from
// the kept rows, the leading positions of the ranking, best first; the
// elites are the first E of them and the parents are drawn from the first K.
// `wheel` is room for K words, which ranking and roulette use. matingDraws()
// gives the draws of one mating, at most shape.MaxDrawsPerMating() of them.
// `record`, for one run, is told of every mating.
template <class Lane, class Shape, class MatingDraws, class Record = NoMatingRecords>
inline void BreedChildren(const Shape& shape, const typename Lane::Value* kept,
                          typename Lane::Value* children, typename Lane::Word* wheel,
                          MatingDraws&& matingDraws, Record&& record = {})
{
    constexpr bool Recorded = !std::is_same_v<std::remove_cvref_t<Record>, NoMatingRecords>;
    using Value = typename Lane::Value;
    using Word = typename Lane::Word;
    const int rows = shape.populationSize;

    // The elites survive unchanged, in rank order.
    for (int r = 0; r < shape.elites; ++r) {
        children[r] = kept[r];
    }

    // The wheel of ranking or roulette, the same for every mating of the
    // step: the running sums of the positions' weights.
    Word total{};
    [[maybe_unused]] bool emptyWheel = false;
    if (shape.selection == Selection::Ranking) {
        const int k = shape.parents;
        for (int q = 1; q <= k; ++q) {
            wheel[q - 1] = Lane::Splat(q * k - q * (q - 1) / 2);
        }
    } else if (shape.selection == Selection::Roulette) {
        for (int q = 0; q < shape.parents; ++q) {
            total += Lane::Weigh(RouletteWeights.weight, kept[q]);
            wheel[q] = total;
        }
        // An empty wheel weighs every position 1: a uniform draw.
        const auto empty = Lane::Is(total, 0);
        if constexpr (Recorded) {
            emptyWheel = empty;
        }
        for (int q = 0; q < shape.parents; ++q) {
            wheel[q] = Lane::Select(empty, Lane::Splat(q + 1), wheel[q]);
        }
        total = Lane::Select(empty, Lane::Splat(shape.parents), total);
    }

    // Mating i fills rows i and i + 1, the last one row N alone when no row
    // i + 1 is left. The draws are taken in a fixed order, so that a seed
    // always gives the same run.
    for (int i = shape.elites + 1; i <= rows; i += 2) {
        decltype(auto) draws = matingDraws();
        [[maybe_unused]] MatingRecord seen;
        const auto a =
            DrawPosition<Lane, Recorded>(shape, wheel, total, draws, seen.entrantsA, seen.wheelA);
        const auto b =
            DrawPosition<Lane, Recorded>(shape, wheel, total, draws, seen.entrantsB, seen.wheelB);
        const Value parentA = Lane::Pick(shape, kept, a);
        const Value parentB = Lane::Pick(shape, kept, b);

        // The genes row i takes from parent b, as a mask; row i + 1 takes
        // them from a.
        Value fromB{};
        [[maybe_unused]] Word cut{};
        [[maybe_unused]] Word secondCut{};
        if (shape.crossover == Crossover::OnePoint) {
            // Genes 1 to j - 1 from a, genes j to 8 from b.
            cut = draws.Int(GeneCount);
            fromB = static_cast<Value>(~Lane::Below(cut));
        } else if (shape.crossover == Crossover::TwoPoint) {
            // Genes 1 to j - 1 and 1 to k - 1 differ exactly between the
            // two cuts, whichever comes first.
            cut = draws.Int(GeneCount + 1);
            secondCut = draws.Int(GeneCount + 1);
            fromB = static_cast<Value>(Lane::Below(cut) ^ Lane::Below(secondCut));
        } else if (shape.crossover == Crossover::Uniform) {
            cut = draws.Int(256);
            fromB = Lane::Narrow(cut);
        }
        const auto first = static_cast<Value>((parentA & ~fromB) | (parentB & fromB));
        const auto second = static_cast<Value>((parentB & ~fromB) | (parentA & fromB));

        // Held as bits, a flip is an exclusive or, and a gene flipped twice
        // ends as it was.
        Word flips{};
        Word secondFlips{};
        if (shape.mutationRate == SearchShape::NoRate) {
            // Independent chances to mutate the first child, the odd ones
            // firing on a draw of 1 and the even ones on a draw of 0, each
            // drawing its gene only when it fires; the second child is never
            // mutated.
            for (int c = 1; c <= shape.mutations; ++c) {
                const auto coin = draws.Int(2);
                const auto fires = Lane::Is(coin, c % 2);
                const auto gene = draws.IntIf(fires, GeneCount);
                flips ^= Lane::Flip(fires, gene);
                if constexpr (Recorded) {
                    seen.coins[c - 1] = static_cast<int>(coin);
                    if (fires) {
                        seen.flips[seen.flipCount++] = static_cast<int>(gene) + 1;
                    }
                }
            }
        } else {
            // Every gene of both children draws, flipping below the rate.
            flips = RateFlips<Lane>(draws, shape.mutationRate);
            if (i + 1 <= rows) {
                secondFlips = RateFlips<Lane>(draws, shape.mutationRate);
            }
            if constexpr (Recorded) {
                for (int g = 0; g < GeneCount; ++g) {
                    if ((flips >> g & 1) != 0) {
                        seen.flips[seen.flipCount++] = g + 1;
                    }
                    if ((secondFlips >> g & 1) != 0) {
                        seen.secondFlips[seen.secondFlipCount++] = g + 1;
                    }
                }
            }
        }
        children[i - 1] = static_cast<Value>(first ^ Lane::Narrow(flips));
        if (i + 1 <= rows) {
            children[i] = static_cast<Value>(second ^ Lane::Narrow(secondFlips));
        }
        if constexpr (Recorded) {
            seen.row = i;
            seen.parentA = static_cast<int>(a) + 1;
            seen.parentB = static_cast<int>(b) + 1;
            if (emptyWheel) {
                seen.wheelA = -1;
                seen.wheelB = -1;
            }
            seen.entrantCount = shape.selection == Selection::Tournament ? shape.tournamentSize : 0;
            seen.cutCount = shape.crossover == Crossover::TwoPoint ? 2
                            : shape.crossover == Crossover::None   ? 0
                                                                   : 1;
            if (shape.crossover == Crossover::Uniform) {
                seen.cut = static_cast<int>(cut);
            } else if (shape.crossover != Crossover::None) {
                seen.cut = static_cast<int>(cut) + 1;
            }
            if (shape.crossover == Crossover::TwoPoint) {
                seen.secondCut = static_cast<int>(secondCut) + 1;
            }
            seen.fromB = static_cast<std::uint8_t>(fromB);
            seen.first = children[i - 1];
            seen.second = i + 1 <= rows ? children[i] : -1;
            record(seen);
        }
    }
}

// `count` rows drawn whole, such as the first population: row by row, gene by
// gene from gene 1, one draw of Int(2) per gene. rowDraws() gives the draws
// of one row, eight of them.
template <class Lane, class RowDraws>
inline void DrawRows(int count, typename Lane::Value* rows, RowDraws&& rowDraws)
{
    for (int k = 0; k < count; ++k) {
        decltype(auto) draws = rowDraws();
        typename Lane::Word value{};
        for (int g = 0; g < GeneCount; ++g) {
            value |= draws.Int(2) << g;
        }
        rows[k] = Lane::Narrow(value);
    }
}

// The ranking's blocks hold at most this many rows.
inline constexpr int MaxRankBlock = 32;

// Stairs.step[d][k] is 1 for k < d: the rows of a block before its row d,
// which come before d in the order of rows. One row of the table per d, not
// one sliding window over a single row, which the compiler would read a
// byte at a time.
struct StairsTable
{
    std::uint8_t step[MaxRankBlock][MaxRankBlock];
};

constexpr StairsTable MakeStairs()
{
    StairsTable stairs{};
    for (int d = 0; d < MaxRankBlock; ++d) {
        for (int k = 0; k < d; ++k) {
            stairs.step[d][k] = 1;
        }
    }
    return stairs;
}

inline constexpr StairsTable Stairs = MakeStairs();

// The rows a ranking reads when it counts `rows` rows a block at a time:
// every block whole, the rows past the last one read but never counted.
template <class Lane> constexpr int RankedRows(int rows)
{
    return (rows + Lane::RankBlock - 1) / Lane::RankBlock * Lane::RankBlock;
}

// The ranking: given each row's place (the place of its score among all
// scores, equal places for equal scores, top bit flipped as in ScorePlaces;
// rows 1 to `rows` at place[0] to place[rows - 1], and RankedRows(rows)
// entries readable), the position of each row in the ranking from 0, best
// first, and among equal scores the higher row number first. A row's
// position is the number of rows above it, so the positions come out of
// comparisons alone, with no branch on the data.
//
// Row m is above row k when place[m] + (m > k) > place[k]: on a tie only the
// later row is above. The rows are counted a block of Lane::RankBlock rows
// at a time, as Lane::Rows, which stays in registers; rows past the last
// have positions that nobody reads.
template <class Lane>
inline void RankPositions(int rows, const typename Lane::Value* place,
                          typename Lane::Value* position)
{
    constexpr int Block = Lane::RankBlock;
    static_assert(Block <= MaxRankBlock, "the stairs cover a block");

    for (int kb = 0; kb < rows; kb += Block) {
        typename Lane::Rows own;
        Lane::LoadRows(own, place + kb);
        typename Lane::Rows above{};
        // The rows up to the block's first come before all of its rows, and
        // those past its last after them; only between does the order of
        // rows have to be looked up.
        for (int m = 0; m <= kb; ++m) {
            Lane::CountGreater(above, place[m], std::uint8_t{0}, own);
        }
        for (int m = kb + 1; m < kb + Block && m < rows; ++m) {
            Lane::CountGreater(above, place[m], Stairs.step[m - kb], own);
        }
        for (int m = kb + Block; m < rows; ++m) {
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
    // The ranking counts a run's rows 32 at a time in one vector.
    static constexpr int RankBlock = 32;
    typedef std::uint8_t Rows __attribute__((vector_size(RankBlock)));

    template <class Shape> static Value Pick(const Shape&, const Value* kept, Word r)
    {
        return kept[r];
    }
    static Value Below(Word j) { return static_cast<Value>((1u << j) - 1u); }
    static bool Is(Word draw, Word k) { return draw == k; }
    static Word Flip(bool f, Word m) { return static_cast<Word>(static_cast<unsigned>(f) << m); }
    static Word Select(bool m, Word yes, Word no) { return m ? yes : no; }
    static Word Splat(std::int32_t x) { return x; }
    static Word LessBit(Word a, Word b) { return a < b ? 1 : 0; }
    static Word Min(Word a, Word b) { return a < b ? a : b; }
    static Word Weigh(const std::uint32_t* table, Value v) { return static_cast<Word>(table[v]); }
    static Word CountAtMost(const Word* sums, int count, Word r)
    {
        return CountAtMostBySearch(sums, count, r);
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
        typedef std::int8_t Signed __attribute__((vector_size(RankBlock)));
        above -= reinterpret_cast<Rows>(reinterpret_cast<const Signed&>(p) >
                                        reinterpret_cast<const Signed&>(q));
    }
};

} // namespace gapeaks
