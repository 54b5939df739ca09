// The W6 MAX register commands of UvcTransferAsic_384_640 through the family's camera library
// against the simulated camera: the point and region commands read the scene, the limits are
// checked before anything is sent, and a failing camera makes each command fail with its text.
#include "uvctransferasic_384_640.h"

#include "velquor_sim.h"
#include "velquor_sim_command.h"

#include <QCoreApplication>
#include <QLibrary>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{

// Drives the W6 MAX command class in two ways. Two tests reset the simulator to one camera, open
// it, run commands, and compare the results with the scene or with the values the simulator itself
// holds. Both check the healthy camera first and switch the fault on last, because commands fail
// from then on. The messages the class logs land in g_log, which the tests share, so it is cleared
// before messages are counted. The remaining two tests call static conversion functions and need
// no camera.
QStringList g_log;
// While installed, this replaces Qt's own message output. Type and context are dropped, so the
// tests can judge a message's text but not its severity.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// Fields not set here stay zero through the braces, sameIndex among them. The IDs and the name
// agree with what camera_list is expected to report for the simulated camera.
DeviceEntry_t entry()
{
    DeviceEntry_t e{};
    e.valid = 1;
    e.pid = 0x5840;
    e.vid = 0x0BDA;
    std::strcpy(e.name, "W6 MAX");
    return e;
}

// Gives the first simulated camera's id, or -1 when there is none. The camera comes from
// velquor_sim_reset, so that must have run first.
int deviceId()
{
    int ids[2] = {};
    return velquor_sim_device_ids(ids, 2) > 0 ? ids[0] : -1;
}

} // namespace

TEST(W6MaxRegisterCommands, PointRegionAndLimits)
{
    // Loading the library up front turns a missing file into one clear failure here instead of a
    // string of failed commands later. The temporary QLibrary does not unload it when destroyed.
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvcam")).load())
        GTEST_FAIL() << "QB417_asic_384_640/libwvcam is not in the run-time tree";
    // A still gradient scene: base 293 K at (0, 0), hot spot 373 K.
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6max-5840","serial":"R1","scene":{}}])"), 0);
    // The expected values below are computed from this copy of the scene, so they follow the
    // simulator's own hot spot position and temperatures.
    velquor_sim_scene scene{};
    ASSERT_EQ(velquor_sim_get_scene(deviceId(), &scene), 0);
    UvcTransferAsic_384_640 asic;
    EXPECT_FALSE(asic.camera_version().isEmpty());
    EXPECT_FALSE(asic.command_version().isEmpty());
    DeviceEntry_t listed[kDeviceListSize] = {};
    ASSERT_TRUE(asic.camera_list(listed));
    EXPECT_EQ(listed[0].valid, 1);
    EXPECT_EQ(listed[0].pid, 0x5840);
    EXPECT_STREQ(listed[0].name, "W6 MAX");
    // Only one camera is simulated, so the row after it must stay invalid.
    EXPECT_EQ(listed[1].valid, 0);
    ASSERT_TRUE(asic.camera_open(entry()));

    float point = 0;
    ASSERT_TRUE(asic.point_value(uint16_t(scene.hot_x), uint16_t(scene.hot_y), &point));
    // Readings are in sixteenths of a kelvin: the 373 K hot spot reads 373 * 16 = 5968 and the 293
    // K base 4688.
    EXPECT_FLOAT_EQ(point, float(scene.hot_k * 16));
    ASSERT_TRUE(asic.point_value(0, 0, &point));
    EXPECT_FLOAT_EQ(point, float(scene.base_k * 16));

    UvcTransferAsic_384_640::RegionReply region{};
    // The region takes in both the hot spot and (0, 0), so values[0] must be the scene's maximum
    // and values[1] its minimum, with values[2] strictly between them.
    ASSERT_TRUE(asic.region_values(0x8911, 0, 0, 255, 191, &region));
    EXPECT_FLOAT_EQ(region.values[0], float(scene.hot_k * 16));
    EXPECT_FLOAT_EQ(region.values[1], float(scene.base_k * 16));
    EXPECT_GT(region.values[2], region.values[1]);
    EXPECT_LT(region.values[2], region.values[0]);
    EXPECT_EQ(region.extra[2], 0); // the minimum's position
    EXPECT_EQ(region.extra[3], 0);
    ASSERT_TRUE(asic.region_values(0x8C11, 0, 0, 3, 3, &region));
    EXPECT_FLOAT_EQ(region.values[1], float(scene.base_k * 16));

    // Header fields big-endian; n only when not 0.
    uint8_t header[16] = {0x11, 0x86};
    // Marks the last four bytes, so that the comparison below shows they are left alone when n is
    // 0.
    std::memset(header + 12, 0xEE, 4);
    uint8_t reply[248] = {};
    // The simulator's command count is taken before the refused call; an unchanged count proves
    // the refusal came before any traffic.
    const size_t before = velquor_sim_log_count();
    qInstallMessageHandler(collect);
    // 249 is one more than the 248 bytes the reply buffer holds.
    EXPECT_FALSE(asic.register_command(header, 1, 2, 3, 249, reply));
    EXPECT_EQ(velquor_sim_log_count(), before) << "nothing is sent for n = 249";
    EXPECT_TRUE(g_log.contains(QStringLiteral("data length out of the limitation")));
    // The result is ignored because only the header, which the call fills in place, matters here.
    // Each byte of the three fields is different, so a swapped byte or field would show: 0x0102
    // becomes 1, 2 and 0x03040506 becomes 3, 4, 5, 6.
    asic.register_command(header, 0x0102, 0x03040506, 0x0708090A, 0, reply);
    const uint8_t expected[16] = {0x11, 0x86, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, std::memcmp(header, expected, 16));
    EXPECT_FALSE(asic.register_command(nullptr, 0, 0, 0, 2, reply));
    EXPECT_TRUE(g_log.contains(QStringLiteral("parameter error")));
    EXPECT_TRUE(asic.fixed_command());

    // A camera that fails its commands.
    ASSERT_EQ(velquor_sim_command_fault(deviceId(), "error", -1, 0), 0);
    EXPECT_FALSE(asic.point_value(0, 0, &point));
    EXPECT_FALSE(asic.region_values(0x8911, 0, 0, 1, 1, &region));
    unsigned gain = 0;
    // Drops what the point and region failures may have logged, so the counts below cover only the
    // next two calls.
    g_log.clear();
    EXPECT_FALSE(asic.gain_get(&gain));
    EXPECT_FALSE(asic.shutter_update());
    // Exactly one match is wanted, so a message that is missing or logged twice fails. Whatever
    // follows the colon is left open.
    EXPECT_TRUE(g_log.filter(QStringLiteral("basic_prop_tpd_sel_gain(get) failed:")).size() == 1)
        << g_log.join('\n').toStdString();
    EXPECT_TRUE(g_log.filter(QStringLiteral("basic_shutter_update failed:")).size() == 1);
    // The handler is global to the process, so Qt's default is put back before the test ends.
    qInstallMessageHandler(nullptr);
    // Closing must succeed even while the camera fails its commands.
    EXPECT_TRUE(asic.camera_close());
}

TEST(W6MaxDeviceCommands, EachRowSetsReadsBackAndFailsWithItsText)
{
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6max-5840","serial":"C1"}])"), 0);
    const int id = deviceId();
    UvcTransferAsic_384_640 asic;
    ASSERT_TRUE(asic.camera_open(entry()));
    // Reads the simulator's own value, going round the class under test, so a set and a get that
    // are wrong in the same way cannot hide each other. If nothing is read, the result stays at
    // -1, which no check expects.
    auto device = [&](int param) {
        long v = -1;
        velquor_sim_command_get(id, ("param_" + std::to_string(param)).c_str(), &v);
        return v;
    };

    // Image parameters: set, the camera's value, read back.
    struct Image {
        // code is the number the class takes and param the simulator's number for the same
        // setting. They differ for code 9, which is param 7.
        int code, param;
        unsigned value;
        // Differs from value where the class converts: code 9 is an on/off switch, so 9 is stored
        // and read back as 1.
        long stored;
        unsigned read;
    } images[] = {{1, 1, 70, 70, 70}, {2, 2, 40, 40, 40}, {3, 3, 5, 5, 5}, {4, 4, 6, 6, 6},
                  {5, 5, 7, 7, 7},    {6, 6, 2, 2, 2},    {9, 7, 9, 1, 1}, {9, 7, 0, 0, 0}};
    for (const Image &c : images) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(asic.image_param_set(c.code, c.value));
        EXPECT_EQ(device(c.param), c.stored);
        // No row expects 99, so a get that returns true without writing its output is caught.
        unsigned read = 99;
        ASSERT_TRUE(asic.image_param_get(c.code, &read));
        EXPECT_EQ(read, c.read);
    }
    // Mirror on -> 1, flip on -> 3, mirror off -> 2.
    struct MirrorFlip {
        // Mirror (code 10) is bit 0 and flip (code 11) bit 1 of one camera value, so setting one
        // must keep the other. The steps build on each other: the second gives 3 only because the
        // first left bit 0 set.
        int code;
        unsigned on;
        long combined;
    } steps[] = {{10, 1, 1}, {11, 1, 3}, {10, 0, 2}};
    for (const MirrorFlip &c : steps) {
        ASSERT_TRUE(asic.image_param_set(c.code, c.on));
        EXPECT_EQ(device(8), c.combined);
    }
    unsigned bit = 9;
    ASSERT_TRUE(asic.image_param_get(11, &bit));
    EXPECT_EQ(bit, 1u);
    ASSERT_TRUE(asic.image_param_get(10, &bit));
    EXPECT_EQ(bit, 0u);
    // Palette 3 is device value 4 and reads back as 3.
    ASSERT_TRUE(asic.palette_set(3));
    EXPECT_EQ(device(9), 4);
    unsigned palette = 0;
    ASSERT_TRUE(asic.palette_get(&palette));
    EXPECT_EQ(palette, 3u);
    ASSERT_TRUE(asic.zoom_set(2.5));
    // The camera takes the zoom factor in hundredths.
    EXPECT_EQ(device(14), 250);
    // Automatic shutter by selector; unknown selectors neither read nor write.
    for (int selector : {0, 1, 2, 4}) {
        // The value depends on the selector (100, 101, 102, 104), so a selector that reached
        // another one's setting would be noticed.
        UvcTransferAsic_384_640::AutoShutterParams p{selector, uint16_t(100 + selector)};
        ASSERT_TRUE(asic.auto_shutter_set(p)) << selector;
        p.value = 0;
        ASSERT_TRUE(asic.auto_shutter_get(p));
        EXPECT_EQ(p.value, 100 + selector);
    }
    // 3 is a gap inside the accepted range; 5 and -1 lie outside it.
    for (int selector : {3, 5, -1}) {
        UvcTransferAsic_384_640::AutoShutterParams p{selector, 1};
        EXPECT_FALSE(asic.auto_shutter_set(p)) << selector;
        EXPECT_FALSE(asic.auto_shutter_get(p)) << selector;
    }
    // Temperature-measurement parameters: kind 3 word 64 is 0.5; B 25.0 goes as 298 K.
    ASSERT_EQ(velquor_sim_command_set(id, "param_23", 64), 0);
    UvcTransferAsic_384_640::TpdParams tpd;
    tpd.selector = 0;
    ASSERT_TRUE(asic.tpd_params_get(tpd));
    EXPECT_DOUBLE_EQ(tpd.a, 0.5);
    tpd.selector = 1;
    tpd.b = 25.0f;
    ASSERT_TRUE(asic.tpd_params_set(tpd));
    // 25.0 + 273.15 = 298.15, and the fraction is cut off.
    EXPECT_EQ(device(22), 298);
    tpd.b = 0;
    ASSERT_TRUE(asic.tpd_params_get(tpd));
    // The camera kept whole kelvins, so 298 - 273.15 gives 24.85 and not the 25.0 that was set.
    EXPECT_FLOAT_EQ(tpd.b, 24.85f);
    ASSERT_TRUE(asic.restore_default());
    ASSERT_TRUE(asic.algorithm_param_save());
    ASSERT_TRUE(asic.shutter_manual_switch());
    EXPECT_EQ(device(15), 1);
    // The getter appends to the text it is given, so the prefix must survive. part_number_get
    // below replaces the text instead.
    QString text = QStringLiteral("T:");
    ASSERT_TRUE(asic.shutter_temp_get(text));
    EXPECT_EQ(text, QStringLiteral("T:3012"));
    text = QStringLiteral("ID:");
    ASSERT_TRUE(asic.sensor_id_get(text));
    EXPECT_EQ(text, QStringLiteral("ID:1234567"));
    uint8_t frameInfo[QB417_FRAME_TEMP_BYTES] = {};
    EXPECT_TRUE(asic.frame_temp_info_get(frameInfo));
    text = QStringLiteral("old");
    ASSERT_TRUE(asic.part_number_get(text));
    EXPECT_EQ(text, QStringLiteral("PN-W6MAX-256"));
    text.clear();
    ASSERT_TRUE(asic.serial_number_get(text));
    EXPECT_EQ(text, QStringLiteral("C1"));

    // Every row against a camera that fails: false and the row's own text.
    ASSERT_EQ(velquor_sim_command_fault(id, "error", -1, 0), 0);
    unsigned v = 0;
    // The arguments used from here on are ones the class accepts, so a false result comes from the
    // camera and not from an argument check.
    tpd.selector = 1;
    UvcTransferAsic_384_640::AutoShutterParams shutter{2, 5};
    struct Failing {
        // Wraps calls with different arguments in one table type. The lambdas capture the locals
        // above by reference, so those must outlive the table.
        std::function<bool()> call;
        const char *text; // null: the row has none
    } failing[] = {
        {[&] { return asic.image_param_get(1, &v); }, "basic_image_params_brightness(get) failed:"},
        {[&] { return asic.image_param_set(2, 1); }, "basic_image_params_contrast(set) failed:"},
        {[&] { return asic.image_param_get(3, &v); }, "basic_test_image_params_snr(get) failed:"},
        {[&] { return asic.image_param_set(4, 1); }, "basic_test_image_params_tnr(set) failed:"},
        {[&] { return asic.image_param_get(5, &v); }, "basic_basic_image_params_dde(get) failed:"},
        {[&] { return asic.image_param_set(6, 1); }, "basic_adv_image_params_agc_mode(set) failed:"},
        {[&] { return asic.image_param_get(9, &v); }, "basic_test_image_params_agc_onoff(get) failed:"},
        {[&] { return asic.image_param_set(11, 1); }, "image_params_get_mirror_en() failed!"},
        {[&] { return asic.image_param_set(10, 1); }, "image_params_get_flip_en() failed!"},
        {[&] { return asic.zoom_set(1.0); }, "basic_basic_zoom_center_factor_set failed:"},
        {[&] { return asic.palette_set(1); }, nullptr},
        {[&] { return asic.auto_shutter_get(shutter); }, "basic_auto_shutter_max_interval(get) failed:"},
        {[&] { return asic.restore_default(); }, "basic_restore_def_algorithm_param failed:"},
        {[&] { return asic.algorithm_param_save(); }, "basic_algorithm_param_save failed:"},
        {[&] { return asic.shutter_manual_switch(); }, "test_shutter_manual_switch failed:"},
        {[&] { return asic.tpd_params_get(tpd); }, "test_get_prop_tpd_params(get) failed:"},
        {[&] { return asic.tpd_params_set(tpd); }, "test_set_prop_tpd_params(set) failed:"},
        {[&] { return asic.shutter_temp_get(text); }, "test_cur_vtemp_get() failed:"},
        {[&] { return asic.frame_temp_info_get(frameInfo); }, "basic_tpd_get_frame_temp_info(get) failed:"},
        {[&] { return asic.sensor_id_get(text); }, "test_ir_read_id() failed:"},
        {[&] { return asic.serial_number_get(text); }, "basic_get_device_info(get_sn) failed:"},
    };
    qInstallMessageHandler(collect);
    for (const Failing &f : failing) {
        // Cleared for each row, so a row is judged by its own messages only. The palette row must
        // leave the log empty.
        g_log.clear();
        EXPECT_FALSE(f.call()) << (f.text ? f.text : "palette");
        if (f.text)
            EXPECT_EQ(g_log.filter(QString::fromLatin1(f.text)).size(), 1) << f.text << "\n"
                                                                           << g_log.join('\n').toStdString();
        else
            EXPECT_TRUE(g_log.isEmpty()) << g_log.join('\n').toStdString();
    }
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(asic.camera_close());
}

TEST(W6MaxDeviceCommands, MirrorFlipBits)
{
    struct Case {
        // Bit 0 is mirror and bit 1 flip, so 0 to 3 are the valid values and 4 is refused.
        unsigned combined;
        bool ok;
        unsigned mirror, flip;
    } cases[] = {{0, true, 0, 0}, {1, true, 1, 0}, {2, true, 0, 1}, {3, true, 1, 1}, {4, false, 0, 0}};
    for (const Case &c : cases) {
        unsigned mirror = 9, flip = 9;
        EXPECT_EQ(UvcTransferAsic_384_640::mirror_flip_bit(10, c.combined, &mirror), c.ok) << c.combined;
        EXPECT_EQ(UvcTransferAsic_384_640::mirror_flip_bit(11, c.combined, &flip), c.ok) << c.combined;
        // For a refused value only the return value is checked, not the outputs.
        if (c.ok) {
            EXPECT_EQ(mirror, c.mirror) << c.combined;
            EXPECT_EQ(flip, c.flip) << c.combined;
        }
    }
    EXPECT_EQ(UvcTransferAsic_384_640::palette_to_device(0), 0u);
    EXPECT_EQ(UvcTransferAsic_384_640::palette_to_device(3), 4u);
    EXPECT_EQ(UvcTransferAsic_384_640::palette_from_device(1), 0u);
    // Device values 0 and 1 both read as palette 0, though palette 0 is sent as 0. From there the
    // numbering is shifted: palette 3 is device value 4.
    EXPECT_EQ(UvcTransferAsic_384_640::palette_from_device(0), 0u);
    EXPECT_EQ(UvcTransferAsic_384_640::palette_from_device(4), 3u);
}

TEST(W6MaxDeviceCommands, TemperatureParameterWords)
{
    struct Case {
        // Selectors 1 and 2 convert Celsius to whole kelvins, 30.6 + 273.15 = 303.75 giving 303.
        // Selectors 0 and 3 scale by 128 and cut: 511.999 gives 65535, while 512.0 would be 65536
        // and no longer fits 16 bits. The range is checked before cutting: -273.5 comes to -0.35,
        // which is refused although cutting would make it 0.
        int selector;
        double value;
        bool ok;
        uint16_t word;
    } cases[] = {
        {1, 30.6, true, 303},  {1, 25.0, true, 298},    {2, -273.15, true, 0},    {2, -274.0, false, 0},
        {2, -273.5, false, 0}, {0, 0.5, true, 64},      {0, -1.0, false, 0},      {3, 511.999, true, 65535},
        {3, 512.0, false, 0},  {0, 1.0 / 256, true, 0}, {0, 1.99 / 128, true, 1}, {4, 1.0, false, 0},
    };
    for (const Case &c : cases) {
        UvcTransferAsic_384_640::TpdParams p;
        p.selector = c.selector;
        // All four fields get the value, so a row works whichever field its selector reads.
        p.a = p.d = c.value;
        p.b = p.c = float(c.value);
        uint16_t word = 0;
        EXPECT_EQ(UvcTransferAsic_384_640::tpd_word(p, &word), c.ok) << c.selector << " " << c.value;
        if (c.ok) {
            EXPECT_EQ(word, c.word) << c.selector << " " << c.value;
        }
    }
}

int main(int argc, char **argv)
{
    // Created before the tests and alive until they finish, for the Qt code that needs an
    // application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
