#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace gapeaks {

// Gives Qt's platform a time to start in, for a connection that could not be
// tried before Qt takes it over: past it, `line` goes to standard error and
// the process ends with status 1, where Qt would wait without end for a
// server that never answers. The platform has started once the application
// object's constructor has loaded its plugin and opened its connection, and
// comes to its start-up routines; the watch ends there by itself, or when it
// is destroyed. One watch at a time.
class PlatformStartWatch
{
public:
    PlatformStartWatch(std::string line, std::chrono::milliseconds patience);
    ~PlatformStartWatch();
    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;

    void Stop();

private:
    static void PlatformStarted();

    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread watcher_;
};

} // namespace gapeaks
