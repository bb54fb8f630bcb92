// Shows the window's texts in the desktop's language as the program sets it
// up, one per line as "<name> <text>": the catalogue in use, the fixed
// captions before and after START, the charts' tooltip as hovering shows it,
// the accessible description, the tooltip of a variant of the search and the
// message of a refused timer. The language test starts it once per locale,
// since the system locale is read once per process.
#include "Chart.h"
#include "TestForm.h"
#include "WindowLanguage.h"

#include <QApplication>
#include <QChart>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint32_t Seed = 4294967295;

void Print(const char* name, const QString& text)
{
    std::printf("%s %s\n", name, text.toUtf8().constData());
}

// The tooltip that hovering the middle of the chart brings up.
QString HoverText(gapeaks::Chart& chart)
{
    const QPoint inside = chart.viewport()->rect().center();
    QHelpEvent hover(QEvent::ToolTip, inside, chart.viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(chart.viewport(), &hover);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("(none)");
    QToolTip::hideText();
    return shown;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const gapeaks::WindowLanguage language;
    Print("language", language.Language());

    TestForm form(Seed, TestForm::Ticks::ByHand);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        return EXIT_FAILURE;
    }
    Print("title", form.windowTitle());
    Print("Chart1", form.Chart1()->chart()->title());
    Print("Chart2", form.Chart2()->chart()->title());
    Print("Label1", form.Label1()->text());
    Print("Label4", form.Label4()->text());
    Print("Button1", form.Button1()->text());
    Print("tooltip", HoverText(*form.Chart1()));
    Print("tooltip", HoverText(*form.Chart2()));
    Print("description", form.accessibleDescription());

    QTest::mouseClick(form.Button1(), Qt::LeftButton);
    Print("Button1", form.Button1()->text());
    // A negative interval makes the event loop refuse the timer, as it would
    // when it has none left.
    form.Timer1()->SetEnabled(false);
    form.Timer1()->SetInterval(-1);
    form.Timer1Timer();
    Print("Button1", form.Button1()->text());
    Print("error", form.errors.join('|'));
    // The button of the box that shows it, in Qt's own words.
    QMessageBox box(QMessageBox::Critical, QString(), form.errors.join('|'), QMessageBox::Ok);
    Print("OK", box.button(QMessageBox::Ok)->text());

    TestForm variant(Seed, TestForm::Ticks::ByHand);
    gapeaks::SearchShape shape;
    shape.populationSize = 30;
    variant.SetShape(shape);
    variant.show();
    if (!QTest::qWaitForWindowExposed(&variant)) {
        return EXIT_FAILURE;
    }
    Print("variant", variant.Chart1()->toolTip());
    return EXIT_SUCCESS;
}
