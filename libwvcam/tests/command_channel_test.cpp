// The vendor command channels, standard commands and flash download against the simulated camera,
// through the exports and the control table. Expected bytes are built here by hand and their
// CRCs computed bit by bit, independently of the library.
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "wvcam.h"
#include "wvsensor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kVid = 0x3474;
constexpr uint32_t kW6 = 0x4281;

uint16_t crc16_ref(const uint8_t *p, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i)
        for (int b = 7; b >= 0; --b) {
            bool top = ((crc >> 15) & 1) ^ ((p[i] >> b) & 1);
            crc = uint16_t(crc << 1);
            if (top)
                crc ^= 0x1021;
        }
    return crc;
}

// Log lines the library writes, captured through its callback.
std::mutex g_log_mutex;
std::vector<std::string> g_log;
void capture(const char *message, void *)
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log.emplace_back(message);
}
bool logged(const std::string &text)
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    for (const auto &line : g_log)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

struct Entry {
    velquor_sim_command_entry e;
    std::vector<uint8_t> data;
};
std::vector<Entry> command_log()
{
    std::vector<Entry> out;
    for (size_t i = 0; i < velquor_sim_command_log_count(); ++i) {
        Entry x{};
        x.data.resize(8192);
        velquor_sim_command_log_get(i, &x.e, x.data.data(), x.data.size());
        x.data.resize(x.e.length);
        out.push_back(std::move(x));
    }
    return out;
}
bool is_i2c_command_write(const Entry &x)
{
    return x.e.setup.bmRequestType == 0x41 && x.e.setup.bRequest == 0x45 && x.e.setup.wValue == 0x78 &&
           x.e.setup.wIndex == 0x1D00;
}

// A status script: n busy answers, then the given ones.
std::string busy_then(int n, const char *rest)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "1,";
    return s + rest;
}

std::vector<uint8_t> std_header(uint8_t cls, uint8_t cmd, uint8_t param, uint32_t length, uint32_t address,
                                const uint8_t *chunk = nullptr, uint16_t chunk_len = 0)
{
    std::vector<uint8_t> h = {1, cls, cmd, param};
    for (int i = 0; i < 4; ++i)
        h.push_back(uint8_t(length >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        h.push_back(uint8_t(address >> (8 * i)));
    h.push_back(uint8_t(chunk_len));
    h.push_back(uint8_t(chunk_len >> 8));
    uint16_t c = chunk ? crc16_ref(chunk, chunk_len) : 0;
    h.push_back(uint8_t(c));
    h.push_back(uint8_t(c >> 8));
    uint16_t hc = crc16_ref(h.data(), 16);
    h.push_back(uint8_t(hc));
    h.push_back(uint8_t(hc >> 8));
    if (chunk)
        h.insert(h.end(), chunk, chunk + chunk_len);
    return h;
}

class Channels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(velquor_sim_reset("default"), 0);
        velquor_sim_set_pace("step");
        int ids[4];
        ASSERT_EQ(velquor_sim_device_ids(ids, 4), 1);
        device = ids[0];
        ASSERT_EQ(ir_control_handle_create(&control), 0);
        handle = wvcam_usb_handle_create(control);
        ASSERT_NE(handle, nullptr);
        dev_param p{kW6, kVid, 0};
        ASSERT_EQ(control->device_open(control->handle, &p), 0);
        wvcam_log_register(0, capture);
        clear_logs();
    }
    void TearDown() override
    {
        wvcam_log_register(2, nullptr);
        EXPECT_EQ(wvcam_usb_device_close(handle), 0);
        EXPECT_EQ(wvcam_usb_handle_delete(handle), 0);
        ir_control_handle_delete(&control);
        velquor_sim_set_pace("paced");
    }
    void clear_logs()
    {
        velquor_sim_command_log_clear();
        velquor_sim_log_clear();
        std::lock_guard<std::mutex> lock(g_log_mutex);
        g_log.clear();
    }
    size_t sends() const
    {
        size_t n = 0;
        for (const auto &x : command_log())
            n += (x.e.setup.bmRequestType & 0x80) == 0;
        return n;
    }
    int device = 0;
    ir_control_handle *control = nullptr;
    wvcam_handle *handle = nullptr;
};

// A configuration-version read in the command library's format (type 16, class 0x21, op 0x81).
std::vector<uint8_t> version_read_packet()
{
    std::vector<uint8_t> p(20, 0);
    p[0] = 0x10;
    p[1] = 0x21;
    p[2] = 0x81;
    p[12] = 2;
    uint16_t hc = crc16_ref(p.data(), 16);
    p[16] = uint8_t(hc);
    p[17] = uint8_t(hc >> 8);
    return p;
}

} // namespace

TEST_F(Channels, TableSlotsAndChannelIds)
{
    EXPECT_NE(control->data_read, nullptr);
    EXPECT_NE(control->data_write, nullptr);
    EXPECT_NE(control->data_write_without_read_return_status, nullptr);
    int32_t id = -1;
    EXPECT_EQ(control->command_channel_get(control->handle, &id), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(wvcam_usb_command_channel_get(nullptr, &id), WVCAM_ERR_PARAM);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(logged("handle is empty"));
    EXPECT_EQ(wvcam_i2c_usb_command_channel_get(handle, &id), 0);
    EXPECT_EQ(id, 4);
    int dummy = 0;
    EXPECT_EQ(control->device_init(control->handle, &dummy), 0);
    EXPECT_EQ(wvcam_usb_device_init(handle, nullptr), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("parameter error"));
    EXPECT_EQ(wvcam_i2c_usb_device_release(handle, &dummy), 0);

    // The I2C table over the same handle: no write-without-status slot.
    ir_control_handle *i2c = nullptr;
    ASSERT_EQ(ir_control_handle_create(&i2c), 0);
    EXPECT_EQ(wvcam_i2c_usb_handle_create_with_exist_instance(i2c, handle), 0);
    EXPECT_EQ(i2c->data_write_without_read_return_status, nullptr);
    EXPECT_EQ(i2c->command_channel_get(i2c->handle, &id), 0);
    EXPECT_EQ(id, 4);
    ir_control_handle_delete(&i2c);
}

TEST_F(Channels, UsbGoldenPackets)
{
    // Write: one send with the whole packet, then status reads.
    std::vector<uint8_t> pkt = {2, 0xAA, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
    usb_cmd_param param{10};
    ASSERT_EQ(control->data_write(control->handle, &param, pkt.data(), uint32_t(pkt.size())), 0);
    auto log = command_log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].e.setup.bmRequestType, 0x41);
    EXPECT_EQ(log[0].e.setup.bRequest, 0x20);
    EXPECT_EQ(log[0].e.setup.wValue, 0);
    EXPECT_EQ(log[0].e.setup.wIndex, 0);
    EXPECT_EQ(log[0].e.setup.wLength, pkt.size());
    EXPECT_EQ(log[0].data, pkt);
    EXPECT_EQ(log[1].e.setup.bmRequestType, 0xC1);
    EXPECT_EQ(log[1].e.setup.bRequest, 0x22);
    EXPECT_EQ(log[1].e.setup.wLength, 1);

    // Read: header, status, reply data behind the header, status.
    clear_logs();
    auto read = version_read_packet();
    const auto header = std::vector<uint8_t>(read.begin(), read.begin() + 18);
    ASSERT_EQ(control->data_read(control->handle, &param, read.data(), uint32_t(read.size())), 0);
    EXPECT_EQ(read[18], 0); // configuration version 2, big-endian
    EXPECT_EQ(read[19], 2);
    log = command_log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].data, header);
    EXPECT_EQ(log[0].e.setup.wLength, 18);
    EXPECT_EQ(log[1].e.setup.bRequest, 0x22);
    EXPECT_EQ(log[2].e.setup.bRequest, 0x21);
    EXPECT_EQ(log[2].e.setup.wLength, 2);
    EXPECT_EQ(log[3].e.setup.bRequest, 0x22);

    // Write without status: one send, nothing else.
    clear_logs();
    ASSERT_EQ(control->data_write_without_read_return_status(control->handle, &param, pkt.data(),
                                                             uint32_t(pkt.size())),
              0);
    log = command_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].data, pkt);
}

// Status scripts of the USB channel: what the device answers, the result and the text logged.
TEST_F(Channels, UsbStatusTable)
{
    struct Case {
        bool read;
        uint16_t polls;
        std::string script;
        int result;
        const char *text;
        size_t status_reads;
    };
    const Case cases[] = {
        // A slow but healthy camera, busy for 2600 polls of its 3000, gets its whole count.
        {false, 3000, busy_then(2600, "3"), 0, nullptr, 2601},
        {false, 10, "1,1,3", 0, nullptr, 3},
        {false, 10, "2", WVCAM_ERR_STATUS_ERROR, "usb status error", 1},
        {false, 1, "1", WVCAM_ERR_NO_STATUS, "usb status get failed", 1},
        {false, 10, "stall", WVCAM_ERR_NO_STATUS, "vdcmd status error:255", 1},
        {false, 10, "5", WVCAM_ERR_NO_STATUS, "vdcmd status error:5", 1},
        {false, 0, "1,1,1,1,3", 0, nullptr, 5},
        {true, 10, "2,3", 0, nullptr, 2},
        {true, 10, "3", WVCAM_ERR_READ_STATUS, "usb status error", 1},
        {true, 10, "2,1", WVCAM_ERR_STATUS_ERROR, "usb status error", 2},
        {true, 10, "stall", WVCAM_ERR_CONTROL, "wvcam control cmd failed", 1},
        {true, 10, "2,stall", WVCAM_ERR_NO_STATUS, "usb data read status failed", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.read ? "read " : "write ") + c.script.substr(0, 40));
        clear_logs();
        ASSERT_EQ(velquor_sim_command_status_script(device, c.script.c_str()), 0);
        usb_cmd_param param{c.polls};
        auto read = version_read_packet();
        std::vector<uint8_t> pkt = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        int rc = c.read ? wvcam_usb_data_read(handle, &param, read.data(), uint32_t(read.size()))
                        : wvcam_usb_data_write(handle, &param, pkt.data(), uint32_t(pkt.size()));
        EXPECT_EQ(rc, c.result);
        if (c.text) {
            EXPECT_TRUE(logged(c.text)) << c.text;
        }
        size_t status_reads = 0;
        for (const auto &x : command_log())
            status_reads += x.e.setup.bRequest == 0x22;
        EXPECT_EQ(status_reads, c.status_reads);
        velquor_sim_command_status_script(device, "");
    }
}

// Status scripts of the I2C channel (status register 0x0200).
TEST_F(Channels, I2cStatusTable)
{
    struct Case {
        bool read;
        uint16_t n;
        std::string script;
        int result;
        const char *text;
    };
    const Case cases[] = {
        {false, 3000, busy_then(2600, "0"), 0, nullptr},
        {false, 100, "4", 0, nullptr},
        {false, 100, "6", WVCAM_ERR_I2C_POLL, "vdcmd status error:6"},
        {false, 100, "2,2,0", 0, nullptr},
        {false, 100, "3,1,0", 0, nullptr},
        {false, 2, "1,1,1", WVCAM_ERR_I2C_POLL, "check done timeout!"},
        {false, 100, "0x82", WVCAM_ERR_I2C_POLL, "vdcmd status error:130"},
        // N = 0: no time-out on the send and up to 65,536 polls.
        {false, 0, "1,1,1,0", 0, nullptr},
        // A status read that gets no answer within N ms keeps the previous value (busy at first).
        {false, 30, "timeout,0", 0, nullptr},
        // A read goes on whatever the poll says and stands or falls by the reply's CRC.
        {true, 100, "6", 0, "vdcmd status error:6"},
        {true, 2, "1,1,1", 0, "check done timeout!"},
        {true, 100, "0", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.read ? "read " : "write ") + c.script.substr(0, 40));
        clear_logs();
        ASSERT_EQ(velquor_sim_command_status_script(device, c.script.c_str()), 0);
        i2c_usb_cmd_param param{c.n};
        auto read = version_read_packet();
        std::vector<uint8_t> pkt = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        int rc = c.read ? wvcam_i2c_usb_data_read(handle, &param, read.data(), uint32_t(read.size()))
                        : wvcam_i2c_usb_data_write(handle, &param, pkt.data(), uint32_t(pkt.size()));
        EXPECT_EQ(rc, c.result);
        if (c.text) {
            EXPECT_TRUE(logged(c.text)) << c.text;
        }
        if (!c.read && c.result == WVCAM_ERR_I2C_POLL) {
            EXPECT_TRUE(logged("get data failed:-630"));
        }
        velquor_sim_command_status_script(device, "");
    }

    // Reply CRC: a damaged reply is reported, a sound one silently accepted.
    clear_logs();
    ASSERT_EQ(velquor_sim_command_fault(device, "reply_crc", 1, 0), 0);
    i2c_usb_cmd_param param{100};
    auto read = version_read_packet();
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &param, read.data(), uint32_t(read.size())), WVCAM_ERR_CRC);
    EXPECT_TRUE(logged("short command read datas CRC16 compared failed!"));
    read = version_read_packet();
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &param, read.data(), uint32_t(read.size())), 0);
    EXPECT_EQ(read[19], 2);

    // A header that cannot be sent.
    clear_logs();
    ASSERT_EQ(velquor_sim_command_fault(device, "stall", 1, 0), 0);
    read = version_read_packet();
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &param, read.data(), uint32_t(read.size())), WVCAM_ERR_OPEN);
    EXPECT_TRUE(logged("uvc_camera_open:"));

    // The read's course on the wire: header to 0x1D00, status polls, the whole packet back.
    clear_logs();
    read = version_read_packet();
    ASSERT_EQ(wvcam_i2c_usb_data_read(handle, &param, read.data(), uint32_t(read.size())), 0);
    auto log = command_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(is_i2c_command_write(log[0]));
    EXPECT_EQ(log[0].e.setup.wLength, 18);
    EXPECT_EQ(log[1].e.setup.wIndex, 0x0200);
    EXPECT_EQ(log[2].e.setup.bmRequestType, 0xC1);
    EXPECT_EQ(log[2].e.setup.bRequest, 0x44);
    EXPECT_EQ(log[2].e.setup.wIndex, 0x1D00);
    EXPECT_EQ(log[2].e.setup.wLength, 20);
}

// A camera that answers "busy" once and then goes silent: each channel gives up after about its
// poll count in milliseconds plus one read, with a handful of status reads, instead of waiting out
// thousands of read time-outs with the command lock held.
TEST_F(Channels, SilentCameraEndsThePollAtItsDeadline)
{
    struct Case {
        bool i2c;
        int result;
        const char *text;
    };
    const Case cases[] = {
        {false, WVCAM_ERR_NO_STATUS, "usb status get failed"},
        {true, WVCAM_ERR_I2C_POLL, "check done timeout!"},
    };
    std::string script = "1";
    for (int i = 0; i < 12; ++i)
        script += ",timeout";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.i2c ? "i2c" : "usb");
        clear_logs();
        ASSERT_EQ(velquor_sim_command_status_script(device, script.c_str()), 0);
        std::vector<uint8_t> pkt = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        usb_cmd_param up{3000};
        i2c_usb_cmd_param ip{3000};
        const int rc = c.i2c ? wvcam_i2c_usb_data_write(handle, &ip, pkt.data(), uint32_t(pkt.size()))
                             : wvcam_usb_data_write(handle, &up, pkt.data(), uint32_t(pkt.size()));
        EXPECT_EQ(rc, c.result);
        EXPECT_TRUE(logged(c.text)) << c.text;
        size_t status_reads = 0;
        for (const auto &x : command_log())
            status_reads += c.i2c ? x.e.setup.wIndex == 0x0200 : x.e.setup.bRequest == 0x22;
        EXPECT_GE(status_reads, 2u);
        EXPECT_LE(status_reads, 6u);
        velquor_sim_command_status_script(device, "");
    }
}

// Commands against a silent camera on one thread while another closes the handle: the close waits
// for a running command (its poll is bounded), later commands find no device.
TEST_F(Channels, CloseWhileACommandWaitsOnASilentCamera)
{
    std::string script = "1";
    for (int i = 0; i < 40; ++i)
        script += ",timeout";
    ASSERT_EQ(velquor_sim_command_status_script(device, script.c_str()), 0);
    std::atomic<bool> started{false}, closed{false};
    int after_close = 1;
    std::thread commands([&] {
        std::vector<uint8_t> pkt = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        usb_cmd_param param{200};
        while (!closed) {
            started = true;
            wvcam_usb_data_write(handle, &param, pkt.data(), uint32_t(pkt.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // a user's next click
        }
        after_close = wvcam_usb_data_write(handle, &param, pkt.data(), uint32_t(pkt.size()));
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(wvcam_usb_device_close(handle), 0);
    closed = true;
    commands.join();
    EXPECT_EQ(after_close, WVCAM_ERR_SEND);
    EXPECT_TRUE(logged("wvcam_handle->devh parameter is empty"));
    velquor_sim_command_status_script(device, "");
}

TEST_F(Channels, LengthLimits)
{
    usb_cmd_param up{10};
    i2c_usb_cmd_param ip{100};
    std::vector<uint8_t> big(18 + 4097, 0);
    big[0] = 1;
    // 18 + 4096 goes out (whatever the device makes of it); 18 + 4097 is refused unsent.
    velquor_sim_command_log_clear();
    wvcam_usb_data_write(handle, &up, big.data(), 18 + 4096);
    auto log = command_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].e.setup.wLength, 18 + 4096);
    clear_logs();
    EXPECT_EQ(wvcam_usb_data_write(handle, &up, big.data(), 18 + 4097), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("usb out transfer length out of limitation:4096+18"));
    EXPECT_EQ(wvcam_i2c_usb_data_write(handle, &ip, big.data(), 18 + 4097), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("i2c usb out transfer length out of limitation:4096+18"));
    EXPECT_EQ(wvcam_usb_data_read(handle, &up, big.data(), 18 + 4097), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("usb in transfer length out of limitation:4096+18"));
    EXPECT_EQ(sends(), 0u);

    // Only the low 16 bits count: 65,536 is 0.
    EXPECT_EQ(wvcam_usb_data_write(handle, &up, big.data(), 65536), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("parameter error, length = 0"));
    EXPECT_EQ(wvcam_usb_data_write(handle, &up, big.data(), 0), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_i2c_usb_data_write(handle, &ip, big.data(), 0), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("parameter error, length=0"));
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &ip, big.data(), 65536), WVCAM_ERR_PARAM);

    // I2C reads: 256 is performed, 257 refused.
    std::vector<uint8_t> r(257, 0);
    r[0] = 1;
    r[1] = 2;
    r[2] = 0x84; // flash CRC read: refused by a camera in cache mode, but it is sent
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &ip, r.data(), 257), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("usb in transfer length out of limitation:256"));
    EXPECT_EQ(sends(), 0u);
    velquor_sim_command_log_clear();
    wvcam_i2c_usb_data_read(handle, &ip, r.data(), 256);
    log = command_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().e.setup.wLength, 256);

    // Mended: a buffer shorter than its header, and a read of a type without a CRC field, are
    // refused before anything is sent.
    clear_logs();
    std::vector<uint8_t> small = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(wvcam_usb_data_read(handle, &up, small.data(), uint32_t(small.size())), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_usb_data_write(handle, &up, small.data(), uint32_t(small.size())), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &ip, small.data(), uint32_t(small.size())), WVCAM_ERR_PARAM);
    std::vector<uint8_t> unknown(20, 0);
    unknown[0] = 0x55;
    EXPECT_EQ(wvcam_i2c_usb_data_read(handle, &ip, unknown.data(), 20), WVCAM_ERR_PARAM);
    EXPECT_EQ(sends(), 0u);

    // A USB read whose packet is just the header: the reply request moves one byte into scratch.
    auto header_only = version_read_packet();
    header_only[12] = 0;
    uint16_t hc = crc16_ref(header_only.data(), 16);
    header_only[16] = uint8_t(hc);
    header_only[17] = uint8_t(hc >> 8);
    std::vector<uint8_t> exact(header_only.begin(), header_only.begin() + 18);
    EXPECT_EQ(wvcam_usb_data_read(handle, &up, exact.data(), 18), 0);
}

TEST_F(Channels, ControlPrimitive)
{
    control_transfer_param status{0xC1, 0x22, 0, 0, nullptr, 0, 1000};
    EXPECT_EQ(wvcam_control_cmd(handle, &status), 0); // widened to one byte into scratch
    auto log = command_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].e.setup.wLength, 1);
    // Mended: a null data pointer with more than one byte is refused, not copied into scratch.
    control_transfer_param big{0xC1, 0x21, 0, 0, nullptr, 64, 1000};
    EXPECT_EQ(wvcam_control_cmd(handle, &big), WVCAM_ERR_PARAM);
    EXPECT_EQ(command_log().size(), 1u);
    EXPECT_EQ(wvcam_control_cmd(nullptr, &status), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("wvcam_handle->devh"));
    // A stalled request is a failure with the stack's code logged.
    ASSERT_EQ(velquor_sim_command_fault(device, "stall", 1, 0), 0);
    uint8_t b = 0;
    control_transfer_param one{0xC1, 0x22, 0, 0, &b, 1, 1000};
    EXPECT_EQ(wvcam_control_cmd(handle, &one), WVCAM_ERR_CONTROL);
    EXPECT_TRUE(logged("wvcam_control_cmd filed (uvc_error_code:"));
}

namespace
{
std::vector<float> g_progress;
void on_progress(float *f)
{
    g_progress.push_back(*f);
}
} // namespace

TEST_F(Channels, FlashDownloadOf10000Bytes)
{
    std::vector<uint8_t> image(10000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + (i >> 8));
    g_progress.clear();
    velquor_sim_command_set(device, "mode_delay", 3);
    ASSERT_EQ(wvbus_usb_firmware_download(handle, "fw.bin", image.data(), int32_t(image.size()), on_progress),
              0);
    EXPECT_EQ(g_progress, (std::vector<float>{0.0f, 0.4096f, 0.8192f}));
    long mode = 0;
    ASSERT_EQ(velquor_sim_command_get(device, "mode", &mode), 0);
    EXPECT_EQ(mode, 2);
    std::vector<uint8_t> back(image.size());
    ASSERT_EQ(velquor_sim_command_flash_read(device, 0, 0, back.data(), back.size()), long(back.size()));
    EXPECT_EQ(back, image);
    EXPECT_TRUE(logged("device in cache status"));
    EXPECT_TRUE(logged("wait for switch to rom"));
    EXPECT_TRUE(logged("switch to cache successful"));
    EXPECT_TRUE(logged("firmware upgrade successful"));

    // On the wire: rom switch, then per block an erase, 46-byte chunks, a CRC read; cache switch.
    std::vector<std::vector<uint8_t>> packets;
    for (const auto &x : command_log())
        if (is_i2c_command_write(x))
            packets.push_back(x.data);
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.front(), std_header(1, 0x42, 0, 0, 0));
    EXPECT_EQ(packets.back(), std_header(1, 0x41, 0, 0, 0));
    std::vector<uint32_t> block_bytes;
    std::vector<uint32_t> erase_at, crc_at;
    for (const auto &p : packets) {
        if (p[1] == 2 && p[2] == 0x44) {
            EXPECT_EQ(p.size(), 18u);
            uint32_t addr = p[8] | p[9] << 8 | p[10] << 16 | uint32_t(p[11]) << 24;
            EXPECT_EQ(p, std_header(2, 0x44, 0, 4096, addr));
            erase_at.push_back(addr);
            block_bytes.push_back(0);
        } else if (p[1] == 2 && p[2] == 0xC1) {
            uint32_t addr = p[8] | p[9] << 8 | p[10] << 16 | uint32_t(p[11]) << 24;
            uint16_t n = uint16_t(p[12] | p[13] << 8);
            EXPECT_EQ(p, std_header(2, 0xC1, 0, 0, addr, image.data() + addr, n));
            ASSERT_FALSE(block_bytes.empty());
            block_bytes.back() += n;
        } else if (p[1] == 2 && p[2] == 0x84) {
            uint32_t addr = p[8] | p[9] << 8 | p[10] << 16 | uint32_t(p[11]) << 24;
            uint32_t len = p[4] | p[5] << 8 | p[6] << 16 | uint32_t(p[7]) << 24;
            EXPECT_EQ(p, std_header(2, 0x84, 0, len, addr, nullptr, 4));
            crc_at.push_back(addr);
        }
    }
    EXPECT_EQ(erase_at, (std::vector<uint32_t>{0, 4096, 8192}));
    EXPECT_EQ(crc_at, (std::vector<uint32_t>{0, 4096, 8192}));
    EXPECT_EQ(block_bytes, (std::vector<uint32_t>{4096, 4096, 1808}));
    // The mode commands go out without a status poll behind them.
    auto log = command_log();
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (is_i2c_command_write(log[i]) && log[i].data.size() == 18 && log[i].data[1] == 1) {
            EXPECT_NE(log[i + 1].e.setup.wIndex, 0x0200);
        }
}

TEST_F(Channels, FlashDownloadChunksAndParameterByte)
{
    std::vector<uint8_t> image(100);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(255 - i);
    ASSERT_EQ(wvbus_usb_firmware_download(handle, "dir/CAM_EXT.bin", image.data(), 100, nullptr), 0);
    std::vector<std::pair<uint32_t, uint16_t>> chunks;
    for (const auto &x : command_log()) {
        if (!is_i2c_command_write(x))
            continue;
        const auto &p = x.data;
        if (p[1] == 1) {
            EXPECT_EQ(p[3], 0) << "mode commands keep parameter 0";
        }
        if (p[1] == 2) {
            EXPECT_EQ(p[3], 1) << "flash commands of an EXT.bin image carry 1";
        }
        if (p[1] == 2 && p[2] == 0xC1)
            chunks.emplace_back(p[8] | p[9] << 8, uint16_t(p[12] | p[13] << 8));
    }
    EXPECT_EQ(chunks, (std::vector<std::pair<uint32_t, uint16_t>>{{0, 46}, {46, 46}, {92, 8}}));
    std::vector<uint8_t> back(100);
    ASSERT_EQ(velquor_sim_command_flash_read(device, 1, 0, back.data(), 100), 100);
    EXPECT_EQ(back, image);
}

TEST_F(Channels, FlashDownloadFailures)
{
    std::vector<uint8_t> image(5000, 0x5A);
    // Unknown mode: nothing is sent.
    velquor_sim_command_set(device, "mode", 0);
    EXPECT_EQ(wvbus_usb_firmware_download(handle, "fw.bin", image.data(), 5000, nullptr),
              WVCAM_ERR_FLASH_MODE);
    EXPECT_TRUE(logged("device in unknown status"));
    EXPECT_EQ(sends(), 0u);

    // Mended: a CRC32 that reads back different fails the download and leaves rom mode.
    clear_logs();
    velquor_sim_command_set(device, "mode", 1);
    ASSERT_EQ(velquor_sim_command_fault(device, "flash_crc", 1, 0), 0);
    EXPECT_EQ(wvbus_usb_firmware_download(handle, "fw.bin", image.data(), 5000, nullptr),
              WVCAM_ERR_FLASH_CRC);
    EXPECT_TRUE(logged("file_crc32="));
    EXPECT_TRUE(logged("crc check failed"));
    EXPECT_TRUE(logged("device in rom status"));
    long mode = 0;
    velquor_sim_command_get(device, "mode", &mode);
    EXPECT_EQ(mode, 1);
    for (const auto &x : command_log())
        if (is_i2c_command_write(x)) {
            EXPECT_NE(x.data[1], 1) << "no switch to cache";
        }

    // A failing block write stops the download with the channel's code.
    clear_logs();
    ASSERT_EQ(velquor_sim_command_status_script(device, "0,6"), 0); // erase done, first chunk fails
    EXPECT_EQ(wvbus_usb_firmware_download(handle, "fw.bin", image.data(), 5000, nullptr), WVCAM_ERR_I2C_POLL);
    EXPECT_TRUE(logged("wvbus_usb_nor_flash_write failed!"));

    // Mended: a camera that never reports the new mode ends the wait with an error.
    clear_logs();
    velquor_sim_command_set(device, "mode", 2);
    velquor_sim_command_set(device, "mode_stuck", 1);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(wvbus_usb_firmware_download(handle, "fw.bin", image.data(), 5000, nullptr),
              WVCAM_ERR_FLASH_MODE);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));

    EXPECT_EQ(wvbus_usb_firmware_download(nullptr, "fw.bin", image.data(), 1, nullptr), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvbus_usb_firmware_download(handle, nullptr, image.data(), 1, nullptr), WVCAM_ERR_PARAM);
    EXPECT_TRUE(logged("file_name"));
}

// Commands from two threads on one handle while the camera streams: each command's transfers stay
// together on the wire and every reply is the right one.
TEST_F(Channels, TwoThreadsOneHandleWhileStreaming)
{
    velquor_sim_set_pace("fast");
    wvcam_log_register(2, nullptr);
    ir_video_handle *video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    ASSERT_EQ(wvcam_camera_handle_create_with_exist_instance(video, handle), 0);
    camera_stream_param req[1] = {};
    req[0].format = "YUY2";
    req[0].width = 256;
    req[0].height = 386;
    req[0].frame_bytes = 256 * 386 * 2;
    req[0].fps = 25;
    req[0].frame_wait_count = 2000;
    ASSERT_EQ(video->start_stream(handle, req), 0);
    std::atomic<int> failures{0};
    std::atomic<bool> stop{false};
    std::thread frames([&] {
        std::vector<uint8_t> buf(req[0].frame_bytes);
        int32_t iface = 0;
        while (!stop)
            video->frame_get(handle, &iface, buf.data(), int32_t(buf.size()));
    });
    auto worker = [&](bool i2c) {
        for (int i = 0; i < 60; ++i) {
            auto p = version_read_packet();
            int rc;
            if (i2c) {
                i2c_usb_cmd_param ip{200};
                rc = wvcam_i2c_usb_data_read(handle, &ip, p.data(), uint32_t(p.size()));
            } else {
                usb_cmd_param up{200};
                rc = wvcam_usb_data_read(handle, &up, p.data(), uint32_t(p.size()));
            }
            if (rc != 0 || p[18] != 0 || p[19] != 2)
                failures++;
        }
    };
    std::thread a(worker, false), b(worker, true);
    a.join();
    b.join();
    stop = true;
    frames.join();
    int32_t keep = 0;
    EXPECT_EQ(video->stop_stream(handle, &keep), 0);
    ir_video_handle_delete(&video);
    EXPECT_EQ(failures.load(), 0);
}
