// DriverManager with scripted tools: the check off the GUI thread, removals and their outcome,
// the notice when elevation is declined, a missing tool, and the installer folder.

#include "driver_table.h"
#include "drivermanager.h"
#include "opened_urls.h"
#include "uiinteration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace
{

// Checks DriverManager against a scripted tool and a scripted elevated start, so the listing and
// the outcome of each removal are fixed by the test. A check takes the listing from the runner,
// turns it into device rows and asks the launcher to remove a foreign driver. The runner works on
// another thread, so a test sets its script before enumAllDevice and reads rows and requests after
// deviceItemsChanged. Removal can also be called directly, without a check, and then answers at
// once.
const char kW5Fn[] = "USB\\VID_3474&PID_45C2&MI_00\\1-3";
const char kW8Ir[] = "USB\\VID_3474&PID_42A1&MI_00\\1-5";

// Builds one entry of the tool's listing with CRLF line ends. The closing blank line separates
// entries, so several blocks can simply be added together.
QByteArray block(const char *instanceId, const char *guid, const char *driver)
{
    QByteArray b = QByteArray("Instance ID: ") + instanceId +
                   "\r\nDevice Description: Cam\r\nClass Name: X\r\n" + "Class GUID: " + guid +
                   "\r\nManufacturer Name: Calvenda\r\nStatus: Started\r\n";
    // An empty driver leaves the whole line out, as for a device without one. The pointer is read
    // here and so must not be null.
    if (*driver)
        b += QByteArray("Driver Name: ") + driver + "\r\n";
    return b + "\r\n";
}

// Prints a fixed listing; with `hold` it does not return until released.
class ScriptedRunner : public DriverToolRunner
{
public:
    // Ignores the timeout, so a held run waits until the gate is released. It counts the call
    // before waiting, which makes a second run visible even while it is blocked.
    ToolRun run(const QString &program, const QStringList &arguments, int) override
    {
        ++calls;
        lastArguments = arguments;
        if (hold)
            gate.acquire();
        ToolRun r;
        r.started = r.finished = true;
        r.exitCode = 0;
        r.output = output;
        return r;
    }
    QByteArray output;
    bool hold = false;
    QSemaphore gate;
    // Atomic because the check's thread raises it. The plain fields beside it rely on being set
    // before a check and read after its signal.
    std::atomic<int> calls{0};
    QStringList lastArguments;
};

class ScriptedLauncher : public ElevatedLauncher
{
public:
    // Records the request before answering, so a declined or failed start counts as a request too.
    ElevatedRun launch(const QString &program, const QStringList &arguments, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests << (QStringList{program} + arguments).join(' ');
        return answer;
    }
    // Start status, whether the process ran to its end, and its exit code. The default is a
    // removal that succeeded.
    ElevatedRun answer{Elevation::Started, true, 0};
    std::mutex mutex;
    QStringList requests;
};

// Holds the scripts by shared pointer, and tools() passes on the same objects. A test can
// therefore change hold or answer after the manager has been built.
struct Fixture {
    std::shared_ptr<ScriptedRunner> runner = std::make_shared<ScriptedRunner>();
    std::shared_ptr<ScriptedLauncher> launcher = std::make_shared<ScriptedLauncher>();
    DriverTools tools() { return {runner, launcher, QStringLiteral("pnp")}; }
};

} // namespace

TEST(DriverManager, CheckRunsOffTheGuiThreadAndCoalescesCalls)
{
    Fixture f;
    f.runner->hold = true;
    f.runner->output = block(kW5Fn, "{88BAE032-5A81-49F0-BC3D-A4FF138216D6}", "uvcvideo.inf") +
                       block(kW8Ir, "{36FC9E60-C465-11CF-8056-444553540000}", "vqtest.inf");
    DriverManager manager(f.tools());
    QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);
    QSignalSpy busy(&manager, &DriverManager::busyChanged);

    manager.enumAllDevice(); // returns while the tool is held
    EXPECT_TRUE(manager.busy());
    manager.enumAllDevice();
    // Delivers whatever is already queued, so the zero count below shows that no early result was
    // waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, changed.count());
    EXPECT_TRUE(manager.deviceItems().isEmpty());

    // One permit is enough because the second enumAllDevice joined the check in progress. A run of
    // its own would have stopped at the gate.
    f.runner->gate.release();
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_FALSE(manager.busy());
    // One change to busy and one back; the joined call adds none.
    EXPECT_EQ(2, busy.count());
    EXPECT_EQ(1, f.runner->calls.load());
    EXPECT_EQ(QStringList({"/enum-devices", "/connected"}), f.runner->lastArguments);
    ASSERT_EQ(2, manager.deviceItems().size());
    EXPECT_EQ("W5", manager.deviceItems()[0].displayName);
    EXPECT_EQ("W8", manager.deviceItems()[1].displayName);
    // The W5 entry with uvcvideo.inf becomes a row without a request, while vqtest.inf on the W8
    // is asked to go.
    EXPECT_EQ(QStringList{"pnp /delete-driver vqtest.inf /uninstall /force"}, f.launcher->requests);

    // A later call starts a new check.
    f.runner->hold = false;
    // The spies keep counting across checks, so two signals and two runs are the totals for both.
    manager.enumAllDevice();
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_EQ(2, changed.count());
    EXPECT_EQ(2, f.runner->calls.load());
}

TEST(DriverManager, RemovalOutcomes)
{
    struct Row {
        const char *name;
        ElevatedRun answer;
        const char *driver;
        bool expected;
        int requests;
        int notices;
    };
    // Success needs a started process that finished with exit code 0. The name "x;rm -rf.inf" ends
    // in .inf and its launcher would report success, yet it is refused before the launcher is
    // reached: no request and no notice.
    const Row rows[] = {
        {"ran to its end with 0", {Elevation::Started, true, 0}, "oem1.inf", true, 1, 0},
        {"ran to its end with an error", {Elevation::Started, true, 5}, "oem1.inf", false, 1, 1},
        {"still running after the wait", {Elevation::Started, false, -1}, "oem1.inf", false, 1, 1},
        {"could not start", {Elevation::Failed, false, -1}, "oem1.inf", false, 1, 1},
        {"declined", {Elevation::Declined, false, -1}, "oem1.inf", false, 1, 1},
        {"not a bare .inf name", {Elevation::Started, true, 0}, "x;rm -rf.inf", false, 0, 0},
        {"empty name", {Elevation::Started, true, 0}, "", false, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // New scripts for each row keep the request count from carrying over. The notice spy is
        // new as well, since UiInteration is one shared instance.
        Fixture f;
        f.launcher->answer = row.answer;
        DriverManager manager(f.tools());
        QSignalSpy notices(UiInteration::instance(), &UiInteration::signal_message);
        EXPECT_EQ(row.expected, manager.UninstallDriverAsAdmin(row.driver, kW8Ir));
        EXPECT_EQ(row.requests, f.launcher->requests.size());
        ASSERT_EQ(row.notices, notices.count());
        // Rows without a notice have no first element to read. Exit code 5, a process still
        // running and a failed start share one text; a declined prompt has its own.
        if (row.notices) {
            EXPECT_EQ(DataType::UI_SIG_MSG, notices[0][0].value<DataType::UiSigType_e>());
            EXPECT_EQ(row.answer.status == Elevation::Declined ? "User refuses administrator privileges"
                                                               : "The driver oem1.inf could not be removed",
                      notices[0][1].toString());
        }
    }
}

TEST(DriverManager, DeclinedElevationNoticeOncePerRemoval)
{
    Fixture f;
    f.launcher->answer = {Elevation::Declined, false, -1};
    f.runner->output =
        block("USB\\VID_3474&PID_45C2&MI_00\\1-3", "{ECFB0CFD-74C4-4f52-BBF7-343461CD72AC}", "a.inf") +
        block(kW8Ir, "{36FC9E60-C465-11CF-8056-444553540000}", "b.inf");
    DriverManager manager(f.tools());
    QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);
    QSignalSpy notices(UiInteration::instance(), &UiInteration::signal_message);
    manager.enumAllDevice();
    ASSERT_TRUE(changed.wait(20000));
    // Notices may still be queued when the rows arrive, so they are delivered before being
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(2, notices.count());
    // Declined rows stay listed with what the tool printed.
    ASSERT_EQ(2, manager.deviceItems().size());
    EXPECT_EQ("a.inf", manager.deviceItems()[0].driverName);
}

TEST(DriverManager, MissingToolGivesAnEmptyListAndOneSignal)
{
    // Uses the real process runner with a path where no tool is expected, so the start itself
    // fails.
    DriverTools tools{std::make_shared<ProcessToolRunner>(), std::make_shared<ScriptedLauncher>(),
                      QDir::temp().filePath("no-such-driver-tool")};
    DriverManager manager(tools);
    QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);
    manager.enumAllDevice();
    // A failed start must still end the check with a signal and clear busy, or a caller would wait
    // in vain.
    ASSERT_TRUE(changed.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, changed.count());
    EXPECT_TRUE(manager.deviceItems().isEmpty());
    EXPECT_FALSE(manager.busy());
}

TEST(DriverManager, InstallDriverOpensTheDriversFolder)
{
    // Created before installDriver so that it is in place when the folder is opened.
    OpenedUrls recorder;
    Fixture f;
    DriverManager manager(f.tools());
    manager.installDriver(QString());

    // The folder is looked up under the working directory, so the program must be started where
    // drivers/ lies.
    const QString folder = QDir::currentPath() + "/drivers";
    ASSERT_EQ(1, recorder.urls.size());
    EXPECT_EQ(QUrl("file://" + folder), recorder.urls[0]);
    EXPECT_TRUE(recorder.urls[0].isLocalFile());

    EXPECT_TRUE(QFileInfo(folder + "/install-udev-rule.sh").isExecutable());
    QFile rule(folder + "/60-velquor-cameras.rules");
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly));
    QStringList ids;
    for (const vqdriver::DriverTableRow &row : vqdriver::kDriverTable) {
        const QString hw = QString::fromLatin1(row.hardwareId); // USB\VID_vvvv&PID_pppp
        // The vendor digits start at index 8 and the product digits at 17: USB\VID_3474&PID_4281
        // gives "3474:4281".
        ids << hw.mid(8, 4) + ":" + hw.mid(17, 4);
    }
    // These ids are listed by hand in addition to the table, and the rules must cover them too.
    ids << "0BDA:5830"
        << "0BDA:5831"
        << "20B4:10F9"
        << "3474:0010"
        << "3474:4010";
    QStringList ruled;
    for (const QByteArray &line : rule.readAll().split('\n')) {
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.contains("MODE=\"0660\"") && line.contains("TAG+=\"uaccess\"")) << line.constData();
        // Each rule must fit on one line, with the vendor before the product and lower-case hex
        // digits. The ids are raised to upper case below to match the table's spelling.
        const QRegularExpressionMatch m =
            QRegularExpression(R"re(ATTR\{idVendor\}=="([0-9a-f]{4})".*ATTR\{idProduct\}=="([0-9a-f]{4})")re")
                .match(line);
        ASSERT_TRUE(m.hasMatch()) << line.constData();
        ruled << (m.captured(1) + ":" + m.captured(2)).toUpper();
    }
    // Checked in one direction: the rule file may name further devices.
    for (const QString &id : ids)
        EXPECT_TRUE(ruled.contains(id)) << qPrintable(id);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Done before the tests because notices carry a DataType value that the signal spies must be
    // able to store.
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
