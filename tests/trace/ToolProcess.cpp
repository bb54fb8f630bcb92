/*
 * Runs the trace program as a child process and returns how it ended and what it wrote. Captured
 * output goes to temporary files rather than pipes, so the parent can wait first and read
 * afterwards without a full pipe blocking the child. Standard output can instead be a device or a
 * pipe on which writes fail, and the captured text is then empty.
 */
#include "ToolProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gapeaks {

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string(what) + " failed");
    }
}

std::string ReadAll(std::FILE* file)
{
    // The child wrote through a duplicate of this descriptor and so moved the shared file offset;
    // without the rewind, reading would start after its last byte.
    std::rewind(file);
    std::string text;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    return text;
}

struct TempFile
{
    std::FILE* file = std::tmpfile();
    // If this throws, the destructor does not run, so fclose never gets a null file.
    TempFile() { Check(file != nullptr, "tmpfile"); }
    ~TempFile() { std::fclose(file); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

} // namespace

ToolRun RunTraceTool(const std::vector<std::string>& args, ToolStdout where)
{
    const std::string path = GAPEAKS_TRACE_PATH;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    TempFile out;
    TempFile err;
    int pipeEnds[2] = {-1, -1};

    posix_spawn_file_actions_t actions;
    Check(posix_spawn_file_actions_init(&actions) == 0, "posix_spawn_file_actions_init");
    switch (where) {
    case ToolStdout::Capture:
        posix_spawn_file_actions_adddup2(&actions, fileno(out.file), STDOUT_FILENO);
        break;
    case ToolStdout::DevFull:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case ToolStdout::ClosedPipe:
        // Close-on-exec keeps the reading end out of the child; ours is closed
        // below, before the child can have written anything the pipe could hold.
        Check(::pipe2(pipeEnds, O_CLOEXEC) == 0, "pipe2");
        Check(::close(pipeEnds[0]) == 0, "close");
        // The duplicate does not inherit close-on-exec, so it stays open in the program.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(err.file), STDERR_FILENO);

    posix_spawnattr_t attributes;
    Check(posix_spawnattr_init(&attributes) == 0, "posix_spawnattr_init");
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec; this gives the child the default action
    // whatever this process has set.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) {
        ::close(pipeEnds[1]);
    }
    // Checked after the clean-up above, so that a failed spawn releases those resources too.
    Check(spawned == 0, "posix_spawn");

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        Check(errno == EINTR, "waitpid");
    }

    ToolRun run;
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.out = ReadAll(out.file);
    run.err = ReadAll(err.file);
    return run;
}

} // namespace gapeaks
