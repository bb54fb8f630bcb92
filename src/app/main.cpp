// gapeaks: the window. The command line is read first, with no display
// needed; the whole start-up after it lives in RunWindowProgram, which the
// start-up benchmark and the tests run as well.
#include "ToolReport.h"
#include "WindowOptions.h"
#include "WindowProgram.h"

#include <csignal>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace gapeaks;
    constexpr std::string_view program = "gapeaks";

    // The seed line goes to standard error when the window opens; a reader of
    // it that has gone away must not take the window with it.
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = WindowOptions::Parse(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        return ReportBadArguments(program, *problem, WindowUsageHint());
    }
    const auto& options = std::get<WindowOptions>(parsed);
    if (options.help) {
        return PrintToStandardOutput(program, WindowUsage());
    }
    if (options.version) {
        return PrintVersion(program);
    }
    return RunWindowProgram(argv[0], options.seed);
}
