#pragma once

#include "FdWriter.h"

namespace gapeaks {

class GeneticSearch;
struct GenerationRecord;

// Writes the trace CSV to a file descriptor. A run of a million generations
// must cost the search, not output, so rows are formatted straight into the
// large buffer of an FdWriter.
//
// The first failing write is remembered and makes every later call a no-op;
// the caller polls Failed() to stop early and reports Error().
class TraceWriter
{
public:
    TraceWriter(int fd, bool withPopulation, bool withDiversity = false);

    void WriteHeader();

    // One row; the diversity and the population columns, when asked for,
    // come from the search.
    void WriteRow(const GenerationRecord& row, const GeneticSearch& search);

    // Writes out what is buffered; true when everything reached the descriptor.
    bool Flush() { return out_.Flush(); }

    bool Failed() const { return out_.Failed(); }
    int Error() const { return out_.Error(); } // errno of the first failed write, or 0

private:
    FdWriter out_;
    bool withPopulation_;
    bool withDiversity_;
};

} // namespace gapeaks
