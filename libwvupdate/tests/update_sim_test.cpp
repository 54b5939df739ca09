// The update library's direct operations through its exports, against a simulated W8 that the
// test holds open the way the program does.
#include "command_chain.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "wvcam.h"
#include "wvsensor.h"
#include "wvupdate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Drives firmware downloads and single-file transfers against one simulated camera, then checks
// both the result code and what the camera ended up holding. The fixture rebuilds the bus with one
// W8 and empties the packet log before each test, and a CommandChain opened in the test keeps the
// camera open while the library works on it. Test data comes from pattern() and image(); results
// are read back through the simulator by device(), info(), packets() and sent(). The simulator's
// state is shared by the process, so packets that should not count must be cleared from the log
// before the call under test.
constexpr uint32_t kVid = 0x3474;
constexpr uint32_t kW8 = 0x42A1;

// The id of the (only) simulated camera, whatever it re-enumerated as.
int device()
{
    // Id 0 stands for "no camera". Callers ask again for each query and do not keep the id,
    // because a restart during a download can change it.
    int id = 0;
    return velquor_sim_device_ids(&id, 1) >= 1 ? id : 0;
}

// A negative result from the simulator becomes "(none)", so a failed query shows up in a
// comparison as readable text and not as an empty string.
std::string info(int key)
{
    char text[128] = {};
    return velquor_sim_command_info_get(device(), key, text, sizeof text) >= 0 ? text : "(none)";
}

// Command-library packets the camera received (class, operation), in order.
std::vector<std::pair<int, int>> packets()
{
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < velquor_sim_command_log_count(); ++i) {
        velquor_sim_command_entry e{};
        unsigned char data[4] = {};
        velquor_sim_command_log_get(i, &e, data, sizeof data);
        // Request type 0x41 is a vendor request to an interface, host to device. The length test
        // keeps out transfers too short to carry the class in byte 1 and the operation in byte 2;
        // the first four bytes are enough for both.
        if (e.setup.bmRequestType == 0x41 && e.setup.bRequest == 0x20 && e.length >= 3)
            out.emplace_back(data[1], data[2]);
    }
    return out;
}

// Looks through the whole log since its last clear, so a false result is only meaningful when the
// log was cleared just before the call under test.
bool sent(int cls, int op)
{
    for (auto &p : packets())
        if (p.first == cls && p.second == op)
            return true;
    return false;
}

// Bitwise CRC-32, highest bit first, starting from all ones and with no final inversion. Each byte
// enters at the top of the register, and each of its eight steps shifts left and folds in the
// polynomial when the bit shifted out was set. Empty input gives 0xFFFFFFFF, and the text
// "123456789" gives 0x0376E6E7.
uint32_t crc32_mpeg2(const std::vector<uint8_t> &d)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : d) {
        crc ^= uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Each byte is i * 31 + seed modulo 256, so seed 3 starts 3, 34, 65. The sequence repeats every
// 256 bytes, and another seed gives different contents at every position.
std::vector<uint8_t> pattern(size_t n, int seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 31 + seed);
    return v;
}

// A firmware image: magic, firmware version at 4, package version at 36, then a body.
std::vector<uint8_t> image(const uint8_t (&magic)[4], const char *fw, const char *pkg, size_t body = 20000)
{
    std::vector<uint8_t> v = pattern(68 + body, 7);
    std::memcpy(v.data(), magic, 4);
    // Clearing bytes 4 to 67 first is what ends both version texts, as they are copied without
    // their terminator. A firmware version must stay under 32 characters, or it would run into the
    // package version at 36.
    std::memset(v.data() + 4, 0, 64);
    std::memcpy(v.data() + 4, fw, std::strlen(fw));
    std::memcpy(v.data() + 36, pkg, std::strlen(pkg));
    return v;
}

// The first four bytes choose the route of a download: the tests expect kBoot images to go through
// the bootloader and kRom images through the running firmware.
const uint8_t kBoot[4] = {'!', '7', 'S', 'R'};
const uint8_t kRom[4] = {0x03, 0x00, 'S', 'R'};

struct Progress {
    std::vector<float> seen;
    std::string bus_during; // the bus as the first report found it
    // Static, so that it can be passed as a plain function pointer; the object comes back through
    // the user pointer and must outlive the transfer. The bus is described only on the first
    // report, which catches the camera in the middle of the download.
    static void cb(float *f, void *user)
    {
        auto *p = static_cast<Progress *>(user);
        if (p->seen.empty()) {
            char buf[4096] = {};
            velquor_sim_describe(buf, sizeof buf);
            p->bus_during = buf;
        }
        p->seen.push_back(*f);
    }
};

class UpdateSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wvupdate_log_register(1, nullptr, nullptr);
        velquor_sim_set_pace("step");
        ASSERT_EQ(velquor_sim_reset(R"([{"model":"w8","serial":"W8UPD01"}])"), 0);
        // Drops whatever the reset logged, so each test starts with an empty packet list.
        velquor_sim_command_log_clear();
    }
    // The pace outlives the fixture, so it is put back here. This also runs when SetUp fails.
    void TearDown() override { velquor_sim_set_pace("paced"); }
};

} // namespace

TEST_F(UpdateSim, SingleFileWriteStoresTheFileWithItsChecksumAndReadsItBack)
{
    CommandChain cam;
    ASSERT_TRUE(cam.open(kW8));
    const auto data = pattern(10000, 3);
    Progress p;
    ASSERT_EQ(
        single_file_write(cam.order, "system_cfg.bin", data.data(), uint32_t(data.size()), Progress::cb, &p),
        0);
    std::vector<uint8_t> stored(data.size());
    ASSERT_EQ(velquor_sim_command_file_get(device(), "system_cfg.bin", stored.data(), stored.size()),
              long(data.size()));
    EXPECT_EQ(stored, data);
    uint32_t crc = 0;
    ASSERT_EQ(velquor_sim_command_file_checksum(device(), "system_cfg.bin", &crc), 0);
    EXPECT_EQ(crc, crc32_mpeg2(data));
    // Must be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(p.seen.empty());
    EXPECT_EQ(p.seen.back(), 1.0f);

    // Read back; a buffer one byte short gets the length and nothing else.
    std::vector<uint8_t> back(data.size() + 10, 0xEE);
    // The length goes in as the buffer's capacity, here 10010, and comes out as the file's size,
    // 10000.
    int32_t length = int32_t(back.size());
    ASSERT_EQ(single_file_read(cam.order, "system_cfg.bin", back.data(), &length, nullptr, nullptr), 0);
    ASSERT_EQ(length, int32_t(data.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    std::vector<uint8_t> small(data.size() - 1, 0xEE);
    length = int32_t(small.size());
    EXPECT_EQ(single_file_read(cam.order, "system_cfg.bin", small.data(), &length, nullptr, nullptr),
              WVUPDATE_ERR_FILE_READ);
    EXPECT_EQ(length, int32_t(data.size()));
    // The 0xEE filling is intact, so no partial data was written to the short buffer.
    EXPECT_EQ(small, std::vector<uint8_t>(data.size() - 1, 0xEE));
    length = 100;
    EXPECT_EQ(single_file_read(cam.order, "missing.bin", small.data(), &length, nullptr, nullptr),
              WVUPDATE_ERR_FILE_OPEN);

    // The camera reports the version of the configuration file it holds; one without keeps the last.
    EXPECT_EQ(info(10), "SYS2.7.0");
    // The first write had no version text and left SYS2.7.0 in place. The seven bytes "-v03.01" at
    // offset 20 are reported as SYS3.1.0, without the leading zeros.
    auto versioned = data;
    std::memcpy(versioned.data() + 20, "-v03.01", 7);
    ASSERT_EQ(single_file_write(cam.order, "system_cfg.bin", versioned.data(), uint32_t(versioned.size()),
                                nullptr, nullptr),
              0);
    EXPECT_EQ(info(10), "SYS3.1.0");

    // "firmware.bin" is written without a checksum command.
    velquor_sim_command_log_clear();
    ASSERT_EQ(
        single_file_write(cam.order, "firmware.bin", data.data(), uint32_t(data.size()), nullptr, nullptr),
        0);
    // The log was cleared after the earlier writes, so the missing 0xC3 concerns this file only;
    // 0xC2 shows that its data did go out.
    EXPECT_TRUE(sent(0x33, 0xC2));
    EXPECT_FALSE(sent(0x33, 0xC3));
}

TEST_F(UpdateSim, SingleFileWriteFailures)
{
    CommandChain cam;
    ASSERT_TRUE(cam.open(kW8));
    const auto data = pattern(10000, 5);
    struct Row {
        const char *fault;
        int expect;
        bool closed; // the file was opened, so it is closed again
    };
    const Row rows[] = {
        {"file_write", WVUPDATE_ERR_FILE_WRITE, true},
        {"file_crc", WVUPDATE_ERR_FILE_WRITE, true}, // no checksum: the device does not trust the file
        {"file_close", WVUPDATE_ERR_FILE_CLOSE, true},
        {"file_open", WVUPDATE_ERR_FILE_OPEN, false},
        {"file_close_all", 0, true}, // only logged
    };
    // All rows use the same open camera, so a fault has to be spent within its own row. The last
    // row expects success and would show one left over.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.fault);
        ASSERT_EQ(velquor_sim_command_fault(device(), r.fault, 1, 0), 0);
        velquor_sim_command_log_clear();
        EXPECT_EQ(
            single_file_write(cam.order, "user.bin", data.data(), uint32_t(data.size()), nullptr, nullptr),
            r.expect);
        const auto sentPackets = packets();
        ASSERT_FALSE(sentPackets.empty());
        // The last packet tells whether the file was closed: it must be 0x33/0x44 in each row
        // where the open succeeded, even when a write or the close itself failed, and something
        // else when the open was refused.
        EXPECT_EQ(sentPackets.back() == std::make_pair(0x33, 0x44), r.closed);
    }
    // An empty file and a null command order are both refused as parameters.
    EXPECT_EQ(single_file_write(cam.order, "user.bin", data.data(), 0, nullptr, nullptr), WVUPDATE_ERR_PARAM);
    EXPECT_EQ(single_file_write(nullptr, "user.bin", data.data(), 1, nullptr, nullptr), WVUPDATE_ERR_PARAM);
}

TEST_F(UpdateSim, BootloaderImageThroughTheBootloaderWhileTheProgramHoldsTheCamera)
{
    CommandChain cam;
    ASSERT_TRUE(cam.open(kW8));
    const auto img = image(kBoot, "03.00.00.01", "P2.0.0");
    // The product id comes first and the vendor id second.
    dev_param p{kW8, kVid, 0};
    Progress prog;
    ASSERT_EQ(download_firmware(cam.order, &p, "", img.data(), uint32_t(img.size()), Progress::cb, &prog), 0);
    // Product id 4010 on the bus at the first progress report shows that the camera had already
    // restarted into its bootloader.
    EXPECT_NE(prog.bus_during.find("\"pid\":\"4010\""), std::string::npos) << prog.bus_during;
    EXPECT_EQ(prog.seen.back(), 1.0f);
    // Back as the camera, running the image.
    char bus[4096] = {};
    velquor_sim_describe(bus, sizeof bus);
    EXPECT_NE(std::string(bus).find("\"pid\":\"42a1\""), std::string::npos) << bus;
    std::vector<uint8_t> stored(img.size());
    EXPECT_EQ(velquor_sim_command_file_get(device(), "firmware.bin", stored.data(), stored.size()),
              long(img.size()));
    EXPECT_EQ(stored, img);
    EXPECT_EQ(info(2), "03.00.00.01");
    EXPECT_EQ(info(13), "P2.0.0");
    // Both start at values the checks below reject, so a query that fills in nothing cannot pass.
    long restarts = 0, boot = 1;
    velquor_sim_command_get(device(), "restarts", &restarts);
    velquor_sim_command_get(device(), "bootloader", &boot);
    // One restart enters the bootloader and one leaves it.
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(boot, 0);
}

TEST_F(UpdateSim, RomImageThroughTheRunningFirmware)
{
    CommandChain cam;
    ASSERT_TRUE(cam.open(kW8));
    const auto img = image(kRom, "02.02.00.00", "");
    dev_param p{kW8, kVid, 0};
    char target[512] = {};
    ASSERT_EQ(download_firmware(cam.order, &p, target, img.data(), uint32_t(img.size()), nullptr, nullptr),
              0);
    EXPECT_EQ(info(2), "02.02.00.00");
    EXPECT_EQ(info(13), "P1.0.0"); // no package version in the image: kept
    // Operation 0x43 of class 0x34 in the log shows that the camera was sent firmware commands.
    EXPECT_TRUE(sent(0x34, 0x43));
}

TEST_F(UpdateSim, FirmwareDownloadFailures)
{
    // A row uses either a fault or a changed device value, and the image rows use neither. Only
    // the row that fails while leaving the bootloader expects data to have been written, as the
    // others stop earlier.
    struct Row {
        const char *name;
        const char *fault; // per-operation fault, or null
        const char *set;   // device value to set, or null
        long value;
        std::vector<uint8_t> img;
        int expect;
        bool wrote; // file or firmware packets reached the device
    };
    const auto boot = image(kBoot, "03.00.00.01", "");
    const Row rows[] = {
        {"no bootloader", nullptr, "firmware_type", 0, boot, WVUPDATE_ERR_FIRMWARE, false},
        {"reset refused", "reset_bootloader", nullptr, 0, boot, WVUPDATE_ERR_BOOTLOADER, false},
        {"bootloader never appears", "no_return", nullptr, 0, boot, WVUPDATE_ERR_DEVICE_OPEN, false},
        {"bootloader cannot be left", "reset_normal", nullptr, 0, boot, WVUPDATE_ERR_FIRMWARE, true},
        {"unknown magic", nullptr, nullptr, 0, image({'M', 'Z', 0, 0}, "x", ""), WVUPDATE_ERR_FIRMWARE,
         false},
        {"three bytes", nullptr, nullptr, 0, {'!', '7', 'S'}, WVUPDATE_ERR_FIRMWARE, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row needs a fresh bus, because the row before may have left the camera in its
        // bootloader or gone altogether. The chain lives inside the loop, so it is destroyed
        // before the next reset.
        ASSERT_EQ(velquor_sim_reset(R"([{"model":"w8","serial":"W8UPD01"}])"), 0);
        CommandChain cam;
        ASSERT_TRUE(cam.open(kW8));
        if (r.fault) {
            ASSERT_EQ(velquor_sim_command_fault(device(), r.fault, 1, 0), 0);
        }
        if (r.set) {
            ASSERT_EQ(velquor_sim_command_set(device(), r.set, r.value), 0);
        }
        velquor_sim_command_log_clear();
        dev_param p{kW8, kVid, 0};
        EXPECT_EQ(
            download_firmware(cam.order, &p, "", r.img.data(), uint32_t(r.img.size()), nullptr, nullptr),
            r.expect);
        EXPECT_EQ(sent(0x33, 0xC2) || sent(0x34, 0xC2), r.wrote);
        if (device() != 0) {                   // a camera that did not come back has nothing to show
            EXPECT_EQ(info(2), "02.01.00.09"); // its own firmware stays
        }
    }
}

// A failed open is "held by the caller" only when the device answers.
TEST_F(UpdateSim, AFailedOpenOfADeviceThatDoesNotAnswerIsAFailure)
{
    CommandChain cam;
    ASSERT_TRUE(cam.open(kW8, false, false));
    const auto img = image(kBoot, "03.00.00.01", "");
    // No device with product id 0x9999 is on the bus, although the W8 is present and open.
    dev_param missing{0x9999, kVid, 0};
    EXPECT_EQ(download_firmware(cam.order, &missing, "", img.data(), uint32_t(img.size()), nullptr, nullptr),
              WVUPDATE_ERR_DEVICE_OPEN);
    // The log has not been cleared since SetUp, so this covers opening the chain as well as the
    // refused download: the W8 must not receive an image meant for another product.
    EXPECT_TRUE(packets().empty());
}
