/*
 * Adds tallies one at a time into a running sum, then judges whether their seeds fit together. The
 * first tally becomes the sum and the yardstick for later ones, which are compared with it before
 * any state changes, so a refused tally leaves the merge as it was. Seed ranges are only noted on
 * adding, since tallies may come in any order; gaps and overlaps show once the ranges are sorted.
 * The sum therefore stands for one census only after the final check returns an empty string.
 */
#include "TallyMerge.h"

#include "Limits.h"
#include "QuoteArgument.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace gapeaks {

namespace {

// The range is half-open and must hold at least one seed: 1500 and 2000 give "seeds 1500 to 1999".
// 64-bit ends leave room for one past the largest 32-bit seed.
std::string Seeds(std::uint64_t first, std::uint64_t end)
{
    return end - first == 1 ? "seed " + std::to_string(first)
                            : "seeds " + std::to_string(first) + " to " + std::to_string(end - 1);
}

std::string ColumnsText(const CensusTally& tally)
{
    std::string text;
    for (const CensusColumn* column : tally.Columns()) {
        text += (text.empty() ? "" : ",") + column->tallyKey;
    }
    return text;
}

} // namespace

std::string TallyMerge::Add(const std::string& name, TallyRead read)
{
    const TallyHeader& header = read.header;
    if (sum_) {
        const TallyHeader& first = sum_->header;
        if (header.generations != first.generations) {
            return QuoteArgument(name) + " has " + std::to_string(header.generations) +
                   " generations, " + QuoteArgument(firstName_) + " " +
                   std::to_string(first.generations) +
                   ": only tallies of the same generations merge";
        }
        // Compared ahead of the columns as a whole, so that this difference is explained by its
        // option and not by two lists of keys. The file that counts diversity is named first,
        // whichever was added first.
        const bool diversity = read.tally.Columns().HasDiversity();
        if (diversity != sum_->tally.Columns().HasDiversity()) {
            const std::string& with = diversity ? name : firstName_;
            const std::string& without = diversity ? firstName_ : name;
            return QuoteArgument(with) + " counts the diversity of the populations, " +
                   QuoteArgument(without) +
                   " does not: a tally of --diversity merges only with tallies of --diversity";
        }
        if (read.tally.Columns() != sum_->tally.Columns()) {
            return QuoteArgument(name) + " holds the columns " + ColumnsText(read.tally) + ", " +
                   QuoteArgument(firstName_) + " " + ColumnsText(sum_->tally) +
                   ": only tallies of the same columns merge";
        }
        if (header.shape != first.shape) {
            return QuoteArgument(name) + " is of the search " + TallySettingsText(header.shape) +
                   ", " + QuoteArgument(firstName_) + " of " + TallySettingsText(first.shape) +
                   ": only tallies of the same search merge";
        }
    }
    // Tallies of no runs cover no seeds: they neither fill a gap nor make one.
    if (header.runs > 0) {
        // 500 runs from seed 1000 are kept as 1000 up to, not including, 1500.
        parts_.push_back({name, header.seeds.first, header.seeds.first + header.runs});
    }
    // Widened before adding one, as a last seed of 2^32 - 1 would otherwise wrap to 0. Recorded
    // even without runs, so that CheckSeeds sees what was asked for.
    asked_.push_back({name, header.seeds.first, std::uint64_t{header.seeds.last} + 1});
    // The move empties what `header` refers to, so both ranges are recorded before it.
    if (!sum_) {
        firstName_ = name;
        sum_.emplace(std::move(read));
        return {};
    }
    // The range simply stretches to cover both, over any gap between them, which is left for
    // CheckSeeds to find.
    TallyHeader& sum = sum_->header;
    sum.seeds.first = std::min(sum.seeds.first, header.seeds.first);
    sum.seeds.last = std::max(sum.seeds.last, header.seeds.last);
    // More runs than there are seeds can only come from tallies that overlap,
    // which CheckSeeds reports; the sums stop short of that, so that they
    // always stay within what a census can hold.
    if (sum.runs + header.runs <= MaxSeed + 1) {
        sum.runs += header.runs;
        sum_->tally.Merge(read.tally);
    }
    return {};
}

std::string TallyMerge::CheckSeeds()
{
    const auto order = [](const Part& a, const Part& b) {
        return std::tie(a.first, a.end) < std::tie(b.first, b.end);
    };
    std::sort(parts_.begin(), parts_.end(), order);
    for (std::size_t k = 1; k < parts_.size(); ++k) {
        const Part& before = parts_[k - 1];
        const Part& part = parts_[k];
        // Comparing neighbours is enough: the loop returns at the first overlap or gap, so every
        // earlier part ends where the next one starts.
        if (part.first < before.end) {
            return QuoteArgument(part.name) + " (" + Seeds(part.first, part.end) + ") overlaps " +
                   QuoteArgument(before.name) + " (" + Seeds(before.first, before.end) +
                   "): each seed may be counted once";
        }
        if (part.first > before.end) {
            return "no tally holds " + Seeds(before.end, part.first) + ", between " +
                   QuoteArgument(before.name) + " (" + Seeds(before.first, before.end) + ") and " +
                   QuoteArgument(part.name) + " (" + Seeds(part.first, part.end) + ")";
        }
    }
    // The seeds asked for make one range too, which those run start; those
    // not run, after them, are where the rest of the census goes on.
    std::sort(asked_.begin(), asked_.end(), order);
    // Unlike seeds run, seeds asked for may overlap: a census of 1000 to 1999 stopped before 1500
    // can be joined by one asked for 1500 to 1999.
    std::uint64_t end = asked_.empty() ? 0 : asked_.front().end;
    for (std::size_t k = 1; k < asked_.size(); ++k) {
        if (asked_[k].first > end) {
            return "no tally was asked for " + Seeds(end, asked_[k].first) + ", before " +
                   QuoteArgument(asked_[k].name) + " (asked for " +
                   Seeds(asked_[k].first, asked_[k].end) + ")";
        }
        // A range may lie inside an earlier one, so the furthest end is carried on, not the
        // latest.
        end = std::max(end, asked_[k].end);
    }
    // Possible only when the tallies asked for the earliest seeds ran none, as each part starts
    // where its own request does. With no runs at all there is nothing to misplace, and the census
    // goes on from its first seed.
    if (!parts_.empty() && parts_.front().first > asked_.front().first) {
        return "no tally holds " + Seeds(asked_.front().first, parts_.front().first) + ", which " +
               QuoteArgument(asked_.front().name) + " was asked for, before " +
               QuoteArgument(parts_.front().name) + " (" +
               Seeds(parts_.front().first, parts_.front().end) + ")";
    }
    return {};
}

} // namespace gapeaks
