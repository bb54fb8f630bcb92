#pragma once

#include "GeneticSearch.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gapeaks {

// How spread out a population is, in whole numbers, so that sums of them over
// any number of runs stay exact.
struct Diversity
{
    std::int32_t distinct = 0;    // different values among the rows: 1 to N
    std::int32_t distanceSum = 0; // Hamming distance summed over the N(N - 1)/2 pairs
    std::int32_t bestCopies = 0;  // rows holding the value at rank position 1

    friend constexpr bool operator==(const Diversity&, const Diversity&) = default;
};

// The pairs of rows that the mean distance is taken over.
constexpr std::int32_t RowPairs(int populationSize)
{
    return populationSize * (populationSize - 1) / 2;
}

// The diversity of the rows, whose best is `best`. The distance summed over
// pairs is, gene by gene, c (N - c) for the c rows with the gene set: each
// pair that differs in the gene has one row of each kind.
constexpr Diversity DiversityOf(std::span<const Chromosome> rows, Chromosome best)
{
    std::array<std::uint64_t, 4> seen{};
    std::array<std::int32_t, GeneCount> set{};
    Diversity diversity;
    for (const Chromosome row : rows) {
        seen[row / 64] |= std::uint64_t{1} << (row % 64);
        for (std::size_t g = 0; g < set.size(); ++g) {
            set[g] += (row >> g) & 1;
        }
        diversity.bestCopies += row == best ? 1 : 0;
    }
    const auto n = static_cast<std::int32_t>(rows.size());
    for (const std::uint64_t word : seen) {
        diversity.distinct += std::popcount(word);
    }
    for (const std::int32_t c : set) {
        diversity.distanceSum += c * (n - c);
    }
    return diversity;
}

// The mean Hamming distance over the pairs of rows: the two exact whole
// numbers divided once, so that the quotient is rounded once.
constexpr double MeanDistance(const Diversity& diversity, int populationSize)
{
    return static_cast<double>(diversity.distanceSum) /
           static_cast<double>(RowPairs(populationSize));
}

// The search's population now, ranked.
inline Diversity DiversityOf(const GeneticSearch& search)
{
    return DiversityOf(search.PopulationRows(), search.Population()[search.RankList()[1]]);
}

} // namespace gapeaks
