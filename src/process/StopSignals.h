#pragma once

#include <atomic>

namespace gapeaks {

// How the command-line tools meet the signals that would end them.
//
// SIGINT, SIGTERM and SIGHUP (what a closed terminal sends) ask for a stop.
// A tool that can stop cleanly (the census) installs them as requests: the
// handler only notes the signal, a watching thread sets Requested(), and the
// tool ends its work, keeps what is complete and exits with 128 + the signal.
// A tool that cannot (the trace) has them end it at once, as every other
// signal below does. A SIGHUP that was ignored when the tool started (nohup)
// stays ignored.
//
// A stop must be heard also while the tool waits on its output: a FIFO that
// no one opens, a full pipe that no one reads, a file system that does not
// answer. Such waits happen inside a BlockingCall; once a stop is requested,
// a BlockingCall that has lasted 0.8 s since then ends the process with
// 128 + the signal: the named temporary files are removed, one line says so on
// standard error when it can take it at once, and what was written stays.
//
// SIGQUIT, the terminal's quit key, and the other signals whose default is to
// end the process (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGIO, SIGPWR, the real-time signals) end the tool at once: the temporary
// files that have a name are removed, and the process then dies of the same
// signal, without a core file, so that the shell sees what ended it. The
// output files are left as they were.
//
// SIGPIPE and SIGXFSZ are ignored: a closed reader or a file past the size
// limit is a failed write, which the tool reports.
//
// What a handler touches is lock-free integer atomics and a semaphore, on
// every platform: a byte-sized atomic is not lock-free everywhere (riscv64).
class StopSignals
{
public:
    enum class Stops {
        Requested, // SIGINT, SIGTERM and SIGHUP set Requested()
        EndAtOnce, // they end the process like SIGQUIT
    };

    // Call once, before any thread starts. `program` begins the line said when
    // a stop ends a blocked call. Stops::Requested starts the watching thread
    // and throws std::system_error when the system refuses it.
    static void Install(Stops stops, const char* program);

    // Set soon after the first stop signal, by the watching thread.
    static const std::atomic<bool>& Requested();
    static int Received(); // the first stop signal heard, or 0

    // A file with a name that must not outlive the process unless it is put
    // in place: the handlers above remove it with unlinkat(dirFd, name).
    // Returns a slot for Forget, or -1 when all slots are taken.
    static int Remember(int dirFd, const char* name);
    static void Forget(int slot);

    // Removes every remembered file; safe in a signal handler.
    static void RemoveRemembered();

    // Lives around one call that may wait on the output for ever: opening a
    // FIFO, writing to a pipe, syncing a file. Calls of several threads may be
    // under way at once; none may hold another inside it.
    class BlockingCall
    {
    public:
        BlockingCall();
        ~BlockingCall();
        BlockingCall(const BlockingCall&) = delete;
        BlockingCall& operator=(const BlockingCall&) = delete;

    private:
        int slot_;
    };
};

} // namespace gapeaks
