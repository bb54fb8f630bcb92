#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace gapeaks {

// What the tools do when the system refuses them memory or a thread: one line
// saying what ran out, the temporary files removed, exit status 1; never an
// abort with a core file.
class OutOfResources
{
public:
    // "out of memory", "cannot start a thread: Resource temporarily
    // unavailable", or the exception's own words.
    static std::string Describe(const std::exception_ptr& error);

    // For an exception caught in main: says it and returns ExitFailure.
    static int Report(std::string_view program, const std::exception_ptr& error);

    // For one that nothing can catch, thrown in a thread a library started:
    // the terminate handler says it, removes the named temporary files and
    // ends the process with status 1. Files without a name go with it.
    static void CatchUncaught(const char* program);
};

} // namespace gapeaks
