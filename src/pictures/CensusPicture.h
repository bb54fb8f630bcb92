#pragma once

#include "CensusTally.h"
#include "Picture.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gapeaks {

// The picture of a census, generation by generation, in three panels that
// share nothing: how many runs stand at fitness 1 (and so how soon they get
// there); how far the mean best fitness lies below 1, over all runs and over
// the runs not at fitness 1, on a logarithmic scale; and on which peaks the
// runs not at fitness 1 are stuck. A census of fixed targets adds a fourth:
// the share of runs that have reached each target, the ECDFs of the field.
// A census of the diversity adds one more: the mean distinct values among a
// run's rows and the mean copies of its best, over all runs and over the
// runs not at fitness 1, which shows the collapse that the peaks only imply.
// It holds the curves and nothing more.
class CensusPicture
{
public:
    // Past this many generations the generation axis is logarithmic: the
    // census rises in its first ten generations and is flat after.
    static constexpr std::int32_t MaxLinearGenerations = 36;

    // `runs` (at least one) ran from the seeds firstSeed onwards, each
    // for `generations` of the search of `shape`; `stoppedBefore` is the
    // seed before which an interrupted census stopped. `targets` are those
    // of the rows' last columns (CensusColumns::Targets); with `diversity`,
    // the rows hold the diversity's columns after the peaks.
    CensusPicture(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
                  std::optional<std::uint32_t> stoppedBefore = std::nullopt,
                  const SearchShape& shape = {}, std::span<const double> targets = {},
                  bool diversity = false);

    void Add(const CensusRow& row);

    // The picture of the rows so far (at least one).
    Picture Build() const;

private:
    std::uint64_t runs_;
    PlotPanel found_;
    PlotPanel distance_;
    PlotPanel stuck_;
    std::size_t targets_ = 0;
    PlotPanel reached_;
    bool diversity_ = false;
    PlotPanel spread_;
    CensusRow first_;
    CensusRow last_;
    // The title and the peaks' names as messages, for a page's language.
    std::vector<PictureMessage> messages_;
};

// A number with its digits grouped by threes: 86,400,000.
std::string GroupDigits(std::uint64_t number);

// The x axis of a census's panels: its title and its scale.
std::string CensusXTitle(std::int32_t generations);
PlotPanel::Scale CensusXScale(std::int32_t generations);

} // namespace gapeaks
