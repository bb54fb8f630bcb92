#include "PlatformStartWatch.h"

#include "StandardError.h"

#include <QCoreApplication>

#include <atomic>
#include <unistd.h>

namespace gapeaks {

namespace {

std::atomic<PlatformStartWatch*> active = nullptr;

} // namespace

PlatformStartWatch::PlatformStartWatch(std::string line, std::chrono::milliseconds patience)
{
    // Qt keeps its start-up routines for every application object to come,
    // so the routine is added once and stops whichever watch is on.
    static const bool added = [] {
        qAddPreRoutine(&PlatformStartWatch::PlatformStarted);
        return true;
    }();
    (void)added;
    active = this;
    watcher_ = std::thread([this, line = std::move(line) + "\n", patience] {
        std::unique_lock lock(mutex_);
        if (stopped_.wait_for(lock, patience, [this] { return stopping_; })) {
            return;
        }
        WriteStandardError(line);
        // The main thread is inside Qt, in a wait of the platform's that
        // nothing ends.
        ::_exit(1);
    });
}

PlatformStartWatch::~PlatformStartWatch()
{
    Stop();
}

void PlatformStartWatch::Stop()
{
    PlatformStartWatch* self = this;
    active.compare_exchange_strong(self, nullptr);
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_one();
    if (watcher_.joinable()) {
        watcher_.join();
    }
}

void PlatformStartWatch::PlatformStarted()
{
    if (PlatformStartWatch* watch = active.load(); watch != nullptr) {
        watch->Stop();
    }
}

} // namespace gapeaks
