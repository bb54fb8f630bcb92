// The pictures as data, before anything draws them: how a panel's curves are
// shaped and thinned, what a run's picture says of it, and the ticks of the
// axes.
#include "AxisTicks.h"
#include "PanelDrawing.h"
#include "SweepPicture.h"
#include "TraceOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

// Checks the pictures as plain data, with nothing drawn. Panels built by hand go through DrawPanel
// for a given number of pixel columns, and the resulting pieces, whose points are flat lists of x
// and y in turn, are compared as pairs. The trace tests play whole runs from fixed seeds through
// TraceOf and check the titles, the text and the curves of the finished picture. The tick tests
// ask XTicks and YTicks for the marks of a panel's axes and check where labels stand and what they
// say. Gap, a NaN, stands for a missing value in a curve.
constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

// Sets only the title, the x and the curves. Scales, range and markers keep their defaults until a
// test changes them on the returned panel.
PlotPanel LinesOver(std::vector<double> x, std::vector<PlotCurve> curves)
{
    PlotPanel panel;
    panel.title = "panel";
    panel.x = std::move(x);
    panel.curves = std::move(curves);
    return panel;
}

// The last generation is included: Generations(6) gives the seven values 0 to 6, so a curve over
// it needs seven y.
std::vector<double> Generations(int last)
{
    std::vector<double> x;
    for (int g = 0; g <= last; ++g) {
        x.push_back(g);
    }
    return x;
}

// The points of a piece as (x, y) pairs, for readable failures.
std::vector<std::pair<double, double>> Pairs(const std::vector<double>& points)
{
    std::vector<std::pair<double, double>> pairs;
    // Comparing i + 1 with the size also works for an empty list, where size() - 1 would wrap
    // around.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        pairs.emplace_back(points[i], points[i + 1]);
    }
    return pairs;
}

using PointList = std::vector<std::pair<double, double>>;

TEST(PanelDrawing, StepsHoldEachValueUntilTheNextX)
{
    // The value 0.1 stands at x 1 and again at x 2, so the point at 2 adds nothing and is expected
    // to be missing from the result.
    const PlotPanel panel =
        LinesOver({0, 1, 2, 5}, {{"x", 0x222222, {0.9, 0.1, 0.1, 0.5}, PlotCurve::Shape::Steps}});
    const auto pieces = DrawPanel(panel, 1000);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].kind, DrawnPiece::Kind::Line);
    EXPECT_EQ(pieces[0].legend, "x");
    // The run of equal values keeps only its ends, and the line stays level
    // through them.
    EXPECT_EQ(Pairs(pieces[0].upper),
              (PointList{{0, 0.9}, {1, 0.9}, {1, 0.1}, {5, 0.1}, {5, 0.5}}));

    // A single x gets an axis of length 1, across which its value is held.
    const PlotPanel single = LinesOver({0}, {{"x", 0x222222, {0.9}, PlotCurve::Shape::Steps}});
    EXPECT_EQ(Pairs(DrawPanel(single, 1000)[0].upper), (PointList{{0, 0.9}, {1, 0.9}}));
}

TEST(PanelDrawing, AGapSplitsALineAndItsLegendStaysWithTheFirstPiece)
{
    const PlotPanel panel = LinesOver(
        Generations(6),
        {{"best", 0xd62728, {0.5, 0.4, Gap, Gap, 0.3, 0.2, 0.1}},
         {"held", 0x222222, {0.5, 0.4, Gap, Gap, 0.3, 0.2, 0.1}, PlotCurve::Shape::Steps}});
    const auto pieces = DrawPanel(panel, 1000);
    // Two curves, each cut once by its gap. The pieces come curve by curve: 0 and 1 belong to the
    // plain line, 2 and 3 to the steps.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(Pairs(pieces[0].upper), (PointList{{0, 0.5}, {1, 0.4}}));
    EXPECT_EQ(Pairs(pieces[1].upper), (PointList{{4, 0.3}, {5, 0.2}, {6, 0.1}}));
    // Steps go on to the generation where the gap begins.
    EXPECT_EQ(Pairs(pieces[2].upper), (PointList{{0, 0.5}, {1, 0.5}, {1, 0.4}, {2, 0.4}}));
    EXPECT_EQ(pieces[0].legend, "best");
    // An empty legend on the second piece keeps a split curve from being listed twice.
    EXPECT_EQ(pieces[1].legend, "");
    EXPECT_EQ(pieces[2].legend, "held");
    EXPECT_EQ(pieces[3].legend, "");
}

TEST(PanelDrawing, AGapWithinOnePixelColumnIsBridged)
{
    std::vector<double> y(1001, 0.5);
    y[505] = Gap; // generations 504 and 506 share a tenth of the axis
    const PlotPanel panel = LinesOver(Generations(1000), {{"mean", 0x1f77b4, y}});
    // With 100 columns a column covers ten generations, so the missing one cannot be seen. With
    // 2000 columns, generations 504 and 506 lie four columns apart and the line breaks in two.
    EXPECT_EQ(DrawPanel(panel, 100).size(), 1u);
    EXPECT_EQ(DrawPanel(panel, 2000).size(), 2u);
}

TEST(PanelDrawing, AFloorBandCoversTheGenerationsWithAValue)
{
    // A floor curve's value only tells that the band is there; it then holds until the next x.
    // Values at 1 and 2 fill the band from 1 to 3, and the value at 4 fills it from 4 to 5.
    PlotPanel panel =
        LinesOver(Generations(5),
                  {{"at 1", 0x2ca02c, {Gap, 1, 1, Gap, 1, Gap}, PlotCurve::Shape::Floor},
                   {"never", 0x2ca02c, std::vector<double>(6, Gap), PlotCurve::Shape::Floor}});
    panel.yScale = PlotPanel::Scale::Log;
    panel.yMin = 1e-4;
    panel.yMax = 1;
    const auto pieces = DrawPanel(panel, 1000);
    // Nothing, not even a legend entry, for a band without values.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].kind, DrawnPiece::Kind::Area);
    // The band takes FloorShare of the axis height, measured in powers of ten: the range spans a
    // factor of 1e4, so a share of a half would put the top at 0.01. The pairs are compared
    // exactly, hence the same formula here.
    const double top = 1e-4 * std::pow(1e4, FloorShare);
    EXPECT_EQ(Pairs(pieces[0].upper), (PointList{{0, 1e-4},
                                                 {1, 1e-4},
                                                 {1, top},
                                                 {3, top},
                                                 {3, 1e-4},
                                                 {4, 1e-4},
                                                 {4, top},
                                                 {5, top},
                                                 {5, 1e-4}}));
    EXPECT_EQ(Pairs(pieces[0].lower), (PointList{{0, 1e-4}, {5, 1e-4}}));
}

TEST(PanelDrawing, MarkersComeFirstAndOnlyWithinTheAxes)
{
    PlotPanel panel =
        LinesOver(Generations(1000), {{"flat", 0x1f77b4, std::vector<double>(1001, 0.5)}});
    // On this scale x is drawn at log10(1 + x), so the marker at 8 is expected at log10(9) and the
    // axis ends at log10(1001).
    panel.xScale = PlotPanel::Scale::Log;
    panel.xMarkers = {{8, "reached", 0x2ca02c}, {2000, "beyond", 0x2ca02c}};
    panel.yMarkers = {{0.9, "", 0x9467bd}, {1.5, "above", 0x9467bd}};
    const auto pieces = DrawPanel(panel, 100);
    // One marker on each axis lies beyond its end, 2000 past generation 1000 and 1.5 above the y
    // range of 0 to 1. The two others and the line remain.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].kind, DrawnPiece::Kind::Marker);
    EXPECT_EQ(Pairs(pieces[0].upper), (PointList{{std::log10(9.0), 0}, {std::log10(9.0), 1}}));
    EXPECT_EQ(pieces[1].legend, "");
    EXPECT_EQ(Pairs(pieces[1].upper), (PointList{{0, 0.9}, {std::log10(1001.0), 0.9}}));
    EXPECT_EQ(pieces[2].kind, DrawnPiece::Kind::Line);
}

// Uneven values on both axes: each cell reaches halfway to its neighbours,
// and as far past the outer ones; its colour goes from white at 0 to the
// full colour at the top, also where the values came in another order.
TEST(SweepPicture, AHeatMapOfTwoSettingsHasACellPerCombination)
{
    SweepPicture sweep({"population-size", "mutations"}, 4, 10, 30);
    for (const auto& [population, mutations, atOptimum] :
         std::vector<std::tuple<int, int, std::uint64_t>>{
             {100, 4, 4}, {40, 4, 2}, {50, 4, 0}, {100, 1, 1}, {40, 1, 3}, {50, 1, 4}}) {
        sweep.Add(population, mutations, atOptimum);
    }
    const Picture picture = sweep.Build();
    ASSERT_EQ(picture.panels.size(), 1u);
    const PlotPanel& heat = picture.panels[0];
    ASSERT_EQ(PanelProblem(heat), "");
    EXPECT_EQ(heat.x, (std::vector<double>{40, 50, 100}));
    EXPECT_EQ(heat.rows, (std::vector<double>{1, 4}));
    EXPECT_EQ(XSpan(heat).first, 35);
    EXPECT_EQ(XSpan(heat).last, 125);
    EXPECT_EQ(heat.yMin, -0.5);
    EXPECT_EQ(heat.yMax, 5.5);

    const auto pieces = DrawPanel(heat, 1000);
    ASSERT_EQ(pieces.size(), 6u);
    // Rows from the bottom, cells from the left.
    EXPECT_EQ(Pairs(pieces[0].upper), (PointList{{35, 2.5}, {45, 2.5}}));
    EXPECT_EQ(Pairs(pieces[0].lower), (PointList{{35, -0.5}, {45, -0.5}}));
    EXPECT_EQ(Pairs(pieces[5].upper), (PointList{{75, 5.5}, {125, 5.5}}));
    const std::uint32_t full = heat.curves[0].rgb;
    const std::vector<std::uint32_t> colours = {pieces[0].rgb, pieces[1].rgb, pieces[2].rgb,
                                                pieces[3].rgb, pieces[4].rgb, pieces[5].rgb};
    const auto mixed = [full](double share) {
        std::uint32_t rgb = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const double channel = (full >> shift) & 0xff;
            rgb |= static_cast<std::uint32_t>(std::lround(255 - (255 - channel) * share)) << shift;
        }
        return rgb;
    };
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{mixed(0.75), full, mixed(0.25), mixed(0.5),
                                                   0xffffff, full}));
    EXPECT_NE(picture.text.find("population-size 40, mutations 1: 75.00 %"), std::string::npos)
        << picture.text;
}

// One setting: a line of the share at fitness 1 against its values.
TEST(SweepPicture, OneSettingIsALine)
{
    SweepPicture sweep({"mutations"}, 5, 0, 10);
    sweep.Add(4, 0, 5);
    sweep.Add(0, 0, 1);
    const PlotPanel panel = sweep.Build().panels.at(0);
    EXPECT_EQ(panel.style, PlotPanel::Style::Lines);
    EXPECT_EQ(panel.x, (std::vector<double>{0, 4}));
    ASSERT_EQ(panel.curves.size(), 1u);
    EXPECT_EQ(panel.curves[0].y, (std::vector<double>{20, 100}));
}

TEST(TracePicture, AStuckRunNamesItsPeakAndStaysAboveTheFloor)
{
    const Picture picture = TraceOf(64, 100);
    EXPECT_EQ(picture.title, "The run from seed 64 does not reach fitness 1 within 100 "
                             "generations; stuck at the peak near 0.1, fitness 0.9981942722836109");
    EXPECT_EQ(picture.text, picture.title + ". Its best stands near 0.1 throughout.");
    ASSERT_EQ(picture.panels.size(), 2u);
    const PlotPanel& distance = picture.panels[0];
    EXPECT_EQ(distance.title,
              "The run from seed 64 does not reach fitness 1 within 100 generations");
    EXPECT_EQ(distance.subtitle, "stuck at the peak near 0.1, fitness 0.9981942722836109");
    EXPECT_EQ(distance.yScale, PlotPanel::Scale::Log);
    // 1 - 0.99819 lies in the range, clear of its bottom; no band at 1.
    EXPECT_LT(distance.yMin, 1 - 0.9981942722836109);
    // The distance from 1 is about 0.0018, so the bottom of the range has to fall between 0.0001
    // and that.
    EXPECT_GT(distance.yMin, 1e-4);
    const auto pieces = DrawPanel(distance, 1000);
    for (const DrawnPiece& piece : pieces) {
        EXPECT_NE(piece.kind, DrawnPiece::Kind::Area);
    }
    EXPECT_TRUE(distance.xMarkers.empty());
}

TEST(TracePicture, ARunAtFitnessOneLeavesItsLineForTheFloor)
{
    const Picture picture = TraceOf(135, 20);
    EXPECT_EQ(picture.title, "The run from seed 135 reaches fitness 1 at generation 8");
    EXPECT_EQ(picture.text, picture.title +
                                ". Its best stands near 0.9 at generation 0, near 0.1 from "
                                "generation 1, near 0.9 from 2, near 0.3 from 3 and near 0.5 "
                                "from 8.");
    const PlotPanel& distance = picture.panels[0];
    EXPECT_EQ(distance.subtitle, "");
    ASSERT_EQ(distance.curves.size(), 3u);
    const PlotCurve& best = distance.curves[0];
    const PlotCurve& floor = distance.curves[2];
    EXPECT_EQ(best.shape, PlotCurve::Shape::Steps);
    // Exactly one of the two curves has a value at each generation. From 8 on the distance is 0,
    // which has no place on a logarithmic axis, so the band takes over from the line.
    for (std::size_t g = 0; g <= 20; ++g) {
        EXPECT_EQ(std::isnan(best.y[g]), g >= 8) << g;
        EXPECT_EQ(std::isnan(floor.y[g]), g < 8) << g;
    }
    // Its line steps down to generation 8 and ends there, where the band
    // begins; the marker names the generation.
    const auto pieces = DrawPanel(distance, 1000);
    // The marker comes first, then the pieces in the order of the curves: the best at 1, the curve
    // between at 2 and the floor at 3.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].legend, "fitness 1 at generation 8");
    EXPECT_EQ(pieces[1].legend, "1 − best fitness");
    // Points are stored as x, y, x, y, so the last x is the second number from the end.
    EXPECT_EQ(pieces[1].upper[pieces[1].upper.size() - 2], 8);
    EXPECT_EQ(pieces[3].kind, DrawnPiece::Kind::Area);
    EXPECT_EQ(pieces[3].upper[0], 0);
    EXPECT_EQ(Pairs(pieces[3].upper)[1], std::make_pair(8.0, distance.yMin));
    // The x of the best, held from generation to generation.
    EXPECT_EQ(picture.panels[1].curves[0].shape, PlotCurve::Shape::Steps);
}

TEST(TracePicture, ARunThatLeavesFitnessOneSaysWhereItEnds)
{
    // Without an elite the best may fall back.
    const Picture picture = TraceOf(1, 50, {.elites = 0, .mutations = 8});
    EXPECT_EQ(picture.panels[0].title,
              "The run from seed 1 (elites 0, mutations 8) reaches fitness 1 at generation 9");
    EXPECT_EQ(picture.panels[0].subtitle.rfind("its best ends at the peak near ", 0), 0u)
        << picture.panels[0].subtitle;
}

// A stuck run's population collapses onto copies of its best: the two
// panels more draw the counts on 0 to N and the distance on 0 to 8, and the
// words say where the run ends up.
TEST(TracePicture, WithDiversityDrawsTheCollapseOfAStuckRun)
{
    const Picture plain = TraceOf(64, 100);
    const Picture picture = TraceOf(64, 100, {}, true);
    ASSERT_EQ(picture.panels.size(), 4u);
    EXPECT_EQ(picture.title, plain.title);
    EXPECT_EQ(picture.text, plain.text + " The population holds 12 values from generation 100; 34 "
                                         "of its 50 rows are copies of the best; two rows differ "
                                         "in 0.8408163265306122 genes on average.");
    const PlotPanel& counts = picture.panels[2];
    const PlotPanel& distance = picture.panels[3];
    EXPECT_EQ(std::make_pair(counts.yMin, counts.yMax), std::make_pair(0.0, 50.0));
    EXPECT_EQ(std::make_pair(distance.yMin, distance.yMax), std::make_pair(0.0, 8.0));
    ASSERT_EQ(counts.curves.size(), 2u);
    ASSERT_EQ(distance.curves.size(), 1u);
    SearchRun run(64);
    for (std::size_t g = 0; g <= 100; ++g) {
        const Diversity diversity = DiversityOf(run.Search());
        EXPECT_EQ(counts.curves[0].y[g], diversity.distinct) << g;
        EXPECT_EQ(counts.curves[1].y[g], diversity.bestCopies) << g;
        EXPECT_EQ(distance.curves[0].y[g], diversity.distanceSum / 1225.0) << g;
        run.Step();
    }
    for (const PlotPanel& panel : picture.panels) {
        EXPECT_EQ(PanelProblem(panel), "") << panel.title;
    }
}

// A run whose distinct values settle says from when (one parent and no
// mutation copy the best from the first step on); the other panels stay
// as they are without the diversity, the marker of fitness 1 in every one.
TEST(TracePicture, WithDiversityKeepsTheOtherPanels)
{
    const Picture plain = TraceOf(135, 20);
    const Picture picture =
        TraceOf(135, 20, {.populationSize = 2, .parents = 1, .elites = 0, .mutations = 0}, true);
    EXPECT_EQ(picture.panels[2].yMax, 2);
    EXPECT_EQ(picture.text.substr(picture.text.find("The population")),
              "The population holds 1 value from generation 1; 2 of its 2 rows are copies of "
              "the best; two rows differ in 0 genes on average.");
    const Picture window = TraceOf(135, 20, {}, true);
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(window.panels[p].title, plain.panels[p].title);
        EXPECT_EQ(window.panels[p].curves.size(), plain.panels[p].curves.size());
    }
    for (std::size_t p = 2; p < 4; ++p) {
        ASSERT_EQ(window.panels[p].xMarkers.size(), 1u);
        EXPECT_EQ(window.panels[p].xMarkers[0].at, 8);
        EXPECT_EQ(window.panels[p].xMarkers[0].name, "");
    }
}

TEST(AxisTicks, LogarithmicGenerationsAreLabelledInFullAndApart)
{
    PlotPanel panel = LinesOver(Generations(1'000'000), {});
    panel.xScale = PlotPanel::Scale::Log;
    const double length = 870;
    // The same measure goes to XTicks and to the check below, so both agree on how wide a label
    // is.
    const auto width = [](const std::string& label) { return SansLabelWidth(label, 13); };
    const TickMarks marks = XTicks(panel, length, width);
    ASSERT_GE(marks.labelled.size(), 10u);
    EXPECT_EQ(marks.labelled.front().label, "0");
    EXPECT_GE(std::stod(marks.labelled.back().label), 500'000);
    const double span = std::log10(1'000'001.0);
    // Far enough left that the first label, which may begin before the axis does, passes the
    // check.
    double lastRight = -1e9;
    for (const AxisTick& tick : marks.labelled) {
        // A round generation, written out, where the axis has it.
        const double value = std::stod(tick.label);
        // The label is read back as a number and must give the tick's place exactly, so a label
        // rounded for display would fail here.
        EXPECT_EQ(tick.at, std::log10(1 + value)) << tick.label;
        const double pixel = tick.at / span * length;
        // Labels are centred on their ticks: half the width to the left must clear the right end
        // of the label before by at least MinLabelGap.
        EXPECT_GE(pixel - width(tick.label) / 2, lastRight + MinLabelGap) << tick.label;
        lastRight = pixel + width(tick.label) / 2;
    }
}

TEST(AxisTicks, LinearAndLogarithmicYAxes)
{
    PlotPanel panel = LinesOver(Generations(100), {});
    // Labels of width 0 cannot crowd each other, so the choice depends on the generations and the
    // length alone.
    const TickMarks generations = XTicks(panel, 870, [](const std::string&) { return 0.0; });
    std::vector<std::string> labels;
    for (const AxisTick& tick : generations.labelled) {
        labels.push_back(tick.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));

    // Rounding -0.1 / 0.2 up to a whole step gives a negative zero, which would print as -0.0.
    panel.yMin = -0.1;
    panel.yMax = 1;
    labels.clear();
    for (const AxisTick& tick : YTicks(panel, 300).labelled) {
        labels.push_back(tick.label);
    }
    // No minus sign on the zero.
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));

    panel.yScale = PlotPanel::Scale::Log;
    // The range reaches past both powers of ten by a billionth, so the ticks at its very ends
    // still lie inside it.
    panel.yMin = 1e-5 * (1 - 1e-9);
    panel.yMax = 1e-3 * (1 + 1e-9);
    const TickMarks log = YTicks(panel, 300);
    labels.clear();
    for (const AxisTick& tick : log.labelled) {
        labels.push_back(tick.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1e-05", "0.0001", "0.001"}));
    // Eight minor ticks, at 2 to 9 times the power of ten, in each of the two decades.
    EXPECT_EQ(log.minor.size(), 16u);
}

} // namespace
} // namespace gapeaks
