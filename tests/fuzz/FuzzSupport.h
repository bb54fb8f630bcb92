#pragma once

// What every fuzz target shares: a check that stops the run on a broken rule,
// files in memory for the readers that take a file descriptor or a path, and
// the split of one input into several files.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#if defined(GAPEAKS_FUZZ_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

namespace gapeaks {

// Standard error as it was when the target started: a target that sends the
// tools' messages elsewhere still reports here, and so do the sanitizers.
inline int ReportFd()
{
    static const int fd = [] {
        const int saved = ::dup(STDERR_FILENO);
#if defined(GAPEAKS_FUZZ_SANITIZED)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<long>(saved)));
#endif
        return saved;
    }();
    return fd;
}

// Stops the run, as a crash that the fuzzer keeps, when a rule does not hold.
inline void FuzzCheck(bool holds, std::string_view rule)
{
    if (holds) {
        return;
    }
    // Standard error back first, for the fuzzer's own report that follows.
    ::dup2(ReportFd(), STDERR_FILENO);
    const std::string line = "fuzz check failed: " + std::string(rule) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    std::abort();
}

// A file in memory holding the bytes, read from its start.
inline int MemoryFile(std::string_view bytes)
{
    const int fd = ::memfd_create("fuzz", MFD_CLOEXEC);
    FuzzCheck(fd >= 0, "a file in memory can be made");
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        FuzzCheck(written > 0, "a file in memory can be written");
        at += static_cast<std::size_t>(written);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// What the file holds, from its start.
inline std::string ReadAll(int fd)
{
    ::lseek(fd, 0, SEEK_SET);
    std::string text;
    char block[4096];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

// One input as several files: a line "+" ends each but the last, so that the
// corpus holds them as readable text, "<file 1>+\n<file 2>".
inline std::vector<std::string_view> Parts(std::string_view input, std::size_t most)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const std::size_t split = input.find("\n+\n");
        if (split == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, split + 1));
        input.remove_prefix(split + 3);
    }
    parts.push_back(input);
    return parts;
}

} // namespace gapeaks
