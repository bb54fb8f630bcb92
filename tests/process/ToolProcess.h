#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gapeaks {

// Where the child's standard output goes.
enum class ToolStdout {
    Capture,    // a temporary file, read back into ToolRun::out
    Closed,     // no descriptor 1 at all, as `>&-` leaves it
    DevFull,    // every write fails with ENOSPC
    ClosedPipe, // a pipe whose reading end is already closed
    // A non-blocking pipe, one page long, whose reader starts only once the
    // pipe is full or the tool waits for room in it: the tool's writes meet
    // EAGAIN until the reader catches up.
    SlowNonBlockingPipe,
    // A pipe that nobody reads while the tool runs, as `| sleep 60` leaves it:
    // once it holds its capacity, a write waits. Read once the tool has ended.
    UnreadPipe,
};

// Where the child's standard error goes.
enum class ToolStderr {
    Capture, // a temporary file, read back into ToolRun::err
    DevFull, // every write fails with ENOSPC
};

struct ToolRun
{
    int exitStatus = -1; // the exit status, or -1 when a signal ended the child
    int signal = 0;      // the signal that ended the child, else 0
    bool coreDumped = false;
    std::string out;
    std::string err;
};

// Runs the program at `path` with `args` and waits for it. SIGPIPE is reset
// to its default in the child, so the tool is seen to guard against it itself.
ToolRun RunTool(const std::string& path, const std::vector<std::string>& args,
                ToolStdout where = ToolStdout::Capture, ToolStderr errWhere = ToolStderr::Capture);

// Runs the program as RunTool does with standard error captured, and sends it
// `signal` as soon as `ready`, given the child's process id, says so; `ready`
// is asked every millisecond until then, and no more once the child has
// ended by itself. A child that the signal has not ended within 20 seconds is
// killed (ToolRun::signal is then SIGKILL), so that a tool deaf to it fails
// its test rather than hanging it.
ToolRun RunToolAndSignal(const std::string& path, const std::vector<std::string>& args,
                         const std::function<bool(int pid)>& ready, int signal,
                         ToolStdout where = ToolStdout::Capture);

// Reads the pipe until every writing end is closed; a read error other
// than EINTR throws.
std::string ReadToEnd(int fd);

// Whether a thread of the process sleeps in the system call `number`
// (SYS_openat, SYS_write): waiting for a FIFO's reader, or on a full pipe.
bool SleepsInSystemCall(int pid, long number);

// The size of the file that descriptor `fd` of the process refers to: how
// much it has written to standard output (1), for instance.
std::uintmax_t BytesOnDescriptor(int pid, int fd);

// Raises the limit on core files as far as it goes while it lives, so that a
// child killed by a signal that can dump core shows whether it did.
class CoreFilesAllowed
{
public:
    CoreFilesAllowed();
    ~CoreFilesAllowed();
    CoreFilesAllowed(const CoreFilesAllowed&) = delete;
    CoreFilesAllowed& operator=(const CoreFilesAllowed&) = delete;

private:
    std::uintmax_t soft_;
};

// How many bytes the process has written so far into the regular files it
// holds open in `directory`, those without a name (O_TMPFILE) included.
std::uintmax_t BytesOpenIn(int pid, const std::string& directory);

} // namespace gapeaks
