// One tick of the running window: the generation, the labels, the chart
// update and a repaint of Chart2, taken one at a time so that the reported
// median is that of single ticks.
#include "Chart.h"
#include "Timer.h"
#include "Unit1.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

gapeaks::TForm1* form = nullptr;

void BM_Tick(benchmark::State& state)
{
    for (auto _ : state) {
        form->Timer1Timer();
        // The handler's changes reach the chart when the loop turns.
        QCoreApplication::processEvents();
        QImage painted = form->Chart2()->grab().toImage();
        benchmark::DoNotOptimize(painted);
        // The timer started by the tick must not add ticks of its own.
        form->Timer1()->SetEnabled(false);
    }
}
BENCHMARK(BM_Tick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(301)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    gapeaks::TForm1 window;
    form = &window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
