#include "TraceWriter.h"

#include "GeneticSearch.h"
#include "TraceRun.h"

#include <charconv>

namespace gapeaks {

namespace {

// Generous bound on one row: four numbers of at most 24 characters each, 50
// values of up to 3 digits with their separators, and the punctuation.
constexpr std::size_t MaxRowSize = 4 * 24 + PopulationSize * 4 + 16;
static_assert(MaxRowSize < FdWriter::DefaultCapacity);

constexpr std::string_view Header = "generation,best_x,best_fitness,mean_fitness";
constexpr std::string_view PopulationHeader = ",population";

template <class Number> char* Put(char* out, Number value)
{
    // A double without a format argument comes out in the shortest form that
    // reads back to the same bits; the bound above leaves room for any value.
    return std::to_chars(out, out + 24, value).ptr;
}

} // namespace

TraceWriter::TraceWriter(int fd, bool withPopulation) : out_(fd), withPopulation_(withPopulation) {}

void TraceWriter::WriteHeader()
{
    out_.Write(Header);
    if (withPopulation_) {
        out_.Write(PopulationHeader);
    }
    out_.Write("\n");
}

void TraceWriter::WriteRow(const TraceRow& row, const GeneticSearch& search)
{
    char* out = out_.Reserve(MaxRowSize);
    if (Failed()) {
        return; // nothing more can reach the output: spare the work
    }
    out = Put(out, row.generation);
    *out++ = ',';
    out = Put(out, row.bestX);
    *out++ = ',';
    out = Put(out, row.bestFitness);
    *out++ = ',';
    out = Put(out, row.meanFitness);
    if (withPopulation_) {
        *out++ = ',';
        for (int k = 1; k <= PopulationSize; ++k) {
            if (k > 1) {
                *out++ = ' ';
            }
            out = Put(out, static_cast<int>(search.Population()[k]));
        }
    }
    *out++ = '\n';
    out_.Advance(out);
}

} // namespace gapeaks
