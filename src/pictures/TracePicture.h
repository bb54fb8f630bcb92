#pragma once

#include "Diversity.h"
#include "Picture.h"
#include "SearchRun.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gapeaks {

// The picture of one run, gathered generation by generation: above, how far
// below 1 the best and the mean fitness stay, on a logarithmic scale, so
// that a run stuck just below the optimum does not look like one on it; the
// generations where the best is at fitness 1, which that scale cannot show,
// as a band along its bottom; below, where the best chromosome stands, its
// x among the five peaks, held from generation to generation so that its
// hops from peak to peak show. The generation that first reaches fitness 1
// is marked in both; the title says when it comes, or that it does not
// within the run and on which peak the run is stuck. When every row comes
// with the population's diversity, two panels more show it: the distinct
// values and the copies of the best as counts of rows, 0 to N, and the mean
// distance of two rows on its own axis, 0 to 8, so that the collapse of a
// stuck run onto copies of one chromosome shows.
class TracePicture
{
public:
    // Past this many generations the generation axis is logarithmic, so
    // that the early search, where nearly everything happens, keeps its
    // width.
    static constexpr std::int32_t MaxLinearGenerations = 300;

    // The title names the variant of the search when it is not the window's.
    TracePicture(std::uint32_t seed, const SearchShape& shape);

    // The diversity is given for every row or for none.
    void Add(const GenerationRecord& row, std::optional<Diversity> diversity = std::nullopt);

    // How the run ends, in the words of the title after "The run from seed
    // S": "reaches fitness 1 at generation 8", or "does not reach fitness 1
    // within 100 generations; stuck at the peak near 0.1, fitness
    // 0.9981942722836109". Needs a row.
    std::string Outcome() const;

    // The picture of the rows so far (at least one).
    Picture Build() const;

private:
    std::string RunName() const;
    std::string Hops() const;
    std::string Spread() const;
    std::string RowsTitle() const;
    std::vector<PlotPanel> DiversityPanels(const PlotPanel& like) const;
    std::vector<PictureMessage> Messages(const PlotPanel& distance, const std::string& text) const;

    std::uint32_t seed_;
    SearchShape shape_;
    std::vector<double> generations_;
    std::vector<double> best_;
    std::vector<double> mean_;
    std::vector<double> bestX_;
    std::vector<double> distinct_; // the diversity, when the rows come with it
    std::vector<double> meanDistance_;
    std::vector<double> bestCopies_;
    Diversity lastDiversity_;
    std::int32_t distinctSince_ = 0; // the generation from which distinct_ holds its last value
    std::optional<std::int32_t> optimumAt_; // first generation at fitness 1
    GenerationRecord last_;
    // The generations at which the best moved to another peak, and the peak.
    std::vector<std::pair<std::int32_t, int>> hops_;
};

// The peak whose fifth of [0, 1) holds the value's x, as the pictures name
// it: "near 0.1" to "near 0.9".
std::string NearPeak(Chromosome value);

} // namespace gapeaks
