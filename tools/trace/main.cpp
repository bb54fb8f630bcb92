// gapeaks-trace: the genetic search without a window, one CSV row per generation.

#include "Clock.h"
#include "TraceOptions.h"
#include "TraceRun.h"
#include "TraceWriter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

constexpr int ExitOutputError = 1;
constexpr int ExitUsage = 2;

int ReportOutputError(int error)
{
    std::fprintf(stderr, "gapeaks-trace: cannot write to standard output: %s\n",
                 std::strerror(error));
    return ExitOutputError;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace gapeaks;

    // A reader that goes away must give an error message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = TraceOptions::Parse(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "gapeaks-trace: %s\n%.*s\n", error->c_str(),
                     static_cast<int>(TraceUsageHint.size()), TraceUsageHint.data());
        return ExitUsage;
    }
    const auto& options = std::get<TraceOptions>(parsed);

    if (options.Help) {
        std::fwrite(TraceUsage.data(), 1, TraceUsage.size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) {
            return ReportOutputError(errno);
        }
        return 0;
    }

    std::uint32_t seed = 0;
    if (options.Seed) {
        seed = *options.Seed;
    } else {
        seed = MillisecondsSinceMidnightUtc();
        std::fprintf(stderr, "seed %u\n", seed);
    }

    TraceWriter writer(STDOUT_FILENO, options.Population);
    if (!RunTrace(seed, options.Generations, writer)) {
        return ReportOutputError(writer.Error());
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(STDOUT_FILENO) != 0) {
        return ReportOutputError(errno);
    }
    return 0;
}
