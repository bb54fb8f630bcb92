// The yardstick for start-up: a plain Qt window with the same two charts,
// button and labels, the same number of points, and nothing of the program.
#include "FirstPaintExit.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QWidget>

#include <cmath>
#include <numbers>
#include <random>

namespace {

double Peaks(double x)
{
    // Five peaks of height 1 between 0 and 1, at x = 0.1, 0.3, 0.5, 0.7 and 0.9; the even power
    // keeps the value from going negative.
    return std::pow(std::sin(5 * std::numbers::pi * x), 6);
}

QChartView* AddChart(QWidget* parent, const QRect& geometry, const QString& title, bool filled)
{
    auto* points = new QScatterSeries;
    auto* curve = new QLineSeries;
    if (filled) {
        std::minstd_rand random(1);
        for (int k = 0; k < 50; ++k) {
            // A multiple of 1/256 from 0 to 255/256, the same on each run because the seed is
            // fixed.
            const double x = static_cast<double>(random() % 256) / 256;
            points->append(x, Peaks(x));
        }
        for (int k = 1; k <= 256; ++k) {
            curve->append(k / 256.0, Peaks(k / 256.0));
        }
    }
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->addSeries(points);
    chart->addSeries(curve);
    // Default axes are made from the series already in the chart, so this must follow both
    // addSeries calls.
    chart->createDefaultAxes();
    auto* view = new QChartView(chart, parent);
    view->setGeometry(geometry);
    return view;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Declared after the application, which must exist before any widget and outlive it; the
    // window deletes its child widgets.
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.move(304, 127);
    window.resize(696, 501);
    AddChart(&window, QRect(8, 24, 569, 177), QStringLiteral("Begin"), true);
    AddChart(&window, QRect(16, 248, 561, 161), QStringLiteral("Finish"), false);
    (new QPushButton(QStringLiteral("START"), &window))->setGeometry(592, 24, 75, 25);
    (new QLabel(QStringLiteral("Эпоха"), &window))->setGeometry(600, 168, 46, 20);
    (new QLabel(QStringLiteral("0"), &window))->setGeometry(608, 200, 3, 13);
    (new QLabel(&window))->setGeometry(592, 272, 3, 13);
    (new QLabel(QStringLiteral("maximum"), &window))->setGeometry(584, 248, 43, 13);

    // Made before show so that its event filter is in place for the first paint. Being a later
    // local than its parent window, it is destroyed first and leaves the window's children, so it
    // is not deleted twice.
    gapeaks::FirstPaintExit exit(&window);
    window.show();
    return QApplication::exec();
}
