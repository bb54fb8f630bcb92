#include "StopSignals.h"

#include "StandardError.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace gapeaks {

namespace {

// Lock-free integer atomics and a semaphore are the only state a handler
// touches; std::atomic<bool> needs a library of locks on some platforms.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free);

std::atomic<int> received = 0;
sem_t heard; // posted by the stop handler, awaited by the watching thread

// Written by the watching thread only, never by a handler.
std::atomic<bool> requested = false;

const char* program = "";

// A tool has at most a handful of output files at a time.
struct Remembered
{
    std::atomic<int> dirFd = -1; // -1: the slot is free
    std::atomic<int> taken = 0;
    char name[NAME_MAX + 1] = {};
};
std::array<Remembered, 8> remembered;

// The blocking calls under way, each by a ticket that no other call has had
// lately; 0 marks a free slot.
std::array<std::atomic<unsigned>, 16> calls = {};
std::atomic<unsigned> lastTicket = 0;

// The watch looks every tenth of a second; a call seen under way at nine
// looks in a row after a stop has lasted 0.8 s of it, which ends a stop within
// a second, and gives a slow disk's sync most of that second.
constexpr long LookNanoseconds = 100'000'000;
constexpr int BlockedLooks = 8;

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
    const int error = errno;
    int none = 0;
    received.compare_exchange_strong(none, signal);
    ::sem_post(&heard);
    errno = error;
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// One line on standard error, only when it can take it now: standard error
// may be the very pipe that nobody reads.
void SayIfHeard(const char* text)
{
    char line[256];
    const std::size_t length = std::strlen(program);
    const std::size_t rest = std::strlen(text);
    if (length + rest + 3 > sizeof line) {
        return;
    }
    std::memcpy(line, program, length);
    std::memcpy(line + length, ": ", 2);
    std::memcpy(line + length + 2, text, rest);
    line[length + 2 + rest] = '\n';
    WriteStandardError({line, length + rest + 3}, ErrorWait::OnlyWhenReady);
}

[[noreturn]] void EndBlocked()
{
    StopSignals::RemoveRemembered();
    SayIfHeard("interrupted while waiting on its output; nothing more was written");
    ::_exit(128 + received.load());
}

// The watching thread: wakes at the first stop, says so to the work, and then
// ends the process if a blocking call keeps it from ending by itself.
void* Watch(void*)
{
    while (::sem_wait(&heard) != 0) {
    }
    requested = true;
    std::array<unsigned, calls.size()> seen = {};
    std::array<int, calls.size()> looks = {};
    for (;;) {
        for (std::size_t slot = 0; slot < calls.size(); ++slot) {
            const unsigned ticket = calls[slot].load();
            if (ticket != 0 && ticket == seen[slot]) {
                if (++looks[slot] >= BlockedLooks) {
                    EndBlocked();
                }
            } else {
                seen[slot] = ticket;
                looks[slot] = 0;
            }
        }
        timespec pause{0, LookNanoseconds};
        while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
}

void StartWatching()
{
    if (::sem_init(&heard, 0, 0) != 0) {
        throw std::system_error(errno, std::generic_category(), "sem_init");
    }
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, std::size_t{256} << 10);
    // Started with every signal blocked, so that no handler runs on it.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t thread;
    const int error = ::pthread_create(&thread, &attributes, Watch, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_create");
    }
}

} // namespace

void StopSignals::Install(Stops stops, const char* name)
{
    program = name;
    if (stops == Stops::Requested) {
        StartWatching();
    }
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
        int free = 0;
        if (remembered[slot].taken.compare_exchange_strong(free, 1)) {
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
        file.taken.store(0);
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

StopSignals::BlockingCall::BlockingCall() : slot_(-1)
{
    unsigned ticket = ++lastTicket;
    if (ticket == 0) {
        ticket = ++lastTicket;
    }
    for (std::size_t slot = 0; slot < calls.size(); ++slot) {
        unsigned free = 0;
        if (calls[slot].compare_exchange_strong(free, ticket)) {
            slot_ = static_cast<int>(slot);
            return;
        }
    }
}

StopSignals::BlockingCall::~BlockingCall()
{
    if (slot_ >= 0) {
        calls[static_cast<std::size_t>(slot_)].store(0);
    }
}

} // namespace gapeaks
