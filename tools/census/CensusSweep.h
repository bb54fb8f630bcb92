#pragma once

#include "SearchShape.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {

class CensusColumns;

// A setting of the search that a sweep runs at each of its values, in the
// order given.
struct SweptSetting
{
    const ShapeSetting* setting = nullptr;
    std::vector<int> values; // packed

    friend bool operator==(const SweptSetting&, const SweptSetting&) = default;
};

// The settings of a sweep, "population-size=40,50,100;mutations=1,2,4":
// settings by their keys in the settings' table, each with its values.
class CensusSweep
{
public:
    // Reads the text of --sweep: the sweep, or one line of what is wrong
    // with it, without the option's name.
    static std::variant<CensusSweep, std::string> Parse(std::string_view given);

    const std::vector<SweptSetting>& Settings() const { return settings_; }

    // Every combination of the values on top of `base`, the first setting
    // changing slowest: the order of the table's rows.
    std::vector<SearchShape> Combinations(const SearchShape& base) const;

    // "" when every combination is a search, else one line naming the first
    // one that is not and why. A setting of `base` that was not given on the
    // line, as `given` tells, is worded as the default.
    std::string Problem(const SearchShape& base,
                        const std::function<bool(const ShapeSetting&)>& given) const;

    friend bool operator==(const CensusSweep&, const CensusSweep&) = default;

private:
    std::vector<SweptSetting> settings_;
};

// The sweep's table: every setting of the table by its key, then the
// census's columns; a row begins with the combination's values, empty for a
// setting that does not apply to it.
std::string SweepHeader(const CensusColumns& columns);
void AppendSweepSettings(const SearchShape& shape, std::string& out);

// A combination as a line names it: "population-size 20, mutations 4", by
// the settings swept.
std::string CombinationName(const CensusSweep& sweep, const SearchShape& shape);

} // namespace gapeaks
