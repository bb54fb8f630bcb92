#pragma once

#include "CensusTally.h"
#include "SearchShape.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// A census's exact tally as a file, which tallies of other seeds can be added
// to: version 1 of a line-based text, every line ending in "\n":
//
//   gapeaks-census tally 1
//   first_seed 1000                  the runs are of the seeds first_seed to
//   runs 500                         first_seed + runs - 1; runs may be 0
//   generations 100                  generations 0 to 100 follow
//   population_size 50               the shape of the search (SearchShape), each
//                                    setting in the range its option takes
//   parents 25
//   elites 1
//   mutations 2
//   fitness_unit 2^-91               the unit of best_fitness_sum
//   generation,at_optimum,peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9,best_fitness_sum
//   0,88,90,101,121,101,87,0x...     one row per generation, in order
//   ...
//   crc32 1a2b3c4d                   CRC-32 (zlib's) of every byte before it
//
// A row holds the runs at fitness 1, the runs whose best lies on each peak,
// and the sum of their best fitness as an exact integer count of the unit,
// in hexadecimal: the counts and sums that the census's table and picture
// are made from, which add up across tallies without rounding.
struct TallyHeader
{
    std::uint32_t firstSeed = 0;
    std::uint64_t runs = 0;
    std::int32_t generations = 0;
    SearchShape shape;

    friend bool operator==(const TallyHeader&, const TallyHeader&) = default;
};

inline constexpr int TallyFormatVersion = 1;

struct ShapeSetting;

// The name of the line of a setting of the search (ShapeText.h), as the
// option names it with underscores: "population_size".
std::string TallySettingName(const ShapeSetting& setting);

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

// Reads a tally file from `fd` to its end. Refuses a file that is empty, is
// no tally, is of a format version this program does not know, ends before
// its checksum, or whose checksum or content does not hold.
std::variant<TallyRead, TallyProblem> ReadTally(int fd);

} // namespace gapeaks
