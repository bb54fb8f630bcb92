#pragma once

#include "CompareTally.h"
#include "Picture.h"
#include "SearchShape.h"

#include <cstdint>
#include <string>

namespace gapeaks {

// The picture of a paired comparison of two settings over the same seeds:
// above, the share of runs at fitness 1 under each, generation by
// generation; below, the runs that changed sides, at fitness 1 under one
// setting and not under the other. It holds the curves and nothing more.
class ComparePicture
{
public:
    // `first` and `second` name the two settings in the legend; the runs
    // (at least one) ran from the seeds firstSeed onwards, each for
    // `generations`.
    ComparePicture(std::string first, std::string second, std::uint64_t runs,
                   std::uint32_t firstSeed, std::int32_t generations);

    void Add(const CompareRow& row);

    // The picture of the rows so far (at least one).
    Picture Build() const;

private:
    std::string first_;
    std::string second_;
    std::uint64_t runs_;
    PlotPanel found_;
    PlotPanel changed_;
    CompareRow last_;
    // The title, the settings' names and the words as messages, for a
    // page's language.
    std::vector<PictureMessage> messages_;
};

// A setting of the search as a comparison names it: its differences from the
// window's search, "mutations 4", or "the window's search".
std::string SettingsName(const SearchShape& shape);

} // namespace gapeaks
