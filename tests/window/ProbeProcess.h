#pragma once

#include <QMultiMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Runs a probe of the window in a process of its own, since the system
// locale is read once per process: the variables `cleared` removed from this
// process's environment, then `settings` ("LANG=ru_RU.UTF-8") put in. Gives
// what the probe printed, a line "key value" each, or an empty map and the
// reason in `problem` when it did not run to a clean end.
inline QMultiMap<QString, QString> RunProbe(const QString& program, const QStringList& arguments,
                                            std::initializer_list<const char*> cleared,
                                            const QStringList& settings, QString& problem)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : cleared) {
        env.remove(QLatin1String(name));
    }
    for (const QString& setting : settings) {
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    }
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(program, arguments);
    if (!probe.waitForFinished(60000)) {
        problem = program + " did not finish: " + probe.errorString();
        return {};
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        problem = program + " ended with status " + QString::number(probe.exitCode()) + ": " +
                  QString::fromUtf8(probe.readAllStandardError());
        return {};
    }
    QMultiMap<QString, QString> shown;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        if (!line.isEmpty()) {
            shown.insert(line.section(' ', 0, 0), line.section(' ', 1));
        }
    }
    return shown;
}
