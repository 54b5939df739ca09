// Frame-format names, model replies and the stream geometry of every product type.
#include "framerecord.h"
#include "mt957transfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks the fixed tables and text parsers behind camera identification, then the loading of the
// camera libraries. A reply is matched to a model, whose product number selects the stream
// geometry, so the numbers in both tables must agree. The binding tests load real files from QB428
// under the working directory and therefore depend on where the program is started. Two of them
// change state of the whole process, the message handler and the current folder, and put it back
// before they end.
TEST(FrameFormat, NamesAndTheirInverse)
{
    const char *expected[] = {"YUY2", "YUV", "YUYV", "UYVY", "RGB", "Y8", "Y10", "Y12", "Y14", "Y16", "RGBA"};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_STREQ(frame_format_name(i), expected[i]);
        EXPECT_EQ(frame_format_index(expected[i]), i);
    }
    EXPECT_STREQ(frame_format_name(12), "NV12");
    EXPECT_EQ(frame_format_index("NV12"), 12);
    // 11 is a gap between RGBA at 10 and NV12 at 12; it must not be taken for either neighbour.
    for (int other : {11, 13, -1, 14, 1000})
        EXPECT_STREQ(frame_format_name(other), "UNKNOWN") << other;
    // MJPEG exists as a DataType value but is not among the names this lookup knows. A null name
    // is accepted and gives the same answer.
    EXPECT_EQ(frame_format_index("MJPEG"), int(DataType::UNKNOWN));
    EXPECT_EQ(frame_format_index(nullptr), int(DataType::UNKNOWN));
}

// Several replies can lead to one model: W6E, W6 and JV4 all give product 25. Case and trailing
// blanks count, so "w6" and "W6 " find nothing.
TEST(Models, ProductNameRepliesAreExact)
{
    struct Case {
        const char *reply;
        int productType;
        const char *model;
    } cases[] = {{"W5", 24, "W5"},       {"W6E", 25, "W6"},   {"W6", 25, "W6"},    {"JV4", 25, "W6"},
                 {"Halo Uno", 27, "W7"}, {"W7", 27, "W7"},    {"W6E-Q", 26, "W8"}, {"W8", 26, "W8"},
                 {"TX83", 33, "TX83"},   {"TX84", 34, "TX84"}};
    for (const Case &c : cases) {
        const ModelInfo *m = model_for_reply(QString::fromLatin1(c.reply));
        ASSERT_NE(m, nullptr) << c.reply;
        EXPECT_EQ(m->productType, c.productType) << c.reply;
        EXPECT_STREQ(m->model, c.model);
    }
    for (const char *no : {"w6", "W6 ", "", "halo uno", "W9"})
        EXPECT_EQ(model_for_reply(QString::fromLatin1(no)), nullptr) << no;
}

TEST(Geometry, EveryProductType)
{
    // Image and temperature take two bytes per pixel: 256 x 192 x 2 = 98304 each. Two information
    // rows of 512 bytes make the raw frame 197632. Type 26 adds a visible picture of 1280 x 960 x
    // 4 = 4915200 bytes, giving 5112832. Types 4 and 5 have no information rows, so their raw
    // frame is just 196608.
    struct Case {
        int type;
        int w, h, depth, fps;
        uint64_t image, temp, raw, vlBytes;
        int vlW, vlH, format, infoRows, timeout, dual;
    } cases[] = {
        {24, 160, 120, 10, 25, 38400, 38400, 77440, 0, 0, 0, 2, 2, 2000, 0},
        {33, 160, 120, 10, 25, 38400, 38400, 77440, 0, 0, 0, 2, 2, 2000, 0},
        {25, 256, 192, 10, 25, 98304, 98304, 197632, 0, 0, 0, 2, 2, 2000, 0},
        {34, 256, 192, 10, 25, 98304, 98304, 197632, 0, 0, 0, 2, 2, 2000, 0},
        {27, 256, 192, 10, 25, 98304, 98304, 197632, 0, 0, 0, 2, 2, 2000, 0},
        {26, 256, 192, 10, 15, 98304, 98304, 5112832, 4915200, 1280, 960, 2, 2, 2000, 1},
        {4, 256, 192, 12, 25, 98304, 98304, 196608, 0, 0, 0, 0, 0, 200, 0},
        {5, 256, 192, 12, 25, 98304, 98304, 196608, 0, 0, 0, 0, 0, 200, 0},
    };
    for (const Case &c : cases) {
        // Zeroed first, so a field that the call leaves alone, such as the dual flag of type 27,
        // compares as 0.
        FrameParams_t p{};
        ASSERT_TRUE(frame_params_for_product(c.type, p)) << c.type;
        EXPECT_EQ(p.valid, 1);
        EXPECT_EQ(p.tempFrame, 1);
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
        EXPECT_EQ(p.bitDepth, c.depth);
        EXPECT_EQ(p.fps, c.fps);
        EXPECT_EQ(p.imageBytes, c.image);
        EXPECT_EQ(p.tempBytes, c.temp);
        EXPECT_EQ(p.rawBytes, c.raw) << c.type;
        EXPECT_EQ(p.vlBytes, c.vlBytes);
        EXPECT_EQ(p.vlWidth, c.vlW);
        EXPECT_EQ(p.vlHeight, c.vlH);
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.infoRows, c.infoRows);
        EXPECT_EQ(p.extraRows, 0);
        EXPECT_EQ(p.timeout, c.timeout);
        EXPECT_EQ(p.is_doubleInterface, c.dual);
    }
    // The temperature part of a 256 x 192 raw frame starts two rows of 512 bytes after the image.
    FrameParams_t w6{};
    frame_params_for_product(25, w6);
    EXPECT_EQ(w6.rawBytes - w6.tempBytes - w6.imageBytes, 2u * 512u);
    FrameParams_t w8{};
    frame_params_for_product(26, w8);
    // The visible stream is compressed, whereas vlBytes counts four bytes for each pixel of the
    // picture.
    EXPECT_EQ(w8.vlFormat, int(DataType::MJPEG));

    // No geometry: the record is left as it was.
    for (int type : {0, 15, 32, 28, -1}) {
        FrameParams_t p{};
        EXPECT_FALSE(frame_params_for_product(type, p));
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(p.rawBytes, 0u);
    }
    // W7 keeps the visible flag the caller prepared.
    FrameParams_t w7{};
    // The 0 for type 27 in the table comes from the zeroed record. A 1 set beforehand must
    // survive, so the call may not clear the whole record.
    w7.is_doubleInterface = 1;
    frame_params_for_product(27, w7);
    EXPECT_EQ(w7.is_doubleInterface, 1);
}

// A firmware text has four numbers: further parts are dropped, and missing or non-numeric ones
// become 0, so "a.7..9" gives 0.7.0.9. A system text loses its first three characters and its
// first two numbers go last, "SYS2.7.0" giving 0.0.2.7. With the second argument at 1, or with
// fewer than two parts, the result is zeros.
TEST(Identification, VersionTexts)
{
    struct Fw {
        const char *reply, *fw;
    } fws[] = {{"01.02.03.04", "1.2.3.4"},
               {"1.2.3.4.5", "1.2.3.4"},
               {"01.02", "1.2.0.0"},
               {"", "0.0.0.0"},
               {"a.7..9", "0.7.0.9"}};
    for (const Fw &f : fws)
        EXPECT_EQ(MT957Transfer::fw_version_text(QString::fromLatin1(f.reply)), QString::fromLatin1(f.fw))
            << f.reply;
    struct Sys {
        const char *reply;
        int cfg;
        const char *sys;
    } syss[] = {{"SYS2.7.0", 2, "0.0.2.7"}, {"SYS2.7.0", 1, "0.0.0.0"}, {"SYS12.34", 3, "0.0.12.34"},
                {"SYS2", 2, "0.0.0.0"},     {"", 2, "0.0.0.0"},         {"SY", 2, "0.0.0.0"}};
    for (const Sys &s : syss)
        EXPECT_EQ(MT957Transfer::sys_version_text(QString::fromLatin1(s.reply), s.cfg),
                  QString::fromLatin1(s.sys))
            << s.reply << " " << s.cfg;
}

TEST(MainFamilyText, SystemVersionReadStraightFromTheDevice)
{
    const struct {
        const char *reply, *sys;
    } cases[] = {{"SYS2.7.0", "2.7.0.0"}, {"SYS12.34", "12.34.0.0"}, {"SYS2", "0.0.0.0"}, {"", "0.0.0.0"}};
    for (const auto &c : cases)
        EXPECT_EQ(MT957Transfer::sys_version_direct_text(QString::fromLatin1(c.reply)),
                  QString::fromLatin1(c.sys))
            << c.reply;
}

TEST(Binding, MissingExportIsReportedAndNull)
{
    // Static because the handler is a plain function pointer and its lambda can capture nothing.
    static QStringList messages;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { messages << m; });
    LibraryBinding missing(QStringLiteral("QB428/libvq_not_there"));
    EXPECT_EQ(missing.resolve<void (*)()>("wvcam_version"), nullptr);
    LibraryBinding sensor(QStringLiteral("QB428/libwvsensor"));
    EXPECT_EQ(sensor.resolve<void (*)()>("no_such_export"), nullptr);
    // This export exists, so it must add no message; the exact list below would show a third one.
    EXPECT_NE(sensor.resolve<void (*)()>("ir_control_handle_create"), nullptr);
    // The handler serves the whole process and must be removed before other tests log. The checks
    // above are EXPECTs, so a failure still reaches this line.
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(messages, (QStringList{"fun is null: wvcam_version", "fun is null: no_such_export"}));
}

TEST(Binding, LibraryMissingAtFirstIsLoadedOnceItAppears)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libvq_late"));
    LibraryBinding late(path);
    // A failed load must not be remembered, or the copy made below would never be noticed.
    EXPECT_FALSE(late.load());
    EXPECT_EQ(late.resolve<void (*)()>("ir_control_handle_create"), nullptr);
    ASSERT_TRUE(QFile::copy(QStringLiteral("QB428/libwvsensor.so"), path + QStringLiteral(".so")));
    // resolve has to try the load again by itself, since load is not called between the copy and
    // this line.
    EXPECT_NE(late.resolve<void (*)()>("ir_control_handle_create"), nullptr);
    EXPECT_TRUE(late.load());
}

TEST(Binding, BackEndWithoutLibrariesFailsEveryOperation)
{
    // Run from a folder without the camera libraries: nothing loads, nothing is called.
    const QString here = QDir::currentPath();
    QTemporaryDir empty;
    // The libraries are named relative to the current folder, so this must come before the back
    // end is built. If the change fails, the test stops instead of loading the real ones.
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    {
        MT957Transfer backEnd;
        DeviceEntry_t list[kDeviceListSize] = {};
        EXPECT_FALSE(backEnd.camera_list(list));
        DeviceEntry_t entry{};
        // A filled-in entry with a W6 id makes the calls fail for want of the libraries and not
        // because the entry is blank.
        entry.valid = 1;
        entry.vid = 0x3474;
        entry.pid = 0x4281;
        EXPECT_FALSE(backEnd.openDevice(entry));
        DeviceInfo info;
        EXPECT_FALSE(backEnd.device_info_get(entry, info));
        // An arbitrary start value shows that a failed read leaves the caller's variable alone.
        unsigned gain = 7;
        EXPECT_FALSE(backEnd.gain_get(&gain));
        EXPECT_EQ(gain, 7u);
        EXPECT_FALSE(backEnd.gain_set(1));
        EXPECT_FALSE(backEnd.ffc_manual_params_set(0));
        FrameParams_t slot0{};
        frame_params_for_product(25, slot0);
        EXPECT_FALSE(backEnd.stream_start(slot0));
        // Stopping succeeds although no stream was started, unlike the operations around it.
        EXPECT_TRUE(backEnd.stream_stop());
        uint8_t buffer[16];
        int32_t selector = 0;
        EXPECT_FALSE(backEnd.stream_get_ir_and_temp(buffer, sizeof buffer, &selector));
        backEnd.closeDevice();
    }
    // Restored after the back end is gone and before the temporary folder is deleted, so the
    // process does not stay in a removed folder.
    QDir::setCurrent(here);
}
