#pragma once

// The settings of the search read plainly, for the fuzz targets of their
// readers: the value a text gives a setting, by the setting's kind, as
// people type it or as the programs write it, and whether a shape keeps
// every setting's range and the rules between them. Nothing here asks the
// readers themselves.

#include "SearchShape.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gapeaks {

// How strictly a text is read: as people type it, leading zeros and all,
// or only in the one form the programs write.
enum class SettingForm {
    Typed,
    Written,
};

// Decimal digits, at least one: their value, or none past `most`.
inline std::optional<std::uint64_t> PlainDigits(std::string_view text, std::uint64_t most)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > most) {
            return std::nullopt;
        }
    }
    return value;
}

// The packed value the text gives the setting, read by its kind; none for
// a text it does not take. A setting up to the population size is read up
// to the largest population.
inline std::optional<int> PlainSetting(const ShapeSetting& setting, std::string_view text,
                                       SettingForm form)
{
    if (text == "none" && setting.Get(SearchShape{}) == ShapeSetting::Unset) {
        return ShapeSetting::Unset;
    }
    const bool written = form == SettingForm::Written;
    const auto max = static_cast<std::uint64_t>(setting.max);
    std::optional<std::uint64_t> value;
    switch (setting.kind) {
    case SettingKind::Integer:
    case SettingKind::UpToPopulation:
        if (!(written && text.size() > 1 && text[0] == '0')) {
            value = PlainDigits(text, max);
        }
        break;
    case SettingKind::Choice:
        for (std::size_t i = 0; i < setting.names.size(); ++i) {
            if (setting.names[i] == text) {
                value = i;
            }
        }
        break;
    case SettingKind::Decimal: {
        // Whole digits, then perhaps a point and 1 to `places` digits; as
        // written, no leading zero and no trailing zero after the point.
        const std::size_t point = text.find('.');
        const std::string_view whole = text.substr(0, point);
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
        if ((point != std::string_view::npos &&
             (fraction.empty() || fraction.size() > static_cast<std::size_t>(setting.places) ||
              !PlainDigits(fraction, UINT64_MAX / 10))) ||
            (written && ((whole.size() > 1 && whole[0] == '0') ||
                         (!fraction.empty() && fraction.back() == '0')))) {
            break;
        }
        std::uint64_t unit = 1;
        for (int i = 0; i < setting.places; ++i) {
            unit *= 10;
        }
        const auto units = PlainDigits(whole, max / unit);
        if (!units) {
            break;
        }
        std::uint64_t part = 0;
        std::uint64_t scale = unit;
        for (const char digit : fraction) {
            scale /= 10;
            part += static_cast<std::uint64_t>(digit - '0') * scale;
        }
        value = *units * unit + part;
        break;
    }
    }
    if (!value || *value < static_cast<std::uint64_t>(setting.min) || *value > max) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Whether every setting of the shape is in its range for the shape's
// population, one taken only with a choice is its default without that
// choice, and one given instead of another leaves that other at its default.
inline bool PlainlyFits(const SearchShape& shape)
{
    const SearchShape defaults;
    const auto isDefault = [&](const ShapeSetting& setting) {
        return setting.Get(shape) == setting.Get(defaults);
    };
    for (const ShapeSetting& setting : ShapeSettings()) {
        const int value = setting.Get(shape);
        if (value == ShapeSetting::Unset
                ? !isDefault(setting)
                : value < setting.min ||
                      value > (setting.UpToPopulation() ? shape.populationSize : setting.max)) {
            return false;
        }
        if (isDefault(setting)) {
            continue;
        }
        for (const ShapeSetting& other : ShapeSettings()) {
            if (other.key == setting.onlyWith) {
                const int chosen = other.Get(shape);
                if (chosen < 0 || static_cast<std::size_t>(chosen) >= other.names.size() ||
                    other.names[static_cast<std::size_t>(chosen)] != setting.onlyWithName) {
                    return false;
                }
            }
            if (other.key == setting.insteadOf && !isDefault(other)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace gapeaks
