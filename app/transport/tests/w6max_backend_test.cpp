// The W6 MAX back-ends against a recording stand-in of their libraries: what they pass, how they
// read the answers and how they clean up; and their pure pieces (stream modes, same-device
// numbering, geometry).
#include "qb417_types.h"
#include "uvctransferasic_384_640.h"
#include "uvctransferbasic.h"
#include "w6maxbackend.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace
{

// Filled by collectDebug from SetUp to TearDown and emptied by each SetUp, so a test can search
// the messages logged since its own start.
QStringList g_debug;
// Drops type and context, so searches match on text alone. While installed it replaces Qt's
// default handler, and messages are kept here instead of printed.
void collectDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_debug << message;
}

// The recorder's own exports, from the file the back-ends load under three names.
struct RecorderApi {
    // Opens the recorder by its real path, while the back-ends reach it through symbolic links.
    // The loader recognises the same file and maps it once, so both sides share one set of
    // recorded data. The handle stays open, so that data outlives a test and has to be reset.
    void *lib = dlopen(QB417_RECORDER, RTLD_NOW);
    // F must match the exported signature exactly, as the cast checks nothing. An unknown name
    // gives a null pointer, which the callers here would call.
    template <typename F> F get(const char *name) { return reinterpret_cast<F>(dlsym(lib, name)); }
    void reset() { get<void (*)()>("recorder_reset")(); }
    // Copies the text, so a result already fetched stays usable after a later reset.
    std::string calls() { return get<const char *(*)()>("recorder_calls")(); }
    void fail(const char *name, int code) { get<void (*)(const char *, int)>("recorder_result")(name, code); }
    // Takes an explicit length because version bytes may be zero. The kinds used below are 0 for
    // the version, 1 for the part number and 2 for the serial.
    void info(int kind, const std::string &bytes)
    {
        get<void (*)(int, const uint8_t *, int)>("recorder_info")(
            kind, reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size()));
    }
    int openHandles() { return get<int (*)()>("recorder_open_handles")(); }
};

// The call log prints these ids in decimal: 0x5840 is 22592 and 0x0BDA is 3034.
DeviceEntry_t w6maxEntry(int sameIndex = 0)
{
    DeviceEntry_t e{};
    e.valid = 1;
    e.pid = 0x5840;
    e.vid = 0x0BDA;
    std::strcpy(e.name, "W6 MAX");
    e.sameIndex = sameIndex;
    e.productType = PRODUCT_W6MAX;
    return e;
}

class W6MaxBackEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recorder.lib) << dlerror();
        ASSERT_TRUE(dir.isValid());
        // The back-ends look for these paths relative to the current folder, so the links must
        // exist before a test creates and opens one.
        for (const char *file : {"QB417_basic/libwvcam.so", "QB417_asic_384_640/libwvcam.so",
                                 "QB417_asic_384_640/libwvorder.so"}) {
            QDir(dir.path()).mkpath(QFileInfo(QString::fromLatin1(file)).path());
            ASSERT_TRUE(QFile::link(QStringLiteral(QB417_RECORDER), dir.filePath(QString::fromLatin1(file))));
        }
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        recorder.reset();
        g_debug.clear();
        qInstallMessageHandler(collectDebug);
    }
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        // Leaves the temporary folder before the destructor of dir, which runs after TearDown,
        // deletes it.
        QDir::setCurrent(previous);
    }

    RecorderApi recorder;
    QTemporaryDir dir;
    QString previous;
};

} // namespace

// The camera is opened with same-device index 1, which comes back as the last argument of the
// logged open call. The stream parameters come from an entry with index 0.
TEST_F(W6MaxBackEnd, StreamRequestAsTheLibraryReceivesIt)
{
    UvcTransferAsic_384_640 asic;
    ASSERT_TRUE(asic.camera_open(w6maxEntry(1)));
    FrameParams_t params{};
    ASSERT_TRUE(UvcTransferBasic::frame_params_get(w6maxEntry(), params));
    ASSERT_TRUE(asic.stream_start(params));
    const char *name = nullptr, *format = nullptr;
    const asic_stream_param *r = recorder.get<const asic_stream_param *(*)(const char **, const char **)>(
        "recorder_request")(&name, &format);
    EXPECT_EQ(r->pid, 0x5840u);
    EXPECT_EQ(r->vid, 0x0BDAu);
    EXPECT_STREQ(name, "W6 MAX");
    EXPECT_STREQ(format, "YUY2");
    EXPECT_EQ(r->width, 256u);
    EXPECT_EQ(r->height, 384u);
    // 256 x 384 pixels at two bytes each for YUY2 give 196608.
    EXPECT_EQ(r->frame_bytes, 196608u);
    EXPECT_EQ(r->fps, 25u);
    EXPECT_EQ(r->timeout_ms, 200u);
    EXPECT_EQ(r->reserved, 0u);
    const asic_stream_callback *cb = recorder.get<const asic_stream_callback *(*)()>("recorder_callback")();
    EXPECT_NE(cb->camera, nullptr);
    // The request registers neither a frame function nor a user pointer, only the camera.
    EXPECT_EQ(cb->on_frame, nullptr);
    EXPECT_EQ(cb->user, nullptr);
    EXPECT_NE(recorder.calls().find("open(22592,3034,W6 MAX,1)"), std::string::npos) << recorder.calls();
    asic.stream_stop();
    EXPECT_NE(recorder.calls().find("mode1"), std::string::npos) << "KEEP_CAM_SIDE_PREVIEW";
}

// What a failed start tells the user: the library's own code (-1 when the start never reached
// it, see MissingLibrariesFailCleanly).
TEST_F(W6MaxBackEnd, StartResultIsTheLibrarysCode)
{
    // library is the code the recorder is told to return for the stream start, and also the exact
    // value stream_start_result() must give back.
    struct Case {
        int library;
        bool started;
    } cases[] = {{0, true}, {-2, false}, {-7, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        // Without this the -7 case would begin with the -2 injected before it. The new back-end
        // per case likewise keeps an earlier start result from passing for the current one.
        recorder.reset();
        W6MaxBackend backend;
        ASSERT_TRUE(backend.camera_open(w6maxEntry()));
        if (c.library)
            recorder.fail("wvcam_camera_stream_start", c.library);
        FrameParams_t params{};
        ASSERT_TRUE(UvcTransferBasic::frame_params_get(w6maxEntry(), params));
        EXPECT_EQ(backend.stream_start(params), c.started);
        EXPECT_EQ(backend.stream_start_result(), c.library);
        // Runs after a refused start too, so stopping and closing must cope with a stream that
        // never began.
        backend.stream_stop();
        backend.camera_close();
    }
}

TEST_F(W6MaxBackEnd, LogLevelsBySwitchValue)
{
    // Values 0, 1 and 2 map to the same level on both sides: 2, 1 and 0. Anything outside that
    // range, here 5 and -1, falls back to 2 for the camera library but 0 for the command library.
    struct Case {
        int value, camera, command;
    } cases[] = {{0, 2, 2}, {1, 1, 1}, {2, 0, 0}, {5, 2, 0}, {-1, 2, 0}};
    UvcTransferAsic_384_640 asic;
    for (const Case &c : cases) {
        asic.log_level_set(c.value);
        // -9 is not an expected level, so a recorder that wrote nothing cannot match by chance.
        int camera = -9, command = -9;
        recorder.get<void (*)(int *, int *)>("recorder_levels")(&camera, &command);
        EXPECT_EQ(camera, c.camera) << c.value;
        EXPECT_EQ(command, c.command) << c.value;
    }
}

TEST_F(W6MaxBackEnd, DeviceInformationReads)
{
    const std::string serial100(100, 'S');
    // The version arrives low part first: bytes 03 01 read as "1.3". The strings are built with a
    // length because "\x00\x00" would otherwise be empty. The 100-character serial must come back
    // uncut. In the last case the version read fails, which makes the whole result false, yet part
    // number and serial are still filled in.
    struct Case {
        std::string version, serial;
        int versionResult;
        QString fw, sn;
        bool ok;
    } cases[] = {
        {std::string("\x03\x01", 2), "M1", 0, "1.3", "M1", true},
        {std::string("\x03\x01", 2), serial100, 0, "1.3", QString(100, QLatin1Char('S')), true},
        {std::string("\x00\x00", 2), "M1", -3, "0.0", "M1", false},
    };
    for (const Case &c : cases) {
        recorder.reset();
        recorder.info(0, c.version);
        recorder.info(1, "PN-1");
        recorder.info(2, c.serial);
        if (c.versionResult)
            recorder.fail("basic_get_device_info0", c.versionResult);
        UvcTransferAsic_384_640 asic;
        ASSERT_TRUE(asic.camera_open(w6maxEntry()));
        DeviceInfo info;
        EXPECT_EQ(asic.device_info_get(info), c.ok);
        EXPECT_EQ(info.fw, c.fw);
        EXPECT_EQ(info.sn, c.sn);
        EXPECT_EQ(info.pn, QStringLiteral("PN-1"));
        EXPECT_TRUE(asic.camera_close());
        EXPECT_EQ(recorder.openHandles(), 0) << "command handles are released";
    }
}

TEST_F(W6MaxBackEnd, FailedOpenClosesWhatItOpened)
{
    // closes tells whether the camera was already open when the named call failed. Failures in
    // init or in the open itself must not log a close, while later ones must undo the open.
    struct Case {
        const char *failing;
        bool closes;
    } cases[] = {{"wvcam_camera_init", false},
                 {"wvcam_camera_open_same", false},
                 {"wvorder_create_handle", true},
                 {"wvcam_camera_info_get", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        recorder.reset();
        recorder.fail(c.failing, -1);
        UvcTransferAsic_384_640 asic;
        EXPECT_FALSE(asic.camera_open(w6maxEntry()));
        const std::string calls = recorder.calls();
        // Matches both names side by side, so the close has to come directly before the release.
        EXPECT_EQ(calls.find("wvcam_camera_close;wvcam_camera_release;") != std::string::npos, c.closes)
            << calls;
        EXPECT_EQ(recorder.openHandles(), 0);
    }
}

TEST_F(W6MaxBackEnd, FirmwareFileIsPassedWhole)
{
    UvcTransferAsic_384_640 asic;
    ASSERT_TRUE(asic.camera_open(w6maxEntry()));
    QFile empty(dir.filePath("empty.bin"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Drops the calls logged by camera_open, so the empty log expected below speaks for the two
    // refused downloads alone.
    recorder.reset();
    EXPECT_FALSE(asic.firmware_download(empty.fileName()));
    EXPECT_FALSE(asic.firmware_download(dir.filePath("missing.bin")));
    EXPECT_EQ(recorder.calls(), "") << "no library call for a missing or empty file";
    QFile image(dir.filePath("fw.bin"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    const QByteArray bytes(5000, '\x5A');
    image.write(bytes);
    image.close();
    ASSERT_TRUE(asic.firmware_download(image.fileName()));
    const uint8_t *data = nullptr;
    const size_t n = recorder.get<size_t (*)(const uint8_t **)>("recorder_firmware")(&data);
    // Stops the test on a different length, so memcmp never reads past what the recorder holds.
    ASSERT_EQ(n, size_t(bytes.size()));
    EXPECT_EQ(0, std::memcmp(data, bytes.constData(), n));
    // The same file was accepted just before, so the refusal now can come only from the library's
    // answer.
    recorder.fail("basic_update_fw", -3);
    EXPECT_FALSE(asic.firmware_download(image.fileName()));
}

TEST_F(W6MaxBackEnd, MissingLibrariesFailCleanly)
{
    // A process that has never loaded the recorder under the libraries' names, in a folder
    // without them: this one has, and the loader would hand it out again.
    if (!qEnvironmentVariableIsSet("W6MAX_ABSENT_CHILD")) {
        QTemporaryDir empty;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("W6MAX_ABSENT_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(empty.path());
        // The filter must follow any renaming of the suite or test: by default googletest also
        // exits with 0 when nothing matches.
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--gtest_filter=W6MaxBackEnd.MissingLibrariesFailCleanly")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }
    QDir::setCurrent(previous); // the child's own empty folder
    W6MaxBackend backend;
    DeviceEntry_t list[kDeviceListSize] = {};
    EXPECT_TRUE(backend.camera_list(list)) << "the other families are still listed";
    EXPECT_FALSE(list[0].valid);
    EXPECT_FALSE(backend.camera_open(w6maxEntry()));
    FrameParams_t params{};
    ASSERT_TRUE(UvcTransferBasic::frame_params_get(w6maxEntry(), params));
    EXPECT_FALSE(backend.stream_start(params));
    EXPECT_EQ(backend.stream_start_result(), -1);
    unsigned gain = 0;
    EXPECT_FALSE(backend.gain_get(&gain));
    EXPECT_FALSE(backend.ffc_manual());
    EXPECT_TRUE(g_debug.contains(QStringLiteral("function is null: wvcam_camera_init")))
        << g_debug.join('\n').toStdString();
}

TEST(W6MaxStreamModes, OneModePerSizeAndRate)
{
    static qb417_format_info formats[QB417_FORMAT_CAPACITY];
    // Heights count up from 192 so that every size differs. Rates go into every second slot: two
    // rates give 25, 0, 24.
    auto fill = [&](int sizes, int rates, const char *name) {
        std::memset(formats, 0, sizeof formats);
        for (int i = 0; i < sizes; ++i) {
            formats[i].format = name;
            formats[i].width = 256;
            formats[i].height = uint32_t(192 + i);
            for (int r = 0; r < rates; ++r)
                formats[i].fps[r * 2] = uint32_t(25 - r); // zero rates between are skipped
        }
    };
    // Modes are sizes times rates, so 3 x 2 gives 6, while 40 x 2 would give 80 and is cut to 64.
    // The trailing blank in "Z16 " belongs to the name.
    struct Case {
        int sizes, rates;
        const char *name;
        int modes, format;
    } cases[] = {{3, 2, "YUY2", 6, 0}, {40, 2, "YUY2", 64, 0}, {1, 1, "Z16 ", 1, 13}, {1, 1, "NV12", 1, 12}};
    for (const Case &c : cases) {
        fill(c.sizes, c.rates, c.name);
        // The extra zeroed element acts as a guard: it turns valid if the limit is overrun by one.
        FrameParams_t modes[UvcTransferBasic::kModeCount + 1] = {};
        EXPECT_EQ(UvcTransferBasic::stream_modes(formats, QB417_FORMAT_CAPACITY, modes), c.modes);
        EXPECT_EQ(modes[0].format, c.format);
        EXPECT_EQ(modes[0].imageBytes, 256u * 192u * 2u);
        EXPECT_EQ(modes[0].timeout, 200);
        EXPECT_EQ(modes[0].valid, 1);
        EXPECT_EQ(modes[UvcTransferBasic::kModeCount].valid, 0) << "never more than 64";
    }
}

TEST(W6MaxSameIndex, CountedAmongAllListedEqualDevices)
{
    // An index counts the earlier entries with the same vid and pid, wherever they stand. In "ABA"
    // the second A gets 1 despite the B between. A '-' record keeps -1 and does not shift the
    // entries after it.
    struct Case {
        const char *layout; // A, B: two identities; '-' a record with pid 0
        std::vector<int> expected;
    } cases[] = {{"AA", {0, 1}}, {"ABA", {0, 0, 1}}, {"A-A", {0, -1, 1}}, {"BAAB", {0, 0, 1, 1}}};
    for (const Case &c : cases) {
        DeviceEntry_t list[kDeviceListSize] = {};
        for (int i = 0; c.layout[i]; ++i) {
            list[i].sameIndex = -1;
            if (c.layout[i] == '-')
                continue;
            list[i].valid = 1;
            list[i].vid = 0x0BDA;
            list[i].pid = c.layout[i] == 'A' ? 0x5840 : 0x5830;
        }
        UvcTransferBasic::number_same_devices(list, kDeviceListSize);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(list[i].sameIndex, c.expected[i]) << c.layout << " entry " << i;
    }
}

TEST(W6MaxGeometry, OnlyTheFamilysProductTypes)
{
    // The call returns true for all four types, so its result does not reveal an unsupported one.
    // Only 4 and 5 get a geometry, and the others leave size and bit depth at zero.
    for (int type : {4, 5, 24, 0}) {
        DeviceEntry_t e = w6maxEntry();
        e.productType = type;
        FrameParams_t p{};
        EXPECT_TRUE(UvcTransferBasic::frame_params_get(e, p));
        const bool family = type == 4 || type == 5;
        EXPECT_EQ(p.rawBytes, family ? 196608u : 0u) << type;
        EXPECT_EQ(p.bitDepth, family ? 12 : 0) << type;
    }
}
