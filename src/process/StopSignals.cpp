#include "StopSignals.h"

#include <array>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

namespace gapeaks {

namespace {

// Lock-free atomics are the only shared state a handler may touch.
std::atomic<bool> requested = false;
std::atomic<int> received = 0;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// A tool has at most a handful of output files at a time.
struct Remembered
{
    std::atomic<int> dirFd = -1; // -1: the slot is free
    std::atomic<bool> taken = false;
    char name[NAME_MAX + 1] = {};
};
std::array<Remembered, 8> remembered;

void RemoveAndDie(int signal)
{
    StopSignals::RemoveRemembered();
    // The user asked the process to end, not for a core file to appear.
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Pending until the handler returns, then delivered with the default
    // action; unblocked at once in case the mask says otherwise.
    ::raise(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void Request(int signal)
{
    int none = 0;
    received.compare_exchange_strong(none, signal);
    requested = true;
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void StopSignals::Install(Stops stops)
{
    Handle(SIGPIPE, SIG_IGN);
    Handle(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A hang-up ignored by whoever started the tool (nohup) stays ignored.
        struct sigaction old = {};
        if (signal == SIGHUP && ::sigaction(signal, nullptr, &old) == 0 &&
            old.sa_handler == SIG_IGN) {
            continue;
        }
        Handle(signal, stops == Stops::Requested ? Request : RemoveAndDie);
    }
    for (const int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
                             SIGPWR, SIGSTKFLT}) {
        Handle(signal, RemoveAndDie);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        Handle(signal, RemoveAndDie);
    }
}

const std::atomic<bool>& StopSignals::Requested()
{
    return requested;
}

int StopSignals::Received()
{
    return received.load();
}

int StopSignals::Remember(int dirFd, const char* name)
{
    if (dirFd < 0 || std::strlen(name) > NAME_MAX) {
        return -1;
    }
    for (std::size_t slot = 0; slot < remembered.size(); ++slot) {
        bool free = false;
        if (remembered[slot].taken.compare_exchange_strong(free, true)) {
            std::strcpy(remembered[slot].name, name);
            remembered[slot].dirFd.store(dirFd); // the name is complete before a handler sees it
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void StopSignals::Forget(int slot)
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < remembered.size()) {
        Remembered& file = remembered[static_cast<std::size_t>(slot)];
        file.dirFd.store(-1);
        file.taken.store(false);
    }
}

void StopSignals::RemoveRemembered()
{
    for (Remembered& file : remembered) {
        const int dirFd = file.dirFd.exchange(-1);
        if (dirFd >= 0) {
            ::unlinkat(dirFd, file.name, 0);
        }
    }
}

} // namespace gapeaks
