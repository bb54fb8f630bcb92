#pragma once

#include "CensusBatch.h"
#include "CensusTally.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gapeaks {

struct CensusPlan
{
    std::uint32_t firstSeed = 0;
    std::uint32_t lastSeed = 0; // inclusive
    std::int32_t generations = 100;
    unsigned threads = 0;                          // 0: as many as the machine has cores
    CensusEngine engine = CensusEngine::Automatic; // must be available
    SearchShape shape{};                           // must be valid
    // For an engine named: from how few runs in its lanes on they go on one
    // at a time (CensusBatch::Run); the automatic engine measures its own.
    int fewestLanes = 0;
};

// What becomes of each batch's runs besides the tally, for example the rows
// of a file. `format` turns a batch's completed runs into text, on the worker
// threads, several batches at once; `write` takes that text batch after batch
// in ascending seed order and returns false when it could not be written,
// which ends the census. Without `write`, nothing is formatted.
struct RunsSink
{
    std::function<void(const CensusBatch& batch, std::string& out)> format;
    std::function<bool(std::string_view text)> write;
};

struct CensusResult
{
    CensusTally tally;
    bool complete = false;      // every seed of the plan ran
    bool sinkFailed = false;    // the runs' text could not all be written
    std::uint32_t nextSeed = 0; // the first seed not run, when not complete
};

// The threads a census asked for `requested` threads runs on: one per core
// for 0, and never more than the cores.
unsigned CensusThreads(unsigned requested);

// Runs every seed of the plan on CensusThreads(plan.threads) threads of an
// arena of its own. Batches of consecutive seeds run in parallel; their results are
// added and their text written strictly in seed order, so the result is the
// same for every number of threads. Once `stop` is set, no new run starts and
// a run under way is dropped; the result then holds the seeds from the first
// up to some seed, with none missing. `done` counts the runs added so far, for
// a progress display. An exception from a stage (memory, threads) ends the
// census and comes out of RunCensus, with nothing of the census left behind.
CensusResult RunCensus(const CensusPlan& plan, const RunsSink& runs, const std::atomic<bool>& stop,
                       std::atomic<std::uint64_t>& done);

} // namespace gapeaks
