// The census of seeds 0 to 999 over 100 generations, written as the leading
// columns of gapeaks-census's table.
#include <gapeaks/Census.h>
#include <gapeaks/Peaks.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>

// Without a precision, to_chars gives the shortest digits that read back to the same double,
// whatever the locale: 0.1 prints as 0.1.
std::string Text(double v)
{
    // The longest such text, like -2.2250738585072014e-308, takes 24 characters; no terminator is
    // written, so the returned end pointer bounds the string.
    char t[32];
    return {t, std::to_chars(t, t + sizeof t, v).ptr};
}

int main()
{
    gapeaks::CensusPlan plan;
    plan.firstSeed = 0;
    plan.lastSeed = 999;
    const std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> done{0};
    const gapeaks::CensusResult result = gapeaks::RunCensus(plan, {}, stop, done);
    // Tested before the header is written, so an incomplete census leaves standard output empty.
    if (!result.complete) {
        return 1;
    }
    std::cout << "generation,runs,at_optimum,mean_best_fitness";
    for (const gapeaks::Peak& peak : gapeaks::Peaks) {
        std::cout << ",peak_" << peak.name;
    }
    std::cout << '\n';
    result.tally.ForEachRow([](const gapeaks::CensusRow& row) {
        std::cout << row.generation << ',' << row.runs << ',' << row.AtOptimum() << ','
                  << Text(row.MeanBestFitness());
        // Walks Peaks in the header's order, so each count lands under its peak's name.
        for (std::size_t p = 0; p < gapeaks::Peaks.size(); ++p) {
            std::cout << ',' << row.OnPeak(p);
        }
        std::cout << '\n';
    });
}
