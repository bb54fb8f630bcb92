#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace gapeaks {

struct SearchShape;

// How a setting of the search takes its value, and so how every program
// reads, checks, writes and offers it.
enum class SettingKind {
    Integer,        // a whole number from min to max
    UpToPopulation, // a whole number from min to the population size
    Choice,         // one of the named values, held as its place among them from 0
    Decimal,        // a number with at most `places` decimals, held in units of its last place
};

// One setting of the search: one row of the table in SearchShape.h, which
// every reader (the command lines, the pages' addresses and forms, the JSON
// the engine writes, the seed line, the titles of the pictures, the runs
// file and the tally) takes its settings from. A reader never names a
// setting itself.
//
// Every setting's value is held, outside the shape, as one integer: its
// packed value. The packed values of a shape in table order are the shape
// as the engine's exports take it. A setting with no value (a setting given
// only instead of another, whose default is none) holds Unset.
//
// A row is made by one of the makers below, named after its kind, from the
// member of SearchShape that holds it:
//
//   ShapeSetting::Integer<&SearchShape::populationSize>("population-size", "N", 2, 256,
//                                                       "chromosomes in the population")
//   ShapeSetting::Choice<&SearchShape::selection>("selection", "NAME", SelectionNames,
//                                                 "how the parents are drawn")
//   ShapeSetting::Decimal<&SearchShape::mutationRate>("mutation-rate", "R", 0, 1000, 3, "...")
//       .InsteadOf("mutations")
//   ShapeSetting::Integer<&SearchShape::tournamentSize>("tournament-size", "T", 2, 16, "...")
//       .OnlyWith("selection", "tournament")
//
// The member may be an integer, an enumeration (a choice's: its values 0, 1,
// ... in the order of the names) or a std::optional of either, unset for
// Unset. Its default is the member's in SearchShape{}, the window's search,
// and the help ("chromosomes in the population, 2 to 256 (default 50)") is
// made from `about`, the kind's limits and that default (ShapeText.h).
class ShapeSetting
{
public:
    // The packed value of a setting that holds no value.
    static constexpr int Unset = std::numeric_limits<int>::min();

    using Getter = int (*)(const SearchShape&);
    using Setter = void (*)(SearchShape&, int);

    template <auto Field>
    static constexpr ShapeSetting Integer(std::string_view key, std::string_view value, int min,
                                          int max, std::string_view about)
    {
        return {key, SettingKind::Integer, value, about, min, max, 0, {}, &Get<Field>, &Put<Field>};
    }
    template <auto Field>
    static constexpr ShapeSetting UpToPopulation(std::string_view key, std::string_view value,
                                                 int min, std::string_view about)
    {
        return {key,         SettingKind::UpToPopulation,
                value,       about,
                min,         PopulationBound,
                0,           {},
                &Get<Field>, &Put<Field>};
    }
    template <auto Field>
    static constexpr ShapeSetting Choice(std::string_view key, std::string_view value,
                                         std::span<const std::string_view> names,
                                         std::string_view about)
    {
        return {
            key,   SettingKind::Choice, value,      about, 0, static_cast<int>(names.size()) - 1, 0,
            names, &Get<Field>,         &Put<Field>};
    }
    // From min to max in units of the last of `places` decimals: 0 to 1000
    // with 3 places is 0 to 1.
    template <auto Field>
    static constexpr ShapeSetting Decimal(std::string_view key, std::string_view value, int min,
                                          int max, int places, std::string_view about)
    {
        return {key, SettingKind::Decimal, value,      about, min, max, places,
                {},  &Get<Field>,          &Put<Field>};
    }

    // The same setting, taken only where the choice `other` is `name`;
    // elsewhere it keeps its default.
    constexpr ShapeSetting OnlyWith(std::string_view other, std::string_view name) const
    {
        ShapeSetting copy = *this;
        copy.onlyWith = other;
        copy.onlyWithName = name;
        return copy;
    }
    // The same setting, given instead of `other`: while it holds a value
    // other than its default, `other` keeps its own default.
    constexpr ShapeSetting InsteadOf(std::string_view other) const
    {
        ShapeSetting copy = *this;
        copy.insteadOf = other;
        return copy;
    }

    std::string_view key; // "population-size": the option is --population-size
    SettingKind kind;
    std::string_view value;                  // the name of its value in the help: "N"
    std::string_view about;                  // what the help says of it before its limits
    int min;                                 // the least packed value
    int max;                                 // the largest; for UpToPopulation, PopulationBound
    int places;                              // a Decimal's decimals
    std::span<const std::string_view> names; // a Choice's values, by packed value
    std::string_view onlyWith;               // the choice it is taken with, if any...
    std::string_view onlyWithName;           // ... when that choice is this value
    std::string_view insteadOf;              // the setting it is given instead of, if any

    constexpr int Get(const SearchShape& shape) const { return get_(shape); }
    constexpr void Set(SearchShape& shape, int packed) const { set_(shape, packed); }

    // Whether the setting goes up to the population size rather than to max.
    constexpr bool UpToPopulation() const { return kind == SettingKind::UpToPopulation; }
    // The largest value the setting takes in a search of that many
    // chromosomes.
    constexpr int MaxIn(int populationSize) const
    {
        return UpToPopulation() ? populationSize : max;
    }
    // The packed value of one of a Choice's names; -1 for none.
    constexpr int NameValue(std::string_view name) const
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The largest population a shape may have: a setting up to the population
    // size is read up to it before the shape's own size is known.
    static constexpr int PopulationBound = 256;

private:
    constexpr ShapeSetting(std::string_view key_, SettingKind kind_, std::string_view value_,
                           std::string_view about_, int min_, int max_, int places_,
                           std::span<const std::string_view> names_, Getter get, Setter set)
        : key(key_), kind(kind_), value(value_), about(about_), min(min_), max(max_),
          places(places_), names(names_), get_(get), set_(set)
    {
    }

    template <class T> struct Optional : std::false_type
    {
    };
    template <class T> struct Optional<std::optional<T>> : std::true_type
    {
    };

    template <class T> static constexpr int Pack(T value)
    {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<int>(static_cast<std::underlying_type_t<T>>(value));
        } else {
            return static_cast<int>(value);
        }
    }

    template <auto Field> static constexpr int Get(const SearchShape& shape)
    {
        const auto& member = shape.*Field;
        using T = std::remove_cvref_t<decltype(member)>;
        if constexpr (Optional<T>::value) {
            return member ? Pack(*member) : Unset;
        } else {
            return Pack(member);
        }
    }
    template <auto Field> static constexpr void Put(SearchShape& shape, int packed)
    {
        auto& member = shape.*Field;
        using T = std::remove_cvref_t<decltype(member)>;
        if constexpr (Optional<T>::value) {
            if (packed == Unset) {
                member.reset();
            } else {
                member = static_cast<typename T::value_type>(packed);
            }
        } else {
            member = static_cast<T>(packed);
        }
    }

    Getter get_;
    Setter set_;
};

} // namespace gapeaks
