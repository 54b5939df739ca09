// libwvflash through its exports, as the command library calls it, against the simulated DFU loader.
#include "velquor_sim.h"
#include "velquor_sim_dfu.h"
#include "wvflash.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Its address doubles as the user pointer at registration, so collect can check that the library
// hands that pointer back unchanged.
std::vector<std::string> g_messages;

void collect(const char *message, void *user)
{
    EXPECT_EQ(user, &g_messages);
    g_messages.emplace_back(message);
}

std::vector<float> g_progress;

void record_progress(float *fraction, void *user)
{
    EXPECT_EQ(user, &g_progress);
    g_progress.push_back(*fraction);
}

// The i >> 8 term makes neighbouring 256-byte blocks differ. i * 131 alone repeats every 256
// bytes, so a chunk written at the wrong offset could still compare equal. With seed 1, byte 0 is
// 7 and byte 256 is 8.
std::vector<uint8_t> pattern(size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return v;
}

// Takes a JSON description or a bare model name such as "w6". The reset comes first, so the new
// device is alone on the bus and ids from earlier calls must not be used any more.
int plug(const std::string &json)
{
    velquor_sim_reset("none");
    int id = velquor_sim_plug(json.c_str());
    EXPECT_GT(id, 0) << json;
    return id;
}

// The first call, with no buffer, only asks for the count; a negative answer becomes an empty
// list. The operations keep the order in which the simulator recorded them, which the erase and
// write checks rely on.
std::vector<velquor_sim_dfu_op> ops_of(int id)
{
    int n = velquor_sim_dfu_ops(id, nullptr, 0);
    std::vector<velquor_sim_dfu_op> ops(size_t(n > 0 ? n : 0));
    velquor_sim_dfu_ops(id, ops.data(), int(ops.size()));
    return ops;
}

std::vector<uint32_t> erases_of(int id)
{
    std::vector<uint32_t> out;
    for (auto &op : ops_of(id))
        if (op.kind == VELQUOR_SIM_DFU_ERASE)
            out.push_back(op.address);
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> writes_of(int id)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (auto &op : ops_of(id))
        if (op.kind == VELQUOR_SIM_DFU_WRITE)
            out.emplace_back(op.address, op.length);
    return out;
}

// Index 1 is the external flash, chosen by an EXT file name; 0 is the internal one. A short read
// fails the expectation but still returns n bytes, the unread ones zero.
std::vector<uint8_t> flash_of(int id, int which, size_t n)
{
    std::vector<uint8_t> buf(n);
    EXPECT_EQ(velquor_sim_dfu_flash(id, which, 0, buf.data(), n), long(n));
    return buf;
}

std::string bus()
{
    std::string s(velquor_sim_describe(nullptr, 0) + 1, '\0');
    velquor_sim_describe(s.data(), s.size());
    return s;
}

// Counts over the whole log, so a test clears the log after plugging and before the download it
// wants to measure.
size_t count_requests(uint8_t type, uint8_t request)
{
    size_t n = 0;
    for (size_t i = 0; i < velquor_sim_log_count(); ++i) {
        velquor_sim_log_entry e{};
        if (velquor_sim_log_get(i, &e) == 0 && e.kind == VELQUOR_SIM_LOG_CONTROL && e.bmRequestType == type &&
            e.bRequest == request)
            ++n;
    }
    return n;
}

// Run after a download whether it succeeded or failed: each libusb object taken must have been
// given back on that path too.
void expect_nothing_left()
{
    velquor_sim_counters c{};
    velquor_sim_get_counters(&c);
    EXPECT_EQ(c.contexts, 0);
    EXPECT_EQ(c.handles, 0);
    EXPECT_EQ(c.devices, 0);
    EXPECT_EQ(c.device_lists, 0);
    EXPECT_EQ(c.config_descriptors, 0);
    EXPECT_EQ(c.violations, 0);
}

// Runs a function with standard output sent to a file; returns what it printed.
template <typename F>
std::string captured_stdout(F f)
{
    // Text still buffered from before must go to the real output, or it would land in the file.
    fflush(stdout);
    char path[] = "/tmp/wvflash_stdout_XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    f();
    // Flushed while descriptor 1 still points at the file; after the dup2 below, the buffered text
    // of f would go to the real output and be missing from the result.
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path);
    return out;
}

// First in the file: the sinks discard until the first registration.
TEST(WvflashLog, SilentUntilRegistered)
{
    std::string out = captured_stdout([] { EXPECT_EQ(wvflash_handle_create(nullptr), WVFLASH_ERR_PARAM); });
    EXPECT_EQ(out, "");
}

TEST(WvflashLog, LevelsAndSinks)
{
    captured_stdout([] {}); // keep gtest's own output out of the capture below
    std::string out = captured_stdout([] {
        // With no callback the messages go to standard output, which is why this part needs the
        // capture.
        wvflash_log_register(0, nullptr, nullptr);
        wvflash_handle_delete(nullptr);
    });
    EXPECT_NE(out.find("libwvflash error ["), std::string::npos) << out;
    EXPECT_NE(out.find("/wvflash_handle_delete] ir_control_handle is null\n\n"), std::string::npos) << out;

    struct Row {
        int level;
        size_t errors, debugs;
    } rows[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 0}, {-1, 0, 0}};
    // Each row makes one error (null status) and one debug message (no loader on the bus). Level 0
    // passes both, level 1 only the error, and 2 and -1 neither. The second call includes the
    // one-second wait, so the loop takes at least four seconds.
    for (const Row &r : rows) {
        g_messages.clear();
        wvflash_log_register(r.level, collect, &g_messages);
        int32_t status = 0;
        EXPECT_EQ(wvflash_detect_device_status(nullptr, nullptr, nullptr), WVFLASH_ERR_PARAM); // error
        velquor_sim_reset("none");
        EXPECT_EQ(wvflash_detect_device_status(nullptr, nullptr, &status), 0); // debug: no device
        EXPECT_EQ(status, WVFLASH_STATUS_ABSENT);
        size_t errors = 0, debugs = 0;
        for (auto &m : g_messages) {
            // rfind with position 0 can match only at the start, so this adds 1 when the message
            // begins with the prefix and 0 otherwise.
            errors += m.rfind("libwvflash error [", 0) == 0;
            debugs += m.rfind("libwvflash debug [", 0) == 0;
        }
        EXPECT_EQ(errors, r.errors) << "level " << r.level;
        EXPECT_EQ(debugs, r.debugs) << "level " << r.level;
    }

    // A message longer than the buffer reaches the callback cut to 999 characters.
    g_messages.clear();
    wvflash_log_register(0, collect, &g_messages);
    plug(R"({"model":"dfu"})");
    // Longer than the 1000-byte message buffer by itself, so the message that quotes the name is
    // cut to 999 characters plus the terminator.
    std::string name(1500, 'a');
    uint8_t byte = 0;
    wvflash_firmware_download(nullptr, name.c_str(), &byte, 1, nullptr, nullptr);
    bool cut = false;
    for (auto &m : g_messages)
        cut |= m.size() == 999 && m.find("current use:aaa") != std::string::npos;
    EXPECT_TRUE(cut);
    // The sink is shared by the whole process; level 2 keeps the tests that follow quiet and drops
    // the pointer to g_messages.
    wvflash_log_register(2, nullptr, nullptr);
}

TEST(WvflashExports, TableSlotsAndArguments)
{
    ir_control_handle table{};
    // Stands in for a slot filled by another library; it must come through both create and delete
    // unchanged.
    int (*marker)(void *) = [](void *) { return 7; };
    table.device_close = marker;
    ASSERT_EQ(wvflash_handle_create(&table), 0);
    EXPECT_EQ(table.firmware_download, &wvflash_firmware_download);
    EXPECT_EQ(table.detect_device_status, &wvflash_detect_device_status);
    EXPECT_EQ(table.device_close, marker);
    EXPECT_EQ(table.data_read, nullptr);
    ASSERT_EQ(wvflash_handle_delete(&table), 0);
    EXPECT_EQ(table.firmware_download, nullptr);
    EXPECT_EQ(table.detect_device_status, nullptr);
    EXPECT_EQ(table.device_close, marker);

    uint8_t byte = 0;
    EXPECT_EQ(wvflash_firmware_download(nullptr, nullptr, &byte, 1, nullptr, nullptr), WVFLASH_ERR_PARAM);
    EXPECT_EQ(wvflash_firmware_download(nullptr, "fw.bin", nullptr, 1, nullptr, nullptr), WVFLASH_ERR_PARAM);
    EXPECT_STREQ(wvflash_version(), "libwvflash develop");
    EXPECT_STREQ(wvflash_version_number(), "develop");
}

TEST(WvflashExports, DetectsTheLoader)
{
    int32_t status = 0;
    plug(R"({"model":"dfu"})");
    EXPECT_EQ(wvflash_detect_device_status(nullptr, nullptr, &status), 0);
    EXPECT_EQ(status, WVFLASH_STATUS_PRESENT);
    // Replaces the loader with an ordinary camera: a device on the bus that is not in its loader
    // must still count as absent.
    plug("w6");
    EXPECT_EQ(wvflash_detect_device_status(nullptr, nullptr, &status), 0);
    EXPECT_EQ(status, WVFLASH_STATUS_ABSENT);
    expect_nothing_left();
}

// One image and what the simulated loader must have recorded for it: chunks of transfer bytes, the
// erase addresses in order, and the flash that receives the data.
struct DownloadCase {
    const char *name;
    uint32_t length;
    int transfer;
    std::vector<uint32_t> erases; // empty: one per page
    int flash;
};

TEST(WvflashDownload, ImagesLandAtTheirOffsets)
{
    // The second row shows that erase addresses follow the chunks, not the page starts: with
    // 1024-byte transfers they are 0, 1024 and 5120. The last two rows show how the name picks the
    // flash: EXT at the end of the file name selects flash 1, while EXT in a directory name does
    // not.
    const DownloadCase cases[] = {
        {"fw.bin", 10000, 4096, {0, 4096, 8192}, 0},
        {"fw.bin", 6000, 1024, {0, 1024, 5120}, 0},
        {"big.bin", 1u << 20, 4096, {}, 0},
        {"C:\\update\\cameraEXT.bin", 10000, 4096, {0, 4096, 8192}, 1},
        {"EXT.bin/camera.bin", 10000, 4096, {0, 4096, 8192}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length));
        int id = plug(R"({"model":"dfu","camera":"w6","serial":"VQ42810007","transfer_size":)" +
                      std::to_string(c.transfer) + "}");
        auto image = pattern(c.length, c.length);
        ASSERT_EQ(wvflash_firmware_download(nullptr, c.name, image.data(), c.length, nullptr, nullptr), 0);

        std::vector<uint32_t> want = c.erases;
        // The 1 MiB image leaves its list empty and gets one erase per 4096 bytes, 256 in all.
        if (want.empty())
            for (uint32_t p = 0; p < c.length; p += 4096)
                want.push_back(p);
        EXPECT_EQ(erases_of(id), want);
        auto writes = writes_of(id);
        // Rounded up, as the last chunk may be short: 10000 bytes at 4096 give 14095 / 4096 = 3
        // writes, the last of 10000 - 8192 = 1808 bytes. Asserted, since the loop below indexes by
        // this size.
        ASSERT_EQ(writes.size(), (c.length + c.transfer - 1) / c.transfer);
        for (size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].first, i * c.transfer);
            EXPECT_EQ(writes[i].second, std::min<uint32_t>(c.transfer, c.length - uint32_t(i) * c.transfer));
        }
        EXPECT_EQ(flash_of(id, c.flash, c.length), image);
        // The start of the other flash must still read as erased, so an image sent to the wrong
        // place, or to both, is caught.
        EXPECT_EQ(flash_of(id, 1 - c.flash, 16), std::vector<uint8_t>(16, 0xFF));
        // Back on the bus as its camera, the loader gone.
        std::string b = bus();
        EXPECT_NE(b.find("\"model\":\"w6\""), std::string::npos) << b;
        EXPECT_NE(b.find("VQ42810007"), std::string::npos) << b;
        EXPECT_EQ(b.find("\"model\":\"dfu\""), std::string::npos) << b;
        expect_nothing_left();
    }
}

TEST(WvflashDownload, ReportsProgressInOrder)
{
    plug(R"({"model":"dfu"})");
    auto image = pattern(8192, 1);
    g_progress.clear();
    ASSERT_EQ(wvflash_firmware_download(nullptr, "fw.bin", image.data(), 8192, record_progress, &g_progress), 0);
    // The sequence never falls but may repeat a value, here 0.1 and 0.5, so a caller must not
    // expect each report to be larger than the last. The sizes are asserted equal before the loop
    // indexes both.
    const float want[] = {0, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.1f, 0.1f, 0.295f, 0.5f, 0.5f, 0.695f, 0.9f, 1.0f};
    ASSERT_EQ(g_progress.size(), std::size(want));
    for (size_t i = 0; i < g_progress.size(); ++i)
        EXPECT_NEAR(g_progress[i], want[i], 1e-6) << i;
}

// One loader set-up, at most one injected fault and the exact code the download must return. The
// count goes to the simulator with the fault's name and is unused when fault is null.
struct FaultCase {
    const char *label;
    std::string device; // JSON of the plugged loader
    const char *fault;  // null: none
    int count;
    const char *name;
    int result;
};

TEST(WvflashDownload, FaultsEndWithTheirCodes)
{
    // The rows fall into three groups: no usable loader gives NO_DEVICE, a fault that cannot be
    // overcome gives ERR_DOWNLOAD, and the rest must succeed in spite of the disturbance. The same
    // flashtype_stall is fatal for an EXT image but tolerated for an internal one. A six-byte
    // functional descriptor works as long as bMaxPacketSize0 can supply the transfer size, and
    // fails when that is zero as well.
    const FaultCase cases[] = {
        {"no loader", "w6", nullptr, 0, "fw.bin", WVFLASH_ERR_NO_DEVICE},
        {"not a DFU interface", R"({"model":"dfu","func_length":0})", nullptr, 0, "fw.bin", WVFLASH_ERR_NO_DEVICE},
        {"open refused", R"({"model":"dfu"})", "open_refused", 1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"claim busy", R"({"model":"dfu"})", "busy", 1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"alternate setting stalls", R"({"model":"dfu"})", "set_alt_stall", 1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"erase fails", R"({"model":"dfu"})", "bad_status_erase", 1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"write fails", R"({"model":"dfu"})", "bad_status_write", 1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"manifestation fails", R"({"model":"dfu"})", "bad_status_manifest", 1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"stuck in dfuERROR", R"({"model":"dfu","state":10})", "stuck_error", -1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"every request stalls", R"({"model":"dfu"})", "stall", -1, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"leaves the bus", R"({"model":"dfu"})", "unplug_at", 12, "fw.bin", WVFLASH_ERR_DOWNLOAD},
        {"external flash not selectable", R"({"model":"dfu"})", "flashtype_stall", 1, "cameraEXT.bin",
         WVFLASH_ERR_DOWNLOAD},
        {"internal flash select fails", R"({"model":"dfu"})", "flashtype_stall", 1, "fw.bin", 0},
        {"no transfer size", R"({"model":"dfu","func_length":6,"max_packet0":0})", nullptr, 0, "fw.bin",
         WVFLASH_ERR_DOWNLOAD},
        {"transfer size from bMaxPacketSize0", R"({"model":"dfu","func_length":6})", nullptr, 0, "fw.bin", 0},
        {"version-less descriptor", R"({"model":"dfu","func_length":7})", nullptr, 0, "fw.bin", 0},
        {"descriptor in the configuration", R"({"model":"dfu","func_place":"config"})", nullptr, 0, "fw.bin", 0},
        {"busy for a while", R"({"model":"dfu"})", "dnbusy", 3, "fw.bin", 0},
        {"short status reply", R"({"model":"dfu"})", "short_getstatus", 1, "fw.bin", 0},
        {"poll time-out of hours", R"({"model":"dfu"})", "huge_poll", 1, "fw.bin", 0},
        {"unfinished transfer", R"({"model":"dfu","state":5})", nullptr, 0, "fw.bin", 0},
    };
    auto image = pattern(3000, 9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A new device for each case, so a fault is set on a loader that no earlier case has used.
        int id = plug(c.device);
        if (c.fault) {
            ASSERT_EQ(velquor_sim_fault(id, c.fault, c.count), 0);
        }
        velquor_sim_log_clear();
        EXPECT_EQ(wvflash_firmware_download(nullptr, c.name, image.data(), uint32_t(image.size()), nullptr, nullptr),
                  c.result);
        // The content is checked only on success; after a failure the flash may hold part of the
        // image. The successful rows all use fw.bin, hence flash 0.
        if (c.result == 0) {
            EXPECT_EQ(flash_of(id, 0, image.size()), image);
        }
        expect_nothing_left();
    }
}

// A loader that never leaves dfuERROR must not hang the host: after 20 rounds of reading and
// clearing the status the download gives up, before sending any data.
TEST(WvflashDownload, StatusLoopIsBounded)
{
    int id = plug(R"({"model":"dfu","state":10})");
    velquor_sim_fault(id, "stuck_error", -1);
    velquor_sim_log_clear();
    uint8_t byte = 1;
    EXPECT_EQ(wvflash_firmware_download(nullptr, "fw.bin", &byte, 1, nullptr, nullptr), WVFLASH_ERR_DOWNLOAD);
    // 0xA1 is a class request to an interface that reads from the device, 0x21 one that writes to
    // it; the second number is the DFU request code.
    EXPECT_EQ(count_requests(0xA1, 3), 20u); // GETSTATUS
    EXPECT_EQ(count_requests(0x21, 4), 20u); // CLRSTATUS
    EXPECT_EQ(count_requests(0x21, 1), 0u);  // nothing downloaded
}

TEST(WvflashDownload, AbortsAnUnfinishedTransferFirst)
{
    // State 5 is dfuDNLOAD-IDLE: the loader still waits for blocks of an earlier download. Exactly
    // one ABORT must be sent before the new image goes in.
    plug(R"({"model":"dfu","state":5})");
    velquor_sim_log_clear();
    auto image = pattern(100, 3);
    ASSERT_EQ(wvflash_firmware_download(nullptr, "fw.bin", image.data(), 100, nullptr, nullptr), 0);
    EXPECT_EQ(count_requests(0x21, 6), 1u); // ABORT
}

} // namespace
