#pragma once

#include "CensusTally.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace gapeaks {

struct CensusPlan
{
    std::uint32_t firstSeed = 0;
    std::uint32_t lastSeed = 0; // inclusive
    std::int32_t generations = 100;
    unsigned threads = 0; // 0: as many as the machine has cores
};

// Receives the --runs rows, in ascending seed order, many rows at a time;
// returns false when they could not be written, which ends the census.
using RunsSink = std::function<bool(std::string_view rows)>;

struct CensusResult
{
    CensusTally tally;
    bool complete = false;      // every seed of the plan ran
    bool sinkFailed = false;    // the runs rows could not all be written
    std::uint32_t nextSeed = 0; // the first seed not run, when not complete
};

// Runs every seed of the plan on up to plan.threads threads. Batches of
// consecutive seeds run in parallel; their results are added and their rows
// written strictly in seed order, so the result is the same for every number
// of threads. Once `stop` is set, no new run starts; the result then holds
// the seeds from the first up to some seed, with none missing. `done` counts
// the runs added so far, for a progress display.
CensusResult RunCensus(const CensusPlan& plan, const RunsSink& runs, const std::atomic<bool>& stop,
                       std::atomic<std::uint64_t>& done);

// The --runs row of each of the first `count` completed runs of a batch:
// seed,optimum_generation,best_x,best_fitness.
void AppendRunsRows(const CensusBatch& batch, std::uint32_t count, std::string& out);

// The census table: a header line and one row per generation.
void AppendCensusHeader(std::string& out);
void AppendCensusRow(const CensusRow& row, std::string& out);

} // namespace gapeaks
