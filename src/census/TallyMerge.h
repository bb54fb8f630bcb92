#pragma once

#include "TallyFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gapeaks {

// Tallies of one search added up, in any order, into the tally of one census
// over the union of their seeds: the same counts and exact sums, and so the
// same table and picture to the byte. Tallies merge only when they ran the
// same generations of the same search into the same columns, and the seeds
// they ran, once sorted, follow one another with no seed twice and none
// missing. The seeds they were asked for make one range, with those run at
// its start: where some were not run, a stopped census goes on from there.
class TallyMerge
{
public:
    // Adds the tally read from the file `name`. "" when it can join those
    // added before, else why not, as one line naming the files concerned.
    std::string Add(const std::string& name, TallyRead read);

    // Once every tally is added: "" when their seeds make one range, else the
    // first gap or overlap, in seed order, naming the files on either side;
    // then the first gap in the seeds asked for, or seeds asked for before
    // the first seed run.
    std::string CheckSeeds();

    bool Empty() const { return !sum_; }
    // The merged tally and what it covers; only when not Empty().
    const TallyHeader& Header() const { return sum_->header; }
    const CensusTally& Tally() const { return sum_->tally; }
    TallyRead Result() && { return std::move(*sum_); }

private:
    struct Part
    {
        std::string name;
        std::uint64_t first;
        std::uint64_t end; // one past the last seed
    };

    std::vector<Part> parts_; // the seeds run
    std::vector<Part> asked_; // the seeds asked for
    std::string firstName_;
    std::optional<TallyRead> sum_;
};

} // namespace gapeaks
