// The program gapeaks as a desktop starts it: on displays that cannot be
// opened, on X (also inside a Wayland session), natively on Wayland, and
// closed during a run. X and Wayland are real servers without a screen.
#include "HeadlessWayland.h"
#include "VirtualX.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Generous for a loaded machine; every wait ends as soon as its condition holds.
constexpr int Patience = 60000;

// The environment of a desktop session with none of its displays: each test
// adds the ones it has.
QProcessEnvironment SessionWithout(const QString& runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DEBUG",
                             "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return environment;
}

// An X display number that nothing serves.
QString UnservedXDisplay()
{
    for (int n = 59;; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
            return QStringLiteral(":%1").arg(n);
        }
    }
}

// Runs xdotool and returns what it wrote, empty when it failed.
QString XDoTool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(Patience) || tool.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Ends a program that would run until its window is closed; what it wrote
// stays readable.
void Stop(QProcess& program)
{
    program.terminate();
    if (!program.waitForFinished(Patience)) {
        program.kill();
        program.waitForFinished(Patience);
    }
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void unusableDisplaySaysSoAndFails_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("message");

        const QString x = UnservedXDisplay();
        QTest::newRow("no display at all")
            << QStringList{}
            << "gapeaks: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
               "unset); start it from a graphical session";
        QTest::newRow("X display not served")
            << QStringList{"DISPLAY=" + x}
            << QStringLiteral("gapeaks: cannot open the X display '%1'").arg(x);
        QTest::newRow("X display garbage")
            << QStringList{"DISPLAY=garbage"} << "gapeaks: cannot open the X display 'garbage'";
        // What the user set is shown as the tools show arguments: escapes
        // cannot reach the terminal.
        QTest::newRow("X display with terminal escapes")
            << QStringList{"DISPLAY=\x1b]2;owned\a\x1b[31m:97"}
            << "gapeaks: cannot open the X display '\\x1b]2;owned\\x07\\x1b[31m:97'";
        QTest::newRow("no Wayland compositor")
            << QStringList{"WAYLAND_DISPLAY=gapeaks-none"}
            << "gapeaks: cannot open the Wayland display 'gapeaks-none'";
        QTest::newRow("neither")
            << QStringList{"DISPLAY=" + x, "WAYLAND_DISPLAY=gapeaks-none"}
            << QStringLiteral("gapeaks: cannot open the X display '%1' nor the Wayland display "
                              "'gapeaks-none'")
                   .arg(x);
        QTest::newRow("X asked for, not served")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x}
            << QStringLiteral("gapeaks: cannot open the X display '%1'").arg(x);
        // Qt itself would abort on each of these.
        for (const char* handedDown : {"99", "abc"}) {
            QTest::newRow(qPrintable(QStringLiteral("WAYLAND_SOCKET=%1").arg(handedDown)))
                << QStringList{QStringLiteral("WAYLAND_SOCKET=%1").arg(handedDown)}
                << QStringLiteral("gapeaks: cannot open the Wayland connection in "
                                  "WAYLAND_SOCKET '%1' (no open socket)")
                       .arg(handedDown);
        }
        QTest::newRow("platform not installed")
            << QStringList{"QT_QPA_PLATFORM=garbage"}
            << "gapeaks: cannot open the Qt platform 'garbage' (not installed)";
        QTest::newRow("X or a platform not installed")
            << QStringList{"QT_QPA_PLATFORM=xcb;garbage"}
            << "gapeaks: cannot open the X display (DISPLAY is unset) nor the Qt platform "
               "'garbage' (not installed)";
        for (const char* empty : {";;", ":"}) {
            QTest::newRow(qPrintable(QStringLiteral("QT_QPA_PLATFORM=%1").arg(empty)))
                << QStringList{QStringLiteral("QT_QPA_PLATFORM=%1").arg(empty)}
                << QStringLiteral("gapeaks: QT_QPA_PLATFORM '%1' names no platform").arg(empty);
        }
        // A machine without a framebuffer, as a container or a desktop
        // without a console is.
        if (!QFileInfo::exists(QStringLiteral("/dev/fb0"))) {
            QTest::newRow("linuxfb without a framebuffer")
                << QStringList{"QT_QPA_PLATFORM=linuxfb"}
                << "gapeaks: cannot open the Qt platform 'linuxfb' (no framebuffer '/dev/fb0': No "
                   "such file or directory)";
            if (!QFileInfo::exists(QStringLiteral("/dev/dri"))) {
                QTest::newRow("eglfs without a framebuffer")
                    << QStringList{"QT_QPA_PLATFORM=eglfs"}
                    << "gapeaks: cannot open the Qt platform 'eglfs' (no framebuffer nor DRM "
                       "device)";
            }
        }
    }

    void unusableDisplaySaysSoAndFails()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, message);

        const QTemporaryDir runtimeDir;
        QProcessEnvironment environment = SessionWithout(runtimeDir.path());
        for (const QString& setting : settings) {
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{});
        QVERIFY(program.waitForFinished(Patience));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), message + '\n');
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // A list whose first platform is not installed goes on to the next, as
    // Qt does, and the window opens there.
    void platformListFallsThroughToX()
    {
        if (!VirtualX::Installed() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
            QSKIP("needs Xvfb and xdotool (Debian xvfb, xdotool)");
        }
        VirtualX x;
        QVERIFY(x.Start(Patience));
        const QTemporaryDir runtimeDir;
        QProcessEnvironment environment = SessionWithout(runtimeDir.path());
        environment.insert(QStringLiteral("DISPLAY"), x.Display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("garbage;xcb"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{});
        QVERIFY(program.waitForStarted(Patience));
        const bool shown = QTest::qWaitFor(
            [&] {
                return !XDoTool(x.Display(), {"search", "--onlyvisible", "--name", "^Form1$"})
                            .isEmpty() ||
                       program.state() == QProcess::NotRunning;
            },
            Patience);
        const bool ended = program.state() == QProcess::NotRunning;
        Stop(program);
        QVERIFY2(shown && !ended, program.readAllStandardError().constData());
    }

    void xWindowTakesItsPlaceQuietly_data()
    {
        QTest::addColumn<bool>("inWaylandSession");
        QTest::newRow("X desktop") << false;
        QTest::newRow("Wayland desktop, through XWayland") << true;
    }

    void xWindowTakesItsPlaceQuietly()
    {
        QFETCH(bool, inWaylandSession);
        if (!VirtualX::Installed() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
            QSKIP("needs Xvfb and xdotool (Debian xvfb, xdotool)");
        }
        if (inWaylandSession && !HeadlessWayland::Installed()) {
            QSKIP("needs weston (Debian weston)");
        }
        VirtualX x;
        QVERIFY(x.Start(Patience));
        const QTemporaryDir runtimeDir;
        QProcessEnvironment environment = SessionWithout(runtimeDir.path());
        environment.insert(QStringLiteral("DISPLAY"), x.Display());
        // A live compositor beside the X display, as on a Wayland desktop.
        HeadlessWayland wayland;
        if (inWaylandSession) {
            QVERIFY(wayland.Start(Patience));
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), wayland.RuntimeDir());
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland.Display());
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        }

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{});
        QVERIFY(program.waitForStarted(Patience));

        // No window manager draws a frame, so the window is its client area.
        const QString expected = QStringLiteral("X=304 Y=127 WIDTH=696 HEIGHT=501");
        QString geometry;
        (void)QTest::qWaitFor(
            [&] {
                const QString window =
                    XDoTool(x.Display(), {"search", "--onlyvisible", "--name", "^Form1$"});
                if (!window.isEmpty()) {
                    geometry = XDoTool(
                        x.Display(), {"getwindowgeometry", "--shell", window.section('\n', 0, 0)});
                    static const QRegularExpression placeAndSize("^(X|Y|WIDTH|HEIGHT)=");
                    geometry = geometry.split('\n').filter(placeAndSize).join(' ');
                }
                return geometry == expected || program.state() == QProcess::NotRunning;
            },
            Patience);
        const bool ended = program.state() == QProcess::NotRunning;
        Stop(program);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(!ended,
                 qPrintable(
                     QStringLiteral("ended with status %1: %2").arg(program.exitCode()).arg(said)));
        QCOMPARE(geometry, expected);
        QCOMPARE(said, QString());
    }

    void waylandWindowOpensNativelyQuietly()
    {
        if (!HeadlessWayland::Installed()) {
            QSKIP("needs weston (Debian weston)");
        }
        HeadlessWayland wayland;
        QVERIFY(wayland.Start(Patience));
        QProcessEnvironment environment = SessionWithout(wayland.RuntimeDir());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland.Display());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        // The client's side of the protocol on stderr, each line headed by
        // "[time]": the window's requests show that it was made, and at
        // which outer size.
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{});
        QVERIFY(program.waitForStarted(Patience));

        static const QRegularExpression titled(R"(xdg_toplevel@\d+\.set_title\("Form1"\))");
        static const QRegularExpression sized(
            R"(xdg_surface@\d+\.set_window_geometry\(\d+, \d+, 696, 501\))");
        QString written;
        (void)QTest::qWaitFor(
            [&] {
                written += QString::fromUtf8(program.readAllStandardError());
                return (written.contains(titled) && written.contains(sized)) ||
                       program.state() == QProcess::NotRunning;
            },
            Patience);
        Stop(program);
        written += QString::fromUtf8(program.readAllStandardError());

        QVERIFY2(written.contains(titled), "no window titled Form1");
        QVERIFY2(written.contains(sized), "the window did not take its outer size");
        QStringList said;
        for (const QString& line : written.split('\n')) {
            if (!line.isEmpty() && !line.startsWith('[')) {
                said.append(line);
            }
        }
        QCOMPARE(said, QStringList());
    }

    void closingDuringARunEndsWithStatusZero()
    {
        const QTemporaryDir runtimeDir;
        QProcess program;
        program.setProcessEnvironment(SessionWithout(runtimeDir.path()));
        program.start(QStringLiteral(GAPEAKS_CLOSE_DURING_RUN), QStringList{});
        QVERIFY(program.waitForFinished(Patience));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Closed after the first generation, with the run still on.
        QCOMPARE(program.readAllStandardOutput(), QByteArray("1\n"));
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "DesktopTest.moc"
