/*
 * Appends matings as CSV rows, with all flips in one space-separated field so that the number of
 * columns stays fixed.
 */
#include "MatingsCsv.h"

#include "Shortest.h"

namespace gapeaks {

namespace {

void Append(std::string& out, int value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

} // namespace

std::string_view MatingsHeader()
{
    return "generation,row,parent_a,parent_b,cut,flips,first,second\n";
}

void AppendMatingRow(std::int32_t generation, const MatingRecord& mating, std::string& out)
{
    Append(out, generation);
    for (const int value : {mating.row, mating.parentA, mating.parentB, mating.cut}) {
        out += ',';
        Append(out, value);
    }
    out += ',';
    // Only the first flipCount entries are read; with none the field is empty.
    for (int f = 0; f < mating.flipCount; ++f) {
        if (f > 0) {
            out += ' ';
        }
        Append(out, mating.flips[f]);
    }
    out += ',';
    Append(out, mating.first);
    out += ',';
    // A negative `second` means no second child, and the row then ends in a comma.
    if (mating.second >= 0) {
        Append(out, mating.second);
    }
    out += '\n';
}

} // namespace gapeaks
