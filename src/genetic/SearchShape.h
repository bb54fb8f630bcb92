#pragma once

#include "ShapeSetting.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gapeaks {

inline constexpr int GeneCount = 8;

// The window's search: 50 chromosomes, parents from the leading 25 rank
// positions, one elite, two mutation chances for each first child.
inline constexpr int PopulationSize = 50;
inline constexpr int ParentPool = 25;
inline constexpr int EliteCount = 1;
inline constexpr int MutationChances = 2;

// How each parent's rank position is drawn, how the two children take the
// parents' genes, and, with a rate, how often each gene flips.
enum class Selection : std::uint8_t {
    Uniform,
    Tournament,
    Ranking,
    Roulette,
};
enum class Crossover : std::uint8_t {
    OnePoint,
    TwoPoint,
    Uniform,
    None,
};

// The roulette's weight of a chromosome of fitness f, floor(f x 2^22): a
// whole number, so the wheel is the same on every platform, and a wheel of
// 256 of them stays within 2^30, which RandomInt takes.
inline constexpr int RouletteShift = 22;

// The settings of the search, which its variants change: how many
// chromosomes a population holds, from how many of the leading rank
// positions the parents are drawn, how many leading positions are carried
// over unchanged, how many mutation chances each first child gets, and the
// operators: the selection of the parents, the crossover, and a mutation
// rate per gene in place of the chances. The defaults are the window's
// search; with them every program and page runs exactly that search.
//
// A step of any shape takes its draws in this order:
// - rows 1 to E of the next population are the chromosomes at rank positions
//   1 to E;
// - matings fill rows i = E + 1, E + 3, ... while i <= N, row i with the
//   first child and row i + 1, when i + 1 <= N, with the second;
// - each parent, a and then b, is a rank position p from 1 to K drawn by the
//   selection:
//   uniform: p = RandomInt(K) + 1;
//   tournament: T entrants e = RandomInt(K) + 1 drawn one after another (an
//     entrant may come twice), and p the smallest of them;
//   ranking: with W = K(K + 1) / 2 and r = RandomInt(W), the smallest p with
//     K + (K - 1) + ... + (K + 1 - p) > r: position q weighs K + 1 - q;
//   roulette: position q weighs w(q) = floor(f x 2^22) for the fitness f of
//     its chromosome; with W = w(1) + ... + w(K), p = RandomInt(K) + 1 when
//     W = 0, else r = RandomInt(W) and p is the smallest with
//     w(1) + ... + w(p) > r;
// - then the crossover; row i + 1 always takes each gene from the parent
//   that row i does not:
//   one-point: j = RandomInt(8) + 1; row i takes genes 1 to j - 1 from a and
//     j to 8 from b;
//   two-point: j = RandomInt(9) + 1, then k = RandomInt(9) + 1; row i takes
//     genes min(j, k) to max(j, k) - 1 from b and the others from a, so that
//     j = k copies a;
//   uniform: m = RandomInt(256); row i takes gene g from b where bit g - 1 of
//     m is 1, from a elsewhere;
//   none: no draw; row i is a copy of a;
// - then the mutation. Without a rate, C chances on row i, in order: chance
//   c draws RandomInt(2) and fires on 1 when c is odd and on 0 when c is
//   even; when it fires it draws a gene m = RandomInt(8) + 1 and flips it.
//   Row i + 1 is never mutated. With a rate of R thousandths, genes 1 to 8
//   of row i, then, when i + 1 <= N, genes 1 to 8 of row i + 1, each draw
//   RandomInt(1000) and flip when the draw is below R; the draws are taken
//   whatever R is, 0 and 1000 included.
// The first population draws 2 x N x 8 genes, the population's rows and then
// the offspring's, gene by gene.
struct SearchShape
{
    static constexpr int MinPopulationSize = 2;
    static constexpr int MaxPopulationSize = ShapeSetting::PopulationBound;
    static constexpr int MaxMutations = 8;
    static constexpr int MinTournamentSize = 2;
    static constexpr int MaxTournamentSize = 16;
    static constexpr int DefaultTournamentSize = 2;
    static constexpr int RateScale = 1000;             // a rate in thousandths
    static constexpr int NoRate = ShapeSetting::Unset; // the chances, not a rate

    // Code written for any shape reads the sizes at run time, and may size
    // its tables by the capacities.
    static constexpr bool Fixed = false;
    static constexpr int RowCapacity = MaxPopulationSize;
    static constexpr int MaxDrawsPerMatingCapacity =
        2 * MaxTournamentSize + 2 +
        (2 * MaxMutations > 2 * GeneCount ? 2 * MaxMutations : 2 * GeneCount);

    int populationSize = PopulationSize; // N: 2 to MaxPopulationSize
    int parents = ParentPool;            // K: 1 to N
    int elites = EliteCount;             // E: 0 to N
    int mutations = MutationChances;     // C: 0 to MaxMutations; left as it is with a rate
    Selection selection = Selection::Uniform;
    int tournamentSize = DefaultTournamentSize; // T: 2 to 16, another only with a tournament
    Crossover crossover = Crossover::OnePoint;
    int mutationRate = NoRate; // R: 0 to 1000 thousandths, or NoRate

    friend constexpr bool operator==(const SearchShape&, const SearchShape&) = default;

    constexpr bool IsDefault() const { return *this == SearchShape{}; }

    // Whether every setting lies in its range and the settings keep the
    // rules between them (ShapeSettings below); the search runs only such
    // shapes. A setting that does not apply keeps its default, so that one
    // search has one shape.
    constexpr bool IsValid() const;
    // The same by the rules of another table of settings, such as a test's.
    constexpr bool FitsSettings(std::span<const ShapeSetting> settings) const;

    constexpr bool HasRate() const { return mutationRate != NoRate; }

    // The matings of a step: they fill rows E + 1, E + 3, ... up to N, two
    // rows each, the last one a single row when N - E is odd.
    constexpr int Matings() const { return (populationSize - elites + 1) / 2; }
    // The second children, which only a rate mutates.
    constexpr int SecondChildren() const { return (populationSize - elites) / 2; }

    // The leading rank positions a step reads: the parents' and the elites'.
    constexpr int KeptRows() const { return parents > elites ? parents : elites; }

    // Draws of one mating: the two parents, the crossover, then the
    // mutation: each chance, which draws its gene only when it fires, or a
    // draw for each gene of both children.
    constexpr int SelectionDraws() const
    {
        return selection == Selection::Tournament ? tournamentSize : 1;
    }
    constexpr int CrossoverDraws() const
    {
        return crossover == Crossover::TwoPoint ? 2 : crossover == Crossover::None ? 0 : 1;
    }
    constexpr int MaxMutationDraws() const { return HasRate() ? 2 * GeneCount : 2 * mutations; }
    constexpr int MaxDrawsPerMating() const
    {
        return 2 * SelectionDraws() + CrossoverDraws() + MaxMutationDraws();
    }
};

// A choice's names are kept here beside its row, as an array in the order of
// the values of its enumeration.
inline constexpr std::array<std::string_view, 4> SelectionNames = {"uniform", "tournament",
                                                                   "ranking", "roulette"};
inline constexpr std::array<std::string_view, 4> CrossoverNames = {"one-point", "two-point",
                                                                   "uniform", "none"};

// The settings of the search, one row each, in the order the help lists
// them, the pages show them and the engine packs them: every program reads
// its settings from here (ShapeSetting.h says how to write a row). The
// population size comes first, as the settings up to it are checked against
// it.
inline constexpr std::array ShapeSettingTable = {
    ShapeSetting::Integer<&SearchShape::populationSize>(
        "population-size", "N", SearchShape::MinPopulationSize, SearchShape::MaxPopulationSize,
        "chromosomes in the population"),
    ShapeSetting::UpToPopulation<&SearchShape::parents>(
        "parents", "K", 1, "parents are drawn from the leading K rank positions"),
    ShapeSetting::UpToPopulation<&SearchShape::elites>(
        "elites", "E", 0, "the leading E rank positions are carried over unchanged"),
    ShapeSetting::Integer<&SearchShape::mutations>("mutations", "C", 0, SearchShape::MaxMutations,
                                                   "mutation chances of each first child"),
    ShapeSetting::Choice<&SearchShape::selection>("selection", "KIND", SelectionNames,
                                                  "how each parent's rank position is drawn"),
    ShapeSetting::Integer<&SearchShape::tournamentSize>(
        "tournament-size", "T", SearchShape::MinTournamentSize, SearchShape::MaxTournamentSize,
        "entrants of each tournament")
        .OnlyWith("selection", "tournament"),
    ShapeSetting::Choice<&SearchShape::crossover>("crossover", "KIND", CrossoverNames,
                                                  "how the two children take the parents' genes"),
    ShapeSetting::Decimal<&SearchShape::mutationRate>(
        "mutation-rate", "R", 0, SearchShape::RateScale, 3,
        "the chance that each gene of both children flips")
        .InsteadOf("mutations"),
};

constexpr std::span<const ShapeSetting> ShapeSettings()
{
    return ShapeSettingTable;
}

// The place of the row of that key; the size of the table for none. The
// rules below find rows by place rather than by pointer: GCC's sanitizers
// make a pointer's test against null no constant expression.
constexpr std::size_t ShapeSettingIndex(std::string_view key,
                                        std::span<const ShapeSetting> settings = ShapeSettings())
{
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (settings[i].key == key) {
            return i;
        }
    }
    return settings.size();
}

// The row of that key; null for none.
constexpr const ShapeSetting*
FindShapeSetting(std::string_view key, std::span<const ShapeSetting> settings = ShapeSettings())
{
    const std::size_t at = ShapeSettingIndex(key, settings);
    return at < settings.size() ? &settings[at] : nullptr;
}

// Whether a setting is taken in that shape: it is unless it applies only
// with a choice that the shape does not make.
constexpr bool SettingApplies(const ShapeSetting& setting, const SearchShape& shape,
                              std::span<const ShapeSetting> settings = ShapeSettings())
{
    if (setting.onlyWith.empty()) {
        return true;
    }
    const std::size_t other = ShapeSettingIndex(setting.onlyWith, settings);
    return other < settings.size() &&
           settings[other].Get(shape) == settings[other].NameValue(setting.onlyWithName);
}

// Whether the shape takes a value of the setting, to be named where the
// shape is told: one that applies, and of two settings given one instead of
// the other the one that has a value (a rate, or else the chances).
constexpr bool SettingInUse(const ShapeSetting& setting, const SearchShape& shape,
                            std::span<const ShapeSetting> settings = ShapeSettings())
{
    if (!SettingApplies(setting, shape, settings)) {
        return false;
    }
    if (!setting.insteadOf.empty()) {
        return setting.Get(shape) != ShapeSetting::Unset;
    }
    for (const ShapeSetting& other : settings) {
        if (other.insteadOf == setting.key && other.Get(shape) != ShapeSetting::Unset) {
            return false;
        }
    }
    return true;
}

// Whether a packed value lies in the setting's range in a search of that
// many chromosomes.
constexpr bool SettingInRange(const ShapeSetting& setting, int packed, int populationSize)
{
    if (packed == ShapeSetting::Unset) {
        return setting.Get(SearchShape{}) == ShapeSetting::Unset;
    }
    return packed >= setting.min && packed <= setting.MaxIn(populationSize);
}

constexpr bool SearchShape::IsValid() const
{
    return FitsSettings(ShapeSettingTable);
}

constexpr bool SearchShape::FitsSettings(std::span<const ShapeSetting> settings) const
{
    const SearchShape defaults;
    for (const ShapeSetting& setting : settings) {
        const int value = setting.Get(*this);
        if (!SettingInRange(setting, value, populationSize)) {
            return false;
        }
        if (!SettingApplies(setting, *this, settings) && value != setting.Get(defaults)) {
            return false;
        }
        if (!setting.insteadOf.empty() && value != setting.Get(defaults)) {
            const std::size_t other = ShapeSettingIndex(setting.insteadOf, settings);
            if (other == settings.size() ||
                settings[other].Get(*this) != settings[other].Get(defaults)) {
                return false;
            }
        }
    }
    return true;
}

// Every rule names a setting of the table, and the value of a choice.
constexpr bool RulesNameSettings()
{
    const std::span<const ShapeSetting> settings = ShapeSettingTable;
    for (const ShapeSetting& setting : settings) {
        if (!setting.onlyWith.empty()) {
            const std::size_t other = ShapeSettingIndex(setting.onlyWith);
            if (other == settings.size() || settings[other].NameValue(setting.onlyWithName) < 0) {
                return false;
            }
        }
        if (!setting.insteadOf.empty() && ShapeSettingIndex(setting.insteadOf) == settings.size()) {
            return false;
        }
    }
    return true;
}
static_assert(RulesNameSettings());
static_assert(SearchShape{}.IsValid());

// One shape known to the compiler, so that the code for the window's search
// has its sizes as constants: the same members as SearchShape, all static.
template <SearchShape S> struct FixedShape
{
    static_assert(S.IsValid());

    static constexpr int populationSize = S.populationSize;
    static constexpr int parents = S.parents;
    static constexpr int elites = S.elites;
    static constexpr int mutations = S.mutations;
    static constexpr Selection selection = S.selection;
    static constexpr int tournamentSize = S.tournamentSize;
    static constexpr Crossover crossover = S.crossover;
    static constexpr int mutationRate = S.mutationRate;

    static constexpr SearchShape Value() { return S; }
    static constexpr bool Fixed = true;
    static constexpr int RowCapacity = S.populationSize;
    static constexpr int MaxDrawsPerMatingCapacity = S.MaxDrawsPerMating();

    static constexpr bool IsDefault() { return S.IsDefault(); }
    static constexpr int Matings() { return S.Matings(); }
    static constexpr int SecondChildren() { return S.SecondChildren(); }
    static constexpr int KeptRows() { return S.KeptRows(); }
    static constexpr int MaxDrawsPerMating() { return S.MaxDrawsPerMating(); }
};

using WindowShape = FixedShape<SearchShape{}>;
static_assert(WindowShape::IsDefault());

} // namespace gapeaks
