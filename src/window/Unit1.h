#pragma once

#include "OuterSizeWindow.h"
#include "SearchRun.h"

#include <cstdint>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
QT_END_NAMESPACE

namespace gapeaks {

class Chart;
class LineSeries;
class PointSeries;
class Series;
class Timer;

// The program's one window: the first population on the fitness curve above,
// the current one below, and the button that runs and pauses the search one
// generation a second. The search itself lives in SearchRun; the window only
// starts it, steps it and shows what it holds.
class TForm1 : public OuterSizeWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, in the layout's order, by the layout's names: for the
    // tests and the benchmark to look at and to drive. The window owns them,
    // makes them once and never replaces them.
    Chart* Chart1() const { return chart1_; }
    Chart* Chart2() const { return chart2_; }
    PointSeries* Series1() const { return series1_; }
    LineSeries* Series2() const { return series2_; }
    PointSeries* Series3() const { return series3_; }
    LineSeries* Series4() const { return series4_; }
    QPushButton* Button1() const { return button1_; }
    Timer* Timer1() const { return timer1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }

    // The seed the run starts from when the window opens; without one it is
    // read from the clock then.
    void SetSeed(std::optional<std::uint32_t> seed) { seed_ = seed; }
    // The variant of the search it runs; the window's own unless set.
    void SetShape(const SearchShape& shape) { shape_ = shape; }

    void FormActivate();
    void Timer1Timer();
    void Button1Click();

    // True exactly while Timer1 is to produce generations.
    bool Running() const { return running_; }
    // The run's tables; there is a run from the activation on.
    const GeneticSearch& Search() const { return run_->Search(); }

signals:
    // The run has been seeded, at activation: the program says the seed, so
    // that the run can be repeated.
    void Seeded(std::uint32_t seed);

protected:
    // Seams for the tests: the seed of the run and the report of an error that
    // a handler cannot recover from.
    virtual std::uint32_t ClockSeed() const;
    virtual void ReportError(const QString& message);

    void showEvent(QShowEvent* event) override;

private:
    void PlotPopulation(Series& series) const;
    void PlotCurve(Series& series) const;
    void StopForWantOfTimer();
    void ShowSeed(std::uint32_t seed);

    Chart* chart1_ = nullptr;
    Chart* chart2_ = nullptr;
    PointSeries* series1_ = nullptr;
    LineSeries* series2_ = nullptr;
    PointSeries* series3_ = nullptr;
    LineSeries* series4_ = nullptr;
    QPushButton* button1_ = nullptr;
    Timer* timer1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;

    std::optional<SearchRun> run_; // from the activation on
    std::optional<std::uint32_t> seed_;
    SearchShape shape_;
    bool running_ = false;
    bool activated_ = false;
};

} // namespace gapeaks
