// The three handlers driven through the real window: activation, START and
// Pause, the ticks, the refused timer, and the numbers in the user's locale.
// The tests call Timer1Timer themselves on a timer that never elapses; one
// test lets the real timer tick.
#include "Chart.h"
#include "Fitness.h"
#include "FormatGeneral.h"
#include "LineSeries.h"
#include "OffscreenTestMain.h"
#include "PointSeries.h"
#include "ProbeProcess.h"
#include "SearchRun.h"
#include "TestForm.h"
#include "Timer.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMultiMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QXYSeries>

#include <algorithm>
#include <memory>

using namespace gapeaks;

namespace {

// A seed whose first generation stays below fitness 1, so that the best
// fitness is shown with a decimal separator.
constexpr std::uint32_t Seed = 9;

// The search as the window must run it: seeded, initialised, then stepped.
struct ReferenceRun
{
    // Only run is set here. The reference search is bound afterwards by its own initialiser, and
    // the run stays at generation 0 until Step is called.
    explicit ReferenceRun(std::uint32_t seed) : run(seed) {}
    void Step() { run.Step(); }

    // Chromosomes are numbered from 1, so the loop includes PopulationSize itself. The result is
    // the best of the present population, not a record kept over the run, and it cannot fall below
    // the starting value 0.
    double Best() const
    {
        double best = 0;
        for (ChromosomeNumber k = 1; k <= PopulationSize; ++k) {
            best = std::max(best, Fitness(search.Decode(k)));
        }
        return best;
    }

    // The population as a point series must hold it: by ascending x, equal x
    // in chromosome order.
    QList<QPointF> PopulationPoints() const
    {
        QList<QPointF> points;
        for (ChromosomeNumber k = 1; k <= PopulationSize; ++k) {
            const double x = search.Decode(k);
            points.append({x, Fitness(x)});
        }
        // A series puts a new point behind those of equal x. Appending in chromosome order and
        // sorting stably follows the same rule, so the lists can be compared element by element.
        std::stable_sort(points.begin(), points.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        return points;
    }

    SearchRun run;
    // Must stay declared after run, since members are initialised in that order and this one
    // refers into run. A copy of the struct would go on reading the run of the original.
    const GeneticSearch& search = run.Search();
};

// The curve as both curve series must hold it: 256 samples from 1/256 = 0.00390625 up to 1,
// without a sample at 0. They are already in ascending x, so no sort is needed, and each k/256 is
// exact in a double.
QList<QPointF> CurvePoints()
{
    QList<QPointF> points;
    for (int k = 1; k <= 256; ++k) {
        points.append({k / 256.0, Fitness(k / 256.0)});
    }
    return points;
}

void LetLoopRun()
{
    // One pass can leave work for the next: the series replace their points first, and the charts
    // then lay out again. processEvents does not wait for new events, so the loop ends soon even
    // on an idle window.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// The separator travels as UTF-8 in a std::string, so it may be longer than one byte, as the
// Arabic one is. fromStdString reads the result back as UTF-8.
QString Formatted(double value, const QString& separator)
{
    return QString::fromStdString(FormatGeneral(value, separator.toStdString()));
}

// Goes through mouse events rather than calling the handler, so the button's connection to the
// form is tested too.
void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every case starts
// from a newly shown form at generation 0 with its timer off. Tests that need another kind of form
// build their own.
class RunControlTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // With ticks by hand a generation happens only when a test calls Timer1Timer, which keeps
        // the counts exact however slowly the test runs.
        form_ = std::make_unique<TestForm>(Seed, TestForm::Ticks::ByHand);
        form_->show();
    }

    // Runs after a failed check as well, which leaves the test function early, so no window
    // reaches the next test.
    void cleanup() { form_.reset(); }

    void activationFillsBeginWhileShown()
    {
        // Ran inside show(), before the loop handled any event.
        QCOMPARE(form_->Series1()->Count(), 50);
        // Count gives the points the series has stored. What is on screen is read through Plotted,
        // which is checked only after the loop has run.
        QCOMPARE(form_->Series2()->Count(), 256);
        QCOMPARE(form_->Label2()->text(), QStringLiteral("0"));

        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        LetLoopRun();
        // Not stepped, because activation must show the initial population before any generation.
        const ReferenceRun reference(Seed);
        QVERIFY(form_->Search().Population() == reference.search.Population());
        QCOMPARE(form_->Series1()->Plotted()->points(), reference.PopulationPoints());
        QCOMPARE(form_->Series2()->Plotted()->points(), CurvePoints());
        QCOMPARE(form_->Series3()->Plotted()->count(), 0);
        QCOMPARE(form_->Series4()->Plotted()->count(), 0);
        QCOMPARE(form_->Label3()->text(), QString());
        QCOMPARE(form_->Button1()->text(), QStringLiteral("START"));
        QVERIFY(!form_->Running());
        QVERIFY(!form_->Timer1()->Enabled());
        QCOMPARE(form_->Search().Generation(), 0);
    }

    void seedIsTakenAndShownAtActivation_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<std::uint32_t>("seed");
        QTest::newRow("from the clock") << false << Seed;
        // The largest 32-bit unsigned value: a detour through a signed 32-bit integer would show
        // it as -1. The explicit type is needed because the row's value must match the column's
        // type.
        QTest::newRow("given") << true << std::uint32_t{4294967295};
    }

    void seedIsTakenAndShownAtActivation()
    {
        QFETCH(bool, given);
        QFETCH(std::uint32_t, seed);
        // The form from init has already been activated, too late to choose its seed, so this test
        // makes one that is not yet shown. Without SetSeed it must report the seed passed here.
        TestForm form(Seed, TestForm::Ticks::ByHand);
        if (given) {
            form.SetSeed(seed);
        }
        // Has to be watching before show(), since activation announces the seed from there.
        QSignalSpy seeded(&form, &TForm1::Seeded);
        QCOMPARE(form.Chart1()->toolTip(), QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Said once, and the run is the one that seed starts.
        QCOMPARE(seeded.count(), 1);
        QCOMPARE(seeded.front().front().value<std::uint32_t>(), seed);
        QVERIFY(form.Search().Population() == ReferenceRun(seed).search.Population());

        const QString text = QStringLiteral("seed %1").arg(seed);
        QCOMPARE(form.accessibleDescription(), text);
        for (Chart* chart : {form.Chart1(), form.Chart2()}) {
            QCOMPARE(chart->toolTip(), text);
            // Hovering the plot, over the chart's own items, shows it.
            const QPoint inside = chart->viewport()->rect().center();
            QHelpEvent hover(QEvent::ToolTip, inside, chart->viewport()->mapToGlobal(inside));
            QCoreApplication::sendEvent(chart->viewport(), &hover);
            // Polls for a while instead of checking once, so the tip may also come up after the
            // event has been handled.
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), text);
            // Asks the tip to go before the next chart is hovered, since both charts expect the
            // same text.
            QToolTip::hideText();
        }
    }

    void activationRunsOnce()
    {
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // One generation sets the window apart from a newly activated one. A second activation
        // would then show in the label, which would go back from 1 to 0, and in the population.
        form_->Timer1Timer();
        LetLoopRun();
        const auto population = form_->Search().Population();
        const QList<QPointF> begin = form_->Series1()->Plotted()->points();

        // Everything that shows or activates the window again.
        form_->hide();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->showMinimized();
        form_->showNormal();
        // Sent straight to the form, so it gets an activation event whatever the platform makes of
        // the calls around it.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form_.get(), &activate);
        form_->activateWindow();
        LetLoopRun();

        QCOMPARE(form_->Series1()->Count(), 50);
        QCOMPARE(form_->Series1()->Plotted()->points(), begin);
        QVERIFY(form_->Search().Population() == population);
        QCOMPARE(form_->Label2()->text(), QStringLiteral("1"));
    }

    void startAsksForPauseWithoutAGeneration()
    {
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Click(form_->Button1());
        QCOMPARE(form_->Button1()->text(), QStringLiteral("Pause"));
        QVERIFY(form_->Running());
        QVERIFY(form_->Timer1()->Enabled());
        // Gives a generation started by the click, or a change it scheduled, the chance to appear
        // before the checks that there is none.
        LetLoopRun();
        QCOMPARE(form_->Search().Generation(), 0);
        QCOMPARE(form_->Label2()->text(), QStringLiteral("0"));
        QCOMPARE(form_->Series3()->Count(), 0);
    }

    void ticksShowOneGenerationEach()
    {
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        LetLoopRun();
        const QList<QPointF> begin = form_->Series1()->Plotted()->points();
        // Set up after the loop has shown the initial population, so that first replacement is not
        // counted and the expected number at the end is 0.
        QSignalSpy beginReplaced(form_->Series1()->Plotted(), &QXYSeries::pointsReplaced);
        Click(form_->Button1());

        // What the tick had done each time the timer was switched.
        QList<std::pair<bool, QString>> switches;
        // Reads the label at the moment of each switch, which tells whether the generation was
        // shown before or after it.
        connect(form_->Timer1(), &Timer::EnabledChanged, form_.get(), [&](bool enabled) {
            switches.append({enabled, form_->Label2()->text()});
        });

        ReferenceRun reference(Seed);
        const QString separator = QLocale::system().decimalPoint();
        double shownBest = 0;
        for (int generation = 1; generation <= 120; ++generation) {
            // Leaves only the switches of this tick. For generation 1 they must be off with label
            // 0, then on with label 1; a third switch would fail the comparison too.
            switches.clear();
            form_->Timer1Timer();
            reference.Step();

            // Off before the generation, on again after it is shown in full.
            const QString before = QString::number(generation - 1);
            const QString after = QString::number(generation);
            QCOMPARE(switches, (QList<std::pair<bool, QString>>{{false, before}, {true, after}}));
            QVERIFY(form_->Running());

            QCOMPARE(form_->Label2()->text(), after);
            QCOMPARE(form_->Label3()->text(), Formatted(reference.Best(), separator));
            // Reads the label back with the locale that wrote it. Since the label equals the best
            // of the present population, the check below also demands that the search does not
            // lose its best value from one generation to the next.
            const double best = QLocale::system().toDouble(form_->Label3()->text());
            QVERIFY2(best >= shownBest, qPrintable(form_->Label3()->text()));
            shownBest = best;

            // The labels change within the tick, but the plotted points follow only when the loop
            // runs. Without this the chart would still hold the previous generation.
            LetLoopRun();
            QCOMPARE(form_->Series3()->Plotted()->points(), reference.PopulationPoints());
            QCOMPARE(form_->Series4()->Plotted()->points(), CurvePoints());
        }
        QVERIFY(form_->Search().Population() == reference.search.Population());
        QCOMPARE(form_->Series1()->Plotted()->points(), begin);
        // Stricter than the comparison above: the chart of the initial population may not even be
        // redrawn with the same points.
        QCOMPARE(beginReplaced.count(), 0);
        // The labels follow their text, however long it grows.
        for (const QLabel* label : {form_->Label2(), form_->Label3()}) {
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        }
    }

    void timerTickRunsTheHandler()
    {
        // Replaces the form from init by one whose timer really elapses. The new form is complete
        // before the assignment destroys the old one.
        form_ = std::make_unique<TestForm>(Seed, TestForm::Ticks::FromTimer);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QSignalSpy ticks(form_->Timer1(), &Timer::Tick);
        Click(form_->Button1());
        // Allows up to five seconds for the first tick and returns soon after it, so the count
        // below is still 1.
        QVERIFY(ticks.wait(5000));
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(form_->Label2()->text(), QStringLiteral("1"));
        QVERIFY(form_->Timer1()->Enabled());
    }

    void pauseFreezesAndStartResumesTheCount()
    {
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Click(form_->Button1());
        for (int i = 0; i < 3; ++i) {
            form_->Timer1Timer();
        }
        LetLoopRun();
        // Starts after the third generation has been plotted, so anything it counts comes from the
        // pause.
        QSignalSpy finishReplaced(form_->Series3()->Plotted(), &QXYSeries::pointsReplaced);
        const QString best = form_->Label3()->text();

        Click(form_->Button1());
        QCOMPARE(form_->Button1()->text(), QStringLiteral("START"));
        QVERIFY(!form_->Running());
        QVERIFY(!form_->Timer1()->Enabled());
        LetLoopRun();
        QCOMPARE(form_->Label2()->text(), QStringLiteral("3"));
        QCOMPARE(form_->Label3()->text(), best);
        QCOMPARE(finishReplaced.count(), 0);

        Click(form_->Button1());
        QCOMPARE(form_->Button1()->text(), QStringLiteral("Pause"));
        QVERIFY(form_->Timer1()->Enabled());
        form_->Timer1Timer();
        // The count goes on from 3. Starting the run afresh would show 1 here.
        QCOMPARE(form_->Label2()->text(), QStringLiteral("4"));
    }

    void refusedTimerLeavesConsistentState_data()
    {
        QTest::addColumn<bool>("inTick");
        QTest::addColumn<QString>("generations");
        // The expected label differs because a tick shows its generation before it turns the timer
        // on again: a refusal on START leaves 0, one at the end of the first tick leaves 1.
        QTest::newRow("on START") << false << "0";
        QTest::newRow("at the end of a tick") << true << "1";
    }

    void refusedTimerLeavesConsistentState()
    {
        QFETCH(bool, inTick);
        QFETCH(QString, generations);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

        // A negative interval makes the event loop refuse the timer, as it
        // would when it has none left.
        QTest::ignoreMessage(QtWarningMsg,
                             "QObject::startTimer: Timers cannot have negative intervals");
        if (inTick) {
            Click(form_->Button1());
            // The state inside a tick: the timer off, the run on.
            form_->Timer1()->SetEnabled(false);
            // The interval is changed while the timer is off, so the refusal comes when the
            // handler turns it on and not here.
            form_->Timer1()->SetInterval(-1);
            form_->Timer1Timer();
        } else {
            form_->Timer1()->SetInterval(-1);
            Click(form_->Button1());
        }

        // The whole list is compared, so the failure must be reported exactly once.
        QCOMPARE(form_->errors, QStringList{QStringLiteral("Not enough timers available")});
        QCOMPARE(form_->Button1()->text(), QStringLiteral("START"));
        QVERIFY(!form_->Running());
        QVERIFY(!form_->Timer1()->Enabled());
        QCOMPARE(form_->Label2()->text(), generations);

        // The next click tries again.
        form_->Timer1()->SetInterval(TestForm::NeverElapses);
        Click(form_->Button1());
        QCOMPARE(form_->Button1()->text(), QStringLiteral("Pause"));
        QVERIFY(form_->Running());
        QVERIFY(form_->Timer1()->Enabled());
    }

    void numbersFollowTheUsersLocale_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("separator");
        // All but C write 1000 with a group separator by their own rules.
        QTest::newRow("C") << QStringList{"LC_ALL=C"} << ".";
        QTest::newRow("German, LC_ALL") << QStringList{"LC_ALL=de_DE.UTF-8"} << ",";
        // LC_NUMERIC takes precedence over LANG for numbers, so the comma is expected although the
        // other settings are English.
        QTest::newRow("French numbers, English rest")
            << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=fr_FR.UTF-8"} << ",";
        QTest::newRow("English, LANG") << QStringList{"LANG=en_GB.UTF-8"} << ".";
        QTest::newRow("Arabic, two bytes in UTF-8") << QStringList{"LC_ALL=ar_EG.UTF-8"} << "٫";
    }

    // The best fitness and the axis labels write the user's decimal separator,
    // and the generation count has no group separator. The system locale is
    // read once per process, so each locale gets a process of its own.
    void numbersFollowTheUsersLocale()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, separator);

        QString problem;
        // The three variables are cleared first because an LC_ALL inherited from the tester's
        // environment would override the rows that set only LANG or LC_NUMERIC.
        const QMultiMap<QString, QString> shown =
            RunProbe(QStringLiteral(GAPEAKS_LOCALE_PROBE), {QString::number(Seed), "1000"},
                     {"LC_ALL", "LC_NUMERIC", "LANG"}, environment, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        ReferenceRun reference(Seed);
        // One step is enough although the probe runs 1000 generations, since it prints Label3
        // after the first and only Label2 at the end.
        reference.Step();
        const QString expected = Formatted(reference.Best(), separator);
        // A best fitness written without a separator, such as 1, would make the comparison pass in
        // any locale.
        QVERIFY2(expected.contains(separator), "the seed must give a best fitness below 1");
        QCOMPARE(shown.values("Label3"), QStringList{expected});

        const QStringList axisLabels = shown.values("axis");
        // Guards the loop below, which would pass without checking anything if the probe found no
        // labels.
        QVERIFY2(axisLabels.size() >= 8, qPrintable(axisLabels.join(' ')));
        for (const QString& label : axisLabels) {
            QVERIFY2(label.contains(separator), qPrintable(label));
            // Where the separator is not a point, no point may remain: with a comma, 0,5 passes
            // and 0.5 fails. Rows that expect a point skip this.
            QVERIFY2(separator == "." || !label.contains('.'), qPrintable(label));
        }

        // Rules out group separators such as 1,000 or 1.000, and also a second Label2 line.
        QCOMPARE(shown.values("Label2"), QStringList{"1000"});
    }

private:
    // Owned for the length of one test; init fills it and cleanup destroys it, and with it the
    // series, labels and timer the tests reach through it.
    std::unique_ptr<TestForm> form_;
};

GAPEAKS_OFFSCREEN_TEST_MAIN(RunControlTest)
#include "RunControlTest.moc"
