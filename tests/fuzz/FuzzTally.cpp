// The tally file and the merge of tallies, fed any text: a tally the reader
// accepts holds only what a census can count, writes out and reads back to
// the same tally, and tallies that merge add up to one census that does too.
//
// An input holds one or more tally files (FuzzSupport.h's Parts). Each
// checksum line gets the right checksum of what comes before it, as anyone
// can give it, so that the fuzzer reaches the content behind the checksum.
#include "FuzzSupport.h"

#include "Fitness.h"
#include "Limits.h"
#include "ScoreUnits.h"
#include "ShapeText.h"
#include "TallyFile.h"
#include "TallyMerge.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

// Each tally may name a different search and range; a handful of them
// reaches every way a merge can fail.
constexpr std::size_t MostParts = 6;

void GiveRightChecksum(std::string& file)
{
    const std::string_view key = "crc32 ";
    std::size_t line = file.rfind("\ncrc32 ");
    line = line == std::string::npos ? (file.starts_with(key) ? 0 : line) : line + 1;
    if (line == std::string::npos || file.size() < line + key.size() + 8) {
        return;
    }
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(file.data()), static_cast<uInt>(line));
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08lx", crc);
    file.replace(line + key.size(), 8, digits, 8);
}

std::variant<TallyRead, TallyProblem> ReadText(std::string_view text)
{
    const int fd = MemoryFile(text);
    auto read = ReadTally(fd);
    ::close(fd);
    return read;
}

std::vector<TallyTotals> TotalsOf(const CensusTally& tally)
{
    std::vector<TallyTotals> totals;
    tally.ForEachTotal([&](std::int32_t generation, const TallyTotals& row) {
        FuzzCheck(generation == static_cast<std::int32_t>(totals.size()),
                  "the totals come generation by generation");
        totals.push_back(row);
    });
    return totals;
}

UInt128 FitnessOf(const TallyTotals& totals)
{
    return (UInt128(totals.fitnessHigh) << 64) + UInt128(totals.fitnessLow);
}

// The highest score but 1, in units.
UInt128 BelowOne()
{
    static const UInt128 score = [] {
        UInt128 highest = 0;
        for (int v = 0; v < 256; ++v) {
            if (GridFitness()[static_cast<std::size_t>(v)] != 1.0) {
                highest = std::max(highest, ScoreUnits::Get().Of(static_cast<Chromosome>(v)));
            }
        }
        return highest;
    }();
    return score;
}

// What any census's tally holds, whatever its seeds.
void CheckCensus(const TallyHeader& header, const CensusTally& tally)
{
    const ShapeWording given{
        [](const ShapeSetting& setting) { return std::string(setting.option); },
        [](const ShapeSetting&) { return std::string(); }};
    FuzzCheck(header.shape.IsValid() && ShapeProblem(header.shape, given).empty(),
              "the search is one the options accept");
    FuzzCheck(header.generations >= 0 && header.generations <= MaxCensusGenerations,
              "the generations are within the census's limit");
    FuzzCheck(tally.Generations() == header.generations && tally.Runs() == header.runs,
              "the tally has the header's generations and runs");
    FuzzCheck(header.firstSeed + header.runs <= MaxSeed + 1, "the seeds end by the last seed");
    // Each score is a whole number of units, fitness 1 exactly 2^exponent.
    const UInt128 one = UInt128(1) << ScoreUnits::Get().Exponent();
    const std::vector<TallyTotals> totals = TotalsOf(tally);
    FuzzCheck(totals.size() == static_cast<std::size_t>(header.generations) + 1,
              "there is a row for each generation");
    for (std::size_t g = 0; g < totals.size(); ++g) {
        const TallyTotals& row = totals[g];
        std::uint64_t onPeaks = 0;
        for (const std::uint64_t count : row.peaks) {
            FuzzCheck(count <= header.runs, "no peak holds more runs than there are");
            onPeaks += count;
        }
        FuzzCheck(onPeaks == header.runs, "the peaks add up to the runs");
        FuzzCheck(row.atOptimum <= row.peaks[2], "fitness 1 lies on the peak at 0.5");
        const UInt128 fitness = FitnessOf(row);
        FuzzCheck(UInt128(row.atOptimum) * one <= fitness,
                  "each run at fitness 1 adds a whole 1 to the sum");
        FuzzCheck(fitness <= UInt128(header.runs) * one, "no run adds more than 1 to the sum");
        FuzzCheck(fitness - UInt128(row.atOptimum) * one <=
                      UInt128(header.runs - row.atOptimum) * BelowOne(),
                  "a run not at fitness 1 adds at most the highest score below 1");
        // An elite carries the best over unchanged, so a run at fitness 1
        // stays there.
        if (g > 0 && header.shape.elites > 0) {
            FuzzCheck(row.atOptimum >= totals[g - 1].atOptimum,
                      "with an elite, the runs at fitness 1 never fall");
        }
    }
}

// The tally written out reads back to the same header and totals.
void CheckRoundTrip(const TallyHeader& header, const CensusTally& tally)
{
    std::string text;
    WriteTally(header, tally, [&text](std::string_view piece) { text += piece; });
    const auto again = ReadText(text);
    const auto* read = std::get_if<TallyRead>(&again);
    FuzzCheck(read != nullptr, "a written tally reads back");
    FuzzCheck(read->header == header, "a written tally reads back to its header");
    FuzzCheck(TotalsOf(read->tally) == TotalsOf(tally), "a written tally reads back to its totals");
}

// The merge of the tallies in the order given; nothing when it is refused.
std::optional<TallyRead> Merged(const std::vector<TallyRead>& parts,
                                const std::vector<std::size_t>& order)
{
    TallyMerge merge;
    for (const std::size_t k : order) {
        if (!merge.Add("part " + std::to_string(k), parts[k]).empty()) {
            return std::nullopt;
        }
    }
    if (!merge.CheckSeeds().empty()) {
        return std::nullopt;
    }
    return std::move(merge).Result();
}

void CheckMerge(const std::vector<TallyRead>& parts)
{
    std::vector<std::size_t> forward;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        forward.push_back(k);
    }
    const std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
    const auto sum = Merged(parts, forward);
    const auto reversed = Merged(parts, backward);
    FuzzCheck(sum.has_value() == reversed.has_value(), "tallies merge or not whatever their order");
    if (!sum) {
        return;
    }
    CheckCensus(sum->header, sum->tally);
    CheckRoundTrip(sum->header, sum->tally);

    // The sum of the parts, seed range and totals alike, in either order.
    std::uint64_t runs = 0;
    std::uint64_t first = MaxSeed + 1;
    std::uint64_t end = 0;
    std::vector<TallyTotals> totals(static_cast<std::size_t>(sum->header.generations) + 1);
    for (const TallyRead& part : parts) {
        FuzzCheck(part.header.generations == sum->header.generations &&
                      part.header.shape == sum->header.shape,
                  "only tallies of the same search and generations merge");
        runs += part.header.runs;
        if (part.header.runs > 0) {
            first = std::min<std::uint64_t>(first, part.header.firstSeed);
            end = std::max<std::uint64_t>(end, part.header.firstSeed + part.header.runs);
        }
        const std::vector<TallyTotals> partTotals = TotalsOf(part.tally);
        for (std::size_t g = 0; g < totals.size(); ++g) {
            totals[g].atOptimum += partTotals[g].atOptimum;
            for (std::size_t p = 0; p < totals[g].peaks.size(); ++p) {
                totals[g].peaks[p] += partTotals[g].peaks[p];
            }
            const UInt128 fitness = FitnessOf(totals[g]) + FitnessOf(partTotals[g]);
            totals[g].fitnessHigh = fitness.High();
            totals[g].fitnessLow = fitness.Low();
        }
    }
    FuzzCheck(sum->header.runs == runs, "the merge holds the runs of every part");
    if (runs > 0) {
        FuzzCheck(sum->header.firstSeed == first && end - first == runs,
                  "the merged seeds are one range without gap or overlap");
        FuzzCheck(reversed->header == sum->header, "the merge does not depend on the order");
    }
    FuzzCheck(TotalsOf(sum->tally) == totals, "the merged totals are the parts' sums");
    FuzzCheck(TotalsOf(reversed->tally) == totals, "the merged totals do not depend on the order");
}

} // namespace
} // namespace gapeaks

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gapeaks;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<TallyRead> parts;
    for (const std::string_view part : Parts(input, MostParts)) {
        std::string file(part);
        GiveRightChecksum(file);
        auto read = ReadText(file);
        auto* tally = std::get_if<TallyRead>(&read);
        if (tally == nullptr) {
            return 0;
        }
        CheckCensus(tally->header, tally->tally);
        CheckRoundTrip(tally->header, tally->tally);
        parts.push_back(std::move(*tally));
    }
    CheckMerge(parts);
    return 0;
}
