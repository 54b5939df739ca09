/*
 * Runs the USB driver tool on a worker thread, turns its listing into rows for the GUI and has
 * wrongly bound driver packages removed through an elevated launcher. A check goes from
 * enumAllDevice to runCheck, which runs the tool, hands its output to planDriverCheck and works
 * through the removals; the rows then come back with the thread's finished signal. m_check marks a
 * check in progress and, like m_deviceItems, is touched only on the GUI thread. Both removal
 * methods share removalArguments and count only a finished run with exit code 0 as success.
 */
#include "drivermanager.h"

#include "drivercheck.h"
#include "log.h"
#include "uiinteration.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <memory>
#include <mutex>

namespace
{
// Looks beside the program first, then in the working folder. When neither holds an executable it
// still gives the path beside the program, so the later start fails and the log can name a full
// path.
QString besideProgram(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString found = QStandardPaths::findExecutable(name, {dir, QDir::currentPath()});
    return found.isEmpty() ? dir + "/" + name : found;
}
} // namespace

DriverTools DriverTools::standard()
{
    return {std::make_shared<ProcessToolRunner>(),
            std::make_shared<HelperElevatedLauncher>(besideProgram(QStringLiteral("velquor-runas"))),
            besideProgram(QStringLiteral("velquor-pnputil"))};
}

DriverManager::DriverManager(QObject *parent) : DriverManager(DriverTools::standard(), parent) {}

DriverManager::DriverManager(DriverTools tools, QObject *parent) : QObject(parent), m_tools(std::move(tools))
{
}

DriverManager::~DriverManager()
{
    // m_check stays set until the finished handler has run on the GUI thread, so it may point to a
    // thread that has already ended; wait() then returns at once. The handler is queued to this
    // object and can no longer run, so the thread is deleted here.
    if (m_check) {
        m_check->wait();
        delete m_check;
    }
}

void DriverManager::enumAllDevice()
{
    if (m_check)
        return;
    // The rows cross from the check's thread to the GUI thread under their own lock. The queued
    // finished signal already orders the two, but through Qt's locks, which the thread
    // sanitizer cannot see; with this lock the hand-over is checked rather than suppressed.
    struct Handover {
        std::mutex lock;
        QList<DeviceItem> rows;
    };
    auto handover = std::make_shared<Handover>();
    m_check = QThread::create([this, handover] {
        QList<DeviceItem> rows = runCheck();
        std::lock_guard<std::mutex> guard(handover->lock);
        handover->rows = std::move(rows);
    });
    // With this as the context object the handler runs on the GUI thread. It clears m_check before
    // the signals, so busy() already reads false in their slots.
    connect(m_check, &QThread::finished, this, [this, handover] {
        m_check->deleteLater();
        m_check = nullptr;
        {
            std::lock_guard<std::mutex> guard(handover->lock);
            m_deviceItems = handover->rows;
        }
        emit deviceItemsChanged();
        emit busyChanged();
    });
    m_check->start();
    emit busyChanged();
}

QList<DeviceItem> DriverManager::runCheck()
{
    const ToolRun run =
        m_tools.runner->run(m_tools.toolProgram, {"/enum-devices", "/connected"}, kToolTimeoutMs);
    if (!run.started)
        log_echo(4, "DriverManager: cannot start %s", qUtf8Printable(m_tools.toolProgram));
    else if (!run.finished)
        log_echo(4, "DriverManager: the driver tool did not end within %d ms", kToolTimeoutMs);

    const DriverCheckPlan plan = planDriverCheck(run.output, run.finished);
    for (const DriverRemoval &r : plan.protectedRemovals)
        log_echo(4, "DriverManager: not removing %s from %s: a correctly bound camera uses it",
                 qUtf8Printable(r.driverName), qUtf8Printable(r.instanceId));
    // The results are ignored, so one failed removal does not stop the next. plan.items was read
    // before the removals and shows the bindings as they were then.
    for (const DriverRemoval &r : plan.removals)
        UninstallDriverAsAdmin(r.driverName, r.instanceId);
    return plan.items;
}

void DriverManager::installDriver(const QString &)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::currentPath() + "/drivers"));
}

QStringList DriverManager::removalArguments(const QString &driverName)
{
    return {QStringLiteral("/delete-driver"), driverName, QStringLiteral("/uninstall"),
            QStringLiteral("/force")};
}

// instanceId is only logged: the arguments name the driver package alone, so the removal is not
// limited to that one device.
bool DriverManager::UninstallDriverAsAdmin(const QString &driverName, const QString &instanceId)
{
    if (!isBareInfName(driverName))
        return false;
    log_echo(1, "UninstallDriverAsAdmin:%s,path:%s", qUtf8Printable(driverName), qUtf8Printable(instanceId));

    const ElevatedRun run =
        m_tools.launcher->launch(m_tools.toolProgram, removalArguments(driverName), kRemovalWaitMs);
    switch (run.status) {
    case Elevation::Declined:
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG,
                                                      tr("User refuses administrator privileges"));
        return false;
    case Elevation::Failed:
        log_echo(4, "DriverManager: the elevated driver tool could not be started");
        break;
    case Elevation::Started:
        if (run.finished && run.exitCode == 0)
            return true;
        log_echo(4, "DriverManager: removing %s %s", qUtf8Printable(driverName),
                 run.finished ? qUtf8Printable(QStringLiteral("failed, exit code %1").arg(run.exitCode))
                              : "did not end in time");
        break;
    }
    // A failed start, a timeout and a non-zero exit code end here; a declined prompt has already
    // returned with its own message.
    emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG,
                                                  tr("The driver %1 could not be removed").arg(driverName));
    return false;
}

bool DriverManager::UninstallDriver(const QString &driverName, const QString &instanceId)
{
    if (!isBareInfName(driverName))
        return false;
    log_echo(1, "UninstallDriver:%s,path:%s", qUtf8Printable(driverName), qUtf8Printable(instanceId));
    const ToolRun run =
        m_tools.runner->run(m_tools.toolProgram, removalArguments(driverName), kToolTimeoutMs);
    return run.finished && run.exitCode == 0;
}
