// The main-family back-end's commands that Transfer does not reach, against the simulated cameras:
// file writes and reads by type, the handle chain step by step, the byte switch setter and the
// library housekeeping.
#include "file_bytes.h"
#include "mt957transfer.h"
#include "wvupdate.h"

#include "ci_skip.h"
#include "qt_message_capture.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace
{

int firstDevice()
{
    int ids[4] = {};
    return velquor_sim_device_ids(ids, 4) > 0 ? ids[0] : -1;
}

QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * seed + 11);
    return b;
}

// Whether Qt's debug output had a message beginning with `text` (values follow some texts).
bool said(const QString &text)
{
    return std::any_of(g_messages.begin(), g_messages.end(),
                       [&](const QString &m) { return m.startsWith(text); });
}

QByteArray stored(int id, const char *name)
{
    const long n = velquor_sim_command_file_get(id, name, nullptr, 0);
    if (n < 0)
        return QByteArray("<none>");
    QByteArray out(int(n), '\0');
    velquor_sim_command_file_get(id, name, reinterpret_cast<unsigned char *>(out.data()), size_t(n));
    return out;
}

class Mt957Commands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QLibrary(QStringLiteral("QB428/libwvorder")).load())
            VELQUOR_SKIP_UNLESS_CI("QB428/libwvorder is not in the run-time tree");
    }
    void TearDown() override
    {
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 0) << "a camera handle was left open";
    }
    // Lists, identifies and opens the first camera of a one-camera bus.
    void openCamera(MT957Transfer &mt, const char *config)
    {
        ASSERT_EQ(velquor_sim_reset(config), 0);
        id = firstDevice();
        DeviceEntry_t list[kDeviceListSize] = {};
        ASSERT_TRUE(mt.camera_list(list));
        DeviceInfo info;
        ASSERT_TRUE(mt.identify(list[0], info));
        ASSERT_TRUE(mt.camera_open(list[0]));
    }
    int id = -1;
};

} // namespace

// Types 0, 1 and 3 write the local file into the camera, type 2 reads a camera file into the local
// one (also one larger than the first read buffer), other types and failures leave both sides as
// they were, each with its text.
TEST_F(Mt957Commands, FileWritesAndReadsByType)
{
    MT957Transfer mt;
    openCamera(mt, R"([{"model":"w6","serial":"F1"}])");
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bin"));
    const QString large = dir.filePath(QStringLiteral("large.bin"));
    const QString copy = dir.filePath(QStringLiteral("copy.bin"));
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    const QByteArray smallBytes = pattern(2000, 7), largeBytes = pattern(100000, 13);
    ASSERT_TRUE(writeFile(small, smallBytes));
    ASSERT_TRUE(writeFile(large, largeBytes));
    ASSERT_TRUE(writeFile(copy, "before"));

    const QString closeAll = QStringLiteral("mt957_adv_cfg_file_close_all .. r = ");
    const QString closeAllRet = QStringLiteral("mt957_adv_cfg_file_close_all..ret = ");
    const QString written = QStringLiteral("====== succeed to write normal file ======\n");
    const QString readOk = QStringLiteral("read_single_file..rst =  true");
    const QString readFailed = QStringLiteral("read_single_file..rst =  false");
    const struct {
        int type;
        QString local;
        const char *device;
        bool ok;
        QStringList texts;
        // What the camera's file and the local copy hold afterwards.
        QByteArray deviceFile;
        QByteArray copyFile;
    } steps[] = {
        {0,
         small,
         "a.bin",
         true,
         {closeAll, closeAllRet, "local file length is 2000\n", written},
         smallBytes,
         "before"},
        {3, large, "b.bin", true, {"local file length is 100000\n", written}, largeBytes, "before"},
        {1, large, "a.bin", true, {written}, largeBytes, "before"},
        {2,
         copy,
         "b.bin",
         true,
         {"read_single_file begin", "file_path =  " + copy, readOk},
         largeBytes,
         largeBytes},
        {0, small, "a.bin", true, {written}, smallBytes, largeBytes},
        {2, copy, "a.bin", true, {readOk}, smallBytes, smallBytes},
        {2, copy, "none.bin", false, {readFailed}, "<none>", smallBytes},
        {7,
         small,
         "a.bin",
         false,
         {"===============wrong file type==================\n"},
         smallBytes,
         smallBytes},
        {1, missing, "a.bin", false, {"fail to open file " + missing + "\n"}, smallBytes, smallBytes},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::to_string(s.type) + " " + s.device);
        DebugCapture capture;
        EXPECT_EQ(mt.cfg_file_write_by_type(s.local, QString::fromLatin1(s.device), s.type), s.ok);
        for (const QString &text : s.texts)
            EXPECT_TRUE(said(text)) << text.toStdString() << "\n"
                                    << g_messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stored(id, s.device), s.deviceFile);
        EXPECT_EQ(fileBytes(copy, "<none>"), s.copyFile);
    }

    // A camera that fails its commands: the local file stays as it was.
    ASSERT_EQ(velquor_sim_command_fault(id, "error", -1, 0), 0);
    const struct {
        int type;
        QString local;
        QString text;
    } failing[] = {
        {0, large, QStringLiteral("====== fail to write normal file ======\n")},
        {2, copy, readFailed},
    };
    for (const auto &f : failing) {
        DebugCapture capture;
        EXPECT_FALSE(mt.cfg_file_write_by_type(f.local, QStringLiteral("a.bin"), f.type)) << f.type;
        EXPECT_TRUE(said(f.text)) << f.text.toStdString() << "\n"
                                  << g_messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(g_messages.contains(closeAllRet + " false"))
            << g_messages.join(QLatin1Char('|')).toStdString();
    }
    velquor_sim_command_fault(id, "error", 0, 0);
    EXPECT_EQ(fileBytes(copy, "<none>"), smallBytes);
    EXPECT_TRUE(mt.camera_close());
}

// The byte setter of the automatic gain control switch (what it sends is what the switch reads),
// the device temperature appended in general format and the save command; each fails with its
// own text on a camera that fails its commands.
TEST_F(Mt957Commands, SwitchByteTemperatureAndSave)
{
    MT957Transfer mt;
    openCamera(mt, R"([{"model":"w6","serial":"A1"}])");
    for (uint8_t byte : {1, 0, 3}) {
        ASSERT_TRUE(mt.agc_switch_set(byte)) << int(byte);
        unsigned level = 99, on = 99;
        ASSERT_TRUE(mt.image_param_get(6, &level));
        ASSERT_TRUE(mt.image_param_get(9, &on));
        EXPECT_EQ(level, byte);
        EXPECT_EQ(on, byte != 0 ? 1u : 0u);
    }
    QString text = QStringLiteral("T:");
    ASSERT_TRUE(mt.device_temp_get(text));
    EXPECT_EQ(text, QStringLiteral("T:35.5"));
    EXPECT_TRUE(mt.save_data(1));

    ASSERT_EQ(velquor_sim_command_fault(id, "error", -1, 0), 0);
    const struct {
        std::function<bool()> call;
        const char *text;
    } failing[] = {
        {[&] { return mt.agc_switch_set(1); }, "basic_adv_image_params_agc_mode(set) fail:"},
        {[&] { return mt.device_temp_get(text); }, "device_temp_get() fail:"},
        {[&] { return mt.save_data(1); }, "basic_save_data() fail:"},
    };
    for (const auto &f : failing) {
        DebugCapture capture;
        EXPECT_FALSE(f.call()) << f.text;
        EXPECT_EQ(g_messages.filter(QLatin1String(f.text)).size(), 1)
            << f.text << "\n"
            << g_messages.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(text, QStringLiteral("T:35.5")) << "a failed read appends nothing";
    velquor_sim_command_fault(id, "error", 0, 0);
    EXPECT_TRUE(mt.camera_close());
}

// The chain made and released one step at a time, through either USB library; a command runs on
// the finished chain, and a refused open is never closed.
TEST_F(Mt957Commands, HandleChainStepByStep)
{
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6","serial":"C6"},{"model":"w7","serial":"C7"}])"), 0);
    int ids[2] = {};
    ASSERT_EQ(velquor_sim_device_ids(ids, 2), 2);
    MT957Transfer mt;
    const struct {
        uint16_t pid;
        int id;
    } cameras[] = {{0x4281, ids[0]}, {0x45A2, ids[1]}};
    for (const auto &c : cameras) {
        SCOPED_TRACE(c.pid);
        velquor_sim_command_set(c.id, "cfg_version", 3);
        MT957Transfer::Chain chain;
        chain.pid = c.pid;
        const dev_param param{c.pid, 0x3474, 0};
        ASSERT_TRUE(mt.control_handle_create(chain));
        mt.flash_handle_create(chain);
        EXPECT_NE(chain.control->firmware_download, nullptr);
        ASSERT_TRUE(mt.usb_handle_create(chain));
        ASSERT_EQ(mt.device_open(chain, param), 0);
        EXPECT_EQ(chain.lastOpenResult, 0);
        ASSERT_TRUE(mt.video_handle_create(chain));
        ASSERT_EQ(mt.camera_handle_create(chain), 0);
        EXPECT_TRUE(mt.camera_init(chain, param));
        ASSERT_TRUE(mt.command_handle_create(chain));
        EXPECT_EQ(mt.cfg_version_get(chain.command), 3);

        mt.command_handle_delete(chain);
        EXPECT_EQ(chain.command, nullptr);
        EXPECT_EQ(mt.cfg_version_get(chain.command), 1);
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 1);
        // The camera side closes the device; the channel's own close then has nothing to close.
        mt.video_handle_delete(chain);
        EXPECT_EQ(chain.video, nullptr);
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 0);
        EXPECT_TRUE(mt.usb_device_close(chain));
        EXPECT_NE(chain.channel, nullptr) << "closed, not yet deleted";
        mt.usb_handle_delete(chain);
        EXPECT_EQ(chain.channel, nullptr);
        mt.control_handle_delete(chain);
        EXPECT_EQ(chain.control, nullptr);
    }

    // A chain without the camera side, as identification builds it: the channel's close closes.
    {
        MT957Transfer::Chain chain;
        chain.pid = 0x4281;
        ASSERT_TRUE(mt.control_handle_create(chain));
        ASSERT_TRUE(mt.usb_handle_create(chain));
        ASSERT_EQ(mt.device_open(chain, dev_param{0x4281, 0x3474, 0}), 0);
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 1);
        EXPECT_TRUE(mt.usb_device_close(chain));
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 0);
        mt.closeChain(chain);
    }

    // The W7's USB library refuses the W6: nothing is open, so nothing is closed.
    MT957Transfer::Chain chain;
    chain.pid = 0x45A2;
    ASSERT_TRUE(mt.control_handle_create(chain));
    ASSERT_TRUE(mt.usb_handle_create(chain));
    EXPECT_NE(mt.device_open(chain, dev_param{0x4281, 0x3474, 0}), 0);
    EXPECT_NE(chain.lastOpenResult, 0);
    mt.closeChain(chain);
    EXPECT_EQ(chain.control, nullptr);
    EXPECT_EQ(chain.channel, nullptr);
}

// Version texts of every library, the update library's included; after the log registration at
// level 0 without a callback the USB library writes its refusals to standard output.
TEST_F(Mt957Commands, LibraryHousekeeping)
{
    ASSERT_EQ(velquor_sim_reset(R"(["w6"])"), 0);
    MT957Transfer mt;
    const QStringList versions = mt.library_versions();
    for (const char *name : {"wvorder: ", "wvsensor: ", "wvflash: ", "wvhalo: ", "wvcam: "})
        EXPECT_EQ(versions.filter(QLatin1String(name)).size(), 1) << name;
    EXPECT_TRUE(versions.contains(QStringLiteral("wvupdate: ") + QString::fromLatin1(wvupdate_version())));

    QTemporaryDir dir;
    const QByteArray outPath = dir.filePath(QStringLiteral("stdout.txt")).toLocal8Bit();
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int fd = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, STDOUT_FILENO);
    mt.library_logs_register();
    MT957Transfer::Chain chain;
    chain.pid = 0x45A2;
    const bool made = mt.control_handle_create(chain) && mt.usb_handle_create(chain);
    const int rc = made ? mt.device_open(chain, dev_param{0x4281, 0x3474, 0}) : 0;
    mt.closeChain(chain);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(fd);
    ASSERT_TRUE(made);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(fileBytes(QString::fromLocal8Bit(outPath), "<none>")
                    .contains("libwvhalo error: device_open: 3474:4281 is not served"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
