/*
 * Turns an exception that ends the tool into one line on standard error and the status
 * ExitFailure. Report serves exceptions already caught; CatchUncaught installs Terminate for the
 * others. Both get their wording from Describe, which may itself run out of memory, so each has a
 * fixed text to fall back on.
 */
#include "OutOfResources.h"

#include "StandardError.h"
#include "StopSignals.h"
#include "ToolReport.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace gapeaks {

namespace {

// Only the pointer is kept, so the string given to CatchUncaught must stay valid until the process
// ends.
const char* program = "";

// Allocates nothing: memory may be what ran out.
void WriteLine(const char* text)
{
    for (const char* part : {program, ": ", text, "\n"}) {
        if (!WriteStandardError(part)) {
            return;
        }
    }
}

[[noreturn]] void Terminate()
{
    // Comes first because _exit runs no destructors: an open OutputFile would not remove its named
    // temporary file.
    StopSignals::RemoveRemembered();
    const std::exception_ptr error = std::current_exception();
    try {
        if (error) {
            std::rethrow_exception(error);
        }
        WriteLine("ended by an internal error");
    } catch (const std::bad_alloc&) {
        // Caught here so that Describe, which builds a std::string, is not needed when memory has
        // run out.
        WriteLine("out of memory");
    } catch (...) {
        try {
            WriteLine(OutOfResources::Describe(error).c_str());
        } catch (...) {
            WriteLine("ended by an internal error");
        }
    }
    ::_exit(ExitFailure);
}

} // namespace

// `error` must not be null: rethrowing a null pointer is undefined, so Terminate tests it first.
std::string OutOfResources::Describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::system_error& e) {
        // std::thread's failure: EAGAIN under a process limit.
        return "cannot start a thread: " + e.code().message();
    } catch (const std::exception& e) {
        // oneTBB says "pthread_create has failed" when it cannot start a worker.
        if (std::strstr(e.what(), "pthread_create") != nullptr) {
            return "cannot start a thread: " + std::string(e.what());
        }
        return std::string("ended by an internal error: ") + e.what();
    } catch (...) {
        return "ended by an internal error";
    }
}

int OutOfResources::Report(std::string_view name, const std::exception_ptr& error)
{
    std::string line;
    try {
        line = Describe(error);
    } catch (...) {
        line = "out of memory";
    }
    ReportError(name, line);
    return ExitFailure;
}

void OutOfResources::CatchUncaught(const char* name)
{
    program = name;
    std::set_terminate(Terminate);
}

} // namespace gapeaks
