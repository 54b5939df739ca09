// The road of a ROM-loader image: the update library's download_firmware -> the command library's
// firmware download -> camera restarts into its DFU loader -> libwvflash writes the image through the
// control table's slots -> the camera comes back running it.
#include "command_chain.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "velquor_sim_dfu.h"
#include "wvflash.h"
#include "wvupdate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kVid = 0x3474, kW8 = 0x42A1;

std::vector<uint8_t> rom_image(const char *version, size_t body)
{
    std::vector<uint8_t> v(68 + body);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t(i * 13 + 5);
    const uint8_t magic[4] = {0x03, 0x00, 'S', 'R'};
    memcpy(v.data(), magic, 4);
    memset(v.data() + 4, 0, 64);
    memcpy(v.data() + 4, version, strlen(version));
    return v;
}

struct Progress {
    std::vector<float> seen;
    static void cb(float *f, void *user) { static_cast<Progress *>(user)->seen.push_back(*f); }
};

std::string bus()
{
    std::string s(velquor_sim_describe(nullptr, 0) + 1, '\0');
    velquor_sim_describe(s.data(), s.size());
    return s;
}

// The loader that came and went during the download: the only id with a DFU history.
int loader_id()
{
    for (int id = 1; id < 64; ++id)
        if (velquor_sim_dfu_ops(id, nullptr, 0) >= 0)
            return id;
    return -1;
}

TEST(LoaderRoad, RomImageReachesTheFlashAndTheCameraRunsIt)
{
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w8","serial":"W8DFU01"}])"), 0);
    velquor_sim_command_log_clear();
    std::vector<uint8_t> img = rom_image("02.03.00.00", 30000);
    Progress progress;
    {
        CommandChain cam;
        ASSERT_TRUE(cam.open(kW8));
        ASSERT_EQ(wvflash_handle_create(cam.table), 0);
        dev_param p{kW8, kVid, 0};
        char target[512] = {};
        ASSERT_EQ(download_firmware(cam.order, &p, target, img.data(), uint32_t(img.size()), Progress::cb, &progress),
                  0);
    }

    // The image went through the loader, not as firmware packets.
    // (USB command packets: byte 1 class, byte 2 operation; 0x34 firmware.)
    for (size_t i = 0; i < velquor_sim_command_log_count(); ++i) {
        velquor_sim_command_entry e{};
        unsigned char head[3] = {};
        ASSERT_EQ(velquor_sim_command_log_get(i, &e, head, sizeof head), 0);
        if (e.setup.bmRequestType == 0x41 && e.setup.bRequest == 0x20 && e.length >= 3) {
            EXPECT_NE(head[1], 0x34) << "firmware sent as command packets";
        }
    }
    int loader = loader_id();
    ASSERT_GT(loader, 0);
    std::vector<uint8_t> flash(img.size());
    ASSERT_EQ(velquor_sim_dfu_flash(loader, 0, 0, flash.data(), flash.size()), long(flash.size()));
    EXPECT_EQ(flash, img);

    // Progress rises below 1 and ends with exactly one 1.0.
    ASSERT_FALSE(progress.seen.empty());
    EXPECT_EQ(progress.seen.back(), 1.0f);
    for (size_t i = 0; i + 1 < progress.seen.size(); ++i) {
        EXPECT_LT(progress.seen[i], 1.0f);
        EXPECT_LE(progress.seen[i], progress.seen[i + 1]);
    }

    // Back on the bus as the camera, with the image's version.
    std::string b = bus();
    EXPECT_NE(b.find("\"pid\":\"42a1\""), std::string::npos) << b;
    EXPECT_EQ(b.find("\"pid\":\"0010\""), std::string::npos) << b;
    int ids[4] = {};
    ASSERT_EQ(velquor_sim_device_ids(ids, 4), 1);
    char version[64] = {};
    ASSERT_GT(velquor_sim_command_info_get(ids[0], 2, version, sizeof version), 0);
    EXPECT_STREQ(version, "02.03.00.00");
}

// Faults the loader from inside the download: the first progress report that finds it on the bus.
struct FaultingProgress {
    std::vector<float> seen;
    bool faulted = false;
    static void cb(float *f, void *user)
    {
        auto *self = static_cast<FaultingProgress *>(user);
        self->seen.push_back(*f);
        if (self->faulted)
            return;
        int ids[8] = {};
        int n = velquor_sim_device_ids(ids, 8);
        for (int i = 0; i < n && i < 8; ++i)
            if (velquor_sim_dfu_ops(ids[i], nullptr, 0) >= 0)
                self->faulted = velquor_sim_fault(ids[i], "bad_status_write", 1) == 0;
    }
};

TEST(LoaderRoad, AFailedLoaderDownloadFailsTheCommand)
{
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6","serial":"W6DFU01"}])"), 0);
    std::vector<uint8_t> img = rom_image("09.09.09.09", 5000);
    FaultingProgress progress;
    CommandChain cam;
    ASSERT_TRUE(cam.open(0x4281));
    ASSERT_EQ(wvflash_handle_create(cam.table), 0);
    ASSERT_EQ(wvorder_init_callback_function(cam.order, 0, FaultingProgress::cb, &progress), 0);
    EXPECT_EQ(basic_firmware_download(cam.order, "", img.data(), uint32_t(img.size())), WVFLASH_ERR_DOWNLOAD);
    EXPECT_TRUE(progress.faulted);
    for (float f : progress.seen)
        EXPECT_LT(f, 1.0f);
    // The camera stays in its loader, where a later download can find it.
    EXPECT_NE(bus().find("\"pid\":\"0010\""), std::string::npos) << bus();
}

} // namespace
