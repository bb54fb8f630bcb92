#include "CompareTally.h"

#include <algorithm>

namespace gapeaks {

CompareTally::CompareTally(std::int32_t generations)
    : generations_(generations), changes_(static_cast<std::size_t>(generations) + 2)
{
}

void CompareTally::Add(std::int32_t firstOptimum, std::int32_t secondOptimum)
{
    // A run that never gets there, or only past the last generation, is
    // counted as reaching it just after: never within the table.
    const std::int32_t end = generations_ + 1;
    const std::int32_t first = firstOptimum < 0 ? end : std::min(firstOptimum, end);
    const std::int32_t second = secondOptimum < 0 ? end : std::min(secondOptimum, end);
    const auto at = [this](std::int32_t g) -> Change& {
        return changes_[static_cast<std::size_t>(g)];
    };
    // Under one of them from the earlier generation on, under both from the
    // later one.
    if (first < second) {
        ++at(first).firstOnly;
        --at(second).firstOnly;
    } else if (second < first) {
        ++at(second).secondOnly;
        --at(first).secondOnly;
    }
    ++at(std::max(first, second)).both;
    ++runs_;
}

void CompareTally::ForEachRow(const std::function<void(const CompareRow&)>& visit) const
{
    Change running;
    for (std::int32_t g = 0; g <= generations_; ++g) {
        const Change& change = changes_[static_cast<std::size_t>(g)];
        running.both += change.both;
        running.firstOnly += change.firstOnly;
        running.secondOnly += change.secondOnly;
        CompareRow row;
        row.generation = g;
        row.runs = runs_;
        row.both = static_cast<std::uint64_t>(running.both);
        row.firstOnly = static_cast<std::uint64_t>(running.firstOnly);
        row.secondOnly = static_cast<std::uint64_t>(running.secondOnly);
        row.neither = runs_ - row.both - row.firstOnly - row.secondOnly;
        visit(row);
    }
}

} // namespace gapeaks
