#include "TracePicture.h"

#include "Peaks.h"
#include "PlotColors.h"
#include "ShapeText.h"
#include "Shortest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace gapeaks {

namespace {

// Marks a gap in a curve, which the drawing recognises by NaN.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// Hops told one by one in the text alternative; past them, how many more.
constexpr std::size_t HopsTold = 8;

std::string Shortest(double value)
{
    std::array<char, MaxNumberText> digits{};
    return {digits.data(), WriteShortest(digits.data(), value)};
}

// The powers of ten around the positive values of the curves, nudged
// outwards a little, so that the powers at the ends computed back from their
// logarithms still fall inside and keep their labels.
std::pair<double, double> LogRange(const std::vector<PlotCurve>& curves)
{
    double low = std::numeric_limits<double>::infinity();
    double high = 0;
    for (const PlotCurve& curve : curves) {
        for (const double y : curve.y) {
            // False for NaN as well, so gaps do not disturb the range.
            if (y > 0) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
    }
    // Without a positive value low is still infinite and high 0, which have no usable logarithms,
    // so a fixed range stands in.
    if (!(high > 0)) {
        return {1e-6, 1};
    }
    // Values from 0.003 to 0.2 give about 0.001 to 1. The nudge also keeps the range from being
    // empty when low and high are the same power of ten.
    return {std::pow(10.0, std::floor(std::log10(low))) * (1 - 1e-9),
            std::pow(10.0, std::ceil(std::log10(high))) * (1 + 1e-9)};
}

} // namespace

std::string NearPeak(Chromosome value)
{
    return PeakName("near ", static_cast<std::size_t>(PeakOf(value)));
}

TracePicture::TracePicture(std::uint32_t seed, const SearchShape& shape)
    : seed_(seed), shape_(shape)
{
}

void TracePicture::Add(const GenerationRecord& row, std::optional<Diversity> diversity)
{
    if (diversity) {
        if (distinct_.empty() || diversity->distinct != lastDiversity_.distinct) {
            distinctSince_ = row.generation;
        }
        distinct_.push_back(diversity->distinct);
        meanDistance_.push_back(MeanDistance(*diversity, shape_.populationSize));
        bestCopies_.push_back(diversity->bestCopies);
        lastDiversity_ = *diversity;
    }
    generations_.push_back(row.generation);
    best_.push_back(row.bestFitness);
    mean_.push_back(row.meanFitness);
    bestX_.push_back(row.bestX);
    if (!optimumAt_ && row.bestFitness == 1.0) {
        optimumAt_ = row.generation;
    }
    if (hops_.empty() || PeakOf(row.best) != hops_.back().second) {
        hops_.emplace_back(row.generation, PeakOf(row.best));
    }
    last_ = row;
}

std::string TracePicture::RunName() const
{
    const std::string variant = ShapeNote(shape_);
    return "The run from seed " + std::to_string(seed_) +
           (variant.empty() ? "" : " (" + variant + ")");
}

// Completes the sentence RunName begins. Build cuts the result at its first "; " into title and
// subtitle, so that separator must stay, and must not occur earlier in the text.
std::string TracePicture::Outcome() const
{
    const std::string where =
        "the peak " + NearPeak(last_.best) + ", fitness " + Shortest(last_.bestFitness);
    if (optimumAt_) {
        const std::string reached =
            "reaches fitness 1 at generation " + std::to_string(*optimumAt_);
        // Without an elite the best may leave the optimum again.
        return last_.bestFitness == 1.0 ? reached : reached + "; its best ends at " + where;
    }
    const std::int32_t last = last_.generation;
    return "does not reach fitness 1 within " + std::to_string(last) +
           (last == 1 ? " generation" : " generations") + "; stuck at " + where;
}

// Where the best stands, peak by peak: "Its best stands near 0.9 at
// generation 0, near 0.1 from generation 1, ... and near 0.5 from 8."
std::string TracePicture::Hops() const
{
    const auto near = [](int peak) { return PeakName("near ", static_cast<std::size_t>(peak)); };
    if (hops_.size() == 1) {
        return "Its best stands " + near(hops_.front().second) + " throughout.";
    }
    std::string text = "Its best stands " + near(hops_.front().second) + " at generation " +
                       std::to_string(hops_.front().first);
    const std::size_t told = std::min(hops_.size(), HopsTold);
    for (std::size_t i = 1; i < told; ++i) {
        text += i + 1 == told && told == hops_.size() ? " and " : ", ";
        text += near(hops_[i].second) + " from " + (i == 1 ? "generation " : "") +
                std::to_string(hops_[i].first);
    }
    if (told < hops_.size()) {
        const std::size_t more = hops_.size() - told;
        text += ", and moves to another peak " + std::to_string(more) +
                (more == 1 ? " more time" : " more times") + ", the last from generation " +
                std::to_string(hops_.back().first) + " " + near(hops_.back().second);
    }
    return text + ".";
}

// What the diversity panels show, as of the last row: "The population
// holds 3 values from generation 14; 47 of its 50 rows are copies of the
// best; two rows differ in 0.3 genes on average."
std::string TracePicture::Spread() const
{
    const std::int32_t values = lastDiversity_.distinct;
    const std::int32_t copies = lastDiversity_.bestCopies;
    const std::string held =
        distinctSince_ == 0 ? " throughout" : " from generation " + std::to_string(distinctSince_);
    return "The population holds " + std::to_string(values) + (values == 1 ? " value" : " values") +
           held + "; " + std::to_string(copies) + " of its " +
           std::to_string(shape_.populationSize) + " rows " +
           (copies == 1 ? "is a copy" : "are copies") + " of the best; two rows differ in " +
           Shortest(meanDistance_.back()) + " genes on average.";
}

// The counts' axis: "rows of 50".
std::string TracePicture::RowsTitle() const
{
    return "rows of " + std::to_string(shape_.populationSize);
}

// The distinct values and the copies of the best as counts of rows, and the
// mean distance on an axis of its own, on the generations of `like`.
std::vector<PlotPanel> TracePicture::DiversityPanels(const PlotPanel& like) const
{
    PlotPanel counts;
    counts.title = "How many values its population holds, and how many rows copy its best";
    counts.xTitle = like.xTitle;
    counts.yTitle = RowsTitle();
    counts.xScale = like.xScale;
    counts.x = generations_;
    counts.yMin = 0;
    counts.yMax = shape_.populationSize;
    counts.curves = {
        {"distinct values", PlotColors::DistinctValues, distinct_, PlotCurve::Shape::Steps},
        {"copies of the best", PlotColors::BestCopies, bestCopies_, PlotCurve::Shape::Steps}};
    counts.xMarkers = like.xMarkers;

    PlotPanel distance;
    distance.title = "How far apart two of its rows are: the mean Hamming distance";
    distance.xTitle = like.xTitle;
    distance.yTitle = "genes that differ";
    distance.xScale = like.xScale;
    distance.x = generations_;
    distance.yMin = 0;
    distance.yMax = GeneCount;
    distance.curves = {{"mean distance of two rows", PlotColors::MeanDistance, meanDistance_,
                        PlotCurve::Shape::Steps}};
    distance.xMarkers = like.xMarkers;
    return {std::move(counts), std::move(distance)};
}

// The words of the picture as identifiers and arguments: the run's title
// and its second line, the marker of the optimum, the peaks, and the text
// alternative, whose account of the best's moves is an identifier only
// when the best stayed on one peak.
std::vector<PictureMessage> TracePicture::Messages(const PlotPanel& distance,
                                                   const std::string& text) const
{
    const std::string seed = std::to_string(seed_);
    const std::string variant = ShapeNote(shape_);
    std::vector<PictureMessage> messages;
    if (optimumAt_) {
        messages.push_back(
            {distance.title, "trace-reaches", {seed, variant, std::to_string(*optimumAt_)}});
        messages.push_back({"fitness 1 at generation " + std::to_string(*optimumAt_),
                            "trace-reached-marker",
                            {std::to_string(*optimumAt_)}});
    } else {
        messages.push_back({distance.title,
                            "trace-not-reached",
                            {seed, variant, std::to_string(last_.generation)}});
    }
    if (!distance.subtitle.empty()) {
        messages.push_back({distance.subtitle,
                            optimumAt_ ? "trace-ends-at" : "trace-stuck-at",
                            {PeakName("", static_cast<std::size_t>(PeakOf(last_.best))),
                             Shortest(last_.bestFitness)}});
    }
    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        messages.push_back({PeakName("peak ", p) + (p == OptimumPeak ? " (fitness 1)" : ""),
                            p == OptimumPeak ? "peak-optimum" : "peak",
                            {PeakName("", p)}});
    }
    const std::string hops = Hops();
    std::vector<std::string> textArgs = {hops};
    if (!distinct_.empty()) {
        // The diversity's sentence, after the best's moves, and the counts'
        // axis: the distinct values, the generation they hold from (0 for
        // throughout), the copies of the best, the rows, the mean distance.
        const std::string spread = Spread();
        textArgs.push_back(spread);
        const std::string rows = std::to_string(shape_.populationSize);
        messages.push_back(
            {spread,
             "trace-spread",
             {std::to_string(lastDiversity_.distinct), std::to_string(distinctSince_),
              std::to_string(lastDiversity_.bestCopies), rows, Shortest(meanDistance_.back())}});
        messages.push_back({RowsTitle(), "rows-of", {rows}});
    }
    messages.push_back({text, "trace-text", std::move(textArgs)});
    const auto peak = [](int p) { return PeakName("", static_cast<std::size_t>(p)); };
    if (hops_.size() == 1) {
        messages.push_back({hops, "trace-hops-throughout", {peak(hops_.front().second)}});
        return messages;
    }
    // The peaks told, each with the generation it starts from, then how many
    // more moves there were, and the last one's generation and peak.
    std::vector<std::string> args;
    const std::size_t told = std::min(hops_.size(), HopsTold);
    for (std::size_t i = 0; i < told; ++i) {
        args.push_back(peak(hops_[i].second));
        args.push_back(std::to_string(hops_[i].first));
    }
    if (told < hops_.size()) {
        args.push_back(std::to_string(hops_.size() - told));
        args.push_back(std::to_string(hops_.back().first));
        args.push_back(peak(hops_.back().second));
    }
    messages.push_back({hops, told < hops_.size() ? "trace-hops-more" : "trace-hops", args});
    return messages;
}

Picture TracePicture::Build() const
{
    const std::int32_t last = last_.generation;
    const bool logarithmic = last > MaxLinearGenerations;
    const std::string xTitle = logarithmic ? "generation (logarithmic scale)" : "generation";
    const auto xScale = logarithmic ? PlotPanel::Scale::Log : PlotPanel::Scale::Linear;

    std::vector<PlotMarker> reached;
    if (optimumAt_) {
        reached.push_back({static_cast<double>(*optimumAt_),
                           "fitness 1 at generation " + std::to_string(*optimumAt_),
                           PlotColors::AtOptimum});
    }

    // How far below 1: a logarithmic scale has no place for 0, so a best at
    // fitness 1 leaves a gap in its line and is shown by the band below it.
    PlotPanel distance;
    const std::string outcome = Outcome();
    const std::size_t split = outcome.find("; ");
    distance.title = RunName() + " " + outcome.substr(0, split);
    distance.subtitle = split == std::string::npos ? "" : outcome.substr(split + 2);
    distance.xTitle = xTitle;
    distance.yTitle = "1 − fitness";
    distance.xScale = xScale;
    distance.yScale = PlotPanel::Scale::Log;
    distance.x = generations_;
    PlotCurve best{"1 − best fitness", PlotColors::BestFitness, {}, PlotCurve::Shape::Steps};
    PlotCurve mean{"1 − mean fitness", PlotColors::MeanFitness, {}, PlotCurve::Shape::Line};
    PlotCurve atOne{
        "best at fitness 1 (1 − fitness = 0)", PlotColors::AtOptimum, {}, PlotCurve::Shape::Floor};
    for (std::size_t k = 0; k < generations_.size(); ++k) {
        best.y.push_back(best_[k] == 1.0 ? NoValue : 1 - best_[k]);
        mean.y.push_back(mean_[k] == 1.0 ? NoValue : 1 - mean_[k]);
        atOne.y.push_back(best_[k] == 1.0 ? 1.0 : NoValue);
    }
    distance.curves = {std::move(best), std::move(mean), std::move(atOne)};
    std::tie(distance.yMin, distance.yMax) = LogRange(distance.curves);
    distance.xMarkers = reached;

    PlotPanel place;
    place.title = "Where its best chromosome stands: x, among the five peaks";
    place.xTitle = xTitle;
    place.yTitle = "x of the best";
    place.xScale = xScale;
    place.x = generations_;
    place.curves = {{"x of the best", PlotColors::BestX, bestX_, PlotCurve::Shape::Steps}};
    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        place.yMarkers.push_back({Peaks[p].centre,
                                  PeakName("peak ", p) + (p == OptimumPeak ? " (fitness 1)" : ""),
                                  PlotColors::Peaks[p]});
    }
    // Named once, in the panel above.
    for (PlotMarker marker : reached) {
        marker.name.clear();
        place.xMarkers.push_back(marker);
    }

    Picture picture;
    picture.title = RunName() + " " + outcome;
    picture.text = picture.title + ". " + Hops();
    if (!distinct_.empty()) {
        picture.text += " " + Spread();
    }
    picture.messages = Messages(distance, picture.text);
    picture.panels = {std::move(distance), std::move(place)};
    if (!distinct_.empty()) {
        std::vector<PlotPanel> spread = DiversityPanels(picture.panels.back());
        picture.panels.insert(picture.panels.end(), spread.begin(), spread.end());
    }
    return picture;
}

} // namespace gapeaks
