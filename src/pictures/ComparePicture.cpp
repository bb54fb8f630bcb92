/*
 * Turns the rows of a paired comparison into a two-panel picture, its text and the matching
 * messages. The constructor sets up titles and empty curves, Add appends a point per row to both
 * panels and keeps the latest row, and Build scales the lower panel and words the text from that
 * row. Rows therefore have to be added in generation order.
 */
#include "ComparePicture.h"

#include "CensusPicture.h"
#include "FormatPercent.h"
#include "PlotColors.h"
#include "ShapeText.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gapeaks {

std::string SettingsName(const SearchShape& shape)
{
    const std::string note = ShapeNote(shape);
    return note.empty() ? "the window's search" : note;
}

ComparePicture::ComparePicture(std::string first, std::string second, std::uint64_t runs,
                               std::uint32_t firstSeed, std::int32_t generations)
    : first_(std::move(first)), second_(std::move(second)), runs_(runs)
{
    // The generation axis is the census picture's.
    const std::string xTitle = CensusXTitle(generations);
    const auto scale = CensusXScale(generations);
    // Computed in 64 bits, so a range that runs past the largest 32-bit seed does not wrap; 10
    // runs from seed 5 end at 14.
    const std::uint64_t lastSeed = firstSeed + runs - 1;

    found_.title =
        "Runs at fitness 1, seed by seed under two settings: " + GroupDigits(runs) +
        (runs == 1 ? " seed, " + GroupDigits(firstSeed)
                   : " seeds, " + GroupDigits(firstSeed) + " to " + GroupDigits(lastSeed));
    messages_ = {{found_.title,
                  "compare-title",
                  {std::to_string(runs), std::to_string(firstSeed), std::to_string(lastSeed)}},
                 {"first: " + first_, "compare-first", {first_}},
                 {"second: " + second_, "compare-second", {second_}}};
    found_.xTitle = xTitle;
    found_.yTitle = "% of runs";
    found_.xScale = scale;
    found_.yMax = 100;
    // Add fills the curves by index: the first setting stays at 0 and the second at 1, here and in
    // changed_.
    found_.curves = {{"first: " + first_, PlotColors::FirstSetting, {}},
                     {"second: " + second_, PlotColors::SecondSetting, {}}};

    changed_.title = "The runs that changed sides: at fitness 1 under one setting only";
    changed_.xTitle = xTitle;
    changed_.yTitle = "% of runs";
    changed_.xScale = scale;
    changed_.curves = {{"under the first only", PlotColors::FirstSetting, {}},
                       {"under the second only", PlotColors::SecondSetting, {}}};
}

void ComparePicture::Add(const CompareRow& row)
{
    const auto percent = [this](std::uint64_t count) {
        return 100 * static_cast<double>(count) / static_cast<double>(runs_);
    };
    found_.x.push_back(row.generation);
    // With 100 runs, 70 of them in both, 5 in firstOnly and 8 in secondOnly, the upper curves get
    // 75 and 78 and the lower ones 5 and 8.
    found_.curves[0].y.push_back(percent(row.both + row.firstOnly));
    found_.curves[1].y.push_back(percent(row.both + row.secondOnly));
    changed_.x.push_back(row.generation);
    changed_.curves[0].y.push_back(percent(row.firstOnly));
    changed_.curves[1].y.push_back(percent(row.secondOnly));
    last_ = row;
}

Picture ComparePicture::Build() const
{
    // A copy, so that Build stays const and more rows can be added afterwards.
    PlotPanel changed = changed_;
    // The changes are a few per cent at most, which a fixed 0 to 100 would
    // flatten: the axis ends at the next of 1, 2 or 5 times a power of ten.
    double high = 0;
    for (const PlotCurve& curve : changed.curves) {
        for (const double y : curve.y) {
            high = std::max(high, y);
        }
    }
    // A highest share of 3.4 passes 0.01, 0.02, 0.05 and so on up to 2 and stops at 5; 70 stops at
    // 100. With no changes at all the top stays 0.01, which keeps the axis from having no height.
    double top = 0.01;
    for (double power = 0.01; top < high && top < 100; power *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            top = step * power;
            if (top >= high) {
                break;
            }
        }
    }
    // Repeated multiplication can leave power slightly off 100, so the cap keeps the axis within
    // 100%.
    changed.yMax = std::min(top, 100.0);

    Picture picture;
    picture.title = found_.title;
    picture.text =
        found_.title + ". At fitness 1 by generation " + std::to_string(last_.generation) + ": " +
        FormatPercent(last_.both + last_.firstOnly, runs_) + " under the first (" + first_ + "), " +
        FormatPercent(last_.both + last_.secondOnly, runs_) + " under the second (" + second_ +
        "); " + GroupDigits(last_.firstOnly) + " under the first only, " +
        GroupDigits(last_.secondOnly) + " under the second only.";
    picture.messages = messages_;
    // The arguments carry the counts as plain digits, without the text's commas.
    picture.messages.push_back(
        {picture.text,
         "compare-text",
         {std::to_string(last_.generation), FormatPercent(last_.both + last_.firstOnly, runs_),
          first_, FormatPercent(last_.both + last_.secondOnly, runs_), second_,
          std::to_string(last_.firstOnly), std::to_string(last_.secondOnly)}});
    picture.panels = {found_, std::move(changed)};
    return picture;
}

} // namespace gapeaks
