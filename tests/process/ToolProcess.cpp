/*
 * Starts a program with posix_spawn, its standard output and error wired as the caller chose, and
 * gathers what it wrote and how it ended into a ToolRun. RunTool and RunToolAndSignal both lead to
 * Run, which sets up the descriptors, spawns, signals if asked, and reaps the child. The functions
 * that watch a live child use waitid without reaping or read /proc, so they need the child's
 * process id while it is still valid. The slow pipe is drained before the child is reaped; the
 * unread pipe and the temporary files are read afterwards.
 */
#include "ToolProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    // The child writes through a duplicate that shares this file's offset, so the position stands
    // after its output until it is moved back.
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
    TempFile() { Check(file != nullptr, "tmpfile"); }
    ~TempFile() { std::fclose(file); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

// Whether the child has ended, without reaping it.
bool Ended(pid_t child)
{
    // With WNOHANG, waitid succeeds for a running child too, and si_pid stays 0; that field alone
    // tells the cases apart. WNOWAIT leaves the status for waitpid in Run.
    siginfo_t info{};
    Check(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0,
          "waitid");
    return info.si_pid != 0;
}

// Whether the child waits in poll, as a writer that met EAGAIN does.
bool WaitsForRoom(pid_t child)
{
#ifdef SYS_poll
    // Some architectures have only ppoll, so the older call is tried just where its number exists.
    if (SleepsInSystemCall(child, SYS_poll)) {
        return true;
    }
#endif
    return SleepsInSystemCall(child, SYS_ppoll);
}

// Reads the pipe as SlowNonBlockingPipe describes, until the child closes it.
std::string ReadSlowly(int fd, pid_t child)
{
    // The kernel rounds the size that Run asks for up to whole pages, so the real capacity is read
    // back.
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    Check(capacity > 0, "F_GETPIPE_SZ");
    int queued = 0;
    for (;;) {
        // With 100-byte lines and a capacity of 4096, the writer stops at 4000 queued bytes. An
        // empty pipe has room, so a child asleep in poll then waits for something else and does
        // not count.
        Check(::ioctl(fd, FIONREAD, &queued) == 0, "FIONREAD");
        // A writer of whole lines may wait for room before the pipe is full.
        if (queued >= capacity || (queued > 0 && WaitsForRoom(child))) {
            break;
        }
        // A child that ends before filling the pipe will not fill it later.
        if (Ended(child)) {
            break;
        }
        ::usleep(1000);
    }
    // Bytes left in the pipe outlive the child, so the output is complete whichever way the loop
    // ended.
    return ReadToEnd(fd);
}

// An empty `ready` skips the signalling. UnreadPipe without `ready` suits only output that fits
// the pipe, since a tool blocked on a full one would keep waitpid waiting.
ToolRun Run(const std::string& path, const std::vector<std::string>& args, ToolStdout where,
            ToolStderr errWhere, const std::function<bool(int pid)>& ready, int signal)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // posix_spawn finds the end of the arguments by this null pointer.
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
    case ToolStdout::Closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case ToolStdout::DevFull:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case ToolStdout::ClosedPipe:
        // Close-on-exec keeps the reading end out of the child; ours is closed
        // below, before the child can have written anything the pipe could hold.
        Check(::pipe2(pipeEnds, O_CLOEXEC) == 0, "pipe2");
        Check(::close(pipeEnds[0]) == 0, "close");
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        break;
    case ToolStdout::UnreadPipe:
        Check(::pipe2(pipeEnds, O_CLOEXEC) == 0, "pipe2");
        // The duplicate at descriptor 1 does not inherit close-on-exec, so it survives into the
        // program while both original ends are closed there.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        break;
    case ToolStdout::SlowNonBlockingPipe:
        // O_NONBLOCK belongs to the open pipe, so the child's copy has it too.
        Check(::pipe2(pipeEnds, O_CLOEXEC) == 0, "pipe2");
        Check(::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096) > 0, "F_SETPIPE_SZ");
        // The reading end keeps blocking, so ReadToEnd waits for more data instead of failing with
        // EAGAIN.
        Check(::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK) == 0, "F_SETFL");
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        break;
    }
    switch (errWhere) {
    case ToolStderr::Capture:
        posix_spawn_file_actions_adddup2(&actions, fileno(err.file), STDERR_FILENO);
        break;
    case ToolStderr::DevFull:
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    }

    posix_spawnattr_t attributes;
    Check(posix_spawnattr_init(&attributes) == 0, "posix_spawnattr_init");
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the child would otherwise inherit that
    // setting from the test process.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the set of default signals has no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    // The result is checked only after the cleanup, so a failed spawn still releases the
    // attributes, the actions and the writing end.
    const int spawned =
        posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // While our own writing end is open, ReadToEnd cannot see the end of the pipe.
    if (pipeEnds[1] >= 0) {
        ::close(pipeEnds[1]);
    }
    Check(spawned == 0, "posix_spawn");

    if (ready) {
        // The child is not reaped in here, so its process id cannot pass to another process before
        // the signal is sent.
        while (!Ended(child) && !ready(child)) {
            ::usleep(1000);
        }
        ::kill(child, signal);
        for (int waited = 0; !Ended(child); ++waited) {
            // 20,000 sleeps of 1000 microseconds make at least 20 seconds.
            if (waited == 20'000) {
                ::kill(child, SIGKILL);
                break;
            }
            ::usleep(1000);
        }
    }

    ToolRun run;
    // The child may be waiting for room in this pipe, so reaping it first could wait forever.
    if (where == ToolStdout::SlowNonBlockingPipe) {
        run.out = ReadSlowly(pipeEnds[0], child);
        ::close(pipeEnds[0]);
    }

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        Check(errno == EINTR, "waitpid");
    }

    // The fields of the branch not taken keep their defaults: a child ended by SIGKILL gives
    // exitStatus -1 and signal 9.
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
        run.coreDumped = WCOREDUMP(status);
    }
    if (where == ToolStdout::UnreadPipe) {
        run.out = ReadToEnd(pipeEnds[0]);
        ::close(pipeEnds[0]);
    } else if (where != ToolStdout::SlowNonBlockingPipe) {
        // For Closed, DevFull and ClosedPipe nothing was wired to this file, so `out` is empty.
        run.out = ReadAll(out.file);
    }
    run.err = ReadAll(err.file);
    return run;
}

} // namespace

std::string ReadToEnd(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return text;
        } else {
            Check(errno == EINTR, "read");
        }
    }
}

ToolRun RunTool(const std::string& path, const std::vector<std::string>& args, ToolStdout where,
                ToolStderr errWhere)
{
    return Run(path, args, where, errWhere, {}, 0);
}

ToolRun RunToolAndSignal(const std::string& path, const std::vector<std::string>& args,
                         const std::function<bool(int pid)>& ready, int signal, ToolStdout where)
{
    return Run(path, args, where, ToolStderr::Capture, ready, signal);
}

bool SleepsInSystemCall(int pid, long number)
{
    namespace fs = std::filesystem;
    // With an error code, a process that is already gone gives an empty range instead of an
    // exception.
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        // "S" in the state, after the name in parentheses, and the call's
        // number first in the syscall file, which says "running" otherwise.
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The name may itself contain a parenthesis, as in "12 (a) b) S 1", so the last one is
        // taken.
        const std::size_t name = line.rfind(')');
        std::ifstream call(task.path() / "syscall");
        long current = -1;
        // A failed extraction stores 0, which can be a real call number, so the stream is tested
        // before the numbers are compared.
        if (name != std::string::npos && line.compare(name, 3, ") S") == 0 && call >> current &&
            current == number) {
            return true;
        }
    }
    return false;
}

std::uintmax_t BytesOnDescriptor(int pid, int fd)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    struct stat status = {};
    // A closed descriptor or a vanished process gives 0, just as an empty file does.
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

// A child inherits the limit when it is spawned, so the object has to exist before the run starts.
// Raising the soft limit to the hard one needs no privilege.
CoreFilesAllowed::CoreFilesAllowed()
{
    struct rlimit limit = {};
    ::getrlimit(RLIMIT_CORE, &limit);
    soft_ = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CORE, &limit);
}

CoreFilesAllowed::~CoreFilesAllowed()
{
    // Reading the limits again keeps the hard one as it now stands.
    struct rlimit limit = {};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(soft_); // it came from an rlim_t
    ::setrlimit(RLIMIT_CORE, &limit);
}

std::uintmax_t BytesOpenIn(int pid, const std::string& directory)
{
    namespace fs = std::filesystem;
    std::uintmax_t bytes = 0;
    std::error_code error;
    // The links under /proc hold resolved paths, hence the canonical form. The final slash keeps
    // "/tmp/ab" from matching "/tmp/a".
    const std::string prefix = fs::weakly_canonical(directory, error).string() + "/";
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // "/dir/#1234 (deleted)" for a file without a name.
        const std::string target = fs::read_symlink(entry.path(), error).string();
        struct stat status = {};
        // A descriptor closed since the listing sets `error` and is skipped. The size is taken
        // through the /proc entry because the target's text may not name a reachable file.
        if (!error && target.starts_with(prefix) && ::stat(entry.path().c_str(), &status) == 0 &&
            S_ISREG(status.st_mode)) {
            bytes += static_cast<std::uintmax_t>(status.st_size);
        }
    }
    return bytes;
}

} // namespace gapeaks
