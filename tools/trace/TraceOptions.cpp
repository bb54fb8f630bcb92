#include "TraceOptions.h"

#include <charconv>
#include <limits>

namespace gapeaks {

const std::string_view TraceUsage =
    "usage: gapeaks-trace [--seed N] [--generations N] [--population]\n"
    "       gapeaks-trace --help\n"
    "\n"
    "Runs the gapeaks genetic search without a window and writes one CSV row for\n"
    "the first population and one after each generation on standard output:\n"
    "  generation,best_x,best_fitness,mean_fitness[,population]\n"
    "\n"
    "  --seed N         seed the random source with N, 0 to 4294967295; without it\n"
    "                   the seed is the UTC time of day in milliseconds, printed on\n"
    "                   standard error as \"seed N\" so the run can be repeated\n"
    "  --generations N  generations to breed, 0 to 2147483647 (default 100)\n"
    "  --population     add a column with the 50 encoded chromosomes (0 to 255)\n"
    "  --help           print this help and exit\n"
    "\n"
    "Options also take the form --seed=N. Exit status: 0 on success, 1 when the\n"
    "output cannot be written, 2 on bad arguments.\n";

const std::string_view TraceUsageHint =
    "usage: gapeaks-trace [--seed N] [--generations N] [--population] [--help]";

namespace {

// Arguments go into a one-line message, so bytes that would break the line or
// hide in a terminal are shown as escapes.
std::string Quoted(std::string_view value)
{
    constexpr std::string_view hex = "0123456789abcdef";
    std::string text = "'";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
        } else {
            text += c;
        }
    }
    text += "'";
    return text;
}

// Only plain digits: from_chars alone would stop quietly at "12x" or "1e3",
// and a sign or a blank in a seed is more likely a slip than intent.
std::optional<std::uint32_t> ParseDecimal(std::string_view text, std::uint32_t max)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::variant<TraceOptions, std::string> TraceOptions::Parse(std::span<const std::string_view> args)
{
    constexpr std::uint32_t maxSeed = std::numeric_limits<std::uint32_t>::max();
    constexpr auto maxGenerations =
        static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

    TraceOptions options;
    bool seenGenerations = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            if (arg.size() > 1 && arg.front() == '-') {
                return "unknown option " + Quoted(arg);
            }
            return "unexpected argument " + Quoted(arg);
        }

        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> attached;
        if (equals != std::string_view::npos) {
            attached = arg.substr(equals + 1);
        }

        if (name == "--help" || name == "--population") {
            if (attached) {
                return std::string(name) + ": takes no value";
            }
            if (name == "--help") {
                options.Help = true;
                return options;
            }
            if (options.Population) {
                return "--population: given more than once";
            }
            options.Population = true;
            continue;
        }

        if (name != "--seed" && name != "--generations") {
            return "unknown option " + Quoted(arg);
        }
        const bool isSeed = name == "--seed";
        if (isSeed ? options.Seed.has_value() : seenGenerations) {
            return std::string(name) + ": given more than once";
        }

        // A following option is taken as a forgotten value rather than as the
        // number, which gives the clearer message.
        std::string_view value;
        if (attached) {
            value = *attached;
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            value = args[++i];
        } else {
            return std::string(name) + ": missing value";
        }

        const std::uint32_t max = isSeed ? maxSeed : maxGenerations;
        const auto number = ParseDecimal(value, max);
        if (!number) {
            return std::string(name) + ": " + Quoted(value) +
                   " is not a decimal integer from 0 to " + std::to_string(max);
        }
        if (isSeed) {
            options.Seed = *number;
        } else {
            options.Generations = static_cast<std::int32_t>(*number);
            seenGenerations = true;
        }
    }
    return options;
}

} // namespace gapeaks
