#pragma once

#include <cstddef>
#include <memory>

namespace gapeaks {

class GeneticSearch;

// Writes the trace CSV to a file descriptor. A run of a million generations
// must cost sine evaluations, not output, so rows are formatted with to_chars
// into one large buffer that goes out in few write calls.
//
// The first failing write is remembered and makes every later call a no-op;
// the caller polls Failed() to stop early and reports Error().
class TraceWriter
{
public:
    TraceWriter(int fd, bool withPopulation);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void WriteHeader();

    // One row describing the current Population and RankList of the search.
    void WriteRow(const GeneticSearch& search);

    // Writes out what is buffered; true when everything reached the descriptor.
    bool Flush();

    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; } // errno of the first failed write, or 0

private:
    void Append(const char* text, std::size_t size);
    void ReserveRow();

    int fd_;
    bool withPopulation_;
    int error_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

} // namespace gapeaks
