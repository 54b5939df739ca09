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

namespace
{

QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

DeviceEntry_t entry()
{
    DeviceEntry_t e{};
    e.valid = 1;
    e.pid = 0x5840;
    e.vid = 0x0BDA;
    std::strcpy(e.name, "W6 MAX");
    return e;
}

int deviceId()
{
    int ids[2] = {};
    return velquor_sim_device_ids(ids, 2) > 0 ? ids[0] : -1;
}

} // namespace

TEST(W6MaxRegisterCommands, PointRegionAndLimits)
{
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvcam")).load())
        GTEST_FAIL() << "QB417_asic_384_640/libwvcam is not in the run-time tree";
    // A still gradient scene: base 293 K at (0, 0), hot spot 373 K.
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6max-5840","serial":"R1","scene":{}}])"), 0);
    velquor_sim_scene scene{};
    ASSERT_EQ(velquor_sim_get_scene(deviceId(), &scene), 0);
    UvcTransferAsic_384_640 asic;
    ASSERT_TRUE(asic.camera_open(entry()));

    float point = 0;
    ASSERT_TRUE(asic.point_value(uint16_t(scene.hot_x), uint16_t(scene.hot_y), &point));
    EXPECT_FLOAT_EQ(point, float(scene.hot_k * 16));
    ASSERT_TRUE(asic.point_value(0, 0, &point));
    EXPECT_FLOAT_EQ(point, float(scene.base_k * 16));

    UvcTransferAsic_384_640::RegionReply region{};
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
    std::memset(header + 12, 0xEE, 4);
    uint8_t reply[248] = {};
    const size_t before = velquor_sim_log_count();
    qInstallMessageHandler(collect);
    EXPECT_FALSE(asic.register_command(header, 1, 2, 3, 249, reply));
    EXPECT_EQ(velquor_sim_log_count(), before) << "nothing is sent for n = 249";
    EXPECT_TRUE(g_log.contains(QStringLiteral("data length out of the limitation")));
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
    g_log.clear();
    EXPECT_FALSE(asic.gain_get(&gain));
    EXPECT_FALSE(asic.shutter_update());
    EXPECT_TRUE(g_log.filter(QStringLiteral("basic_prop_tpd_sel_gain(get) failed:")).size() == 1)
        << g_log.join('\n').toStdString();
    EXPECT_TRUE(g_log.filter(QStringLiteral("basic_shutter_update failed:")).size() == 1);
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(asic.camera_close());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
