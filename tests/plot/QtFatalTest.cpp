// WritePlot in a program where Qt itself cannot start offscreen: its
// configuration (a qt.conf built into this program) gives the platform a file
// that is not there. Qt would abort; the program ends with its one line.
#include "Plot.h"

#include <gtest/gtest.h>

using namespace gapeaks;

TEST(QtFatal, EndsTheProgramWithOneLine)
{
    PlotPanel panel;
    panel.title = "Fitness of the run";
    panel.x = {0, 1};
    panel.curves = {{"best", 0xd62728, {0.5, 1.0}}};
    EXPECT_EXIT(WritePlot(STDOUT_FILENO, PlotFormat::Svg, {panel}), testing::ExitedWithCode(1),
                "^test_plot_qt_fatal: cannot draw the plot: Qt failed: 'Could not find platform "
                "config file /nonexistent/gapeaks-offscreen\\.json'\n$");
}
