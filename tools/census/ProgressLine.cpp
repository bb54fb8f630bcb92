/*
 * Keeps a thread that rewrites one line on standard error about four times a second. The
 * constructor starts it only on a terminal; the destructor sets finished_ under the mutex, wakes
 * the thread, joins it and then wipes the line. The counter is the caller's and must outlive the
 * object.
 */
#include "ProgressLine.h"

#include "FdWriter.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace gapeaks {

namespace {

constexpr auto Refresh = std::chrono::milliseconds(250);

// "3 h 05 min", "4 min 07 s", "12 s".
std::string Duration(double seconds)
{
    // Rounded before it is split, so 59.6 seconds become "1 min 00 s" and not "60 s".
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole / 60 % 60);
    } else if (whole >= 60) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld s", whole);
    }
    return text;
}

} // namespace

ProgressLine::ProgressLine(std::uint64_t total, const std::atomic<std::uint64_t>& done)
    : total_(total), done_(done)
{
    if (::isatty(STDERR_FILENO) != 1) {
        return;
    }
    thread_ = std::thread([this] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        // False after a quarter of a second without an end, true once finished_ is set, even if
        // that came before the wait began.
        while (!wake_.wait_for(lock, Refresh, [this] { return finished_; })) {
            Show(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    });
}

ProgressLine::~ProgressLine()
{
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_one();
    thread_.join();
    FdWriter err(STDERR_FILENO, 16);
    err.Write("\r\033[K"); // back to the start of the line, and clear it
    err.Flush();
}

void ProgressLine::Show(double seconds) const
{
    const std::uint64_t done = done_.load(std::memory_order_relaxed);
    const double pace = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string line = "\r\033[Kgapeaks-census: ";
    char share[16];
    std::snprintf(share, sizeof share, "%.1f %%",
                  100.0 * static_cast<double>(done) / static_cast<double>(total_));
    line += share;
    line += " of " + std::to_string(total_) + " runs";
    // With no run done the pace is 0 and the time left cannot be worked out. 250 of 1000 runs in 5
    // s make 50 runs/s and leave 750 / 50 = 15 s.
    if (done > 0) {
        line += ", " + std::to_string(static_cast<std::uint64_t>(pace)) + " runs/s, " +
                Duration(static_cast<double>(total_ - done) / pace) + " left";
    }
    FdWriter err(STDERR_FILENO, 256);
    err.Write(line);
    err.Flush();
}

} // namespace gapeaks
