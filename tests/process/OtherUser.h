#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace gapeaks {

// An unprivileged user the tests can act as, for what root is never refused:
// a file the user may not write, another user's file in a sticky directory.
// Only a test run as root can become one; Find() is empty otherwise, and the
// test then says why it is skipped.
struct OtherUser
{
    uid_t uid = 0;
    gid_t gid = 0;

    // "nobody", when this process is root and the user exists.
    static std::optional<OtherUser> Find();

    // Runs `body` in a forked child that has become this user, and returns
    // what it returned (0 to 255), or -1 when the child could not become it.
    int Run(const std::function<int()>& body) const;

    // A command line that runs `path` with `args` as this user (setpriv).
    std::vector<std::string> CommandLine(const std::string& path,
                                         const std::vector<std::string>& args) const;
    static const char* Runner(); // the program CommandLine's line starts
};

// Why a test that needs OtherUser is skipped.
inline constexpr const char* NeedsOtherUser =
    "needs to run as root, with a user 'nobody' to act as";

} // namespace gapeaks
