/*
 * Formats trace rows directly in an FdWriter's buffer: room for the longest row is reserved, the
 * row is written there, and the buffer advances by the length used.
 */
#include "TraceWriter.h"

#include "GeneticSearch.h"
#include "TraceCsv.h"
#include "TraceRun.h"

#include <optional>

namespace gapeaks {

// WriteRow reserves MaxTraceRow bytes in one piece, so the buffer must be able to hold them.
static_assert(MaxTraceRow < FdWriter::DefaultCapacity);

TraceWriter::TraceWriter(int fd, bool withPopulation, bool withDiversity)
    : out_(fd), withPopulation_(withPopulation), withDiversity_(withDiversity)
{
}

void TraceWriter::WriteHeader()
{
    out_.Write(TraceHeader(withPopulation_, withDiversity_));
}

void TraceWriter::WriteRow(const GenerationRecord& row, const GeneticSearch& search)
{
    // Reserving precedes the test so that a failure while making room is noticed before out is
    // used.
    char* out = out_.Reserve(MaxTraceRow);
    if (Failed()) {
        return; // nothing more can reach the output: spare the work
    }
    std::optional<TraceDiversity> diversity;
    if (withDiversity_) {
        diversity =
            TraceDiversity{DiversityOf(search), static_cast<int>(search.PopulationRows().size())};
    }
    out_.Advance(WriteTraceRow(
        out, row, withPopulation_ ? search.PopulationRows() : std::span<const Chromosome>(),
        diversity));
}

} // namespace gapeaks
