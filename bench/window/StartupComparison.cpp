// Starts the window and the bare Qt window in turns and compares the time to
// their first paint and their peak memory. The ratios are medians of the
// ratios within each pair of neighbouring runs, which a busy machine disturbs
// far less than the ratio of two medians:
//
//   bench_window_startup [pairs]     (default 15; QT_QPA_PLATFORM defaults to offscreen)
//
// Running them in turns spreads any drift of the machine over both alike.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample
{
    double startupMs;
    double peakKiB;
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool Run(const char* program, Sample& sample)
{
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};

    const long long start = MonotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        return false;
    }
    sample.startupMs = static_cast<double>(std::atoll(text.c_str()) - start) / 1e6;
    sample.peakKiB = static_cast<double>(usage.ru_maxrss);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("GAPEAKS_EXIT_AFTER_FIRST_PAINT", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const char* programs[2] = {GAPEAKS_STARTUP_FORM, GAPEAKS_STARTUP_BARE};
    std::vector<double> times[2];
    std::vector<double> peaks[2];
    // One pair to warm the file cache, not counted.
    for (int run = -1; run < pairs; ++run) {
        for (int which = 0; which < 2; ++which) {
            Sample sample{};
            if (!Run(programs[which], sample)) {
                std::fprintf(stderr, "bench_window_startup: %s did not paint and exit\n",
                             programs[which]);
                return EXIT_FAILURE;
            }
            if (run >= 0) {
                times[which].push_back(sample.startupMs);
                peaks[which].push_back(sample.peakKiB);
            }
        }
    }

    std::vector<double> timeRatios;
    std::vector<double> peakRatios;
    for (std::size_t i = 0; i < times[0].size(); ++i) {
        timeRatios.push_back(times[0][i] / times[1][i]);
        peakRatios.push_back(peaks[0][i] / peaks[1][i]);
    }
    std::printf("platform %s, %d runs each, medians\n", std::getenv("QT_QPA_PLATFORM"), pairs);
    std::printf("time to first paint: window %.1f ms, bare %.1f ms, ratio %.3f (target 1.25)\n",
                Median(times[0]), Median(times[1]), Median(timeRatios));
    std::printf("peak memory:         window %.0f KiB, bare %.0f KiB, ratio %.3f (target 1.20)\n",
                Median(peaks[0]), Median(peaks[1]), Median(peakRatios));
    return EXIT_SUCCESS;
}
