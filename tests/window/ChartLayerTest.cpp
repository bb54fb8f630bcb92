// The chart layer on its own: sorted insertion, changes shown together once
// per handler, axes that follow the data with room for the markers, and
// nothing stray drawn while there is no data.
#include "Chart.h"
#include "LineSeries.h"
#include "OffscreenTestMain.h"
#include "PointSeries.h"

#include <QChart>
#include <QSignalSpy>
#include <QValueAxis>
#include <QXYSeries>

#include <memory>

using namespace gapeaks;

namespace {

// Flushes what a handler left: its scheduled changes, then the chart's
// layout, which the axes follow once more.
void LetLoopRun()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

class ChartLayerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        chart_ = std::make_unique<Chart>();
        chart_->resize(569, 177);
        points_ = new PointSeries(Qt::red);
        chart_->AddSeries(points_);
        curve_ = new LineSeries(Qt::darkGreen);
        chart_->AddSeries(curve_);
    }

    void cleanup() { chart_.reset(); }

    void seriesComeBackByPosition()
    {
        QCOMPARE(chart_->SeriesCount(), 2);
        QCOMPARE(chart_->SeriesAt(0), points_);
        QCOMPARE(chart_->SeriesAt(1), curve_);
        QCOMPARE(points_->parent(), chart_.get());
    }

    void pointsStoredBeforeAddingAreShown()
    {
        auto* late = new PointSeries(Qt::blue);
        late->AppendPoint(0.5, 0.5);
        chart_->AddSeries(late);
        LetLoopRun();
        QCOMPARE(late->Plotted()->points(), QList<QPointF>{QPointF(0.5, 0.5)});
    }

    void appendKeepsAscendingX_data()
    {
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<qsizetype>>("positions");
        // The order of arrival of the stored points, from left to right.
        QTest::addColumn<QList<int>>("arrivals");

        QTest::newRow("ascending")
            << QList<double>{0.1, 0.2, 0.3} << QList<qsizetype>{0, 1, 2} << QList<int>{0, 1, 2};
        QTest::newRow("descending")
            << QList<double>{0.3, 0.2, 0.1} << QList<qsizetype>{0, 0, 0} << QList<int>{2, 1, 0};
        QTest::newRow("equal x go behind their equals")
            << QList<double>{0.5, 0.5, 0.5} << QList<qsizetype>{0, 1, 2} << QList<int>{0, 1, 2};
        QTest::newRow("equal x among others")
            << QList<double>{0.3, 0.7, 0.5, 0.3, 0.7, 0.0} << QList<qsizetype>{0, 1, 1, 1, 4, 0}
            << QList<int>{5, 0, 3, 2, 1, 4};
        QTest::newRow("zero before the first curve sample")
            << QList<double>{1 / 256.0, 1.0, 0.0} << QList<qsizetype>{0, 1, 0}
            << QList<int>{2, 0, 1};
    }

    void appendKeepsAscendingX()
    {
        QFETCH(QList<double>, xs);
        QFETCH(QList<qsizetype>, positions);
        QFETCH(QList<int>, arrivals);

        QList<qsizetype> taken;
        for (qsizetype i = 0; i < xs.size(); ++i) {
            // y records the order of arrival.
            taken.append(points_->AppendPoint(xs[i], static_cast<double>(i)));
        }
        QCOMPARE(taken, positions);
        QList<int> order;
        for (const QPointF& p : points_->Points()) {
            order.append(static_cast<int>(p.y()));
        }
        QCOMPARE(order, arrivals);

        LetLoopRun();
        QCOMPARE(points_->Plotted()->points(), points_->Points());
    }

    void handlerChangesReachScreenTogetherOnce()
    {
        for (int k = 0; k < 50; ++k) {
            points_->AppendPoint(k / 50.0, 0.5);
        }
        LetLoopRun();

        QSignalSpy replacedPoints(points_->Plotted(), &QXYSeries::pointsReplaced);
        QSignalSpy replacedCurve(curve_->Plotted(), &QXYSeries::pointsReplaced);
        QSignalSpy added(points_->Plotted(), &QXYSeries::pointAdded);
        QSignalSpy removed(points_->Plotted(), &QXYSeries::pointRemoved);

        // What a tick does: clear both, refill both.
        points_->ClearPoints();
        curve_->ClearPoints();
        for (int k = 1; k <= 50; ++k) {
            points_->AppendPoint(k / 64.0, 0.25);
        }
        for (int k = 1; k <= 256; ++k) {
            curve_->AppendPoint(k / 256.0, 0.75);
        }
        // Nothing is shown while the handler runs.
        QCOMPARE(points_->Plotted()->count(), 50);
        QCOMPARE(points_->Plotted()->at(0), QPointF(0, 0.5));
        QCOMPARE(curve_->Plotted()->count(), 0);

        LetLoopRun();
        QCOMPARE(replacedPoints.count(), 1);
        QCOMPARE(replacedCurve.count(), 1);
        QCOMPARE(added.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(points_->Plotted()->points(), points_->Points());
        QCOMPARE(curve_->Plotted()->points(), curve_->Points());

        // And once shown, an idle chart does nothing more.
        LetLoopRun();
        QCOMPARE(replacedPoints.count(), 1);
        QCOMPARE(replacedCurve.count(), 1);
    }

    void axesSpanDataWithMarkerMargins_data()
    {
        QTest::addColumn<int>("horizSize");
        QTest::addColumn<int>("vertSize");
        QTest::addColumn<QList<QPointF>>("data");
        // A single value gets an axis of its own length, centred on it.
        QTest::addColumn<bool>("centred");

        const QList<QPointF> unit{{0.0, 0.0}, {0.5, 1.0}, {255 / 256.0, 0.25}};
        QTest::newRow("circles on the unit square") << 4 << 4 << unit << false;
        QTest::newRow("ellipses on the unit square") << 3 << 4 << unit << false;
        QTest::newRow("large markers") << 9 << 12 << unit << false;
        QTest::newRow("negative and wide")
            << 4 << 4 << QList<QPointF>{{-40, -3}, {120, 7}, {5, 0}} << false;
        QTest::newRow("one value on each axis") << 4 << 4 << QList<QPointF>{{2, 3}, {2, 3}} << true;
    }

    void axesSpanDataWithMarkerMargins()
    {
        QFETCH(int, horizSize);
        QFETCH(int, vertSize);
        QFETCH(QList<QPointF>, data);
        QFETCH(bool, centred);

        points_->SetPointer(horizSize, vertSize);
        chart_->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
        // Shown first, filled after: Qt Charts alone would keep the axes it
        // computed for the empty chart.
        double minX = data[0].x(), maxX = minX, minY = data[0].y(), maxY = minY;
        for (const QPointF& p : data) {
            points_->AppendPoint(p.x(), p.y());
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        LetLoopRun();

        QChart* plot = chart_->chart();
        const QRectF area = plot->plotArea();
        const QPointF low = plot->mapToPosition(QPointF(minX, minY), points_->Plotted());
        const QPointF high = plot->mapToPosition(QPointF(maxX, maxY), points_->Plotted());
        // At least the marker's half extent plus one, and not much more.
        const auto check = [centred](double gap, int required, const char* side) {
            QVERIFY2(
                gap >= required - 1e-6 && (centred || gap <= required + 1),
                qPrintable(QStringLiteral("%1: %2 px for %3").arg(side).arg(gap).arg(required)));
        };
        check(low.x() - area.left(), horizSize + 1, "left");
        check(area.right() - high.x(), horizSize + 1, "right");
        check(area.bottom() - low.y(), vertSize + 1, "bottom");
        check(high.y() - area.top(), vertSize + 1, "top");
        if (centred) {
            QCOMPARE(low.x() - area.left(), area.right() - high.x());
            QCOMPARE(area.bottom() - low.y(), high.y() - area.top());
        }
    }

    void axesCoverEverySeries()
    {
        chart_->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
        points_->AppendPoint(0.25, 0.5);
        curve_->AppendPoint(-2, 1);
        curve_->AppendPoint(3, 4);
        LetLoopRun();
        QVERIFY(chart_->AxisX()->min() < -2 && chart_->AxisX()->max() > 3);
        QVERIFY(chart_->AxisY()->min() < 0.5 && chart_->AxisY()->max() > 4);

        // Clearing the wide series lets the axes close in on what is left.
        curve_->ClearPoints();
        LetLoopRun();
        QVERIFY(chart_->AxisX()->min() > -2 && chart_->AxisX()->min() < 0.25);
        QVERIFY(chart_->AxisX()->max() < 3 && chart_->AxisX()->max() > 0.25);
    }

    void emptyChartDrawsNothingStray()
    {
        chart_->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
        LetLoopRun();

        // Outside the frame of the plot area, a chart that has never had
        // points, and has no title, is all background: Qt Charts draws the
        // axes of such a chart at its top left corner.
        const QImage image = chart_->grab().toImage();
        const QRect frame = chart_->chart()->plotArea().toAlignedRect().adjusted(-1, -1, 1, 1);
        const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!frame.contains(x, y)) {
                    QVERIFY2(image.pixelColor(x, y) == background,
                             qPrintable(QStringLiteral("%1 at %2,%3")
                                            .arg(image.pixelColor(x, y).name())
                                            .arg(x)
                                            .arg(y)));
                }
            }
        }
    }

private:
    std::unique_ptr<Chart> chart_;
    PointSeries* points_ = nullptr;
    LineSeries* curve_ = nullptr;
};

GAPEAKS_OFFSCREEN_TEST_MAIN(ChartLayerTest)
#include "ChartLayerTest.moc"
