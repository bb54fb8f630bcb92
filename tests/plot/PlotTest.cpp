// The pictures as written: panels, curves, bands and legends where they
// belong, SVG that parses, and every failure told as a reason.
#include "Plot.h"
#include "PanelChart.h"
#include "PlotPicture.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLegend>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryFile>
#include <QTest>
#include <QValueAxis>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

using namespace gapeaks;

// Writes panels through WritePlot into a temporary file, reads the bytes back and looks at the
// picture they hold. PlotPicture, built from the same panels, gives each plot area in pixels, and
// PixelOf or a formula in the test turns data values into places there, where the pixel helpers
// search for a curve's colour or for dark lines and text. A few tests ask a PanelChart directly
// about its axes and fonts. The failure tests check the reason WritePlot returns. The test tables
// carry formats and panels as QVariant, which is why the types are declared to Qt here.
Q_DECLARE_METATYPE(gapeaks::PlotFormat)
Q_DECLARE_METATYPE(std::vector<gapeaks::PlotPanel>)

namespace {

// Any two of the five colours differ by at least 128 in some channel, well over the tolerance of
// 70 in Near, so one is not taken for another. A new colour has to keep that distance.
constexpr std::uint32_t Red = 0xff0000;
constexpr std::uint32_t Blue = 0x0000ff;
constexpr std::uint32_t Green = 0x00a000;
constexpr std::uint32_t Orange = 0xff8000;
constexpr std::uint32_t Purple = 0x8000ff;

// Antialiased lines 1.5 pixels wide cover at least one pixel of every
// column by three quarters: within a quarter of the way to white.
bool Near(QRgb pixel, std::uint32_t rgb, int tolerance = 70)
{
    // Red covering three quarters of a white pixel gives about (255, 64, 64), which is 64 away and
    // still within 70. A tolerance of 0 asks for the exact colour.
    const QColor want(static_cast<QRgb>(rgb));
    return std::abs(qRed(pixel) - want.red()) <= tolerance &&
           std::abs(qGreen(pixel) - want.green()) <= tolerance &&
           std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

// Black, or grey where an antialiased line of one pixel straddles two rows.
bool IsDark(QRgb pixel)
{
    // Half black on white is about 128, below the limit of 140. All three channels must be low, so
    // none of the five curve colours counts as dark; the green has 160.
    return qRed(pixel) < 140 && qGreen(pixel) < 140 && qBlue(pixel) < 140;
}

// Whether a dark pixel, such as an axis line, lies within a pixel of `at`.
bool DarkNear(const QImage& image, QPointF at)
{
    // Looks at a square of three by three pixels. It is not clipped to the image, so the point has
    // to lie at least one pixel inside.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (IsDark(image.pixel(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy))) {
                return true;
            }
        }
    }
    return false;
}

int CountDark(const QImage& image, const QRect& area)
{
    int count = 0;
    // Clipped first, so callers may pass an area that reaches past the picture. QRect's bottom and
    // right are the last row and column inside it, hence the <= in the loops.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += IsDark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool IsWhite(QRgb pixel)
{
    // The top byte of a QRgb is its alpha and is left out of the comparison.
    return (pixel & 0xffffff) == 0xffffff;
}

// Whether a pixel near rgb lies within `reach` rows of (x, y).
bool NearColumn(const QImage& image, QPointF at, std::uint32_t rgb, int reach = 2)
{
    const int x = static_cast<int>(at.x());
    const int y = static_cast<int>(at.y());
    // Five rows of a single column by default, enough for a thin line whose centre falls between
    // rows. As in DarkNear, nothing is clipped here.
    for (int row = y - reach; row <= y + reach; ++row) {
        if (Near(image.pixel(x, row), rgb)) {
            return true;
        }
    }
    return false;
}

// The default tolerance also counts the antialiased edges of a line. The legend checks pass 0, so
// that only the pure colour of an entry counts.
int CountNear(const QImage& image, const QRect& area, std::uint32_t rgb, int tolerance = 70)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += Near(image.pixel(x, y), rgb, tolerance) ? 1 : 0;
        }
    }
    return count;
}

// Takes the number of values, not the last one: Steps(101) gives 0 to 100.
std::vector<double> Steps(std::size_t n)
{
    std::vector<double> x(n);
    for (std::size_t k = 0; k < n; ++k) {
        x[k] = static_cast<double>(k);
    }
    return x;
}

std::vector<double> Filled(std::size_t n, double value)
{
    // The parentheses ask for n copies of the value; braces would be read as a list of two
    // numbers.
    return std::vector<double>(n, value);
}

// A line panel over generations 0..100: a flat red line at 0.75 and a blue
// one rising from 0.1 to 0.4.
PlotPanel LinePanel()
{
    PlotPanel panel;
    panel.title = "Fitness of the run";
    panel.xTitle = "generation";
    panel.yTitle = "fitness";
    panel.x = Steps(101);
    std::vector<double> rising(101);
    for (std::size_t k = 0; k < rising.size(); ++k) {
        // Rises by 0.003 a generation, so it stands at 0.25 at generation 50. The tests repeat
        // this formula to find the line.
        rising[k] = 0.1 + 0.3 * static_cast<double>(k) / 100;
    }
    panel.curves = {{"best", Red, Filled(101, 0.75)}, {"mean", Blue, rising}};
    return panel;
}

// Bands of 0.5, 0.3 and 0.2 stacked over generations 0..100.
PlotPanel StackedPanel()
{
    PlotPanel panel;
    panel.title = "Runs by peak";
    panel.xTitle = "generation";
    panel.yTitle = "share of runs";
    panel.style = PlotPanel::Style::StackedAreas;
    panel.x = Steps(101);
    // The bands' upper edges lie at 0.5, 0.8 and 1, so together they fill the y range of 0 to 1.
    panel.curves = {{"peak 1", Green, Filled(101, 0.5)},
                    {"peak 2", Orange, Filled(101, 0.3)},
                    {"peak 3", Purple, Filled(101, 0.2)}};
    return panel;
}

// What one call of WritePlot left behind: its reason, empty on success, the bytes in the file, and
// whether the descriptor was still open afterwards.
struct Written
{
    std::string reason;
    QByteArray bytes;
    bool descriptorOpen = false;
};

Written WriteToFile(PlotFormat format, const std::vector<PlotPanel>& panels)
{
    QTemporaryFile file;
    if (!file.open()) {
        // Passed on as a reason, so that the caller's comparison fails and prints it.
        return {"the test could not create its file", {}, false};
    }
    Written written;
    written.reason = WritePlot(file.handle(), format, panels);
    // Asked while the QTemporaryFile still holds the file. F_GETFD fails with -1 on a closed
    // descriptor, which shows whether WritePlot closed what belongs to its caller.
    written.descriptorOpen = fcntl(file.handle(), F_GETFD) != -1;
    // Opened anew by name, so reading starts at the first byte wherever the writing descriptor
    // stands. It has to happen before the temporary file goes out of scope and is removed.
    QFile back(file.fileName());
    if (back.open(QIODevice::ReadOnly)) {
        written.bytes = back.readAll();
    }
    return written;
}

// Where the data point (x, y) of a panel lands in the picture.
QPointF PixelOf(const QRectF& area, const PlotPanel& panel, double x, double y)
{
    // Holds for linear axes only, and for panels with at least two different x. On x from 0 to
    // 100, 50 lands in the middle. Pixel rows count downwards, so y is taken off the bottom edge.
    const double fx = (x - panel.x.front()) / (panel.x.back() - panel.x.front());
    const double fy = (y - panel.yMin) / (panel.yMax - panel.yMin);
    return {area.left() + fx * area.width(), area.bottom() - fy * area.height()};
}

QImage SvgAsImage(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds arbitrary pixels, and whatever the SVG leaves unpainted would keep them.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The tests share no members; each builds its
// own panels and pictures, so their order does not matter.
class PlotTest : public QObject
{
    Q_OBJECT

private slots:
    void pngShowsEachPanelInItsPlace()
    {
        const std::vector<PlotPanel> panels{LinePanel(), StackedPanel()};
        const Written written = WriteToFile(PlotFormat::Png, panels);
        QCOMPARE(written.reason, std::string());
        QVERIFY(written.descriptorOpen);
        QImage image;
        QVERIFY(image.loadFromData(written.bytes, "PNG"));
        // Only asked for its geometry: the same panels give the same layout as the picture just
        // written.
        const PlotPicture layout(panels);
        QCOMPARE(image.size(), layout.Size());
        const QRectF lines = layout.PlotArea(0);
        const QRectF bands = layout.PlotArea(1);
        // Laid out at full size, not a thumbnail in the middle.
        for (const QRectF& area : {lines, bands}) {
            QVERIFY(area.width() > 0.8 * PlotPicture::Width);
            QVERIFY(area.height() > 0.5 * PlotPicture::PanelHeight);
        }
        QVERIFY(lines.bottom() < bands.top());
        // Axis lines along the plot area's bottom and left, labels and
        // titles beyond them.
        for (const QRectF& area : {lines, bands}) {
            for (const double f : {0.1, 0.5, 0.9}) {
                QVERIFY(DarkNear(image, {area.left() + f * area.width(), area.bottom()}));
                QVERIFY(DarkNear(image, {area.left(), area.top() + f * area.height()}));
            }
            // Both rectangles start three pixels beyond the axis line, so that the line itself
            // does not count as text.
            const QRect below(static_cast<int>(area.left()), static_cast<int>(area.bottom()) + 3,
                              static_cast<int>(area.width()), 40);
            const QRect left(0, static_cast<int>(area.top()), static_cast<int>(area.left()) - 3,
                             static_cast<int>(area.height()));
            QVERIFY(CountDark(image, below) > 100);
            QVERIFY(CountDark(image, left) > 100);
        }

        // Lines at their values, across the whole x range.
        for (const double x : {2.0, 50.0, 98.0}) {
            QVERIFY(NearColumn(image, PixelOf(lines, panels[0], x, 0.75), Red));
            QVERIFY(NearColumn(image, PixelOf(lines, panels[0], x, 0.1 + 0.003 * x), Blue));
        }
        // Antialiased: the rising line leaves pixels part blue, part white.
        int blended = 0;
        for (int y = static_cast<int>(lines.top()); y < lines.bottom(); ++y) {
            const QRgb pixel = image.pixel(static_cast<int>(lines.center().x()), y);
            // Between blue and white the blue channel stays at 255 while red falls from 255 to 0
            // with the coverage. A red between 40 and 215 is therefore neither pure line nor pure
            // background.
            blended += qBlue(pixel) > 200 && qRed(pixel) > 40 && qRed(pixel) < 215 ? 1 : 0;
        }
        QVERIFY(blended > 0);
        // The red belongs to the upper panel alone and must not appear among the bands of the
        // lower one.
        QCOMPARE(CountNear(image, bands.toRect(), Red), 0);

        // Each band fills from the sum below it to the sum up to it.
        const std::vector<std::pair<double, std::uint32_t>> levels{{0.03, Green},  {0.47, Green},
                                                                   {0.53, Orange}, {0.77, Orange},
                                                                   {0.83, Purple}, {0.97, Purple}};
        // The levels lie 0.03 to either side of the borders at 0.5 and 0.8, and as far inside 0
        // and 1, so a border in the wrong place changes a colour.
        for (const double x : {1.0, 50.0, 99.0}) {
            for (const auto& [y, rgb] : levels) {
                const QPointF at = PixelOf(bands, panels[1], x, y);
                // Compared without tolerance: the fill has to be opaque, with no grid line or
                // neighbouring band showing through.
                QCOMPARE(image.pixel(at.toPoint()) & 0xffffff, rgb);
            }
        }

        // Every legend shows its colours above its plot area.
        const std::vector<std::pair<QRectF, std::vector<std::uint32_t>>> legends{
            {lines, {Red, Blue}}, {bands, {Green, Orange, Purple}}};
        const int panelHeight = PlotPicture::PanelHeight;
        for (const auto& [area, colours] : legends) {
            // The integer division rounds down to the top of the panel the area lies in. For a
            // plot area 60 pixels into the second panel it gives exactly one panel height.
            const int panelTop = static_cast<int>(area.top()) / panelHeight * panelHeight;
            // The strip from the panel's top to its plot area, where the legend stands. Starting
            // at the panel's own top keeps the colours of the panel above out of the count.
            const QRect above(0, panelTop, image.width(), static_cast<int>(area.top()) - panelTop);
            for (const std::uint32_t rgb : colours) {
                QVERIFY2(CountNear(image, above, rgb, 0) > 0, qPrintable(QString::number(rgb, 16)));
            }
        }

        // A white picture around the plots.
        const QPoint white[]{{1, 1},
                             {image.width() - 2, 1},
                             {1, image.height() - 2},
                             {image.width() - 2, image.height() - 2},
                             {image.width() - 4, 180},
                             {1, 360}};
        for (const QPoint& at : white) {
            QVERIFY2(IsWhite(image.pixel(at)),
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        }
    }

    void logarithmicGenerationsStartAtZeroAndWidenTheEarlyOnes()
    {
        // A step from 0.75 down to 0.25 at generation 10 of 100,000.
        PlotPanel panel = LinePanel();
        panel.xScale = PlotPanel::Scale::Log;
        panel.x = Steps(100'001);
        std::vector<double> step(panel.x.size(), 0.25);
        // Covers generations 0 to 9; the value at 10 is already 0.25.
        std::fill(step.begin(), step.begin() + 10, 0.75);
        panel.curves = {{"step", Red, step}};
        const Written written = WriteToFile(PlotFormat::Png, {panel});
        QCOMPARE(written.reason, std::string());
        QImage image;
        QVERIFY(image.loadFromData(written.bytes, "PNG"));
        const QRectF area = PlotPicture({panel}).PlotArea(0);

        // The axis runs over log(1 + generation): 0 at the left end, and the
        // first ten generations take a fifth of the width, not a ten
        // thousandth.
        const double span = std::log10(100'001.0);
        // Worked out here again rather than through PixelOf, which is linear. Generation 8 falls
        // at 19 percent of the width and 12 at 22 percent, either side of the step at 10.
        const auto column = [&](double generation) {
            return area.left() + std::log10(1 + generation) / span * area.width();
        };
        const auto row = [&](double y) { return area.bottom() - y * area.height(); };
        // Two pixels in from the left end, clear of the axis line that stands there.
        QVERIFY(NearColumn(image, {column(0) + 2, row(0.75)}, Red));
        QVERIFY(NearColumn(image, {column(8), row(0.75)}, Red));
        QVERIFY(NearColumn(image, {column(12), row(0.25)}, Red));
        QVERIFY(NearColumn(image, {column(50'000), row(0.25)}, Red));
        QVERIFY(!NearColumn(image, {column(12), row(0.75)}, Red));

        // Labelled at round generations where they stand, 0 first.
        PanelChart chart(panel, 100);
        // The chart gets the size of one panel in the picture before its ticks are fitted, because
        // how many labels have room depends on the length of the axis.
        chart.resize(PlotPicture::Width, PlotPicture::PanelHeight);
        chart.FitTicks();
        // An empty list of axes gives a null pointer here, and so does an axis of another class,
        // so the check below fails instead of the test crashing.
        auto* axis = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
        QVERIFY(axis != nullptr);
        const QStringList labels = axis->categoriesLabels();
        QVERIFY(labels.size() >= 5);
        QCOMPARE(labels.front(), QStringLiteral("0"));
        QVERIFY(labels.contains(QStringLiteral("10")));
        QVERIFY(labels.contains(QStringLiteral("10000")));
        // A category's label belongs to the end of its range. That of 10 must end at log10(11),
        // about 1.041, and be drawn on that value rather than in the middle of the range.
        QCOMPARE(axis->endValue(QStringLiteral("10")), std::log10(11.0));
        QCOMPARE(axis->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    }

    void logarithmicYSpreadsThePowersOfTenEvenly()
    {
        PlotPanel panel = LinePanel();
        panel.yScale = PlotPanel::Scale::Log;
        // Two powers of ten, so 1e-3 belongs at exactly half the height. On a linear axis it would
        // lie at about a tenth.
        panel.yMin = 1e-4;
        panel.yMax = 1e-2;
        panel.curves = {{"middle", Red, Filled(101, 1e-3)}, {"low", Blue, Filled(101, 2e-4)}};
        const Written written = WriteToFile(PlotFormat::Png, {panel});
        QCOMPARE(written.reason, std::string());
        QImage image;
        QVERIFY(image.loadFromData(written.bytes, "PNG"));
        const QRectF area = PlotPicture({panel}).PlotArea(0);
        const double x = area.center().x();
        QVERIFY(NearColumn(image, {x, area.center().y()}, Red));
        // 2e-4 is log10(2), about 0.3, of a decade above the bottom, and so 0.15 of the height.
        const double low = area.bottom() - std::log10(2.0) / 2 * area.height();
        QVERIFY(NearColumn(image, {x, low}, Blue));
    }

    void markersCrossThePanelUnderTheCurves()
    {
        PlotPanel panel = LinePanel();
        panel.curves = {{"flat", Blue, Filled(101, 0.5)}};
        panel.xMarkers = {{25, "reached", Green}};
        // One marker without a name lies right under the curve, one with a name stands clear of
        // it, and one lies above the range of 0 to 1.
        panel.yMarkers = {{0.5, "", Orange}, {0.9, "top", Purple}, {2, "off the range", Red}};
        const Written written = WriteToFile(PlotFormat::Png, {panel});
        QCOMPARE(written.reason, std::string());
        QImage image;
        QVERIFY(image.loadFromData(written.bytes, "PNG"));
        const QRectF area = PlotPicture({panel}).PlotArea(0);

        // Upright at its x from the bottom to the top, dashed; level across.
        for (const double y : {0.1, 0.3, 0.7, 0.95}) {
            const QPointF at = PixelOf(area, panel, 25, y);
            // Eleven rows high, since a single row could fall into a gap between two dashes. The
            // window for the level marker below is thirteen columns wide for the same reason.
            const QRect near(static_cast<int>(at.x()) - 2, static_cast<int>(at.y()) - 5, 5, 11);
            QVERIFY2(CountNear(image, near, Green) > 0, qPrintable(QString::number(y)));
        }
        for (const double x : {5.0, 60.0, 95.0}) {
            const QPoint level = PixelOf(area, panel, x, 0.9).toPoint();
            QVERIFY(CountNear(image, QRect(level.x() - 6, level.y() - 2, 13, 5), Purple) > 0);
            // The curve on the marker at 0.5 is drawn over it.
            QVERIFY(NearColumn(image, PixelOf(area, panel, x, 0.5), Blue));
        }
        // Red is used by the marker at 2 alone, so a single red pixel would mean it was drawn,
        // perhaps moved to the edge.
        QCOMPARE(CountNear(image, area.toRect(), Red, 0), 0);

        // Named markers in the legend above the plot, the unnamed one not.
        const QRect above(0, 0, image.width(), static_cast<int>(area.top()));
        for (const std::uint32_t rgb : {Blue, Green, Purple}) {
            QVERIFY2(CountNear(image, above, rgb, 0) > 0, qPrintable(QString::number(rgb, 16)));
        }
        QCOMPARE(CountNear(image, above, Orange, 0), 0);
    }

    void chartsUseLiberationSans()
    {
        // QFontInfo names the font actually found, so a missing one shows.
        PanelChart chart(LinePanel(), 100);
        const QString family = QStringLiteral("Liberation Sans");
        QCOMPARE(QFontInfo(chart.titleFont()).family(), family);
        QCOMPARE(QFontInfo(chart.legend()->font()).family(), family);
        // Without an argument, axes() returns the horizontal and the vertical ones together.
        for (QAbstractAxis* axis : chart.axes()) {
            QCOMPARE(QFontInfo(axis->labelsFont()).family(), family);
            QCOMPARE(QFontInfo(axis->titleFont()).family(), family);
        }
    }

    void axesSpanTheDataAndTheFixedRange()
    {
        PlotPanel panel = LinePanel();
        panel.x = Steps(1'000'001);
        // Moves the first x away from 0, so an axis that starts at 0 regardless of the data would
        // fail.
        for (double& x : panel.x) {
            x += 3;
        }
        panel.yMin = -0.5;
        panel.yMax = 2;
        // With no curves left, the axes can take their ranges only from the panel's x and its
        // fixed y range.
        panel.curves.clear();
        PanelChart chart(panel, 100);
        const auto* axisX = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).value(0));
        const auto* axisY = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        QVERIFY(axisX != nullptr);
        QVERIFY(axisY != nullptr);
        QCOMPARE(axisX->min(), 3.0);
        QCOMPARE(axisX->max(), 1'000'003.0);
        QCOMPARE(axisY->min(), -0.5);
        QCOMPARE(axisY->max(), 2.0);
    }

    void svgIsXmlWithTheTexts()
    {
        PlotPanel lines = LinePanel();
        // Qt Charts reads its texts as rich text, and the SVG is XML.
        lines.title = "Best & mean < 1";
        lines.curves[1].name = "<mean>";
        const Written written = WriteToFile(PlotFormat::Svg, {lines, StackedPanel()});
        QCOMPARE(written.reason, std::string());
        QVERIFY(written.descriptorOpen);

        QXmlStreamReader xml(written.bytes);
        QString text;
        bool isSvg = false;
        // The reader is also at its end after a syntax error, so a malformed file ends the loop
        // and is reported by hasError below.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QStringLiteral("svg")) {
                isSvg = true;
            }
            if (xml.isCharacters()) {
                // The line break keeps neighbouring texts apart, so an expected text cannot be
                // found across two of them.
                text += xml.text().toString() + QLatin1Char('\n');
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(isSvg);
        for (const char* expected :
             {"Best & mean < 1", "Runs by peak", "generation", "fitness", "share of runs", "best",
              "<mean>", "peak 1", "peak 2", "peak 3"}) {
            // The search minds upper and lower case: "best" has to come from the legend, since the
            // title says "Best".
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
    }

    void valuesOffTheRangeStayInThePlotArea_data()
    {
        // The column's name and type have to match the QFETCH in the test itself.
        QTest::addColumn<PlotFormat>("format");
        QTest::newRow("png") << PlotFormat::Png;
        // Qt's SVG output does not clip.
        QTest::newRow("svg") << PlotFormat::Svg;
    }

    void valuesOffTheRangeStayInThePlotArea()
    {
        QFETCH(PlotFormat, format);
        // The wild line's panel lies below an empty one, which would show
        // any part of it drawn above its plot area.
        PlotPanel empty = LinePanel();
        empty.curves.clear();
        PlotPanel wild = LinePanel();
        wild.curves = {{"wild", Red, {}}};
        for (std::size_t k = 0; k < wild.x.size(); ++k) {
            // Both values lie outside 0 to 1, on opposite sides, so every stretch of the line
            // crosses the whole plot area and would leave it at both edges.
            wild.curves[0].y.push_back(k % 2 == 0 ? -3.0 : 4.0);
        }
        const std::vector<PlotPanel> panels{empty, wild};
        const Written written = WriteToFile(format, panels);
        QCOMPARE(written.reason, std::string());
        const PlotPicture layout(panels);
        QImage image;
        if (format == PlotFormat::Png) {
            QVERIFY(image.loadFromData(written.bytes, "PNG"));
        } else {
            // Rendered at the size of the layout, so the same pixel rectangles serve both formats.
            image = SvgAsImage(written.bytes, layout.Size());
        }
        const QRect area = layout.PlotArea(1).toRect();
        QVERIFY(CountNear(image, area, Red) > 0);
        // Its legend lies between the panel's top and its plot area.
        const int pen = 2;
        // Covers the upper panel only. The strip above the wild line's own plot area is left out,
        // as its legend is red too.
        QCOMPARE(CountNear(image, QRect(0, 0, image.width(), PlotPicture::PanelHeight), Red), 0);
        // Starts a little below the plot area, since a line along the edge is drawn with some
        // width. The rectangle reaches past the picture and is clipped in CountNear.
        QCOMPARE(
            CountNear(image, QRect(0, area.bottom() + pen, image.width(), image.height()), Red), 0);
    }

    void millionPointsKeepTheirPeaks()
    {
        PlotPanel panel = LinePanel();
        panel.x = Steps(1'000'001);
        std::vector<double> y(panel.x.size(), 0.25);
        // One low and one high value, each at a single generation among a million. Many
        // generations share a pixel column, so thinning by averaging or by taking every nth point
        // would lose them.
        y.at(123'457) = 0.0;
        y.at(654'321) = 0.9;
        panel.curves = {{"mean", Red, y}};
        const Written written = WriteToFile(PlotFormat::Png, {panel});
        QCOMPARE(written.reason, std::string());
        QImage image;
        QVERIFY(image.loadFromData(written.bytes, "PNG"));
        const QRectF area = PlotPicture({panel}).PlotArea(0);

        QVERIFY(NearColumn(image, PixelOf(area, panel, 123'457, 0.0), Red));
        QVERIFY(NearColumn(image, PixelOf(area, panel, 654'321, 0.9), Red));
        QVERIFY(NearColumn(image, PixelOf(area, panel, 400'000, 0.25), Red));
        // The very last x, which thinning must keep for the line to reach the right end.
        QVERIFY(NearColumn(image, PixelOf(area, panel, 1'000'000, 0.25), Red));
    }

    void writeFailureGivesTheReason_data()
    {
        QTest::addColumn<PlotFormat>("format");
        QTest::addColumn<bool>("toPipe");
        QTest::addColumn<int>("error");
        // Writing to /dev/full fails with ENOSPC, and writing to a pipe nobody can read from fails
        // with EPIPE. The expected error number is a column, so that the test can look for its
        // text.
        QTest::newRow("png to a full disk") << PlotFormat::Png << false << ENOSPC;
        QTest::newRow("svg to a full disk") << PlotFormat::Svg << false << ENOSPC;
        QTest::newRow("png to a closed pipe") << PlotFormat::Png << true << EPIPE;
        QTest::newRow("svg to a closed pipe") << PlotFormat::Svg << true << EPIPE;
    }

    void writeFailureGivesTheReason()
    {
        QFETCH(PlotFormat, format);
        QFETCH(bool, toPipe);
        QFETCH(int, error);
        int fd = -1;
        int readEnd = -1;
        if (toPipe) {
            int ends[2];
            QCOMPARE(pipe(ends), 0);
            readEnd = ends[0];
            fd = ends[1];
            // With the only read end closed before anything is written, the first write to the
            // other end fails.
            close(readEnd);
        } else {
            fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
        }

        // As the tools do, so that a closed pipe fails the write instead of
        // ending the program; Qt Test has its own handler outside the test.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous = {};
        QCOMPARE(sigaction(SIGPIPE, &ignore, &previous), 0);
        const std::string reason = WritePlot(fd, format, {LinePanel(), StackedPanel()});
        // Put back before any check, because a failing QVERIFY leaves the function at once and
        // would keep the signal ignored for the tests that follow.
        sigaction(SIGPIPE, &previous, nullptr);

        // Has to be asked before the test closes the descriptor itself. Both come ahead of the
        // checks, so a failing one does not leave it open.
        const bool stillOpen = fcntl(fd, F_GETFD) != -1;
        close(fd);
        QVERIFY2(reason.find(std::strerror(error)) != std::string::npos, reason.c_str());
        // The reason has to fit on one line of a message.
        QVERIFY(reason.find('\n') == std::string::npos);
        QVERIFY(stillOpen);
    }

    void panelsThatCannotBeDrawnGiveTheReason_data()
    {
        QTest::addColumn<std::vector<PlotPanel>>("panels");
        QTest::addColumn<QString>("mentions");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Spoils one thing in a fresh line panel and puts it behind a good stacked one, so the
        // checks have to reach past the first panel.
        auto with = [](auto change) {
            PlotPanel panel = LinePanel();
            change(panel);
            return std::vector<PlotPanel>{StackedPanel(), panel};
        };
        QTest::newRow("no panels") << std::vector<PlotPanel>{} << "no panels";
        QTest::newRow("a curve shorter than x")
            << with([](PlotPanel& p) { p.curves[1].y.pop_back(); })
            << "\"mean\": 100 values for 101 x";
        // The neighbour before it is 49, so 10 is a step back.
        QTest::newRow("x going back")
            << with([](PlotPanel& p) { p.x[50] = 10; }) << "not ascending";
        // An infinite last x still ascends from 99, so the check of the order alone would let it
        // pass.
        QTest::newRow("x not a number")
            << with([=](PlotPanel& p) { p.x[100] = inf; }) << "x is not a finite number";
        QTest::newRow("y infinite")
            << with([=](PlotPanel& p) { p.curves[0].y[3] = -inf; }) << "\"best\": a value is not";
        // NaN is a gap in a line, but a band has none: those above it would
        // lose their lower edge.
        PlotPanel gapInBand = StackedPanel();
        gapInBand.curves[1].y[5] = nan;
        QTest::newRow("a gap in a stacked band")
            << std::vector<PlotPanel>{gapInBand} << "\"peak 2\": a value is not";
        QTest::newRow("empty y range")
            << with([](PlotPanel& p) { p.yMax = p.yMin; }) << "y range is empty";
        // Minimum above maximum counts as empty, with the same words as for equal ends.
        QTest::newRow("y range upside down")
            << with([](PlotPanel& p) { std::swap(p.yMin, p.yMax); }) << "y range is empty";
        // The panel's range starts at 0, which has no logarithm; the curves themselves are left as
        // they are.
        QTest::newRow("logarithmic y down to 0")
            << with([](PlotPanel& p) { p.yScale = PlotPanel::Scale::Log; })
            << "logarithmic y range must lie above 0";
        // The axis shows log10(1 + x), which does not exist at -1. The x still ascend, so only the
        // rule for this scale is broken.
        QTest::newRow("logarithmic x below 0") << with([](PlotPanel& p) {
            p.xScale = PlotPanel::Scale::Log;
            p.x.front() = -1;
        }) << "logarithmic x axis needs x of at least 0";
        QTest::newRow("marker not a number") << with([=](PlotPanel& p) {
            p.yMarkers.push_back({nan, "m", Red});
        }) << "marker is not at a finite number";
    }

    void panelsThatCannotBeDrawnGiveTheReason()
    {
        QFETCH(std::vector<PlotPanel>, panels);
        QFETCH(QString, mentions);
        const Written written = WriteToFile(PlotFormat::Png, panels);
        QVERIFY2(QString::fromStdString(written.reason).contains(mentions), written.reason.c_str());
        // Panels are refused before the first byte is written, so the file stays empty.
        QVERIFY(written.bytes.isEmpty());
    }

    // Only the last four characters count, in either case: ".svg" gives SVG and everything else
    // PNG, even an empty name or one whose directory ends in .svg.
    void formatFollowsTheFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<PlotFormat>("format");
        QTest::newRow("svg") << "runs.svg" << PlotFormat::Svg;
        QTest::newRow("upper case") << "RUNS.SVG" << PlotFormat::Svg;
        QTest::newRow("mixed case in a path") << "out/runs.Svg" << PlotFormat::Svg;
        QTest::newRow("only the ending") << ".svg" << PlotFormat::Svg;
        QTest::newRow("png") << "runs.png" << PlotFormat::Png;
        QTest::newRow("svg not at the end") << "runs.svg.png" << PlotFormat::Png;
        QTest::newRow("compressed svg") << "runs.svgz" << PlotFormat::Png;
        QTest::newRow("no dot") << "svg" << PlotFormat::Png;
        QTest::newRow("directory named svg") << "runs.svg/plot" << PlotFormat::Png;
        QTest::newRow("any other name") << "runs" << PlotFormat::Png;
        QTest::newRow("empty") << "" << PlotFormat::Png;
    }

    void formatFollowsTheFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(PlotFormat, format);
        QCOMPARE(PlotFormatFor(fileName.toStdString()), format);
    }
};

int main(int argc, char* argv[])
{
    // No display needed; the application exists before the plots, as in a
    // program that has its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while the application is constructed, so the variable has to be set
    // before this line.
    QApplication application(argc, argv);
    PlotTest test;
    // Returns the number of failed tests, so the program ends with 0 only when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "PlotTest.moc"
