/*
 * Formats the trace's header and rows into a buffered descriptor writer.
 */
#include "TraceWriter.h"

#include "GeneticSearch.h"
#include "TraceCsv.h"
#include "TraceRun.h"

namespace gapeaks {

// Each row is formatted in place, so the longest one must fit the buffer.
static_assert(MaxTraceRow < FdWriter::DefaultCapacity);

TraceWriter::TraceWriter(int fd, bool withPopulation) : out_(fd), withPopulation_(withPopulation) {}

void TraceWriter::WriteHeader()
{
    out_.Write(TraceHeader(withPopulation_));
}

void TraceWriter::WriteRow(const GenerationRecord& row, const GeneticSearch& search)
{
    char* out = out_.Reserve(MaxTraceRow);
    if (Failed()) {
        return; // nothing more can reach the output: spare the work
    }
    // Advances by the length actually formatted, not the reserved maximum.
    out_.Advance(WriteTraceRow(
        out, row, withPopulation_ ? search.PopulationRows() : std::span<const Chromosome>()));
}

} // namespace gapeaks
