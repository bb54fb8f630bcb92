/*
 * Writes one CSV row per mating, with extra columns that depend on the search's selection and
 * mutation rate. MatingsHeader and AppendMatingRow test the same conditions in the same order, so
 * both must be given the same shape for the fields to line up.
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

// Values separated by spaces, nothing when there are none.
void AppendList(std::string& out, const int* values, int count)
{
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            out += ' ';
        }
        Append(out, values[k]);
    }
}

// Shared by the header and the rows, so that the two wheel columns appear in both or in neither.
bool HasWheel(const SearchShape& shape)
{
    return shape.selection == Selection::Ranking || shape.selection == Selection::Roulette;
}

} // namespace

std::string MatingsHeader(const SearchShape& shape)
{
    std::string header = "generation,row,parent_a,parent_b,cut,flips,first,second";
    if (shape.selection == Selection::Tournament) {
        header += ",entrants_a,entrants_b";
    }
    if (HasWheel(shape)) {
        header += ",wheel_a,wheel_b";
    }
    if (shape.HasRate()) {
        header += ",second_flips";
    }
    header += '\n';
    return header;
}

void AppendMatingRow(std::int32_t generation, const MatingRecord& mating, std::string& out,
                     const SearchShape& shape)
{
    Append(out, generation);
    for (const int value : {mating.row, mating.parentA, mating.parentB}) {
        out += ',';
        Append(out, value);
    }
    out += ',';
    // Only the first cutCount entries are written: none gives an empty field, one gives "3", two
    // give "3 7".
    const int cuts[] = {mating.cut, mating.secondCut};
    AppendList(out, cuts, mating.cutCount);
    out += ',';
    AppendList(out, mating.flips, mating.flipCount);
    out += ',';
    Append(out, mating.first);
    out += ',';
    // A negative second marks a mating that fills one row; its comma is already written, so the
    // field is empty.
    if (mating.second >= 0) {
        Append(out, mating.second);
    }
    if (shape.selection == Selection::Tournament) {
        out += ',';
        AppendList(out, mating.entrantsA, mating.entrantCount);
        out += ',';
        AppendList(out, mating.entrantsB, mating.entrantCount);
    }
    if (HasWheel(shape)) {
        for (const int wheel : {mating.wheelA, mating.wheelB}) {
            out += ',';
            // A negative wheel means no draw was recorded and leaves its field empty.
            if (wheel >= 0) {
                Append(out, wheel);
            }
        }
    }
    if (shape.HasRate()) {
        out += ',';
        AppendList(out, mating.secondFlips, mating.secondFlipCount);
    }
    out += '\n';
}

} // namespace gapeaks
