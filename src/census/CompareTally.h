#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gapeaks {

// One generation of a paired comparison: of the runs, one per seed under two
// settings, how many stand at fitness 1 by that generation under both, under
// the first only, under the second only, and under neither.
struct CompareRow
{
    std::int32_t generation = 0;
    std::uint64_t runs = 0;
    std::uint64_t both = 0;
    std::uint64_t firstOnly = 0;
    std::uint64_t secondOnly = 0;
    std::uint64_t neither = 0;
};

// Counts seed by seed, each seed given by the first generation at which its
// run reached fitness 1 under each setting (a negative number for never).
// Kept as differences at the generations where a seed's side changes, so a
// seed costs the same whatever the number of generations, and the counts are
// exact integers whatever the order of the seeds.
class CompareTally
{
public:
    explicit CompareTally(std::int32_t generations);

    void Add(std::int32_t firstOptimum, std::int32_t secondOptimum);

    std::uint64_t Runs() const { return runs_; }
    std::int32_t Generations() const { return generations_; }

    // Generations 0 to `generations`, in order.
    void ForEachRow(const std::function<void(const CompareRow&)>& visit) const;

private:
    struct Change
    {
        std::int64_t both = 0;
        std::int64_t firstOnly = 0;
        std::int64_t secondOnly = 0;
    };

    std::int32_t generations_;
    std::uint64_t runs_ = 0;
    std::vector<Change> changes_; // at generations 0 .. generations + 1
};

} // namespace gapeaks
