#pragma once

#include "CensusTally.h"
#include "SearchShape.h"
#include "SeedRange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// A census's exact tally as a file, which tallies of other seeds can be added
// to: version 2 of a line-based text, every line ending in "\n":
//
//   gapeaks-census tally 2
//   seeds 1000:1999                  the seeds the census was asked for
//   runs 500                         those it ran, from the first on: all of
//   stopped_before 1500              them, or those before it stopped, which
//                                    this line, only then, says
//   generations 100                  generations 0 to 100 follow
//   population_size 50               every setting of the search by its key,
//   parents 25                       defaults included, in the order of the
//   elites 1                         settings' table; one left out is its
//   mutations 2                      default
//   fitness_unit 2^-91               the unit of best_fitness_sum
//   generation,at_optimum,best_fitness_sum,peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9
//   0,88,0x...,90,101,121,101,87     one row per generation, in order
//   ...
//   crc32 1a2b3c4d                   CRC-32 (zlib's) of every byte before it
//
// The line of column names gives the tally keys of the census's columns
// (CensusColumns), in any order; a row holds each column's exact total, a
// count in decimal or a sum in hexadecimal, in units of the column: the
// counts and sums that the census's table and picture are made from, which
// add up across tallies without rounding. So a new setting or column needs
// no new version. Version 1 is read too: it named the first seed run
// ("first_seed 1000") rather than the seeds asked for, which it takes to be
// those run, and no stop.
struct TallyHeader
{
    SeedRange seeds;        // asked for
    std::uint64_t runs = 0; // run, from seeds.first on
    std::int32_t generations = 0;
    SearchShape shape;

    // Whether the census stopped before its last seed, and then the first
    // seed it did not run, from which the rest of the seeds go on.
    bool Stopped() const { return runs < std::uint64_t{seeds.last} - seeds.first + 1; }
    std::uint32_t StoppedBefore() const { return static_cast<std::uint32_t>(seeds.first + runs); }

    friend bool operator==(const TallyHeader&, const TallyHeader&) = default;
};

inline constexpr int TallyFormatVersion = 2;

// The search's settings as a tally names them: "population_size 60,
// parents 25, elites 1, mutations 2".
std::string TallySettingsText(const SearchShape& shape);

// Writes the tally's text in pieces to `out`.
void WriteTally(const TallyHeader& header, const CensusTally& tally,
                const std::function<void(std::string_view piece)>& out);

struct TallyRead
{
    TallyHeader header;
    CensusTally tally;
};

// Why a file gives no tally: `error`, the errno of a read that failed, or
// else `what` is wrong with the file, worded to follow its name: "is not a
// census tally", "is truncated: ...", "is damaged: ...".
struct TallyProblem
{
    int error = 0;
    std::string what;
};

// Reads a tally file, of this version or the one before, from `fd` to its
// end. Refuses a file that is empty, is no tally, is of a format version
// this program does not read, ends before its checksum, or whose checksum or
// content does not hold.
std::variant<TallyRead, TallyProblem> ReadTally(int fd);

} // namespace gapeaks
