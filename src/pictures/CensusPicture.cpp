#include "CensusPicture.h"

#include "CensusTargets.h"
#include "DiversitySums.h"
#include "FormatPercent.h"
#include "Peaks.h"
#include "PlotColors.h"
#include "ScoreUnits.h"
#include "ShapeText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

namespace gapeaks {

std::string GroupDigits(std::uint64_t number)
{
    const std::string digits = std::to_string(number);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma before each group of three that has digits in front of it.
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[k]);
    }
    return grouped;
}

std::string CensusXTitle(std::int32_t generations)
{
    return generations > CensusPicture::MaxLinearGenerations ? "generation (logarithmic scale)"
                                                             : "generation";
}

PlotPanel::Scale CensusXScale(std::int32_t generations)
{
    return generations > CensusPicture::MaxLinearGenerations ? PlotPanel::Scale::Log
                                                             : PlotPanel::Scale::Linear;
}

namespace {

// What the census covers, for the picture's title: "86,400,000 runs, seeds 0
// to 86,399,999, 100 generations each", the variant of the search when it is
// not the window's, and for a census that was stopped, where.
std::string Description(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
                        std::optional<std::uint32_t> stoppedBefore, const SearchShape& shape)
{
    const std::uint64_t lastSeed = firstSeed + runs - 1;
    std::string text = runs == 1 ? "1 run, seed " + GroupDigits(firstSeed)
                                 : GroupDigits(runs) + " runs, seeds " + GroupDigits(firstSeed) +
                                       " to " + GroupDigits(lastSeed);
    text += ", " + GroupDigits(static_cast<std::uint64_t>(generations)) +
            (generations == 1 ? " generation" : " generations") + (runs == 1 ? "" : " each");
    if (const std::string variant = ShapeNote(shape); !variant.empty()) {
        text += ", " + variant;
    }
    if (stoppedBefore) {
        text = "partial, stopped before seed " + GroupDigits(*stoppedBefore) + ": " + text;
    }
    return text;
}

} // namespace

CensusPicture::CensusPicture(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
                             std::optional<std::uint32_t> stoppedBefore, const SearchShape& shape,
                             std::span<const double> targets, bool diversity)
    : runs_(runs), targets_(targets.size()), diversity_(diversity)
{
    const std::string xTitle = CensusXTitle(generations);
    const auto scale = CensusXScale(generations);

    found_.title = Description(runs, firstSeed, generations, stoppedBefore, shape);
    messages_.push_back(
        {found_.title,
         "census-title",
         {std::to_string(runs), std::to_string(firstSeed), std::to_string(firstSeed + runs - 1),
          std::to_string(generations), ShapeNote(shape),
          stoppedBefore ? std::to_string(*stoppedBefore) : std::string()}});
    found_.xTitle = xTitle;
    found_.yTitle = "% of runs";
    found_.xScale = scale;
    found_.yMax = 100;
    found_.curves = {{"runs at fitness 1 (x = 0.5)", PlotColors::AtOptimum, {}}};

    distance_.title = "How far below 1 the mean best fitness stays";
    distance_.xTitle = xTitle;
    distance_.yTitle = "1 − mean best fitness";
    distance_.xScale = scale;
    distance_.yScale = PlotPanel::Scale::Log;
    distance_.curves = {{"all runs", PlotColors::MeanFitness, {}},
                        {"runs not at fitness 1", PlotColors::RestOfRuns, {}}};

    stuck_.title = "Where the runs not at fitness 1 are stuck: the peak their best stands on";
    stuck_.xTitle = xTitle;
    stuck_.yTitle = "% of runs";
    stuck_.xScale = scale;
    stuck_.yMax = 100;
    stuck_.style = PlotPanel::Style::StackedAreas;
    // The runs at the optimum are the top panel's: the band of its peak
    // holds only the others near it.
    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        stuck_.curves.push_back(
            {PeakName(p == OptimumPeak ? "near " : "peak ", p), PlotColors::Peaks[p], {}});
        messages_.push_back({PeakName(p == OptimumPeak ? "near " : "peak ", p),
                             p == OptimumPeak ? "near" : "peak",
                             {PeakName("", p)}});
    }

    reached_.title = "Runs whose best fitness has reached each target";
    reached_.xTitle = xTitle;
    reached_.yTitle = "% of runs";
    reached_.xScale = scale;
    reached_.yMax = 100;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        reached_.curves.push_back({"fitness ≥ " + TargetText(targets[t]),
                                   PlotColors::Targets[t % PlotColors::Targets.size()],
                                   {}});
        messages_.push_back(
            {reached_.curves.back().name, "census-target", {TargetText(targets[t])}});
    }

    spread_.title = "How alike the rows grow: distinct values and copies of the best, mean per run";
    spread_.xTitle = xTitle;
    spread_.yTitle = "rows";
    spread_.xScale = scale;
    spread_.yMax = shape.populationSize;
    spread_.curves = {
        {"distinct values, all runs", PlotColors::DistinctValues, {}},
        {"distinct values, runs not at fitness 1", PlotColors::DistinctValuesRest, {}},
        {"copies of the best, all runs", PlotColors::BestCopies, {}},
        {"copies of the best, runs not at fitness 1", PlotColors::BestCopiesRest, {}}};
}

namespace {

// The means of the diversity in a row of a census that counts it: the
// distinct values and the copies of the best, over all runs and over those
// not at fitness 1 (0 when there are none).
struct SpreadMeans
{
    double distinct = 0;
    double distinctRest = 0;
    double copies = 0;
    double copiesRest = 0;
};

SpreadMeans MeansOf(const CensusRow& row)
{
    // The diversity's columns follow the peaks: the three sums over all
    // runs, then the same over the runs not at fitness 1.
    const std::size_t first = CensusColumns::FirstPeak + Peaks.size();
    const std::uint64_t rest = row.runs - row.AtOptimum();
    const auto mean = [&](std::size_t sum, std::uint64_t count) {
        return ScoreUnits::ExactMean(row.totals[first + sum], count, 0);
    };
    return {mean(DiversitySums::Distinct, row.runs),
            mean(DiversitySums::BelowOne + DiversitySums::Distinct, rest),
            mean(DiversitySums::BestCopies, row.runs),
            mean(DiversitySums::BelowOne + DiversitySums::BestCopies, rest)};
}

} // namespace

void CensusPicture::Add(const CensusRow& row)
{
    const auto percent = [this](std::uint64_t count) {
        return 100 * static_cast<double>(count) / static_cast<double>(runs_);
    };
    if (found_.x.empty()) {
        first_ = row;
    }
    last_ = row;
    found_.x.push_back(row.generation);
    found_.curves[0].y.push_back(percent(row.AtOptimum()));

    // Every run at fitness 1 has a distance of 0, so all of the distance
    // belongs to the others; a census where every run is at fitness 1 has
    // none to show, and its curves run along the bottom edge.
    const double distance = std::max(0.0, 1 - row.MeanBestFitness());
    const std::uint64_t rest = row.runs - row.AtOptimum();
    distance_.x.push_back(row.generation);
    distance_.curves[0].y.push_back(distance);
    distance_.curves[1].y.push_back(
        rest == 0 ? 0 : distance * static_cast<double>(row.runs) / static_cast<double>(rest));

    // The runs at x = 0.5 itself are those of the top panel; the band of the
    // peak at 0.5 holds the others near it.
    stuck_.x.push_back(row.generation);
    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        const std::uint64_t count =
            p == OptimumPeak ? row.OnPeak(p) - row.AtOptimum() : row.OnPeak(p);
        stuck_.curves[p].y.push_back(percent(count));
    }

    if (diversity_) {
        const SpreadMeans means = MeansOf(row);
        spread_.x.push_back(row.generation);
        spread_.curves[0].y.push_back(means.distinct);
        spread_.curves[1].y.push_back(means.distinctRest);
        spread_.curves[2].y.push_back(means.copies);
        spread_.curves[3].y.push_back(means.copiesRest);
    }

    // The targets' counts are the rows' last totals.
    if (targets_ > 0) {
        reached_.x.push_back(row.generation);
        const std::size_t first = row.totals.size() - targets_;
        for (std::size_t t = 0; t < targets_; ++t) {
            reached_.curves[t].y.push_back(
                percent(static_cast<std::uint64_t>(row.totals[first + t])));
        }
    }
}

Picture CensusPicture::Build() const
{
    PlotPanel distance = distance_;
    // The logarithmic range spans the powers of ten around the curves.
    double low = 1;
    double high = 0;
    for (const PlotCurve& curve : distance.curves) {
        for (const double y : curve.y) {
            if (y > 0) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
    }
    if (high > 0) {
        // Nudged outwards a little, so that the powers of ten at the ends
        // computed back from their logarithms still fall inside and keep
        // their labels.
        distance.yMin = std::pow(10.0, std::floor(std::log10(low))) * (1 - 1e-9);
        distance.yMax = std::pow(10.0, std::ceil(std::log10(high))) * (1 + 1e-9);
    } else {
        distance.yMin = 1e-12;
        distance.yMax = 1;
    }

    // In words: the share at fitness 1 at the start and at the end, where
    // the others end, and how far below 1 they stay.
    const auto share = [this](std::uint64_t count) { return FormatPercent(count, runs_); };
    std::string text = found_.title + ". At fitness 1: " + share(first_.AtOptimum()) +
                       " of the runs at generation " + std::to_string(first_.generation) + ", " +
                       share(last_.AtOptimum()) + " by generation " +
                       std::to_string(last_.generation) + ".";
    if (last_.AtOptimum() < last_.runs) {
        text += " The others end";
        for (std::size_t p = 0; p < Peaks.size(); ++p) {
            const bool optimum = p == OptimumPeak;
            const std::uint64_t count =
                optimum ? last_.OnPeak(p) - last_.AtOptimum() : last_.OnPeak(p);
            text += std::string(p == 0                  ? " "
                                : p + 1 == Peaks.size() ? " and "
                                                        : ", ") +
                    (optimum ? PeakName("near ", p) + " but not at it"
                             : PeakName("on the peak near ", p)) +
                    " (" + share(count) + ")";
        }
        char distanceText[32];
        std::snprintf(distanceText, sizeof distanceText, "%.2g",
                      distance.curves[1].y.empty() ? 0.0 : distance.curves[1].y.back());
        text += "; their mean best fitness stays " + std::string(distanceText) + " below 1.";
    }

    std::string spreadText;
    if (diversity_) {
        // Where the rows start and where they end, also for the runs stuck.
        const SpreadMeans start = MeansOf(first_);
        const SpreadMeans end = MeansOf(last_);
        char numbers[256];
        std::snprintf(numbers, sizeof numbers,
                      " A run's rows hold %.3g distinct values on average at generation %d, %.3g "
                      "at generation %d; %.3g of them are copies of the best, then %.3g.",
                      start.distinct, first_.generation, end.distinct, last_.generation,
                      start.copies, end.copies);
        spreadText = numbers;
        if (last_.AtOptimum() < last_.runs) {
            std::snprintf(numbers, sizeof numbers,
                          " The runs not at fitness 1 end with %.3g distinct values and %.3g "
                          "copies of the best.",
                          end.distinctRest, end.copiesRest);
            spreadText += numbers;
        }
        text += spreadText;
    }

    Picture picture;
    picture.title = found_.title;
    picture.text = std::move(text);
    picture.messages = messages_;
    // The words again as messages: the share at fitness 1 at each end, and
    // where the others end, peak by peak, with their mean distance below 1.
    std::vector<std::string> args = {share(first_.AtOptimum()), std::to_string(first_.generation),
                                     share(last_.AtOptimum()), std::to_string(last_.generation)};
    if (last_.AtOptimum() < last_.runs) {
        for (std::size_t p = 0; p < Peaks.size(); ++p) {
            args.push_back(PeakName("", p));
            args.push_back(
                share(p == OptimumPeak ? last_.OnPeak(p) - last_.AtOptimum() : last_.OnPeak(p)));
        }
        char distanceText[32];
        std::snprintf(distanceText, sizeof distanceText, "%.2g",
                      distance.curves[1].y.empty() ? 0.0 : distance.curves[1].y.back());
        args.emplace_back(distanceText);
    }
    if (diversity_) {
        // The diversity's sentences, after the peaks: the means at each end
        // for all runs, then for the runs not at fitness 1 when there are any.
        const SpreadMeans start = MeansOf(first_);
        const SpreadMeans end = MeansOf(last_);
        const auto mean = [](double value) {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.3g", value);
            return std::string(digits);
        };
        std::vector<std::string> means = {mean(start.distinct), std::to_string(first_.generation),
                                          mean(end.distinct),   std::to_string(last_.generation),
                                          mean(start.copies),   mean(end.copies)};
        if (last_.AtOptimum() < last_.runs) {
            means.push_back(mean(end.distinctRest));
            means.push_back(mean(end.copiesRest));
        }
        picture.messages.push_back({spreadText, "census-spread", std::move(means)});
        args.push_back(spreadText);
    }
    picture.messages.push_back({picture.text, "census-text", std::move(args)});
    picture.panels = {found_, std::move(distance), stuck_};
    if (diversity_) {
        picture.panels.push_back(spread_);
    }
    if (targets_ > 0) {
        picture.panels.push_back(reached_);
    }
    return picture;
}

} // namespace gapeaks
