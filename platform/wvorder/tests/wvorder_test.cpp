// The device command library against simulated cameras, over the control table that libwvcam fills.
#include "command_chain.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "wvcam.h"
#include "wvorder.h"
#include "wvsensor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kW6 = 0x4281;
constexpr uint32_t kW8 = 0x42A1;

using Chain = CommandChain;

// A failed read is recorded with its key but does not stop the caller's test. The buffer starts
// zeroed, so text shorter than it still ends in a zero byte.
std::string info(wvorder_handle *h, int key)
{
    char text[WVORDER_INFO_LONG_TEXT_BYTES] = {};
    EXPECT_EQ(basic_device_info_get(h, key, text), 0) << "key " << key;
    return text;
}

// Collects the fractions a command handle reports. The callback finds its object through the user
// pointer, so a registered Progress must stay alive until another one takes its slot or the slot
// is deleted.
struct Progress {
    std::vector<float> seen;
    static void cb(float *f, void *user) { static_cast<Progress *>(user)->seen.push_back(*f); }
    // Passes only for a strictly rising series whose last value is exactly 1.0: {0.3, 0.7, 1.0}
    // passes, while {0.5, 0.5, 1.0} and {0.5, 1.0, 1.0} fail. The empty check comes first because
    // back() on an empty vector is undefined.
    void expect_complete() const
    {
        ASSERT_FALSE(seen.empty());
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_LT(seen[i - 1], seen[i]);
        EXPECT_EQ(seen.back(), 1.0f);
        for (size_t i = 0; i + 1 < seen.size(); ++i)
            EXPECT_LT(seen[i], 1.0f);
    }
};

// The fixture lists the W6 first, so tests take this id for the W6. A reboot gives the camera
// another id, so an id read earlier must not be used afterwards.
int first_device()
{
    int id = 0;
    velquor_sim_device_ids(&id, 1);
    return id;
}

// Each test starts from a fresh pair of cameras. Their order matters: tests take the first id as
// the W6 and the second as the W8. If the reset fails, the test body is skipped but TearDown still
// restores the pace.
class Order : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velquor_sim_set_pace("step");
        ASSERT_EQ(
            velquor_sim_reset(R"([{"model":"w6","serial":"W6SIM01"},{"model":"w8","serial":"W8SIM01"}])"), 0);
    }
    void TearDown() override { velquor_sim_set_pace("paced"); }
};

} // namespace

TEST_F(Order, DeviceInformationAndGainOfW6AndW8)
{
    struct Expect {
        uint32_t pid;
        const char *name, *fw, *pn, *sn, *sensor;
    };
    const Expect cases[] = {{kW6, "W6", "01.03.07.02", "PN-W6-256", "W6SIM01", "GC0256A"},
                            {kW8, "W8", "02.01.00.09", "PN-W8-256", "W8SIM01", "GC0256C"}};
    // Each model gets its own chain, and the trace adds the model's name to a failure, since both
    // pass through the same lines.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        ASSERT_TRUE(chain.open(c.pid));
        EXPECT_EQ(info(chain.order, WVORDER_INFO_PRODUCT_NAME), c.name);
        EXPECT_EQ(info(chain.order, WVORDER_INFO_FIRMWARE), c.fw);
        EXPECT_EQ(info(chain.order, WVORDER_INFO_PN), c.pn);
        EXPECT_EQ(info(chain.order, WVORDER_INFO_SN), c.sn);
        EXPECT_EQ(info(chain.order, WVORDER_INFO_SYSTEM_VERSION), "SYS2.7.0");
        EXPECT_EQ(info(chain.order, WVORDER_INFO_SENSOR_ID), c.sensor);
        char text[64];
        EXPECT_NE(basic_device_info_get(chain.order, 99, text), 0);

        // Starting at -1 shows that the get really wrote the 1. The gain is then set to 0, a
        // change from that first reading, so the second get proves that the set took effect.
        int32_t gain = -1;
        ASSERT_EQ(basic_gain_get(chain.order, &gain), 0);
        EXPECT_EQ(gain, 1);
        ASSERT_EQ(basic_gain_set(chain.order, 0), 0);
        ASSERT_EQ(basic_gain_get(chain.order, &gain), 0);
        EXPECT_EQ(gain, 0);
        EXPECT_NE(basic_gain_set(chain.order, 7), 0); // the camera knows two gains
        int32_t type = 0;
        ASSERT_EQ(adv_command_channel_type_get(chain.order, &type), 0);
        EXPECT_EQ(type, WVORDER_CHANNEL_USB);
    }
}

TEST_F(Order, StandardCommandRecords)
{
    Chain w8;
    ASSERT_TRUE(w8.open(kW8));
    // Only the first three bytes are given; the language zeroes the other fifteen. The two reply
    // bytes are joined high byte first, so {0x00, 0x02} gives 0 << 8 | 2 = 2.
    uint8_t version_read[18] = {0x10, 0x21, 0x81};
    uint8_t be[2] = {};
    ASSERT_EQ(standard_cmd_read(w8.order, version_read, 2, be), 0);
    EXPECT_EQ(be[0] << 8 | be[1], 2);
    uint8_t state_write[18] = {0x10, 0x21, 0xC1};
    const uint8_t state[2] = {0, 1};
    ASSERT_EQ(standard_cmd_write(w8.order, state_write, 2, state), 0);
    // On the wire: the record's bytes, the length, the data's CRC16 and the header's, then the data.
    {
        // Walks the whole log and keeps the last matching entry, which is the write just made.
        // Each entry is fetched into 64 bytes and cut to its logged length, so padding cannot
        // enter the comparison.
        const size_t n = velquor_sim_command_log_count();
        std::vector<uint8_t> sent;
        for (size_t i = 0; i < n; ++i) {
            velquor_sim_command_entry e{};
            std::vector<uint8_t> bytes(64);
            velquor_sim_command_log_get(i, &e, bytes.data(), bytes.size());
            if (e.setup.bmRequestType == 0x41 && e.setup.bRequest == 0x20) {
                bytes.resize(e.length);
                sent = bytes;
            }
        }
        // The 18-byte header comes first, with the length 2 low byte first at offset 12, the
        // data's CRC 0x1021 as 21 10 at offset 14 and the header's at offset 16. The caller left
        // those six bytes zero, so the library has to fill them in before sending.
        const std::vector<uint8_t> golden = {0x10, 0x21, 0xC1, 0,    0,    0,    0,    0,    0,    0,
                                             0,    0,    0x02, 0x00, 0x21, 0x10, 0xCC, 0xDD, 0x00, 0x01};
        EXPECT_EQ(sent, golden);
    }
    // Starts at -1 so that the expected 0 can only come from the simulator. The second id is the
    // W8, which received the write.
    long cfg_state = -1;
    int ids[2] = {};
    ASSERT_EQ(velquor_sim_device_ids(ids, 2), 2);
    ASSERT_EQ(velquor_sim_command_get(ids[1], "cfg_state", &cfg_state), 0);
    EXPECT_EQ(cfg_state, 0);

    // The dual camera's 24 calibration doubles, one chunk each.
    const double builtin0 = 0.999587, builtin12 = 218.579;
    double calib[24] = {};
    for (int i = 0; i < 24; ++i) {
        // Byte 4 of the record selects the double. Its eight bytes land directly in calib[i], so
        // they must arrive in the host's own byte order.
        uint8_t rec[18] = {0x10, 0x08, 0x89, 0, uint8_t(i)};
        ASSERT_EQ(standard_cmd_read(w8.order, rec, 8, reinterpret_cast<uint8_t *>(&calib[i])), 0) << i;
    }
    // Both expected values are the built-in number plus 0.001 times (index + 1): index 0 adds
    // 0.001 and index 12 adds 0.013. Checking two distant entries shows that the index in the
    // record is honoured.
    EXPECT_DOUBLE_EQ(calib[0], builtin0 + 0.001);
    EXPECT_DOUBLE_EQ(calib[12], builtin12 + 0.013);

    Chain w6; // a single-sensor camera has none
    ASSERT_TRUE(w6.open(kW6));
    uint8_t rec[18] = {0x10, 0x08, 0x89};
    double d = 0;
    EXPECT_NE(standard_cmd_read(w6.order, rec, 8, reinterpret_cast<uint8_t *>(&d)), 0);
}

TEST_F(Order, ImageSettingsAndStatus)
{
    Chain c;
    ASSERT_TRUE(c.open(kW6));
    struct Pair {
        int (*get)(wvorder_handle *, uint32_t *);
        int (*set)(wvorder_handle *, uint32_t);
        uint32_t value;
    };
    // Apart from the two zeros the values all differ, so a get that is tied to another row's
    // setting is likely to return the wrong number.
    const Pair pairs[] = {
        {basic_current_brightness_level_get, basic_image_brightness_level_set, 61},
        {basic_current_contrast_level_get, basic_image_contrast_level_set, 62},
        {basic_global_contrast_level_get, basic_global_contrast_level_set, 63},
        {basic_current_image_noise_reduction_level_get, basic_image_noise_reduction_level_set, 4},
        {basic_space_noise_reduce_level_get, basic_space_noise_reduce_level_set, 5},
        {basic_time_noise_reduce_level_get, basic_time_noise_reduce_level_set, 6},
        {basic_current_detail_enhance_level_get, basic_image_detail_enhance_level_set, 7},
        {basic_current_agc_level_get, basic_image_agc_level_set, 0},
        {basic_current_gamma_level_get, basic_gamma_rate_set, 12},
        {basic_mirror_and_flip_status_get, basic_mirror_and_flip_status_set, 3},
        {basic_palette_idx_get, basic_palette_idx_set, 9},
        {basic_auto_ffc_status_get, basic_auto_ffc_status_set, 0},
    };
    for (const auto &p : pairs) {
        ASSERT_EQ(p.set(c.order, p.value), 0);
        // No row uses 12345, so a get that reports success without writing its output fails the
        // comparison.
        uint32_t v = 12345;
        ASSERT_EQ(p.get(c.order, &v), 0);
        EXPECT_EQ(v, p.value);
    }
    EXPECT_NE(basic_mirror_and_flip_status_set(c.order, 4), 0);
    // Each kind is set to its own number, 100, 101 and 102, and read back at once. Kind 3, just
    // past the last one, must be refused.
    for (int kind : {0, 1, 2}) {
        ASSERT_EQ(basic_auto_ffc_current_params_set(c.order, kind, 100u + kind), 0);
        uint32_t v = 0;
        ASSERT_EQ(basic_auto_ffc_current_params_get(c.order, kind, &v), 0);
        EXPECT_EQ(v, 100u + kind);
    }
    uint32_t v = 0;
    EXPECT_NE(basic_auto_ffc_current_params_get(c.order, 3, &v), 0);
    // 2.5 and the 35.5 below are exact in binary, so plain equality is enough and no tolerance is
    // needed.
    ASSERT_EQ(basic_center_zoom_set(c.order, 0, 2.5), 0);
    double zoom = 0;
    ASSERT_EQ(basic_center_zoom_get(c.order, &zoom), 0);
    EXPECT_EQ(zoom, 2.5);
    float temp = 0;
    ASSERT_EQ(basic_device_temp_get(c.order, &temp), 0);
    EXPECT_EQ(temp, 35.5f);
    int32_t realtime = 0;
    ASSERT_EQ(adv_device_realtime_status_get(c.order, 0, &realtime), 0);
    EXPECT_GT(realtime, 0);

    // Two different calls trigger the correction, and both must reach the same counter of the W6,
    // hence 2.
    const int id = first_device();
    long ffc = 0;
    ASSERT_EQ(adv_manual_ffc_update(c.order, 0), 0);
    ASSERT_EQ(basic_ffc_update(c.order), 0);
    ASSERT_EQ(velquor_sim_command_get(id, "ffc_count", &ffc), 0);
    EXPECT_EQ(ffc, 2);

    // The status is 1 in normal running and 3 in file update mode, while detection still answers 1
    // in that mode. The preview is stopped before the mode is entered, and the mode is left before
    // the later commands.
    int32_t status = 0, detected = -1, fw_type = 0;
    ASSERT_EQ(basic_device_current_status_get(c.order, &status), 0);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(basic_preview_stop(c.order), 0);
    ASSERT_EQ(adv_enter_file_update_mode(c.order), 0);
    ASSERT_EQ(basic_device_current_status_get(c.order, &status), 0);
    EXPECT_EQ(status, 3);
    ASSERT_EQ(adv_detect_device_status_get(c.order, &detected), 0);
    EXPECT_EQ(detected, 1);
    ASSERT_EQ(adv_leave_file_update_mode(c.order), 0);
    ASSERT_EQ(adv_firmware_type_get(c.order, &fw_type), 0);
    EXPECT_EQ(fw_type, 1);
    ASSERT_EQ(adv_device_info_set(c.order, WVORDER_INFO_DATA_VERSION, "D3.1"), 0);
    EXPECT_EQ(info(c.order, WVORDER_INFO_DATA_VERSION), "D3.1");
    ASSERT_EQ(basic_restore_default_data(c.order, 2), 0);
    ASSERT_EQ(basic_save_data(c.order, 1), 0);
}

TEST_F(Order, ConfigurationFilesAndFirmwareOverBothChannels)
{
    // Runs the same sequence over each channel. The fixture resets the cameras only once, before
    // both passes. The channel type is checked first, so that a chain which ignored the i2c flag
    // could not pass as the second case.
    for (bool i2c : {false, true}) {
        SCOPED_TRACE(i2c ? "i2c" : "usb");
        Chain c;
        ASSERT_TRUE(c.open(kW6, i2c));
        int32_t type = 0;
        ASSERT_EQ(adv_command_channel_type_get(c.order, &type), 0);
        EXPECT_EQ(type, i2c ? WVORDER_CHANNEL_USB_I2C : WVORDER_CHANNEL_USB);
        // The pattern 1, 14, 27 and so on goes through all 256 byte values before it repeats, so
        // lost or shifted bytes show up in the comparisons.
        std::vector<uint8_t> file(10000);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = uint8_t(i * 13 + 1);
        Progress wp;
        ASSERT_EQ(wvorder_init_callback_function(c.order, 0, Progress::cb, &wp), 0);
        ASSERT_EQ(adv_cfg_file_close_all(c.order), 0);
        int32_t id = 0, length = 0;
        // A non-zero size opens the file for writing, and the same size comes back as its length.
        // The returned id names the file in the calls that follow.
        ASSERT_EQ(adv_cfg_file_open(c.order, "system_cfg.bin", uint32_t(file.size()), &id, &length), 0);
        EXPECT_EQ(length, int32_t(file.size()));
        ASSERT_EQ(adv_cfg_file_write(c.order, id, file.data()), 0);
        ASSERT_EQ(adv_cfg_file_modify_crc(c.order, id, file.data()), 0);
        std::vector<uint8_t> wrong = file;
        // One flipped bit, 66 becoming 67 at index 5, must be enough for the check against the
        // written file to fail.
        wrong[5] ^= 1;
        EXPECT_NE(adv_cfg_file_modify_crc(c.order, id, wrong.data()), 0);
        ASSERT_EQ(adv_cfg_file_close(c.order, id), 0);
        wp.expect_complete();

        Progress rp;
        // Registering again on index 0 replaces wp, so the reports of the read are judged apart
        // from those of the write.
        ASSERT_EQ(wvorder_init_callback_function(c.order, 0, Progress::cb, &rp), 0);
        // With size 0 the call opens an existing file and reports its stored length. That length
        // sizes the buffer, so it is asserted before the read fills it.
        ASSERT_EQ(adv_cfg_file_open(c.order, "system_cfg.bin", 0, &id, &length), 0);
        ASSERT_EQ(length, int32_t(file.size()));
        std::vector<uint8_t> back(static_cast<size_t>(length));
        ASSERT_EQ(adv_cfg_file_read(c.order, id, back.data()), 0);
        ASSERT_EQ(adv_cfg_file_close(c.order, id), 0);
        EXPECT_EQ(back, file);
        rp.expect_complete();
        EXPECT_NE(adv_cfg_file_open(c.order, "missing.bin", 0, &id, &length), 0);

        // In two parts.
        ASSERT_EQ(adv_cfg_file_open(c.order, "parts.bin", 6000, &id, &length), 0);
        // The last argument is the offset: 5000 bytes at 0 and 1000 at 5000 fill the 6000 exactly.
        // One more byte at 6000 would end at 6001 and is refused as a bad parameter.
        ASSERT_EQ(adv_cfg_file_write_multipart(c.order, id, file.data(), 5000, 0), 0);
        ASSERT_EQ(adv_cfg_file_write_multipart(c.order, id, file.data() + 5000, 1000, 5000), 0);
        EXPECT_EQ(adv_cfg_file_write_multipart(c.order, id, file.data(), 1, 6000), WVORDER_ERR_PARAM);
        ASSERT_EQ(adv_cfg_file_close(c.order, id), 0);
        std::vector<uint8_t> parts(6000);
        // Takes the bytes from the simulator instead of reading them through the library, so a
        // write error cannot be hidden by a matching read error.
        ASSERT_EQ(velquor_sim_command_file_get(first_device(), "parts.bin", parts.data(), parts.size()),
                  6000);
        EXPECT_TRUE(std::equal(parts.begin(), parts.end(), file.begin()));

        Progress fp;
        ASSERT_EQ(wvorder_init_callback_function(c.order, 0, Progress::cb, &fp), 0);
        ASSERT_EQ(basic_firmware_download(c.order, "", file.data(), uint32_t(file.size())), 0);
        fp.expect_complete();
        std::vector<uint8_t> image(file.size());
        ASSERT_EQ(velquor_sim_command_file_get(first_device(), "firmware image", image.data(), image.size()),
                  long(file.size()));
        EXPECT_EQ(image, file);
        // fp ends with this pass, so its callback is removed while the object still exists. Index
        // 4 is then refused as out of range.
        ASSERT_EQ(wvorder_delete_callback_function(c.order, 0), 0);
        EXPECT_EQ(wvorder_init_callback_function(c.order, 4, Progress::cb, nullptr), WVORDER_ERR_PARAM);
    }
}

TEST_F(Order, DeviceFaults)
{
    Chain c;
    ASSERT_TRUE(c.open(kW6));
    const int id = first_device();
    int32_t gain = 0;
    // A busy camera is waited for; an error status fails the command.
    ASSERT_EQ(velquor_sim_command_fault(id, "busy", -1, 3), 0);
    EXPECT_EQ(basic_gain_get(c.order, &gain), 0);
    ASSERT_EQ(velquor_sim_command_fault(id, "busy", 0, 0), 0);
    // With a count of 1 the fault hits a single command: the first set fails and the same call
    // then succeeds. The stall below follows the same pattern, which shows that the handle stays
    // usable after a failure.
    ASSERT_EQ(velquor_sim_command_fault(id, "error", 1, 0), 0);
    EXPECT_EQ(basic_gain_set(c.order, 1), WVCAM_ERR_STATUS_ERROR);
    EXPECT_EQ(basic_gain_set(c.order, 1), 0);
    ASSERT_EQ(velquor_sim_command_fault(id, "stall", 1, 0), 0);
    EXPECT_NE(basic_gain_get(c.order, &gain), 0);
    EXPECT_EQ(basic_gain_get(c.order, &gain), 0);

    // Unplugged part-way through a firmware download: a failure, no 1.0, nothing stored.
    std::vector<uint8_t> image(20000, 0xA5);
    Progress p;
    // Registered before the fault is armed, so that p gathers whatever is reported up to the
    // unplug. An empty list is accepted, as the loop then has nothing to check.
    wvorder_init_callback_function(c.order, 0, Progress::cb, &p);
    ASSERT_EQ(velquor_sim_command_fault(id, "unplug_at", 0, 8), 0);
    EXPECT_NE(basic_firmware_download(c.order, "", image.data(), uint32_t(image.size())), 0);
    for (float f : p.seen) {
        EXPECT_LT(f, 1.0f);
    }
    // The camera is gone, so later commands on the same handle must fail too.
    EXPECT_NE(basic_gain_get(c.order, &gain), 0);
}

TEST_F(Order, RebootComesBackAsANewDeviceWithItsSettings)
{
    Chain c;
    ASSERT_TRUE(c.open(kW6));
    const int before = first_device();
    // The first reading of a fresh camera is 1, so finding 0 after the reboot shows that the
    // setting was kept and not merely set to its default.
    ASSERT_EQ(basic_gain_set(c.order, 0), 0);
    ASSERT_EQ(adv_enter_reboot_mode(c.order), 0);
    int ids[4] = {};
    ASSERT_EQ(velquor_sim_device_ids(ids, 4), 2);
    EXPECT_NE(ids[0], before);
    // The rebooted camera has a new id, so it needs a new chain; the old one belongs to the device
    // that went away.
    Chain again;
    ASSERT_TRUE(again.open(kW6));
    int32_t gain = -1;
    ASSERT_EQ(basic_gain_get(again.order, &gain), 0);
    EXPECT_EQ(gain, 0);
    EXPECT_EQ(info(again.order, WVORDER_INFO_SN), "W6SIM01");
}

// Commands from two threads on one command handle while the camera streams.
TEST_F(Order, TwoThreadsOneHandleWhileStreaming)
{
    velquor_sim_set_pace("fast");
    Chain c;
    ASSERT_TRUE(c.open(kW6));
    ir_video_handle *video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    // Builds the video table on the command chain's channel, so streaming and commands share one
    // camera instance.
    ASSERT_EQ(wvcam_camera_handle_create_with_exist_instance(video, c.channel), 0);
    camera_stream_param req[1] = {};
    req[0].format = "YUY2";
    req[0].width = 256;
    req[0].height = 386;
    // YUY2 takes two bytes a pixel, so a frame is 256 * 386 * 2 = 197632 bytes. The fetch thread
    // sizes its buffer from this field.
    req[0].frame_bytes = 256 * 386 * 2;
    req[0].fps = 25;
    req[0].frame_wait_count = 2000;
    ASSERT_EQ(video->start_stream(c.channel, req), 0);
    // The threads count failures instead of asserting. Nothing between their start and the joins
    // may return early, because destroying a std::thread that was not joined ends the process.
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0}, failures{0};
    std::thread fetch([&] {
        std::vector<uint8_t> buf(req[0].frame_bytes);
        int32_t iface = 0;
        while (!stop)
            frames += video->frame_get(c.channel, &iface, buf.data(), int32_t(buf.size())) == 0;
    });
    // Only this thread changes the gain, so each get must return the 0 or 1 just set. A reply
    // mixed up with one meant for the other thread would count as a failure here or there.
    std::thread gains([&] {
        for (int i = 0; i < 80; ++i) {
            int32_t g = -1;
            if (basic_gain_set(c.order, i & 1) != 0 || basic_gain_get(c.order, &g) != 0 || g != (i & 1))
                failures++;
        }
    });
    std::thread infos([&] {
        for (int i = 0; i < 80; ++i) {
            char text[WVORDER_INFO_TEXT_BYTES] = {};
            if (basic_device_info_get(c.order, WVORDER_INFO_PRODUCT_NAME, text) != 0 ||
                std::string(text) != "W6")
                failures++;
        }
    });
    // The order matters: the command threads finish while frames still flow, then the fetch loop
    // ends, and only then is the stream stopped, so no frame_get runs during stop_stream.
    gains.join();
    infos.join();
    stop = true;
    fetch.join();
    int32_t keep = 0;
    EXPECT_EQ(video->stop_stream(c.channel, &keep), 0);
    ir_video_handle_delete(&video);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(frames.load(), 0);
}

// The program opens QB428/libwvorder by path while libwvupdate links it: both must be one copy.
TEST(OrderLibrary, OpeningByPathGivesTheLinkedCopy)
{
    // RTLD_NOLOAD finds the library only if it is already loaded; otherwise the second call loads
    // it. A separate copy would have its functions at other addresses, which the two dlsym
    // comparisons would reveal.
    void *lib = dlopen("QB428/libwvorder.so", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        lib = dlopen("QB428/libwvorder.so", RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_EQ(dlsym(lib, "wvorder_version"), reinterpret_cast<void *>(&wvorder_version));
    EXPECT_EQ(dlsym(lib, "basic_firmware_download"), reinterpret_cast<void *>(&basic_firmware_download));
    dlclose(lib);
    EXPECT_EQ(wvorder_create_handle(nullptr), nullptr);
    int32_t gain = 0;
    EXPECT_EQ(basic_gain_get(nullptr, &gain), WVORDER_ERR_PARAM);
}

// Into the bootloader (a new device, product ID 0x4010, named "BOOTLOADER") and back.
TEST_F(Order, BootloaderRoundTrip)
{
    {
        // The inner scopes end each chain before the next one opens, because each reset replaces
        // the device that chain was opened on.
        Chain c;
        ASSERT_TRUE(c.open(kW6));
        ASSERT_EQ(basic_reset_to_bootloader(c.order), 0);
    }
    {
        Chain boot;
        ASSERT_TRUE(boot.open(0x4010));
        EXPECT_EQ(info(boot.order, WVORDER_INFO_PRODUCT_NAME), "BOOTLOADER");
        ASSERT_EQ(adv_basic_reset_to_normal(boot.order), 0);
    }
    Chain again;
    ASSERT_TRUE(again.open(kW6));
    EXPECT_EQ(info(again.order, WVORDER_INFO_PRODUCT_NAME), "W6");
}

// Uses no fixture, so it sets the pace and the camera list itself. The camera is still opened by
// the W6 product ID, which shows that the name comes from the device's reply and not from that ID.
TEST(OrderModels, ProductNameReplyFromTheConfiguration)
{
    velquor_sim_set_pace("step");
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6","product_reply":"JV4"}])"), 0);
    Chain c;
    ASSERT_TRUE(c.open(kW6));
    EXPECT_EQ(info(c.order, WVORDER_INFO_PRODUCT_NAME), "JV4");
    velquor_sim_set_pace("paced");
}
