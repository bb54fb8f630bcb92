/*
 * Turns a comma-separated list of targets into ascending doubles, and a double back into text.
 * ReadTargets cuts the list at the commas, hands each piece to ReadTarget and stops at the first
 * one refused or repeated, returning a message in place of the values. TargetText goes the other
 * way, writing plain decimals because ReadTarget takes no exponent.
 */
#include "CensusTargets.h"

#include "QuoteArgument.h"
#include "ScoreUnits.h"
#include "Shortest.h"

#include <algorithm>
#include <cstdint>

namespace gapeaks {

std::optional<double> ReadTarget(std::string_view text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A point needs digits on both sides: "1." and ".5" are more likely
    // slips than intent.
    if (whole.empty() || !digits(whole) || !digits(fraction) ||
        (point != std::string_view::npos && fraction.empty()) ||
        fraction.size() > static_cast<std::size_t>(MaxTargetDigits)) {
        return std::nullopt;
    }
    // For "000" the search finds nothing and gives npos, which the min caps at the size, since
    // substr throws for a start past the end.
    const std::string_view leading =
        whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // So "01.000" passes as 1, while "2" and "1.001" are refused.
    if (!(leading.empty() || leading == "1") ||
        (leading == "1" && fraction.find_first_not_of('0') != std::string_view::npos)) {
        return std::nullopt;
    }
    if (leading == "1") {
        return 1.0;
    }
    // 0.fraction exactly as numerator / 10^digits, both below 2^64.
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 1;
    // "0.250" becomes 250 / 1000; a plain "0" skips the loop and stays 0 / 1.
    for (const char c : fraction) {
        numerator = numerator * 10 + static_cast<std::uint64_t>(c - '0');
        denominator *= 10;
    }
    return ScoreUnits::ExactMean(numerator, denominator, 0);
}

std::string TargetText(double target)
{
    char text[MaxNumberText];
    const std::string shortest(text, WriteShortest(text, target));
    // The shortest digits, but never with an exponent, which the reading
    // does not take: "2e-05" is "0.00002".
    const std::size_t e = shortest.find('e');
    if (e == std::string::npos) {
        return shortest;
    }
    // "2.5e-05" gives the digits "25" and the exponent -5, so four zeros go between: "0.000025".
    // The exponent must be negative, or the count of zeros would wrap.
    std::string digits = shortest.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(shortest.substr(e + 1));
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

std::variant<std::vector<double>, std::string> ReadTargets(std::string_view list)
{
    std::vector<double> targets;
    std::vector<std::string_view> spellings;
    // An empty list or a trailing comma leaves an empty piece, which ReadTarget refuses.
    for (std::string_view rest = list;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view text = rest.substr(0, comma);
        const auto target = ReadTarget(text);
        if (!target) {
            return QuoteArgument(text) + " is not a fitness from 0 to 1, such as 0.999 (at most " +
                   std::to_string(MaxTargetDigits) + " digits after the point)";
        }
        // Compares the doubles, so two long decimals that round to the same one also count as a
        // repeat.
        const auto same = std::find(targets.begin(), targets.end(), *target);
        if (same != targets.end()) {
            return QuoteArgument(text) + " is the target " +
                   QuoteArgument(spellings[static_cast<std::size_t>(same - targets.begin())]) +
                   " again";
        }
        targets.push_back(*target);
        spellings.push_back(text);
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    // Sorted only after the loop, which finds a target's spelling by its index.
    std::sort(targets.begin(), targets.end());
    return targets;
}

} // namespace gapeaks
