#pragma once

#include "OutOfResources.h"
#include "StandardDescriptors.h"
#include "ToolReport.h"

#include <csignal>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {

// What main needs to know of a program: its name as messages give it, and
// its options, which read the arguments (Options::Parse, with `help` and
// `version` fields) and write its help and the reminder after a bad argument.
template <class Options> struct ProgramInfo
{
    const char* name;
    std::string (*usage)();
    std::string (*usageHint)();
};

// The one main of every program: guard the standard descriptors and the
// process against what the system may refuse, read the arguments, answer
// --help and --version, and only then run. `run` opens the outputs, does the
// work, commits and reports; it returns the exit status.
template <class Options>
int ProgramMain(const ProgramInfo<Options>& program, int argc, char** argv,
                const std::function<int(const Options&)>& run)
{
    // Before any file is opened: none may take the number of a closed
    // standard stream.
    StandardDescriptors::Hold();
    OutOfResources::CatchUncaught(program.name);
    // A reader that goes away must give an error message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        const auto parsed = Options::Parse(args);
        if (const auto* problem = std::get_if<std::string>(&parsed)) {
            return ReportBadArguments(program.name, *problem, program.usageHint());
        }
        const auto& options = std::get<Options>(parsed);
        if (options.help) {
            return PrintToStandardOutput(program.name, program.usage());
        }
        if (options.version) {
            return PrintVersion(program.name);
        }
        return run(options);
    } catch (...) {
        // Out of memory or threads: the files opened have been discarded.
        return OutOfResources::Report(program.name, std::current_exception());
    }
}

} // namespace gapeaks
