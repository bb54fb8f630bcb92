// The pictures of the trace and census pages: the same descriptions that
// the tools draw (src/pictures), handed to the page as JSON, with the points
// of each thing drawn thinned to the page's pixel columns and the ticks of
// each axis for the length the page gives it. Each gp_..._picture call
// makes the picture that gp_picture_ticks and gp_picture_points then read.

#include "CensusPicture.h"
#include "ComparePicture.h"
#include "EngineExport.h"
#include "EngineState.h"
#include "PagePicture.h"

#include <optional>
#include <utility>

using namespace gapeaks;
using namespace gapeaks::engine;

namespace {

std::optional<PagePicture> picture;

const char* Show(Picture description, std::uint32_t columns)
{
    picture.emplace(std::move(description), columns);
    return Hand(picture->Json());
}

} // namespace

// The last trace's picture (gp_trace), `columns` pixel columns wide.
GAPEAKS_EXPORT const char* gp_trace_picture(std::uint32_t columns)
{
    return Show(Trace()->Build(), columns);
}

// The census so far, its runs from firstSeed on, run with the shape given;
// `stopped` when it stopped before its last seed, the one after those it
// ran. It needs a run.
GAPEAKS_EXPORT const char* gp_census_picture(std::uint32_t firstSeed, std::int32_t stopped,
                                             const std::int32_t* shape, std::uint32_t columns)
{
    const CensusTally& tally = *Tally();
    const std::uint64_t runs = tally.Runs();
    CensusPicture census(runs, firstSeed, tally.Generations(),
                         stopped != 0 ? std::optional(static_cast<std::uint32_t>(firstSeed + runs))
                                      : std::nullopt,
                         ShapeAt(shape), tally.Columns().Targets(), tally.Columns().HasDiversity());
    tally.ForEachRow([&census](const CensusRow& row) { census.Add(row); });
    return Show(census.Build(), columns);
}

// The paired comparison so far, its seeds from firstSeed on, under the
// first shape and the second. It needs a seed.
GAPEAKS_EXPORT const char* gp_compare_picture(std::uint32_t firstSeed, const std::int32_t* shape,
                                              const std::int32_t* compareShape,
                                              std::uint32_t columns)
{
    const CompareTally& tally = *Comparison();
    ComparePicture compare(SettingsName(ShapeAt(shape)), SettingsName(ShapeAt(compareShape)),
                           tally.Runs(), firstSeed, tally.Generations());
    tally.ForEachRow([&compare](const CompareRow& row) { compare.Add(row); });
    return Show(compare.Build(), columns);
}

// The ticks of axis 0 (x) or 1 (y) of a panel of the last picture, on a
// plot area `length` pixels long, labels in Liberation Sans at
// `labelPixels`, as JSON.
GAPEAKS_EXPORT const char* gp_picture_ticks(std::uint32_t panel, std::int32_t axis, double length,
                                            double labelPixels)
{
    return Hand(picture->TicksJson(panel, axis == 0 ? PagePicture::Axis::X : PagePicture::Axis::Y,
                                   length, labelPixels));
}

// The points of a piece of a panel of the last picture, x and y in turn: its
// line or upper edge, or (lower) an area's lower edge.
GAPEAKS_EXPORT const double* gp_picture_points(std::uint32_t panel, std::uint32_t piece,
                                               std::int32_t lower)
{
    return Hand(picture->Points(panel, piece, lower != 0));
}
