#include "TraceRun.h"

#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "TraceWriter.h"

namespace gapeaks {

bool RunTrace(std::uint32_t seed, std::int32_t generations, TraceWriter& writer)
{
    LinearCongruential random(seed);
    GeneticSearch search;
    search.InitPopulation(random);
    // InitPopulation leaves RankList describing nothing; ranking draws
    // nothing, so the run stays the same as one without the trace.
    search.RankPopulation();

    writer.WriteHeader();
    writer.WriteRow(search);
    for (std::int32_t step = 0; step < generations && !writer.Failed(); ++step) {
        search.NextGeneration(random);
        writer.WriteRow(search);
    }
    return writer.Flush();
}

} // namespace gapeaks
