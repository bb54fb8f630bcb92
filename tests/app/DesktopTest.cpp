// The program gapeaks as a desktop starts it: its command line, read before
// any display; on displays that cannot be opened, on servers that never
// answer, without the file descriptors or the plugin Qt needs, on X (also
// inside a Wayland session) with its seed and its icon, natively on Wayland,
// and closed during a run. X and Wayland are real servers without a screen.
#include "GapeaksVersion.h"
#include "HeadlessWayland.h"
#include "SilentServer.h"
#include "VirtualX.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Generous for a loaded machine; every wait ends as soon as its condition holds.
constexpr int Patience = 60000;

// How long the program gives a display server, and Qt's platform on a
// connection handed down to it, to answer.
constexpr int ServerPatienceSeconds = 5;
constexpr int PlatformPatienceSeconds = 10;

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

// The icons of a window's _NET_WM_ICON as xprop gives them, each as its width,
// its height and its pixels in ARGB, row by row; empty when it has none.
struct WindowIcon
{
    int width = 0;
    int height = 0;
    QList<quint32> pixels;
};

QList<WindowIcon> WindowIcons(const QString& display, const QString& window)
{
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"),
                {"-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    if (!xprop.waitForFinished(Patience) || xprop.exitCode() != 0) {
        return {};
    }
    // "_NET_WM_ICON = 16, 16, 4294967295, ...", or "... not found."
    const QString said = QString::fromUtf8(xprop.readAllStandardOutput());
    const QStringList numbers = said.section('=', 1).split(',', Qt::SkipEmptyParts);
    QList<quint32> values;
    for (const QString& number : numbers) {
        bool ok = false;
        values.append(number.trimmed().toUInt(&ok));
        if (!ok) {
            return {};
        }
    }
    QList<WindowIcon> icons;
    for (qsizetype at = 0; at + 2 <= values.size();) {
        WindowIcon icon{static_cast<int>(values[at]), static_cast<int>(values[at + 1]), {}};
        const qsizetype count = qsizetype{icon.width} * icon.height;
        if (count <= 0 || at + 2 + count > values.size()) {
            return {};
        }
        icon.pixels = values.mid(at + 2, count);
        icons.append(icon);
        at += 2 + count;
    }
    return icons;
}

// The peaks icon: a white card with rounded (transparent) corners, the green
// curve and the red points of a population.
bool IsPeaksIcon(const WindowIcon& icon)
{
    int white = 0;
    int green = 0;
    int red = 0;
    for (const quint32 pixel : icon.pixels) {
        const auto a = static_cast<int>(pixel >> 24);
        const auto r = static_cast<int>((pixel >> 16) & 0xff);
        const auto g = static_cast<int>((pixel >> 8) & 0xff);
        const auto b = static_cast<int>(pixel & 0xff);
        white += a == 255 && r > 240 && g > 240 && b > 240 ? 1 : 0;
        green += a > 200 && g > 90 && r < 90 && b < 90 ? 1 : 0;
        red += a > 200 && r > 200 && g < 90 && b < 90 ? 1 : 0;
    }
    const int area = icon.width * icon.height;
    const bool roundedCorner = (icon.pixels.front() >> 24) < 128;
    return roundedCorner && white > area / 4 && green > 0 && red > 0;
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
    void argumentsAreAnsweredWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QString hint = QStringLiteral(
            "usage: gapeaks [--seed N] [--population-size N] [--parents K] [--elites E] "
            "[--mutations C] [--selection KIND] [--tournament-size T] [--crossover KIND] "
            "[--mutation-rate R] [--help] [--version]\n");
        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QStringLiteral("gapeaks %1\n")
                                        .arg(QLatin1String(gapeaks::ProgramVersion.data(),
                                                           gapeaks::ProgramVersion.size()))
                                 << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                        << "gapeaks: unknown option '--bogus'\n" + hint;
        QTest::newRow("help wins over the rest")
            << QStringList{"--bogus", "--help"} << 0 << QStringLiteral("usage: gapeaks [--seed N]")
            << QString();
        QTest::newRow("seed not decimal")
            << QStringList{"--seed", "0x10"} << 2 << QString()
            << "gapeaks: --seed: '0x10' is not a decimal integer from 0 to 4294967295\n" + hint;
        QTest::newRow("seed too large")
            << QStringList{"--seed=4294967296"} << 2 << QString()
            << "gapeaks: --seed: '4294967296' is not a decimal integer from 0 to 4294967295\n" +
                   hint;
        QTest::newRow("seed twice") << QStringList{"--seed", "1", "--seed", "1"} << 2 << QString()
                                    << "gapeaks: --seed: given more than once\n" + hint;
        QTest::newRow("seed without value")
            << QStringList{"--seed"} << 2 << QString() << "gapeaks: --seed: missing value\n" + hint;
        QTest::newRow("more parents than rows")
            << QStringList{"--population-size", "20", "--parents", "30"} << 2 << QString()
            << "gapeaks: --parents: 30 is not from 1 to 20, the population size\n" + hint;
        QTest::newRow("a population smaller than the default parents")
            << QStringList{"--population-size", "10"} << 2 << QString()
            << "gapeaks: --parents: the default 25 is more than the population size 10; give "
               "--parents from 1 to 10\n" +
                   hint;
        QTest::newRow("too many mutations")
            << QStringList{"--mutations", "9"} << 2 << QString()
            << "gapeaks: --mutations: '9' is not a decimal integer from 0 to 8\n" + hint;
        QTest::newRow("positional")
            << QStringList{"5"} << 2 << QString() << "gapeaks: unexpected argument '5'\n" + hint;
        QTest::newRow("Qt's own options are not the program's")
            << QStringList{"-platform", "offscreen"} << 2 << QString()
            << "gapeaks: unknown option '-platform'\n" + hint;
        // A good line goes on to the display, which is not there.
        QTest::newRow("good seed, no display")
            << QStringList{"--seed", "4294967295"} << 1 << QString()
            << "gapeaks: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
               "unset); start it from a graphical session\n";
    }

    void argumentsAreAnsweredWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const QTemporaryDir runtimeDir;
        QProcess program;
        program.setProcessEnvironment(SessionWithout(runtimeDir.path()));
        program.start(QStringLiteral(GAPEAKS_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(Patience));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString said = QString::fromUtf8(program.readAllStandardOutput());
        // The help is checked by its first line; the rest is prose.
        QVERIFY2(out.isEmpty() ? said.isEmpty() : said.startsWith(out), qPrintable(said));
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
    }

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
        // A device that opens but answers no framebuffer's questions.
        QTest::newRow("linuxfb on what is no framebuffer")
            << QStringList{"QT_QPA_PLATFORM=linuxfb:fb=/dev/null"}
            << "gapeaks: cannot open the Qt platform 'linuxfb' (no framebuffer '/dev/null': "
               "Inappropriate ioctl for device)";
        // It would run on, showing nothing of a window that is not Vulkan's.
        QTest::newRow("vkkhrdisplay")
            << QStringList{"QT_QPA_PLATFORM=vkkhrdisplay"}
            << "gapeaks: cannot open the Qt platform 'vkkhrdisplay' (it shows only windows drawn "
               "with Vulkan)";
        // What only the platform's plugin finds wrong: Qt's own fatal
        // message, as the program's one line.
        QTest::newRow("platform option that Qt refuses")
            << QStringList{"QT_QPA_PLATFORM=offscreen:configfile=/nonexistent/gapeaks.json"}
            << "gapeaks: Qt cannot start: 'Could not find platform config file "
               "/nonexistent/gapeaks.json'";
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

    // Servers that take the connection and then never answer, or answer as
    // something else: each is given up with a line of its own, where Qt would
    // wait without end or abort.
    void serversThatDoNotAnswerAreGivenUp_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");

        const QString seconds = QStringLiteral("no answer within %1 seconds");
        QTest::newRow("silent X server") << "silent X"
                                         << "gapeaks: cannot open the X display '%1' (" +
                                                seconds.arg(ServerPatienceSeconds) + ")";
        QTest::newRow("silent Wayland compositor")
            << "silent Wayland"
            << "gapeaks: cannot open the Wayland display '%1' (" +
                   seconds.arg(ServerPatienceSeconds) + ")";
        // A connection handed down cannot be tried without using it up: Qt
        // takes it over, under a watch.
        QTest::newRow("silent WAYLAND_SOCKET")
            << "silent WAYLAND_SOCKET"
            << "gapeaks: cannot open the Wayland connection in WAYLAND_SOCKET '%1' (" +
                   seconds.arg(PlatformPatienceSeconds) + ")";
        QTest::newRow("WAYLAND_SOCKET closed at its other end")
            << "closed WAYLAND_SOCKET"
            << QStringLiteral("gapeaks: cannot open the Wayland connection in WAYLAND_SOCKET "
                              "'%1' (closed at its other end)");
        QTest::newRow("X server as the Wayland display")
            << "X as Wayland"
            << QStringLiteral("gapeaks: cannot open the Wayland display '%1' (no Wayland "
                              "compositor answers there)");
        // libxcb takes the screen number; Qt's Xlib does not.
        QTest::newRow("X screen that is not there")
            << "missing X screen"
            << QStringLiteral("gapeaks: cannot open the X display '%1' (it has no screen 5)");
    }

    void serversThatDoNotAnswerAreGivenUp()
    {
        QFETCH(QString, server);
        QFETCH(QString, message);

        const QTemporaryDir runtimeDir;
        QProcessEnvironment environment = SessionWithout(runtimeDir.path());
        SilentServer silent;
        VirtualX x;
        int handedDown[2] = {-1, -1};
        QString named;
        if (server == "silent X") {
            QVERIFY(silent.ListenAsX());
            named = silent.Display();
            environment.insert(QStringLiteral("DISPLAY"), named);
        } else if (server == "silent Wayland") {
            QVERIFY(silent.ListenAt(QDir(runtimeDir.path()).filePath("wayland-silent")));
            named = silent.Display();
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), named);
        } else if (server.endsWith("WAYLAND_SOCKET")) {
            // The program inherits one end; this test holds the other, or has
            // closed it.
            QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, handedDown), 0);
            QCOMPARE(::fcntl(handedDown[0], F_SETFD, FD_CLOEXEC), 0);
            if (server.startsWith("closed")) {
                ::close(handedDown[0]);
                handedDown[0] = -1;
            }
            named = QString::number(handedDown[1]);
            environment.insert(QStringLiteral("WAYLAND_SOCKET"), named);
        } else {
            if (!VirtualX::Installed()) {
                QSKIP("needs Xvfb (Debian xvfb)");
            }
            QVERIFY(x.Start(Patience));
            if (server == "X as Wayland") {
                named = "/tmp/.X11-unix/X" + x.Display().mid(1);
                environment.insert(QStringLiteral("WAYLAND_DISPLAY"), named);
            } else {
                named = x.Display() + ".5";
                environment.insert(QStringLiteral("DISPLAY"), named);
            }
        }

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{});
        const bool started = program.waitForStarted(Patience);
        if (handedDown[1] >= 0) {
            ::close(handedDown[1]); // the program's end
        }
        const bool finished = started && program.waitForFinished(Patience);
        if (handedDown[0] >= 0) {
            ::close(handedDown[0]);
        }
        QVERIFY(finished);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), message.arg(named) + '\n');
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // Qt aborts when it cannot make the pipe of its event loop, or dies later
    // in GLib when a thread of it cannot make its own.
    void tooFewFileDescriptorsSaySo()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' checks open pipes of their own, and with none free
        // they take good objects for bad ones before the program can speak.
        QSKIP("the sanitizers need file descriptors of their own");
#endif
        const QTemporaryDir runtimeDir;
        QProcessEnvironment environment = SessionWithout(runtimeDir.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setChildProcessModifier([] {
            const struct rlimit limit = {5, 5};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{});
        QVERIFY(program.waitForFinished(Patience));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // How many are free depends on what the program inherited.
        static const QRegularExpression said(QStringLiteral(
            "^gapeaks: cannot open the window: only [0-2] file descriptors? (is|are) "
            "free, and Qt may need 32 at once \\(see ulimit -n\\)\n$"));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(said.match(err).hasMatch(), qPrintable(err));
    }

    // Debian ships Qt's Wayland plugin apart, only recommended: a Wayland
    // session without XWayland needs it. Here the plugins are hidden from
    // the program alone, in a mount namespace of its own.
    void waylandSessionWithoutQtsPluginSaysSo()
    {
        if (!HeadlessWayland::Installed()) {
            QSKIP("needs weston (Debian weston)");
        }
        const QStringList namespaced = {"--user", "--map-root-user", "--mount"};
        if (QProcess::execute(QStringLiteral("unshare"), namespaced + QStringList{"true"}) != 0) {
            QSKIP("needs unshare and user namespaces");
        }
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
        const QTemporaryDir withoutWayland;
        for (const QString& file : plugins.entryList(QDir::Files)) {
            if (!file.contains(QStringLiteral("wayland"))) {
                QVERIFY(QFile::copy(plugins.filePath(file),
                                    QDir(withoutWayland.path()).filePath(file)));
            }
        }
        HeadlessWayland wayland;
        QVERIFY(wayland.Start(Patience));
        QProcessEnvironment environment = SessionWithout(wayland.RuntimeDir());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland.Display());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral("unshare"),
                      namespaced + QStringList{"sh", "-c", R"(mount --bind "$0" "$1" && exec "$2")",
                                               withoutWayland.path(), plugins.path(),
                                               QStringLiteral(GAPEAKS_PROGRAM)});
        QVERIFY(program.waitForFinished(Patience));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 QStringLiteral("gapeaks: cannot open the Wayland display 'gapeaks-test' (the Qt "
                                "platform 'wayland' is not installed; Debian package "
                                "qt6-wayland)\n"));
        QCOMPARE(program.exitCode(), 1);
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
        QTest::addColumn<QString>("language");
        QTest::newRow("X desktop") << false << QString();
        QTest::newRow("Wayland desktop, through XWayland") << true << QString();
        // The window speaks Russian; the line that scripts read stays English.
        QTest::newRow("X desktop in Russian") << false << QStringLiteral("ru_RU.UTF-8");
    }

    void xWindowTakesItsPlaceQuietly()
    {
        QFETCH(bool, inWaylandSession);
        QFETCH(QString, language);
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
        if (!language.isEmpty()) {
            environment.remove(QStringLiteral("LC_ALL"));
            environment.insert(QStringLiteral("LANGUAGE"), language.section('.', 0, 0));
            environment.insert(QStringLiteral("LANG"), language);
        }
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
        program.start(QStringLiteral(GAPEAKS_PROGRAM), QStringList{"--seed", "4371234"});
        QVERIFY(program.waitForStarted(Patience));

        // No window manager draws a frame, so the window is its client area.
        const QString expected = QStringLiteral("X=304 Y=127 WIDTH=696 HEIGHT=501");
        QString geometry;
        QString window;
        (void)QTest::qWaitFor(
            [&] {
                window = XDoTool(x.Display(), {"search", "--onlyvisible", "--name", "^Form1$"})
                             .section('\n', 0, 0);
                if (!window.isEmpty()) {
                    geometry = XDoTool(x.Display(), {"getwindowgeometry", "--shell", window});
                    static const QRegularExpression placeAndSize("^(X|Y|WIDTH|HEIGHT)=");
                    geometry = geometry.split('\n').filter(placeAndSize).join(' ');
                }
                return geometry == expected || program.state() == QProcess::NotRunning;
            },
            Patience);
        const bool ended = program.state() == QProcess::NotRunning;
        // The window carries the peaks icon, for the task bar and the
        // window switcher; Qt alone would set none.
        const bool hasXProp = !QStandardPaths::findExecutable("xprop").isEmpty();
        const QList<WindowIcon> icons =
            !ended && hasXProp ? WindowIcons(x.Display(), window) : QList<WindowIcon>{};
        Stop(program);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(!ended,
                 qPrintable(
                     QStringLiteral("ended with status %1: %2").arg(program.exitCode()).arg(said)));
        QCOMPARE(geometry, expected);
        // The seed it was given, and nothing else.
        QCOMPARE(said, QStringLiteral("seed 4371234\n"));
        if (!hasXProp) {
            QSKIP("the icon needs xprop (Debian x11-utils)");
        }
        QVERIFY(!icons.isEmpty());
        // At 16 pixels the thin curve and the points blur into the card; the
        // largest shows them.
        const WindowIcon& largest = *std::max_element(
            icons.begin(), icons.end(),
            [](const WindowIcon& a, const WindowIcon& b) { return a.width < b.width; });
        QVERIFY2(largest.width >= 64, qPrintable(QString::number(largest.width)));
        QVERIFY(IsPeaksIcon(largest));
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
        // Only the seed of the run, from the clock.
        static const QRegularExpression seedLine(QStringLiteral("^seed \\d+$"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(seedLine.match(said.front()).hasMatch(), qPrintable(said.front()));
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
        static const QRegularExpression seedLine(QStringLiteral("^seed \\d+\n$"));
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(seedLine.match(said).hasMatch(), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "DesktopTest.moc"
