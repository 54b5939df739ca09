/*
 * Runs outside programs through QProcess and blocks the caller until they end or their time is up.
 * Both methods fill a result that starts out as a failure and return it early when the start
 * fails, and both use stop() on a process that outlasts its wait.
 */
#include "drivertools.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace
{
// Once a program has been asked to stop, how long to wait for it to go.
constexpr int kStopWaitMs = 2000;

void stop(QProcess &p)
{
    p.kill();
    p.waitForFinished(kStopWaitMs);
}
} // namespace

ToolRun ProcessToolRunner::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    ToolRun r;
    const QDeadlineTimer deadline(timeoutMs);
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, arguments, QIODevice::ReadOnly);
    if (!p.waitForStarted(static_cast<int>(deadline.remainingTime())))
        return r;
    r.started = true;
    // Start and run share one deadline: with 30000 ms allowed and 200 ms spent starting, 29800 ms
    // are left. A negative wait would mean no limit to QProcess, hence the floor of 0.
    r.finished = p.waitForFinished(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
    r.output = p.readAllStandardOutput();
    if (!r.finished) {
        stop(p);
        return r;
    }
    // A crashed tool ended in time but counts as unfinished, so its output is treated as
    // incomplete.
    r.finished = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    return r;
}

ElevatedRun HelperElevatedLauncher::launch(const QString &program, const QStringList &arguments, int waitMs)
{
    ElevatedRun r;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(m_helper, QStringList{program} + arguments, QIODevice::ReadOnly);
    // Starting is not part of the wait: on the target platform the prompt comes first.
    if (!p.waitForStarted())
        return r;
    if (!p.waitForFinished(waitMs)) {
        r.status = Elevation::Started;
        stop(p);
        return r;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == kDeclinedExitCode) {
        r.status = Elevation::Declined;
        return r;
    }
    r.status = Elevation::Started;
    r.finished = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    return r;
}
