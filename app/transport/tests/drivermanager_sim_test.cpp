// The driver check through the real driver tool and elevated-start processes on the simulated bus.
// This process serves its bus on a control socket; the tool processes it starts mirror that bus.

#include "drivermanager.h"
#include "uiinteration.h"
#include "velquor_sim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace
{

// A W5 bound to uvcvideo, a W6 without access, a W8 whose functions another kernel driver holds,
// a W6 MAX, and a W7 that is no composite device (one interface).
const char kBus[] = R"([{"model":"w5","kernel_driver":"uvcvideo"},
                        {"model":"w6","access":false},
                        {"model":"w8","kernel_driver":"vqtest"},
                        {"model":"w6max"},
                        {"model":"dfu","pid":"45a2","serial":"S7"}])";

// The real tool, held back until the test lets it run.
class HeldRunner : public DriverToolRunner
{
public:
    ToolRun run(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        gate.acquire();
        return ProcessToolRunner().run(program, arguments, timeoutMs);
    }
    QSemaphore gate;
};

// velquor-runas elevates through VELQUOR_PKEXEC: here a script that records what it was asked to
// run and either runs it (the user agreed) or exits 126 (the prompt was dismissed).
class DriverManagerSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logDir.isValid());
        writeScript("agree", "echo \"$@\" >> '" + log() + "'\nexec \"$@\"\n");
        writeScript("dismiss", "echo \"$@\" >> '" + log() + "'\nexit 126\n");
        elevation("agree");
    }
    void TearDown() override { qunsetenv("VELQUOR_PKEXEC"); }
    void writeScript(const QString &name, const QString &body)
    {
        QFile f(logDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    void elevation(const QString &script)
    {
        qputenv("VELQUOR_PKEXEC", QFile::encodeName(logDir.filePath(script)));
    }
    QString log() const { return logDir.filePath("elevated.log"); }
    QStringList requests() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static QList<DeviceItem> check(DriverManager &manager)
    {
        QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);
        manager.enumAllDevice();
        changed.wait(60000);
        QCoreApplication::processEvents(); // the notices were queued before the rows
        return manager.deviceItems();
    }
    QTemporaryDir logDir;
};

struct Row {
    const char *display, *driver, *path;
    int vid, pid;
};

void expectRows(const QList<DeviceItem> &items, const std::vector<Row> &expected)
{
    ASSERT_EQ(int(expected.size()), items.size());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[size_t(i)].display, items[i].displayName);
        EXPECT_EQ(expected[size_t(i)].driver, items[i].driverName);
        EXPECT_TRUE(items[i].devicePath.startsWith(expected[size_t(i)].path))
            << qPrintable(items[i].devicePath);
        EXPECT_EQ(expected[size_t(i)].vid, items[i].vid);
        EXPECT_EQ(expected[size_t(i)].pid, items[i].pid);
    }
}

} // namespace

TEST_F(DriverManagerSim, RowsAndRemovalsFromTheToolOffTheGuiThread)
{
    ASSERT_EQ(0, velquor_sim_reset(kBus));
    DriverTools tools = DriverTools::standard();
    auto held = std::make_shared<HeldRunner>();
    tools.runner = held;
    DriverManager manager(tools);
    QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);

    manager.enumAllDevice(); // returns while the tool is held back
    EXPECT_TRUE(manager.busy());
    QCoreApplication::processEvents();
    EXPECT_EQ(0, changed.count());
    held->gate.release();
    ASSERT_TRUE(changed.wait(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, changed.count());
    EXPECT_FALSE(manager.busy());

    expectRows(manager.deviceItems(),
               {
                   {"W5", "uvcvideo.inf", "USB\\VID_3474&PID_45C2&MI_00\\", 0x3474, 0x45C2},
                   {"W6", "", "USB\\VID_3474&PID_4281&MI_00\\", 0x3474, 0x4281},
                   {"W8", "vqtest.inf", "USB\\VID_3474&PID_42A1&MI_00\\", 0x3474, 0x42A1},
                   {"W8", "vqtest.inf", "USB\\VID_3474&PID_42A1&MI_02\\", 0x3474, 0x42A1},
                   {"W6Max", "velquor-udev.inf", "USB\\VID_0BDA&PID_5840&MI_00\\", 0x0BDA, 0x5840},
                   {"W7", "velquor-udev.inf", "USB\\VID_3474&PID_45A2\\S7", 0x3474, 0x45A2},
               });
    // One elevated removal per W8 function; the first releases both, the second finds nothing left.
    const QString removal =
        QFileInfo(tools.toolProgram).canonicalFilePath() + " /delete-driver vqtest.inf /uninstall /force";
    EXPECT_EQ(QStringList({removal, removal}), requests());

    // The next check reports the W8 correctly bound and asks for nothing.
    held->gate.release();
    const QList<DeviceItem> after = check(manager);
    ASSERT_EQ(6, after.size());
    EXPECT_EQ("velquor-udev.inf", after[2].driverName);
    EXPECT_EQ("velquor-udev.inf", after[3].driverName);
    EXPECT_EQ(2, requests().size());
}

TEST_F(DriverManagerSim, DismissedElevationNoticeOncePerRemovalAndNothingChanges)
{
    ASSERT_EQ(0, velquor_sim_reset(kBus));
    elevation("dismiss");
    DriverManager manager;
    QStringList notices;
    QObject::connect(UiInteration::instance(), &UiInteration::signal_message, &manager,
                     [&](DataType::UiSigType_e type, QVariant text) {
                         if (type == DataType::UI_SIG_MSG)
                             notices << text.toString();
                     });
    const QList<DeviceItem> items = check(manager);
    EXPECT_EQ(QStringList({"User refuses administrator privileges", "User refuses administrator privileges"}),
              notices);
    EXPECT_EQ(2, requests().size());
    ASSERT_EQ(6, items.size());
    EXPECT_EQ("vqtest.inf", items[2].driverName);

    // Still held by the foreign driver: asked again on the next check.
    notices.clear();
    EXPECT_EQ("vqtest.inf", check(manager).value(3).driverName);
    EXPECT_EQ(2, notices.size());
}

TEST_F(DriverManagerSim, EmptyBusGivesAnEmptyListAndOneSignal)
{
    ASSERT_EQ(0, velquor_sim_reset("none"));
    DriverManager manager;
    QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);
    manager.enumAllDevice();
    ASSERT_TRUE(changed.wait(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, changed.count());
    EXPECT_TRUE(manager.deviceItems().isEmpty());
    EXPECT_TRUE(requests().isEmpty());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
