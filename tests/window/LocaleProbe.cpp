// Shows in the user's locale what the window writes as numbers, one per line:
// "Label3 <best fitness>" and "axis <label>" for each axis label of both
// charts after the first generation of a run from the seed given, then
// "Label2 <generation count>" after the number of generations given. The
// locale test starts it once per locale, since the system locale is read
// once per process.
#include "Chart.h"
#include "TestForm.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void Print(const char* name, const QString& text)
{
    std::printf("%s %s\n", name, text.toUtf8().constData());
}

// The texts with a digit, in any script: the axis labels, not the title.
void PrintAxisLabels(const gapeaks::Chart& chart)
{
    for (const QGraphicsItem* item : chart.scene()->items()) {
        const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible()) {
            continue;
        }
        const QString label = text->toPlainText();
        if (std::any_of(label.cbegin(), label.cend(), [](QChar c) { return c.isDigit(); })) {
            Print("axis", label);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: test_window_locale_probe SEED GENERATIONS\n", stderr);
        return EXIT_FAILURE;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const long generations = std::strtol(argv[2], nullptr, 10);

    TestForm form(seed, TestForm::Ticks::ByHand);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        return EXIT_FAILURE;
    }
    form.Timer1Timer();
    // The charts take the new points, then lay their axes out for them.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    Print("Label3", form.Label3()->text());
    PrintAxisLabels(*form.Chart1());
    PrintAxisLabels(*form.Chart2());

    for (long k = 1; k < generations; ++k) {
        form.Timer1Timer();
    }
    Print("Label2", form.Label2()->text());
    return EXIT_SUCCESS;
}
