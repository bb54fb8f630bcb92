/*
 * Lets a test that runs as root act as an unprivileged user. Find yields the ids, Run forks a
 * child that takes them on and passes the body's result back as an exit status, and CommandLine
 * builds the arguments for a program to be run under them.
 */
#include "OtherUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gapeaks {

std::optional<OtherUser> OtherUser::Find()
{
    if (::geteuid() != 0 || ::access(Runner(), X_OK) != 0) {
        return std::nullopt;
    }
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr || entry->pw_uid == 0) {
        return std::nullopt;
    }
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

int OtherUser::Run(const std::function<int()>& body) const
{
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        // The user id goes last: once it is no longer root's, the groups could not be changed.
        // Setting real, effective and saved ids together leaves no way back.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0) {
            ::_exit(255);
        }
        ::_exit(body() & 0xff);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::vector<std::string> OtherUser::CommandLine(const std::string& path,
                                                const std::vector<std::string>& args) const
{
    std::vector<std::string> line = {"--reuid=" + std::to_string(uid),
                                     "--regid=" + std::to_string(gid), "--clear-groups", path};
    line.insert(line.end(), args.begin(), args.end());
    return line;
}

const char* OtherUser::Runner()
{
    return "/usr/bin/setpriv";
}

} // namespace gapeaks
