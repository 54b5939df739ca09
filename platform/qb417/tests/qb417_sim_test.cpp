// The family's camera and command libraries against the simulated W6 MAX: device information,
// gain and shutter as the camera answers them, the command faults, and a firmware write after
// which the camera comes back with the image's version.
#include "qb417_asic.h"
#include "qb417_order.h"

#include "velquor_sim.h"
#include "velquor_sim_command.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace api
{
// Typed from the headers through decltype, which is unevaluated and so creates no link-time
// reference to the libraries. They stay null until bindLibraries has run.
decltype(&::wvcam_create_handle) wvcam_create_handle = nullptr;
decltype(&::wvcam_delete_handle) wvcam_delete_handle = nullptr;
decltype(&::wvcam_camera_init) wvcam_camera_init = nullptr;
decltype(&::wvcam_camera_open_same) wvcam_camera_open_same = nullptr;
decltype(&::wvorder_create_handle) wvorder_create_handle = nullptr;
decltype(&::wvorder_delete_handle) wvorder_delete_handle = nullptr;
decltype(&::basic_get_device_info) basic_get_device_info = nullptr;
decltype(&::basic_prop_tpd_sel_gain) basic_prop_tpd_sel_gain = nullptr;
decltype(&::basic_shutter_update) basic_shutter_update = nullptr;
decltype(&::basic_update_fw) basic_update_fw = nullptr;
} // namespace api

// The libraries as the program has them: loaded by path (their SONAMEs name no file).
bool bindLibraries()
{
    // RTLD_LOCAL keeps the exports out of the global scope, so each lookup below goes through the
    // handle of its own library. The handles are not closed, because the api pointers are used
    // until the process ends.
    void *camera = dlopen(QB417_ASIC, RTLD_NOW | RTLD_LOCAL);
    void *command = dlopen(QB417_ORDER, RTLD_NOW | RTLD_LOCAL);
    if (!camera || !command)
        return false;
    api::wvcam_create_handle =
        reinterpret_cast<decltype(&::wvcam_create_handle)>(dlsym(camera, "wvcam_create_handle"));
    api::wvcam_delete_handle =
        reinterpret_cast<decltype(&::wvcam_delete_handle)>(dlsym(camera, "wvcam_delete_handle"));
    api::wvcam_camera_init =
        reinterpret_cast<decltype(&::wvcam_camera_init)>(dlsym(camera, "wvcam_camera_init"));
    api::wvcam_camera_open_same =
        reinterpret_cast<decltype(&::wvcam_camera_open_same)>(dlsym(camera, "wvcam_camera_open_same"));
    api::wvorder_create_handle =
        reinterpret_cast<decltype(&::wvorder_create_handle)>(dlsym(command, "wvorder_create_handle"));
    api::wvorder_delete_handle =
        reinterpret_cast<decltype(&::wvorder_delete_handle)>(dlsym(command, "wvorder_delete_handle"));
    api::basic_get_device_info =
        reinterpret_cast<decltype(&::basic_get_device_info)>(dlsym(command, "basic_get_device_info"));
    api::basic_prop_tpd_sel_gain =
        reinterpret_cast<decltype(&::basic_prop_tpd_sel_gain)>(dlsym(command, "basic_prop_tpd_sel_gain"));
    api::basic_shutter_update =
        reinterpret_cast<decltype(&::basic_shutter_update)>(dlsym(command, "basic_shutter_update"));
    api::basic_update_fw = reinterpret_cast<decltype(&::basic_update_fw)>(dlsym(command, "basic_update_fw"));
    return true;
}

// Camera and command handle for one test, released at the end of its scope. command stays null
// when the camera cannot be initialised or opened, so a test can check that one member to know the
// whole chain worked. The simulator must be reset with a matching model before this is
// constructed.
struct Opened {
    void *camera = nullptr;
    void *command = nullptr;
    Opened()
    {
        camera = api::wvcam_create_handle();
        // These ids go with the simulated model w6max-5840. The firmware test uses w6max-10f9 and
        // therefore opens its camera by hand with other ids.
        qb417_dev_cfg dev{0x5840, 0x0BDA, "W6 MAX"};
        if (api::wvcam_camera_init(camera) == 0 && api::wvcam_camera_open_same(camera, &dev, 0) == 0)
            command = api::wvorder_create_handle(camera, 1);
    }
    ~Opened()
    {
        // The command handle was created from the camera handle, so it goes first.
        api::wvorder_delete_handle(command);
        api::wvcam_delete_handle(camera);
    }
};

// Id of the first simulated camera, or -1 when there is none. Tests ask again instead of keeping
// the id, since a reset or a restart can change it.
int firstDevice()
{
    int ids[4] = {};
    return velquor_sim_device_ids(ids, 4) > 0 ? ids[0] : -1;
}

} // namespace

TEST(Qb417Sim, InformationGainAndShutter)
{
    ASSERT_EQ(velquor_sim_reset(
                  R"([{"model":"w6max-5840","serial":"SERIAL-1","part_number":"PN-X","version":[7,2]}])"),
              0);
    Opened o;
    ASSERT_NE(o.command, nullptr);
    uint8_t buf[QB417_INFO_BYTES] = {};
    // Selector 0 is expected to give the two version bytes, 1 the part number and 2 the serial,
    // matching the values given to the reset above.
    ASSERT_EQ(api::basic_get_device_info(o.command, 0, buf), 0);
    EXPECT_EQ(buf[0], 7);
    EXPECT_EQ(buf[1], 2);
    ASSERT_EQ(api::basic_get_device_info(o.command, 1, buf), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "PN-X");
    ASSERT_EQ(api::basic_get_device_info(o.command, 2, buf), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "SERIAL-1");
    uint16_t gain = 0;
    ASSERT_EQ(api::basic_prop_tpd_sel_gain(o.command, 0, &gain), 0);
    // The 9 is a marker: the read that follows must overwrite it with the 0 set before, so a call
    // that returns 0 without filling gain is caught.
    gain = 9;
    ASSERT_EQ(api::basic_prop_tpd_sel_gain(o.command, 1, &gain), 0);
    EXPECT_EQ(gain, 0);
    ASSERT_EQ(api::basic_shutter_update(o.command), 0);
    ASSERT_EQ(api::basic_shutter_update(o.command), 0);
    long count = 0;
    ASSERT_EQ(velquor_sim_command_get(firstDevice(), "ffc_count", &count), 0);
    // Two updates must count as two, which shows that both calls reached the camera and not just
    // returned 0.
    EXPECT_EQ(count, 2);
}

// Error, stall and timeout must surface as a nonzero result, while a camera that is merely busy
// must be waited for and still succeed.
TEST(Qb417Sim, CommandFaults)
{
    struct Case {
        const char *kind;
        int value;
        bool fails;
    } cases[] = {{"error", 0, true}, {"stall", 0, true}, {"timeout", 0, true}, {"busy", 5, false}};
    // Every case starts from a fresh simulator, and its handles are released at the end of the
    // round, before the next reset.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(velquor_sim_reset(R"(["w6max-5840"])"), 0);
        Opened o;
        ASSERT_NE(o.command, nullptr);
        ASSERT_EQ(velquor_sim_command_fault(firstDevice(), c.kind, 1, c.value), 0);
        uint16_t gain = 0;
        EXPECT_EQ(api::basic_prop_tpd_sel_gain(o.command, 1, &gain) != 0, c.fails);
        // Repeating the same call shows that the fault was confined to one command and left the
        // channel usable.
        EXPECT_EQ(api::basic_prop_tpd_sel_gain(o.command, 1, &gain), 0) << "the next command is answered";
    }
    // Unplugged in the middle of a command: it fails, and so does everything after it.
    ASSERT_EQ(velquor_sim_reset(R"(["w6max-5840"])"), 0);
    Opened o;
    ASSERT_EQ(velquor_sim_command_fault(firstDevice(), "unplug_at", 1, 2), 0);
    EXPECT_NE(api::basic_shutter_update(o.command), 0);
    EXPECT_NE(api::basic_shutter_update(o.command), 0);
}

TEST(Qb417Sim, FirmwareWriteRestartsWithTheImagesVersion)
{
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6max-10f9","serial":"FW1"}])"), 0);
    // The restart is recognised below by a change of this id, so it has to be taken before the
    // write.
    const int before = firstDevice();
    // 3000 bytes are more than kDataMax (1024), so a single run_command cannot carry the image.
    std::vector<uint8_t> image(3000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    // Overwrites the start of the pattern. Bytes 4 and 5 are the version 4.2 that the camera must
    // report at the end; the length 6 leaves out the string's terminator.
    std::memcpy(image.data(), "W6MX\x04\x02", 6);
    {
        void *camera = api::wvcam_create_handle();
        qb417_dev_cfg dev{0x10F9, 0x20B4, "W6 MAX"};
        ASSERT_EQ(api::wvcam_camera_init(camera), 0);
        ASSERT_EQ(api::wvcam_camera_open_same(camera, &dev, 0), 0);
        void *command = api::wvorder_create_handle(camera, 1);
        ASSERT_EQ(api::basic_update_fw(command, image.data(), uint32_t(image.size())), 0);
        EXPECT_NE(api::basic_update_fw(command, nullptr, 0), 0) << "nothing to write";
        api::wvorder_delete_handle(command);
        api::wvcam_delete_handle(camera);
    }
    // Back on the bus as a new device, with the same serial and the image's version.
    int after = -1;
    // The condition stores the id and compares it in one go. With 200 rounds of 10 ms it gives up
    // after about 2 s, and the check below then fails.
    for (int i = 0; i < 200 && (after = firstDevice()) == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(after, before);
    // The spare byte leaves room for a stored file longer than the image to show in the returned
    // size.
    std::vector<uint8_t> stored(image.size() + 1);
    EXPECT_EQ(velquor_sim_command_file_get(after, "firmware image", stored.data(), stored.size()),
              long(image.size()));
    EXPECT_EQ(0, std::memcmp(stored.data(), image.data(), image.size()));
    // The earlier handles belonged to the device before its restart, so the camera is opened anew.
    void *camera = api::wvcam_create_handle();
    qb417_dev_cfg dev{0x10F9, 0x20B4, "W6 MAX"};
    ASSERT_EQ(api::wvcam_camera_init(camera), 0);
    ASSERT_EQ(api::wvcam_camera_open_same(camera, &dev, 0), 0);
    void *command = api::wvorder_create_handle(camera, 1);
    uint8_t buf[QB417_INFO_BYTES] = {};
    ASSERT_EQ(api::basic_get_device_info(command, 0, buf), 0);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[1], 2);
    ASSERT_EQ(api::basic_get_device_info(command, 2, buf), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "FW1");
    api::wvorder_delete_handle(command);
    api::wvcam_delete_handle(camera);
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Has to come before any test runs, because the tests call through the api pointers.
    if (!bindLibraries()) {
        fprintf(stderr, "cannot load the QB417 libraries: %s\n", dlerror());
        return 1;
    }
    return RUN_ALL_TESTS();
}
