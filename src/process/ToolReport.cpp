/*
 * Puts each message together in a local FdWriter, sends it with Flush and, where a caller needs
 * one, turns the outcome into an exit status. Errors and notes share one path, which also carries
 * the report of a failed standard output. Printing text ends by closing descriptor 1, so it has to
 * be the last output of a run.
 */
#include "ToolReport.h"

#include "FdWriter.h"
#include "GapeaksVersion.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace gapeaks {

namespace {

// Messages are short; a small buffer keeps each one in a single write.
constexpr std::size_t MessageBuffer = 4096;

} // namespace

bool ReportNote(std::string_view program, std::string_view message)
{
    FdWriter err(STDERR_FILENO, MessageBuffer);
    err.Write(program);
    err.Write(": ");
    err.Write(message);
    err.Write("\n");
    return err.Flush();
}

bool ReportError(std::string_view program, std::string_view message)
{
    return ReportNote(program, message);
}

int ReportBadArguments(std::string_view program, std::string_view problem, std::string_view hint)
{
    FdWriter err(STDERR_FILENO, MessageBuffer);
    err.Write(program);
    err.Write(": ");
    err.Write(problem);
    err.Write("\n");
    err.Write(hint);
    err.Write("\n");
    // The result is dropped on purpose of the status: bad arguments stay ExitBadArguments even
    // when standard error takes nothing.
    err.Flush();
    return ExitBadArguments;
}

int PrintToStandardOutput(std::string_view program, std::string_view text)
{
    FdWriter out(STDOUT_FILENO);
    out.Write(text);
    // The first failure wins: close runs only after a successful flush, so its errno cannot
    // replace the writer's error.
    int error = out.Flush() ? 0 : out.Error();
    // Some file systems report a failed write only when the file is closed.
    if (error == 0 && ::close(STDOUT_FILENO) != 0) {
        error = errno;
    }
    if (error != 0) {
        ReportError(program,
                    std::string("cannot write to standard output: ") + std::strerror(error));
        return ExitFailure;
    }
    return ExitSuccess;
}

int PrintVersion(std::string_view program)
{
    return PrintToStandardOutput(program,
                                 std::string(program) + " " + std::string(ProgramVersion) + "\n");
}

} // namespace gapeaks
