#pragma once

#include "datatype.h"
#include "drivertools.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// The programs the driver check uses; tests hand in scripted ones.
struct DriverTools {
    std::shared_ptr<DriverToolRunner> runner;
    std::shared_ptr<ElevatedLauncher> launcher;
    QString toolProgram; // the driver tool ("velquor-pnputil" beside the program)

    // The Linux stand-ins beside the program (or in the working folder), run as processes.
    static DriverTools standard();
};

// Lists the supported cameras with the USB driver bound to each (through the driver tool), asks for
// the removal of a driver of the wrong class from the maker's own cameras, and opens the folder of
// the driver installer.
//
// Threads: the object lives on the GUI thread and its list is read and replaced only there. A check
// runs on a thread of its own (the tool and each removal block that thread, not the GUI); its rows
// come back to the GUI thread, which replaces deviceItems and emits deviceItemsChanged once per
// check. The tools are fixed at construction, so the check's thread reads them without a lock.
class DriverManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DeviceItem> deviceItems READ deviceItems NOTIFY deviceItemsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit DriverManager(QObject *parent = nullptr);
    explicit DriverManager(DriverTools tools, QObject *parent = nullptr);
    // Waits for a running check (its tool is bounded by kToolTimeoutMs).
    ~DriverManager() override;

    QList<DeviceItem> deviceItems() const { return m_deviceItems; }
    bool busy() const { return m_check != nullptr; }

    // Starts a check and returns at once; a call while one runs is answered by that one.
    Q_INVOKABLE void enumAllDevice();
    // Opens the "drivers" folder of the working folder; the argument is not used.
    Q_INVOKABLE void installDriver(const QString &displayName);

    // Removes a driver package through the elevated tool; true only when the tool ran to its end
    // within the wait and succeeded. A declined elevation and a removal that failed are told to the
    // user. Blocks the calling thread (the check calls it on its own).
    bool UninstallDriverAsAdmin(const QString &driverName, const QString &instanceId);
    // The same without elevation, waiting up to kToolTimeoutMs. Nothing calls it.
    bool UninstallDriver(const QString &driverName, const QString &instanceId);

    static constexpr int kToolTimeoutMs = 30000;
    // The elevation prompt is part of the wait: the user is given time to answer it.
    static constexpr int kRemovalWaitMs = 120000;

signals:
    void deviceItemsChanged();
    void busyChanged();

private:
    QList<DeviceItem> runCheck(); // on the check's thread
    static QStringList removalArguments(const QString &driverName);

    const DriverTools m_tools;
    QList<DeviceItem> m_deviceItems; // GUI thread only
    QThread *m_check = nullptr;      // the running check, GUI thread only
};
