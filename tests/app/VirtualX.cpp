#include "VirtualX.h"

#include <QStandardPaths>
#include <QTest>

VirtualX::~VirtualX()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

bool VirtualX::Installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool VirtualX::Start(int timeoutMs)
{
    // -displayfd: Xvfb takes a free display number and writes it on stdout
    // once it accepts connections. -noreset: a server resets when its last
    // client leaves, dropping connections that arrive meanwhile; a desktop
    // always has a client, and the tests' short ones must not reset it.
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-noreset", "-screen", "0",
                                           "1024x768x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(timeoutMs)) {
        return false;
    }
    QByteArray written;
    const bool ready = QTest::qWaitFor(
        [&] {
            written += server_.readAllStandardOutput();
            return written.contains('\n') || server_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!ready || !written.contains('\n')) {
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(written.trimmed());
    return true;
}
