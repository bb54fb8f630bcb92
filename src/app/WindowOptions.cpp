/*
 * Reads the window program's arguments and builds its help text and usage hint. The three public
 * functions keep no state: each hands Declare to a shared template, which does the work.
 */
#include "WindowOptions.h"

#include "CommandLine.h"
#include "Limits.h"
#include "ReadOptions.h"
#include "ShapeOptions.h"

namespace gapeaks {

namespace {

constexpr std::string_view Program = "gapeaks";

// The options, what they set and what the help says of them: the one table
// that both the reading and the help come from.
void Declare(CommandLine& line, WindowOptions& options)
{
    // The upper limit is spliced in from MaxSeed, so the help follows a change of it, while the
    // line break stays where it is set by hand.
    const std::string seedHelp =
        "seed the random source with N, 0 to " + std::to_string(MaxSeed) +
        "; without it the\n"
        "seed is the UTC time of day in milliseconds when the window opens";
    // The handler holds a reference to options, which must therefore outlive any reading through
    // line. The cast keeps the whole value only while MaxSeed fits in 32 bits.
    line.AddDecimal("--seed", MaxSeed,
                    [&](std::uint64_t seed) { options.seed = static_cast<std::uint32_t>(seed); },
                    {"N", seedHelp});
    AddShapeOptions(line, options.shape);
}

} // namespace

std::string WindowUsage()
{
    // The exit statuses 0 and 1 restate by hand what RunWindowProgram returns, so change them
    // together.
    return CommandLine::Usage<WindowOptions>(
        Program, Declare,
        "Opens the gapeaks window: a genetic algorithm hunting the five peaks of\n"
        "sin(5 pi x)^6, one generation a second once START is pressed. The seed of the\n"
        "run goes to standard error as \"seed N\" when the window opens, and shows in\n"
        "the tooltip of both charts; gapeaks-trace --seed N repeats the same run.\n",
        "Options also take the form --seed=N and may each be given once. --help and\n"
        "--version are answered wherever they stand, --help first, and the rest of\n"
        "the line is then ignored. Exit status: 0 once the window is closed, 1 when no\n"
        "display can be opened, 2 on bad arguments.\n");
}

std::string WindowUsageHint()
{
    return CommandLine::UsageHint<WindowOptions>(Program, Declare);
}

std::variant<WindowOptions, std::string>
WindowOptions::Parse(std::span<const std::string_view> args)
{
    // Without --seed the optional stays empty, which differs from --seed 0, a seed of its own.
    return ReadOptions<WindowOptions>(args, Declare);
}

} // namespace gapeaks
