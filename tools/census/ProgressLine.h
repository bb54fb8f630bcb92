#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace gapeaks {

// A line on standard error that tells, a few times a second, how far a long
// job has come: the share done, the pace and the time left. It is shown only
// while standard error is a terminal, and wiped when the object goes.
class ProgressLine
{
public:
    ProgressLine(std::uint64_t total, const std::atomic<std::uint64_t>& done);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    void Show(double seconds) const;

    std::uint64_t total_;
    const std::atomic<std::uint64_t>& done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace gapeaks
