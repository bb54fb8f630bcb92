/*
 * Runs weston as a child process for a test: Start launches it in a private runtime directory and
 * polls until its socket file appears, and the destructor ends whatever is still running.
 */
#include "HeadlessWayland.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

HeadlessWayland::~HeadlessWayland()
{
    // The body runs before the members are destroyed, so the process has been stopped, or killed
    // after five seconds, before its runtime directory is removed.
    if (compositor_.state() != QProcess::NotRunning) {
        compositor_.terminate();
        if (!compositor_.waitForFinished(5000)) {
            compositor_.kill();
            compositor_.waitForFinished(5000);
        }
    }
}

bool HeadlessWayland::Installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty();
}

bool HeadlessWayland::Start(int timeoutMs)
{
    if (!runtimeDir_.isValid()) {
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    // Left in, these would hand weston the display of the session that runs the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
        environment.remove(QLatin1String(name));
    }
    compositor_.setProcessEnvironment(environment);
    compositor_.setStandardOutputFile(QProcess::nullDevice());
    compositor_.setStandardErrorFile(QProcess::nullDevice());
    // No idle timeout: the screen must not lock in the middle of a test.
    compositor_.start(QStringLiteral("weston"),
                      {"--backend=headless-backend.so", "--socket=" + Display(), "--idle-time=0"});
    if (!compositor_.waitForStarted(timeoutMs)) {
        return false;
    }
    // Clients that connect once the socket is there wait for the compositor
    // to be ready.
    const QString socket = QDir(RuntimeDir()).filePath(Display());
    return QTest::qWaitFor(
               [&] {
                   // An early exit ends the wait at once instead of using up the timeout; the
                   // state check below then turns it into false.
                   return QFileInfo(socket).exists() || compositor_.state() == QProcess::NotRunning;
               },
               timeoutMs) &&
           compositor_.state() == QProcess::Running;
}
