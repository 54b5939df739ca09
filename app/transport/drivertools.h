#pragma once

// The two outside programs the driver check starts: the driver tool, run as a child process, and
// the elevated start that asks the user for administrator rights before a driver is removed.
// Each sits behind a small interface so tests can script them; both are called on the check's
// own thread and block it, never the GUI thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct ToolRun {
    bool started = false;  // the program could be started
    bool finished = false; // it ended by itself within the time allowed
    int exitCode = -1;     // valid when finished
    QByteArray output;     // its standard output, as far as it was read
};

// Starts a program with an argument list (never through a shell) and waits for it.
class DriverToolRunner
{
public:
    virtual ~DriverToolRunner() = default;
    // Waits at most timeoutMs in all; a program still running then is stopped and what it printed
    // so far is returned with finished false.
    virtual ToolRun run(const QString &program, const QStringList &arguments, int timeoutMs) = 0;
};

enum class Elevation {
    Started,  // the user agreed and the program ran (see finished / exitCode)
    Declined, // the user dismissed the elevation prompt
    Failed,   // the program could not be started for another reason
};

struct ElevatedRun {
    Elevation status = Elevation::Failed;
    bool finished = false; // Started only: it ended within the wait
    int exitCode = -1;     // valid when finished
};

// Starts a program with administrator rights, asking the user first.
class ElevatedLauncher
{
public:
    virtual ~ElevatedLauncher() = default;
    virtual ElevatedRun launch(const QString &program, const QStringList &arguments, int waitMs) = 0;
};

// QProcess-backed runner.
class ProcessToolRunner : public DriverToolRunner
{
public:
    ToolRun run(const QString &program, const QStringList &arguments, int timeoutMs) override;
};

// Starts the program through the elevated-start helper of this platform (velquor-runas on Linux),
// which exits 126 when the user dismisses the prompt.
class HelperElevatedLauncher : public ElevatedLauncher
{
public:
    explicit HelperElevatedLauncher(QString helper) : m_helper(std::move(helper)) {}
    ElevatedRun launch(const QString &program, const QStringList &arguments, int waitMs) override;

    static constexpr int kDeclinedExitCode = 126;

private:
    QString m_helper;
};
