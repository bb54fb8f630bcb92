#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {

// The most digits after the point that a target may have: its exact value
// over 10^digits then stays a quotient of 64-bit integers, rounded once.
inline constexpr int MaxTargetDigits = 19;

// Reads one fitness target from 0 to 1: "1", "0.999", "0.99950", ".5" is
// refused as a slip, and so is a sign, a blank or an exponent. The value is
// the double nearest to the decimal (ties to even), compared as best >= v.
std::optional<double> ReadTarget(std::string_view text);

// A target as a column names it: its shortest form that reads back to it,
// "0.999" for "0.9990".
std::string TargetText(double target);

// Reads a comma-separated list of targets, in ascending order of value
// whatever the order given, so that censuses of the same targets have the
// same columns. One line naming the problem when a target is not a decimal
// from 0 to 1 or is given twice, also in two spellings ("0.5,0.50").
std::variant<std::vector<double>, std::string> ReadTargets(std::string_view list);

} // namespace gapeaks
