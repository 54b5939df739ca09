// The driver check through the real driver tool and elevated-start processes on the simulated bus.
// This process serves its bus on a control socket; the tool processes it starts mirror that bus.

#include "drivermanager.h"
#include "uiinteration.h"
#include "velquor_sim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace
{

// A W5 bound to uvcvideo, a W6 without access, a W8 whose functions another kernel driver holds,
// a W6 MAX.
const char kBus[] = R"([{"model":"w5","kernel_driver":"uvcvideo"},
                        {"model":"w6","access":false},
                        {"model":"w8","kernel_driver":"vqtest"},
                        {"model":"w6max"}])";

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

class DriverManagerSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logDir.isValid());
        qputenv("VELQUOR_RUNAS_LOG", QFile::encodeName(runasLog()));
        qunsetenv("VELQUOR_RUNAS_DECLINE");
    }
    QString runasLog() const { return logDir.filePath("runas.log"); }
    QStringList requests() const
    {
        QFile f(runasLog());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir logDir;
};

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

    struct Row {
        const char *display, *driver, *path;
        int vid, pid;
    };
    const Row expected[] = {
        {"W5", "uvcvideo.inf", "USB\\VID_3474&PID_45C2&MI_00\\", 0x3474, 0x45C2},
        {"W6", "", "USB\\VID_3474&PID_4281&MI_00\\", 0x3474, 0x4281},
        {"W8", "vqtest.inf", "USB\\VID_3474&PID_42A1&MI_00\\", 0x3474, 0x42A1},
        {"W8", "vqtest.inf", "USB\\VID_3474&PID_42A1&MI_02\\", 0x3474, 0x42A1},
        {"W6Max", "velquor-udev.inf", "USB\\VID_0BDA&PID_5840&MI_00\\", 0x0BDA, 0x5840},
    };
    const QList<DeviceItem> items = manager.deviceItems();
    ASSERT_EQ(int(std::size(expected)), items.size());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].display, items[i].displayName);
        EXPECT_EQ(expected[i].driver, items[i].driverName);
        EXPECT_TRUE(items[i].devicePath.startsWith(expected[i].path)) << qPrintable(items[i].devicePath);
        EXPECT_EQ(expected[i].vid, items[i].vid);
        EXPECT_EQ(expected[i].pid, items[i].pid);
    }
    const QString removal = tools.toolProgram + " /delete-driver vqtest.inf /uninstall /force";
    EXPECT_EQ(QStringList({removal, removal}), requests());
}

TEST_F(DriverManagerSim, DeclinedElevationNoticeOncePerRemoval)
{
    ASSERT_EQ(0, velquor_sim_reset(kBus));
    qputenv("VELQUOR_RUNAS_DECLINE", "1");
    DriverManager manager;
    QSignalSpy changed(&manager, &DriverManager::deviceItemsChanged);
    QStringList notices;
    QObject::connect(UiInteration::instance(), &UiInteration::signal_message, &manager,
                     [&](DataType::UiSigType_e type, QVariant text) {
                         if (type == DataType::UI_SIG_MSG)
                             notices << text.toString();
                     });
    manager.enumAllDevice();
    ASSERT_TRUE(changed.wait(60000));
    QCoreApplication::processEvents(); // the notices were queued before the rows
    EXPECT_EQ(QStringList({"User refuses administrator privileges", "User refuses administrator privileges"}),
              notices);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(5, manager.deviceItems().size());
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
