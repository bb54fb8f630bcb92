/*
 * Drives one search from its first population to its last generation, giving each state to the CSV
 * writer and then to whichever observers were passed.
 */
#include "TraceRun.h"

#include "TraceWriter.h"

namespace gapeaks {

bool RunTrace(std::uint32_t seed, std::int32_t generations, const SearchShape& shape,
              TraceWriter& writer, const TraceObserver& observe, const MatingObserver& matings,
              const SearchObserver& searched)
{
    SearchRun run(seed, shape);
    writer.WriteHeader();
    // With generations at 2, rows are written at steps 0, 1 and 2, but the break leaves only two
    // calls of Step.
    for (std::int32_t step = 0; !writer.Failed(); ++step) {
        const GenerationRecord row = run.Record();
        writer.WriteRow(row, run.Search());
        if (observe) {
            observe(row);
        }
        if (searched) {
            searched(run.Search());
        }
        if (step == generations) {
            break;
        }
        if (matings) {
            // These matings make the next generation, hence step + 1.
            run.Step([&](const MatingRecord& mating) { matings(step + 1, mating); });
        } else {
            run.Step();
        }
    }
    return writer.Flush();
}

} // namespace gapeaks
