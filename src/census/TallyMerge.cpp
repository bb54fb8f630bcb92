#include "TallyMerge.h"

#include "Limits.h"
#include "QuoteArgument.h"
#include "ShapeText.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace gapeaks {

namespace {

std::string Seeds(std::uint64_t first, std::uint64_t end)
{
    return end - first == 1 ? "seed " + std::to_string(first)
                            : "seeds " + std::to_string(first) + " to " + std::to_string(end - 1);
}

// The settings by the names of a tally's lines.
std::string ShapeText(const SearchShape& shape)
{
    std::string text;
    for (const ShapeSetting& setting : ShapeSettings()) {
        text += (text.empty() ? "" : ", ") + TallySettingName(setting) + " " +
                std::to_string(shape.*setting.field);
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
        if (header.shape != first.shape) {
            return QuoteArgument(name) + " is of the search " + ShapeText(header.shape) + ", " +
                   QuoteArgument(firstName_) + " of " + ShapeText(first.shape) +
                   ": only tallies of the same search merge";
        }
    }
    // Tallies of no runs cover no seeds: they neither fill a gap nor make one.
    if (header.runs > 0) {
        parts_.push_back({name, header.firstSeed, header.firstSeed + header.runs});
    }
    if (!sum_) {
        firstName_ = name;
        sum_.emplace(std::move(read));
        return {};
    }
    TallyHeader& sum = sum_->header;
    if (sum.runs == 0 || (header.runs > 0 && header.firstSeed < sum.firstSeed)) {
        sum.firstSeed = header.firstSeed;
    }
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
    std::ranges::sort(parts_, [](const Part& a, const Part& b) {
        return std::tie(a.first, a.end) < std::tie(b.first, b.end);
    });
    for (std::size_t k = 1; k < parts_.size(); ++k) {
        const Part& before = parts_[k - 1];
        const Part& part = parts_[k];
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
    return {};
}

} // namespace gapeaks
