#include "Unit1.h"

#include "Chart.h"
#include "ChartPoints.h"
#include "ChartStyle.h"
#include "Clock.h"
#include "FormatGeneral.h"
#include "LineSeries.h"
#include "PointSeries.h"
#include "ShapeText.h"
#include "Timer.h"
#include "WindowCharts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace gapeaks {

namespace {

// The window's place on the screen and its outer size, frame included.
constexpr QPoint WindowPosition(304, 127);
constexpr QSize WindowOuterSize(696, 501);

// The layout is drawn for "MS Sans Serif" and "Arial", which Linux lacks.
// Liberation Sans has Arial's metrics and Cyrillic; at 10 pixels it also
// gives the widths the layout keeps for "MS Sans Serif" at 11 ("maximum" is
// 43 pixels in both), so the labels fit their places. Pixel sizes, not points:
// the positions are pixels too, and both must scale together.
constexpr int WindowFontPixels = 10;  // "MS Sans Serif", height 11
constexpr int HeadingFontPixels = 16; // "MS Sans Serif", height 16
constexpr int TitleFontPixels = 19;   // "Arial", height 19

QLabel* CreateLabel(const char* name, const QRect& geometry, const QString& caption,
                    QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

// Labels grow and shrink with their text, from their top left corner.
void SetCaption(QLabel& label, const QString& caption)
{
    label.setText(caption);
    label.adjustSize();
}

} // namespace

TForm1::TForm1(QWidget* parent) : OuterSizeWindow(WindowOuterSize, parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setBackgroundRole(QPalette::Button);
    setFont(SansFont(WindowFontPixels));
    move(WindowPosition);

    // Fixed geometry, no layout managers: enlarging the window adds empty
    // space right and below, shrinking hides what falls outside. Creation
    // order is the tab order.
    chart1_ = new Chart(this);
    chart1_->setObjectName(QStringLiteral("Chart1"));
    chart1_->setGeometry(8, 24, 569, 177);
    chart1_->SetTitle(QStringLiteral("Begin"), SansFont(TitleFontPixels),
                      QColor(static_cast<QRgb>(WindowCharts::TitleRgb)));

    chart2_ = new Chart(this);
    chart2_->setObjectName(QStringLiteral("Chart2"));
    chart2_->setGeometry(16, 248, 561, 161);
    chart2_->SetTitle(QStringLiteral("Finish"), SansFont(TitleFontPixels),
                      QColor(static_cast<QRgb>(WindowCharts::TitleRgb)));

    // Each chart's point series first, its curve second: the handlers reach
    // them by that position.
    const QColor red(static_cast<QRgb>(WindowCharts::PointsRgb));
    const QColor green(static_cast<QRgb>(WindowCharts::CurveRgb));
    series1_ = new PointSeries(red);
    series1_->setObjectName(QStringLiteral("Series1"));
    series1_->SetPointer(WindowCharts::BeginPointer.horizontal,
                         WindowCharts::BeginPointer.vertical);
    chart1_->AddSeries(series1_);
    series2_ = new LineSeries(green);
    series2_->setObjectName(QStringLiteral("Series2"));
    chart1_->AddSeries(series2_);
    series3_ = new PointSeries(red);
    series3_->setObjectName(QStringLiteral("Series3"));
    series3_->SetPointer(WindowCharts::FinishPointer.horizontal,
                         WindowCharts::FinishPointer.vertical);
    chart2_->AddSeries(series3_);
    series4_ = new LineSeries(green);
    series4_->setObjectName(QStringLiteral("Series4"));
    chart2_->AddSeries(series4_);

    button1_ = new QPushButton(QStringLiteral("START"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(592, 24, 75, 25);

    timer1_ = new Timer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->SetInterval(WindowCharts::TickMilliseconds);

    label1_ = CreateLabel("Label1", QRect(600, 168, 46, 20), QStringLiteral("Эпоха"), this);
    label1_->setFont(SansFont(HeadingFontPixels));
    label2_ = CreateLabel("Label2", QRect(608, 200, 3, 13), QString(), this);
    label3_ = CreateLabel("Label3", QRect(592, 272, 3, 13), QString(), this);
    label4_ = CreateLabel("Label4", QRect(584, 248, 43, 13), QStringLiteral("maximum"), this);

    connect(button1_, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(timer1_, &Timer::Tick, this, &TForm1::Timer1Timer);
}

TForm1::~TForm1() = default;

void TForm1::FormActivate()
{
    // Seeded and the first population drawn; the run ranks it at once, which
    // draws nothing and so leaves the run as it would be without.
    const std::uint32_t seed = seed_ ? *seed_ : ClockSeed();
    run_.emplace(seed, shape_);
    ShowSeed(seed);
    timer1_->SetEnabled(false);
    PlotPopulation(*chart1_->SeriesAt(0));
    PlotCurve(*chart1_->SeriesAt(1));
    running_ = false;
    SetCaption(*label2_, QStringLiteral("0"));
}

void TForm1::Timer1Timer()
{
    // Off for the whole tick, on again at its end: ticks never pile up, and
    // the next one comes a full interval after this one has been shown.
    timer1_->SetEnabled(false);
    run_->Step();

    const double best = run_->BestFitness();
    // The user's decimal separator. Qt reads the locale settings once per
    // process, so a change of them shows in the next run of the program.
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    SetCaption(*label3_, QString::fromStdString(FormatGeneral(best, separator)));

    Series& points = *chart2_->SeriesAt(0);
    Series& curve = *chart2_->SeriesAt(1);
    points.ClearPoints();
    curve.ClearPoints();
    PlotPopulation(points);
    PlotCurve(curve);
    SetCaption(*label2_, QString::number(run_->Generation()));

    if (!timer1_->SetEnabled(true)) {
        // The generation is shown in full, but no further tick would come.
        StopForWantOfTimer();
    }
}

void TForm1::Button1Click()
{
    if (!running_) {
        button1_->setText(QStringLiteral("Pause"));
        if (!timer1_->SetEnabled(true)) {
            StopForWantOfTimer();
            return;
        }
        running_ = true;
    } else {
        button1_->setText(QStringLiteral("START"));
        timer1_->SetEnabled(false);
        running_ = false;
    }
}

void TForm1::StopForWantOfTimer()
{
    // Stopped as a pause stops, so that the button offers "START" again and
    // nothing claims to run.
    running_ = false;
    button1_->setText(QStringLiteral("START"));
    //: The message box when the system refuses the timer that runs the search.
    ReportError(tr("Not enough timers available"));
}

void TForm1::ShowSeed(std::uint32_t seed)
{
    // Found from the window without a pixel of its layout changed: hovering
    // either chart, or through the accessibility tools. A variant of the
    // search is named beside it by the settings as they are typed. In
    // English the text is the seed line the program writes, in another
    // language its translation; the seed's digits stay as typed, with no
    // group separators.
    const QString number = QString::number(seed);
    const std::string note = ShapeNote(shape_);
    //: The charts' tooltip and the window's description to screen readers:
    //: %1 is the seed that repeats the run, as typed after --seed.
    const QString plain = tr("seed %1");
    //: As "seed %1", for a variant of the search: %2 names its settings as
    //: they are typed on the command line ("population-size 30").
    const QString variant = tr("seed %1, %2");
    const QString text =
        note.empty() ? plain.arg(number) : variant.arg(number, QString::fromStdString(note));
    for (Chart* chart : {chart1_, chart2_}) {
        chart->setToolTip(text);
    }
    setAccessibleDescription(text);
    emit Seeded(seed);
}

std::uint32_t TForm1::ClockSeed() const
{
    return MillisecondsSinceMidnightUtc();
}

void TForm1::ReportError(const QString& message)
{
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), message);
}

void TForm1::showEvent(QShowEvent* event)
{
    OuterSizeWindow::showEvent(event);
    // Activation belongs to the first showing only. Qt's WindowActivate is no
    // use for it: it comes again after every switch back from another
    // application, and never at all without a window manager to grant focus.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TForm1::PlotPopulation(Series& series) const
{
    ForEachPopulationPoint(run_->Search(),
                           [&series](double x, double fitness) { series.AppendPoint(x, fitness); });
}

void TForm1::PlotCurve(Series& series) const
{
    ForEachCurvePoint([&series](double x, double fitness) { series.AppendPoint(x, fitness); });
}

} // namespace gapeaks
