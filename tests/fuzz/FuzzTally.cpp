// The tally file and the merge of tallies, fed any text: a tally the reader
// accepts holds only what a census can count, writes out and reads back to
// the same tally, and tallies that merge add up to one census that does too.
//
// An input holds one or more tally files (FuzzSupport.h's Parts). Each
// checksum line gets the right checksum of what comes before it, as anyone
// can give it, so that the fuzzer reaches the content behind the checksum.
#include "FuzzSupport.h"

#include "CensusColumns.h"
#include "Fitness.h"
#include "Limits.h"
#include "Peaks.h"
#include "ShapeText.h"
#include "TallyFile.h"
#include "TallyMerge.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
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

using Totals = std::vector<std::vector<UInt128>>;

Totals TotalsOf(const CensusTally& tally)
{
    Totals totals;
    tally.ForEachTotal([&](std::int32_t generation, std::span<const UInt128> row) {
        FuzzCheck(generation == static_cast<std::int32_t>(totals.size()),
                  "the totals come generation by generation");
        FuzzCheck(row.size() == tally.Columns().Size(), "a row holds a total for each column");
        totals.emplace_back(row.begin(), row.end());
    });
    return totals;
}

// What one run adds to a column at most and at least, over the values at
// fitness 1 or over the others, taken from the scores themselves.
struct Reach
{
    UInt128 least = UInt128(UINT64_MAX) << 64 | UINT64_MAX;
    UInt128 most = 0;

    void Take(UInt128 add)
    {
        least = std::min(least, add);
        most = std::max(most, add);
    }
};

// What any census's tally holds, whatever its seeds.
void CheckCensus(const TallyHeader& header, const CensusTally& tally)
{
    const ShapeWording given{[](const ShapeSetting& setting) { return OptionName(setting); },
                             [](const ShapeSetting&) { return std::string(); }};
    FuzzCheck(header.shape.IsValid() && ShapeProblem(header.shape, given).empty(),
              "the search is one the options accept");
    FuzzCheck(header.generations >= 0 && header.generations <= MaxCensusGenerations,
              "the generations are within the census's limit");
    FuzzCheck(tally.Generations() == header.generations && tally.Runs() == header.runs,
              "the tally has the header's generations and runs");
    FuzzCheck(header.seeds.first <= header.seeds.last &&
                  header.runs <= std::uint64_t{header.seeds.last} - header.seeds.first + 1,
              "the runs are some of the seeds asked for");
    // The columns of every census first, in their places, and none twice.
    const CensusColumns everyCensus;
    const CensusColumns& columns = tally.Columns();
    FuzzCheck(columns.Size() >= everyCensus.Size(), "a tally holds every census's columns");
    for (std::size_t c = 0; c < columns.Size(); ++c) {
        FuzzCheck(c >= everyCensus.Size() || &columns[c] == &everyCensus[c],
                  "every census's columns come first, in the table's order");
        for (std::size_t d = 0; d < c; ++d) {
            FuzzCheck(&columns[d] != &columns[c], "no column is there twice");
        }
    }

    // Of each column, what a run at fitness 1 adds, and what any other.
    std::vector<std::pair<Reach, Reach>> reach(columns.Size());
    for (std::size_t c = 0; c < columns.Size(); ++c) {
        // The diversity is of the rows, not of the best: a run adds up to
        // its column's most, whatever its best.
        if (columns[c].diversity >= 0) {
            for (Reach* side : {&reach[c].first, &reach[c].second}) {
                side->Take(0);
                side->Take(columns[c].most);
            }
            continue;
        }
        for (std::size_t v = 0; v < 256; ++v) {
            (GridFitness()[v] == 1.0 ? reach[c].first : reach[c].second).Take(columns[c].ofBest[v]);
        }
    }
    const std::uint64_t runs = header.runs;
    const Totals totals = TotalsOf(tally);
    FuzzCheck(totals.size() == static_cast<std::size_t>(header.generations) + 1,
              "there is a row for each generation");
    for (std::size_t g = 0; g < totals.size(); ++g) {
        const std::vector<UInt128>& row = totals[g];
        const UInt128 atOptimum = row[CensusColumns::AtOptimum];
        FuzzCheck(atOptimum <= runs, "no more runs at fitness 1 than runs");
        UInt128 onPeaks = 0;
        for (std::size_t p = 0; p < Peaks.size(); ++p) {
            onPeaks += row[CensusColumns::FirstPeak + p];
        }
        FuzzCheck(onPeaks == runs, "the peaks add up to the runs");
        // Each total lies between what its runs add at least and at most,
        // those at fitness 1 and the others apart. The runs are at most the
        // seeds, 2^32, so that no product here exceeds 128 bits.
        const UInt128 others = UInt128(runs) - atOptimum;
        for (std::size_t c = 0; c < columns.Size(); ++c) {
            const auto& [atOne, offOne] = reach[c];
            FuzzCheck(atOptimum * atOne.least + others * offOne.least <= row[c],
                      "no total is below what its runs add at least");
            FuzzCheck(row[c] <= atOptimum * atOne.most + others * offOne.most,
                      "no total is above what its runs add at most");
        }
        // An elite carries the best over unchanged, so that no run's best
        // falls: nor do the runs at fitness 1, nor the fitness sum.
        if (g > 0 && header.shape.elites > 0) {
            FuzzCheck(atOptimum >= totals[g - 1][CensusColumns::AtOptimum],
                      "with an elite, the runs at fitness 1 never fall");
            FuzzCheck(row[CensusColumns::BestFitness] >= totals[g - 1][CensusColumns::BestFitness],
                      "with an elite, the fitness sum never falls");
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
    FuzzCheck(read->header == header && read->tally.Columns() == tally.Columns(),
              "a written tally reads back to its header and columns");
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

    // The sum of the parts, seeds and totals alike, in either order.
    std::uint64_t runs = 0;
    std::uint64_t firstRun = MaxSeed + 1;
    std::uint64_t endOfRuns = 0;
    SeedRange asked = parts.front().header.seeds;
    Totals totals = TotalsOf(parts.front().tally);
    for (auto& row : totals) {
        std::ranges::fill(row, UInt128(0));
    }
    for (const TallyRead& part : parts) {
        FuzzCheck(part.header.generations == sum->header.generations &&
                      part.header.shape == sum->header.shape &&
                      part.tally.Columns() == sum->tally.Columns(),
                  "only tallies of the same search, generations and columns merge");
        runs += part.header.runs;
        asked.first = std::min(asked.first, part.header.seeds.first);
        asked.last = std::max(asked.last, part.header.seeds.last);
        if (part.header.runs > 0) {
            firstRun = std::min<std::uint64_t>(firstRun, part.header.seeds.first);
            endOfRuns =
                std::max<std::uint64_t>(endOfRuns, part.header.seeds.first + part.header.runs);
        }
        const Totals partTotals = TotalsOf(part.tally);
        for (std::size_t g = 0; g < totals.size(); ++g) {
            for (std::size_t c = 0; c < totals[g].size(); ++c) {
                totals[g][c] += partTotals[g][c];
            }
        }
    }
    FuzzCheck(sum->header.runs == runs, "the merge holds the runs of every part");
    FuzzCheck(sum->header.seeds == asked, "the merge was asked for the seeds of every part");
    if (runs > 0) {
        FuzzCheck(firstRun == asked.first && endOfRuns - firstRun == runs,
                  "the merged runs are one range without gap or overlap, from the first seed "
                  "asked for");
    }
    FuzzCheck(reversed->header == sum->header, "the merge does not depend on the order");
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
