// The window as laid out: every place, size, caption, font, colour and marker
// from one table, plus what must hold before activation and on resizing.
#include "Chart.h"
#include "LineSeries.h"
#include "OffscreenTestMain.h"
#include "PointSeries.h"
#include "TestForm.h"
#include "Timer.h"

#include <QChart>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLegend>
#include <QPushButton>
#include <QScatterSeries>

#include <functional>
#include <map>
#include <memory>

using namespace gapeaks;

namespace {

// Gives family and pixel size in the form the table below uses, such as "Liberation Sans 10px".
QString FontOf(const QFont& font)
{
    // QFontInfo tells the font actually used, so a missing family shows.
    const QFontInfo info(font);
    return QStringLiteral("%1 %2px").arg(info.family()).arg(info.pixelSize());
}

// The size of the opaque part of a marker image: the marker as drawn.
QSize OpaqueExtent(const QImage& image)
{
    // Starts as a null rectangle, which a union ignores, so the first opaque pixel sets the box.
    // An image with no opaque pixel gives a size of 0 by 0.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha runs from 0 to 255, so antialiased edge pixels that are less than about half
            // covered do not widen the box.
            if (qAlpha(image.pixel(x, y)) >= 128) {
                // Grows the box to take in this pixel: pixels at (2, 3) and (9, 10) alone give 8
                // by 8.
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box.size();
}

// Goes by code points rather than UTF-16 units, so a surrogate pair is looked up as one character.
// An empty text passes.
bool AllGlyphsPresent(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    for (const char32_t c : label.text().toUcs4()) {
        if (!metrics.inFontUcs4(c)) {
            return false;
        }
    }
    return true;
}

// Measures the text as a single line against the whole label; equal sizes still fit.
bool TextFits(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    return metrics.horizontalAdvance(label.text()) <= label.width() &&
           metrics.height() <= label.height();
}

// How a chart series sits: which chart, at which position.
QString PlaceOf(const Series& series)
{
    // Null when the parent is not a Chart; the loop condition then fails at once and the result is
    // "nowhere".
    const auto* chart = qobject_cast<const Chart*>(series.parent());
    for (qsizetype i = 0; chart != nullptr && i < chart->SeriesCount(); ++i) {
        // Compares addresses, so it finds this very series and not one that merely looks alike.
        if (chart->SeriesAt(i) == &series) {
            return QStringLiteral("%1[%2]").arg(chart->objectName()).arg(i);
        }
    }
    return QStringLiteral("nowhere");
}

// Reads one property of one component, both given by name. An unknown name gives a message instead
// of a value, so the row fails in layout() rather than crashing on a null pointer.
QVariant Inspect(const TForm1& form, const QString& component, const QString& aspect)
{
    // findChild searches the descendants and not the form itself, so the form's own name is
    // checked first.
    const QObject* object =
        component == form.objectName() ? &form : form.findChild<QObject*>(component);
    if (object == nullptr) {
        return QStringLiteral("no component %1").arg(component);
    }
    // Each cast gives null when the object is of another kind. The aspects below use these
    // pointers unchecked, so a table row must pair an aspect with a component that has it:
    // "legend" on a label would dereference null.
    const auto* widget = qobject_cast<const QWidget*>(object);
    const auto* label = qobject_cast<const QLabel*>(object);
    const auto* chart = qobject_cast<const Chart*>(object);
    const auto* series = qobject_cast<const Series*>(object);
    const auto* points = qobject_cast<const PointSeries*>(object);

    // The values are functions so that just the aspect asked for is evaluated; running the others
    // would go through the null pointers above.
    const std::map<QString, std::function<QVariant()>> aspects{
        {"windowTitle", [=] { return widget->windowTitle(); }},
        {"outerGeometry", [=] { return widget->frameGeometry(); }},
        {"geometry", [=] { return widget->geometry(); }},
        {"position", [=] { return widget->pos(); }},
        {"font", [=] { return FontOf(widget->font()); }},
        {"text",
         [=] {
             return label != nullptr ? label->text()
                                     : qobject_cast<const QPushButton*>(object)->text();
         }},
        {"textFits", [=] { return TextFits(*label); }},
        {"glyphsPresent", [=] { return AllGlyphsPresent(*label); }},
        {"title", [=] { return chart->chart()->title(); }},
        {"titleFont", [=] { return FontOf(chart->chart()->titleFont()); }},
        {"titleColor", [=] { return chart->chart()->titleBrush().color(); }},
        {"legend", [=] { return chart->chart()->legend()->isVisible(); }},
        {"plotAreaFilled",
         [=] { return chart->chart()->plotAreaBackgroundBrush().style() != Qt::NoBrush; }},
        {"plotAreaFramed",
         [=] {
             // Qt draws the plot area's pen as part of its background, so a frame needs the
             // background visible as well as a pen. With no brush set, the frame appears without a
             // fill.
             return chart->chart()->isPlotAreaBackgroundVisible() &&
                    chart->chart()->plotAreaBackgroundPen().style() != Qt::NoPen;
         }},
        {"place", [=] { return PlaceOf(*series); }},
        {"color", [=] { return series->Color(); }},
        {"markerExtent", [=] { return OpaqueExtent(points->Marker()); }},
        {"markersShown",
         [=] {
             // A line series can mark its points in two ways, by visible points or by a light
             // marker image; either one counts.
             return series->Plotted()->pointsVisible() ||
                    !series->Plotted()->lightMarker().isNull();
         }},
        {"interval", [=] { return qobject_cast<const Timer*>(object)->Interval(); }},
        {"enabled", [=] { return qobject_cast<const Timer*>(object)->Enabled(); }},
    };
    const auto found = aspects.find(aspect);
    if (found != aspects.end()) {
        return found->second();
    }
    return QStringLiteral("no aspect %1").arg(aspect);
}

} // namespace

// The table, colour and resizing tests share one shown window, made in initTestCase, so a test
// that changes it must put it back. The test of the state before activation builds its own.
class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        form_ = std::make_unique<TestForm>(1);
        form_->show();
        // A failure here makes Qt Test skip the test functions, so none of them works on a window
        // that never appeared.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void layout_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("aspect");
        // QVariant lets one column hold rectangles, colours, numbers, flags and text.
        QTest::addColumn<QVariant>("expected");

        // Names each row after its component and aspect, as in "Chart1 geometry". A literal passed
        // as expected becomes a QString read as UTF-8, which the Cyrillic caption needs.
        const auto row = [](const char* component, const char* aspect, const QVariant& expected) {
            QTest::addRow("%s %s", component, aspect)
                << QString::fromLatin1(component) << QString::fromLatin1(aspect) << expected;
        };
        const QColor red(255, 0, 0);
        const QColor green(0, 128, 0);
        const QColor blue(0, 0, 255);

        row("Form1", "windowTitle", "Form1");
        row("Form1", "outerGeometry", QRect(304, 127, 696, 501));
        row("Form1", "font", "Liberation Sans 10px");

        row("Chart1", "geometry", QRect(8, 24, 569, 177));
        row("Chart1", "title", "Begin");
        row("Chart1", "titleFont", "Liberation Sans 19px");
        row("Chart1", "titleColor", blue);
        row("Chart1", "legend", false);
        row("Chart1", "plotAreaFilled", false);
        row("Chart1", "plotAreaFramed", true);
        row("Chart2", "geometry", QRect(16, 248, 561, 161));
        row("Chart2", "title", "Finish");
        row("Chart2", "titleFont", "Liberation Sans 19px");
        row("Chart2", "titleColor", blue);
        row("Chart2", "legend", false);
        row("Chart2", "plotAreaFilled", false);
        row("Chart2", "plotAreaFramed", true);

        row("Series1", "place", "Chart1[0]");
        row("Series1", "color", red);
        row("Series1", "markerExtent", QSize(8, 8));
        row("Series2", "place", "Chart1[1]");
        row("Series2", "color", green);
        row("Series2", "markersShown", false);
        row("Series3", "place", "Chart2[0]");
        row("Series3", "color", red);
        row("Series3", "markerExtent", QSize(6, 8));
        row("Series4", "place", "Chart2[1]");
        row("Series4", "color", green);
        row("Series4", "markersShown", false);

        row("Button1", "geometry", QRect(592, 24, 75, 25));
        row("Button1", "text", "START");
        row("Button1", "font", "Liberation Sans 10px");
        row("Timer1", "interval", 1000);
        row("Timer1", "enabled", false);

        row("Label1", "geometry", QRect(600, 168, 46, 20));
        row("Label1", "text", "Эпоха");
        row("Label1", "font", "Liberation Sans 16px");
        row("Label1", "textFits", true);
        row("Label1", "glyphsPresent", true);
        // Label2 and Label3 are held to a position and not to a size, unlike Label1 and Label4.
        row("Label2", "position", QPoint(608, 200));
        row("Label2", "font", "Liberation Sans 10px");
        row("Label3", "position", QPoint(592, 272));
        row("Label3", "font", "Liberation Sans 10px");
        row("Label4", "geometry", QRect(584, 248, 43, 13));
        row("Label4", "text", "maximum");
        row("Label4", "font", "Liberation Sans 10px");
        row("Label4", "textFits", true);
    }

    void layout()
    {
        QFETCH(QString, component);
        QFETCH(QString, aspect);
        QFETCH(QVariant, expected);
        const QVariant actual = Inspect(*form_, component, aspect);
        // QString and const char* rows compare as text.
        if (expected.typeId() == QMetaType::QString) {
            // Comparing as text also puts a "no component" or "no aspect" message from Inspect
            // into the failure output.
            QCOMPARE(actual.toString(), expected.toString());
        } else {
            QCOMPARE(actual, expected);
        }
    }

    void chartsDrawInTheirColours_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Begin title") << "Chart1" << QColor(0, 0, 255);
        // Red and green are the colours of Series1 and Series2. A newly built form has no points
        // in them, so these two rows depend on the window having been shown.
        QTest::newRow("Begin points") << "Chart1" << QColor(255, 0, 0);
        QTest::newRow("Begin curve") << "Chart1" << QColor(0, 128, 0);
        QTest::newRow("Finish title") << "Chart2" << QColor(0, 0, 255);
    }

    void chartsDrawInTheirColours()
    {
        QFETCH(QString, chart);
        QFETCH(QColor, colour);
        QCoreApplication::processEvents();
        const QImage image = form_->findChild<Chart*>(chart)->grab().toImage();
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            for (int x = 0; x < image.width() && !found; ++x) {
                // The match is exact, so blended edge pixels do not count; one pixel of the pure
                // colour is enough and ends both loops.
                found = image.pixelColor(x, y) == colour;
            }
        }
        QVERIFY2(found, qPrintable(colour.name() + " not drawn on " + chart));
    }

    void createdWindowWaitsForActivation()
    {
        // A fresh form that is never shown, since the shared one has already been on screen.
        TestForm form(1);
        const QList<const Series*> all{form.Series1(), form.Series2(), form.Series3(),
                                       form.Series4()};
        for (const Series* series : all) {
            QCOMPARE(series->Count(), 0);
        }
        QCOMPARE(form.Label2()->text(), QString());
        QCOMPARE(form.Label3()->text(), QString());
        QCOMPARE(form.Button1()->text(), QStringLiteral("START"));
        QVERIFY(!form.Timer1()->Enabled());
        QVERIFY(!form.Running());
    }

    void resizingKeepsComponentsAnchoredTopLeft_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("enlarged") << QSize(1000, 800);
        // Narrower than Chart1, which reaches from x 8 to 577, so a layout that squeezed its
        // contents to fit would be caught.
        QTest::newRow("shrunk") << QSize(300, 200);
    }

    void resizingKeepsComponentsAnchoredTopLeft()
    {
        QFETCH(QSize, size);
        // Direct children only: the widgets inside a chart are placed by the chart, not by the
        // form.
        const QList<QWidget*> components =
            form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QList<QRect> before;
        for (const QWidget* component : components) {
            before.append(component->geometry());
        }
        const QSize original = form_->size();
        form_->resize(size);
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < components.size(); ++i) {
            QCOMPARE(components[i]->geometry(), before[i]);
        }
        // Gives the shared window its size back, so that the next row starts from the same layout.
        form_->resize(original);
    }

    // Destroys the window while the application object still exists, which a QWidget needs.
    void cleanupTestCase() { form_.reset(); }

private:
    std::unique_ptr<TestForm> form_;
};

GAPEAKS_OFFSCREEN_TEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
