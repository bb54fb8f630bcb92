#pragma once

#include "Plot.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gapeaks {

struct GenerationRecord;

// Gathers a run generation by generation and draws it: the best and the mean
// fitness above, and below them where the best chromosome stands, its x
// among the five peaks, so that its hops from peak to peak show. The
// generation that first reaches fitness 1 is marked in both; the title says
// when it comes, or that it does not within the run.
class TracePlot
{
public:
    // Past this many generations the generation axis is logarithmic, so
    // that the early search, where nearly everything happens, keeps its
    // width.
    static constexpr std::int32_t MaxLinearGenerations = 300;

    // The title names the variant of the search when it is not the window's.
    TracePlot(std::uint32_t seed, const SearchShape& shape);

    void Add(const GenerationRecord& row);

    // "" when the picture was written, else why not. Hands the curves over.
    std::string Write(int fd, PlotFormat format) &&;

private:
    // The two panels, taking the curves over.
    std::vector<PlotPanel> TakePanels();

    std::uint32_t seed_;
    SearchShape shape_;
    std::vector<double> generations_;
    std::vector<double> best_;
    std::vector<double> mean_;
    std::vector<double> bestX_;
    std::optional<std::int32_t> optimumAt_; // first generation at fitness 1
};

} // namespace gapeaks
