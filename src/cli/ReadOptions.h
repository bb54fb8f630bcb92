#pragma once

#include "CommandLine.h"
#include "ShapeOptions.h"
#include "ShapeText.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// How every program reads its options, the strict way CommandLine describes:
// `declare` adds them to a line, which reads `args`; with --help or --version
// nothing else is read and the rest keeps its defaults. Otherwise the
// search's settings must fit together, and then `check`, when there is one,
// says what else the program refuses (an empty string when nothing). Options
// holds `help`, `version` and `shape`. On bad input gives one line naming the
// problem, without the program name.
template <class Options>
std::variant<Options, std::string>
ReadOptions(std::span<const std::string_view> args, void (*declare)(CommandLine&, Options&),
            std::string (*check)(const Options&, std::span<const std::string_view> args) = nullptr)
{
    Options options;
    CommandLine line;
    declare(line, options);
    if (auto problem = line.Parse(args, options.help, options.version)) {
        return *problem;
    }
    if (options.help || options.version) {
        return options;
    }
    if (std::string problem = ShapeProblem(options.shape, ShapeOptionWording(args));
        !problem.empty()) {
        return problem;
    }
    if (check != nullptr) {
        if (std::string problem = check(options, args); !problem.empty()) {
            return problem;
        }
    }
    return options;
}

} // namespace gapeaks
