#pragma once

#include <cstddef>
#include <string_view>

namespace gapeaks {

// When a write to standard error may wait for the reader.
enum class ErrorWait {
    Block,         // as long as it takes
    OnlyWhenReady, // not at all: standard error may be the very pipe nobody reads
};

// Writes all of `text` to standard error, carrying on through a write that a
// signal interrupts and through one that takes only part; gives up quietly
// when the descriptor fails, or with OnlyWhenReady when it cannot take more
// at once. Returns whether all of it was written. Calls nothing but poll()
// and write(), and allocates nothing: it serves signal handlers, a process
// out of memory and threads that race the end of the process.
bool WriteStandardError(std::string_view text, ErrorWait wait = ErrorWait::Block);

} // namespace gapeaks
