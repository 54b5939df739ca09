// Vendor command channels on the default control pipe.
//
// USB channel: packets go out with vendor request 0x20, reply data comes back with 0x21 and the
// device's status byte with 0x22. I2C channel: the same packets written to and read from register
// 0x1D00 of I2C target 0x78, with a status register at 0x0200.
//
// Every command holds the handle's command lock from its first transfer to its last, so commands
// from several threads on one handle never interleave on the wire.
#include "data_rw.h"

#include "bytes.h"
#include "channel_clock.h"
#include "crc.h"
#include "handle.h"
#include "log.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace wvcam
{
namespace
{

constexpr uint32_t kMaxPayload = 4096;
constexpr uint32_t kI2cMaxRead = 256;
constexpr uint16_t kI2cStatusRegister = 0x0200;
constexpr uint16_t kI2cModeRegister = 0x000C;
constexpr uint32_t kUsbTimeoutMs = 2000;
constexpr uint32_t kI2cReadTimeoutMs = 2000;
constexpr uint32_t kModeTimeoutMs = 3000;

void wait_1ms()
{
    channel_sleep(std::chrono::milliseconds(1));
}

int transfer(wvcam_handle *h, uint8_t type, uint8_t request, uint16_t value, uint16_t index, uint8_t *data,
             uint16_t length, uint32_t timeout)
{
    control_transfer_param p{type, request, value, index, data, length, timeout};
    return wvcam_control_cmd(h, &p);
}

// ---- USB channel ----------------------------------------------------------------------------------

// Deadline of one status poll. The poll count bounds the reads, but a device that stops answering
// would let every read wait its whole time-out with the command lock held (thousands of seconds
// for the command library's counts). Reads that go unanswered therefore share a budget of the poll
// count in milliseconds plus one read's time-out; a poll the device answers, busy or not, adds its
// own time to the deadline, so a slow but answering device always gets its whole count.
class PollDeadline
{
public:
    PollDeadline(uint32_t polls, uint32_t read_timeout_ms)
        : read_timeout_ms_(read_timeout_ms),
          deadline_(channel_now() + std::chrono::milliseconds(uint64_t(polls) + read_timeout_ms))
    {
    }
    // Time-out of the next read: the read time-out or what is left, whichever is smaller; 0 once
    // the deadline has passed (never handed to libusb, where 0 means no time-out). Starts the
    // poll's clock.
    uint32_t next_timeout()
    {
        poll_start_ = channel_now();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - poll_start_).count();
        return left <= 0 ? 0 : uint32_t(std::min<int64_t>(left, read_timeout_ms_));
    }
    // The device answered the poll begun by the last next_timeout(): its time is not taken from
    // the budget.
    void answered() { deadline_ += channel_now() - poll_start_; }

private:
    uint32_t read_timeout_ms_;
    ChannelTime deadline_;
    ChannelTime poll_start_;
};

// One status read; a failed read keeps the previous value and returns false.
bool get_usb_status(wvcam_handle *h, uint8_t *status, uint32_t timeout_ms)
{
    WVCAM_LOGD_AS("get_usb_status", "enter usb status check");
    uint8_t value = *status;
    int rc = transfer(h, 0xC1, 0x22, 0, 0, &value, 1, timeout_ms);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE_AS("get_usb_status", "get usb status failed(%d)", rc);
        return false;
    }
    *status = value;
    return true;
}

int usb_status_check_done(wvcam_handle *h, uint16_t poll_count)
{
    const char *fn = "usb_status_check_done";
    WVCAM_LOGD_AS(fn, "enter usb status check done!");
    const uint32_t polls = poll_count ? poll_count : 65536u;
    PollDeadline deadline(polls, kUsbTimeoutMs);
    uint8_t status = 255;
    for (uint32_t i = 0; i < polls; ++i) {
        const uint32_t timeout = deadline.next_timeout();
        if (timeout == 0)
            break;
        const bool answered = get_usb_status(h, &status, timeout);
        if (status == 1) {
            wait_1ms();
            if (answered)
                deadline.answered();
            continue;
        }
        if (status == 2) {
            WVCAM_LOGE_AS(fn, "usb status error");
            return WVCAM_ERR_STATUS_ERROR;
        }
        if (status == 3)
            return WVCAM_OK;
        WVCAM_LOGE_AS(fn, "vdcmd status error:%d", status);
        break;
    }
    WVCAM_LOGE_AS(fn, "usb status get failed");
    return WVCAM_ERR_NO_STATUS;
}

// Argument checks shared by the three USB transfers and the I2C write. Besides the length limits, a
// packet shorter than its own header is refused before anything is sent: a read would otherwise
// compute a reply length below zero.
int check_packet(const char *fn, wvcam_handle *h, const void *param, const char *param_name,
                 const uint8_t *data, uint32_t length, const char *zero_text, const char *limit_text,
                 uint16_t *len, size_t *hl)
{
    if (!h || !param || !data) {
        WVCAM_LOGE_AS(fn, "%s parameter is empty", !h ? "wvcam_handle" : !param ? param_name : "data");
        return WVCAM_ERR_PARAM;
    }
    *len = uint16_t(length & 0xFFFF);
    if (*len == 0) {
        WVCAM_LOGE_AS(fn, "%s", zero_text);
        return WVCAM_ERR_PARAM;
    }
    *hl = header_length(data[0]);
    if (*len > *hl + kMaxPayload) {
        WVCAM_LOGE_AS(fn, limit_text, int(kMaxPayload), int(*hl));
        return WVCAM_ERR_PARAM;
    }
    if (*len < *hl) {
        WVCAM_LOGE_AS(fn, "packet of %u bytes is shorter than its %zu-byte header", unsigned(*len), *hl);
        return WVCAM_ERR_PARAM;
    }
    return WVCAM_OK;
}

// ---- I2C channel ----------------------------------------------------------------------------------

// Each status read waits at most N ms (N = 0 would wait forever: such reads get the USB channel's
// time-out); the whole poll is bounded as the USB channel's.
int i2c_usb_check_access_done(wvcam_handle *h, uint16_t n)
{
    const char *fn = "i2c_usb_check_access_done";
    const uint32_t polls = n ? n : 65536u;
    PollDeadline deadline(polls, n ? n : kUsbTimeoutMs);
    uint8_t status = 255;
    for (uint32_t i = 0; i < polls; ++i) {
        const uint32_t timeout = deadline.next_timeout();
        if (timeout == 0)
            break;
        uint8_t value = status;
        const bool answered =
            transfer(h, 0xC1, 0x44, kI2cTarget, kI2cStatusRegister, &value, 1, timeout) == WVCAM_OK;
        if (answered)
            status = value;
        if (status & 0x01) {
            wait_1ms();
            if (answered)
                deadline.answered();
            continue;
        }
        if ((status & 0x03) == 0)
            return WVCAM_OK;
        if ((status & 0x02) && (status & 0xFC)) {
            WVCAM_LOGE_AS(fn, "vdcmd status error:%d", status);
            return WVCAM_ERR_I2C_POLL;
        }
        wait_1ms(); // exactly 2: access still pending
        if (answered)
            deadline.answered();
    }
    WVCAM_LOGE_AS(fn, "check done timeout!");
    return WVCAM_ERR_I2C_POLL;
}

int crc16_cmp(const uint8_t *packet, size_t hl, size_t len)
{
    const uint16_t field = uvc::le16(packet + hl - 4);
    const uint16_t crc = vq::crc16_xmodem(packet + hl, len - hl);
    if (field != crc) {
        WVCAM_LOGE_AS("wvcam_crc16_cmp", "short command read datas CRC16 compared failed!");
        return WVCAM_ERR_CRC;
    }
    return WVCAM_OK;
}

int channel_get(const char *fn, void *handle, int32_t *id, int32_t value)
{
    if (!handle) {
        WVCAM_LOGE_AS(fn, "handle is empty");
        if (id)
            *id = 0;
        return WVCAM_ERR_PARAM;
    }
    if (!id) {
        WVCAM_LOGE_AS(fn, "%s parameter is empty", "channel id");
        return WVCAM_ERR_PARAM;
    }
    *id = value;
    return WVCAM_OK;
}

int both_given(const char *fn, void *handle, void *param)
{
    if (!handle || !param) {
        WVCAM_LOGE_AS(fn, "parameter error");
        return WVCAM_ERR_PARAM;
    }
    return WVCAM_OK;
}

// Table slots take void* handles (libwvsensor's layout).
int t_usb_init(void *h, void *p)
{
    return wvcam_usb_device_init(static_cast<wvcam_handle *>(h), p);
}
int t_usb_release(void *h, void *p)
{
    return wvcam_usb_device_release(static_cast<wvcam_handle *>(h), p);
}
int t_usb_read(void *h, void *p, uint8_t *d, uint32_t n)
{
    return wvcam_usb_data_read(static_cast<wvcam_handle *>(h), static_cast<usb_cmd_param *>(p), d, n);
}
int t_usb_write(void *h, void *p, uint8_t *d, uint32_t n)
{
    return wvcam_usb_data_write(static_cast<wvcam_handle *>(h), static_cast<usb_cmd_param *>(p), d, n);
}
int t_usb_write_nostatus(void *h, void *p, uint8_t *d, uint32_t n)
{
    return wvcam_data_write_without_read_return_status(static_cast<wvcam_handle *>(h),
                                                       static_cast<usb_cmd_param *>(p), d, n);
}
int t_usb_channel(void *h, int32_t *id)
{
    return wvcam_usb_command_channel_get(static_cast<wvcam_handle *>(h), id);
}

int t_i2c_open(void *h, const void *p)
{
    return wvcam_i2c_usb_device_open(static_cast<wvcam_handle *>(h), static_cast<const dev_param *>(p));
}
int t_i2c_close(void *h)
{
    return wvcam_i2c_usb_device_close(static_cast<wvcam_handle *>(h));
}
int t_i2c_init(void *h, void *p)
{
    return wvcam_i2c_usb_device_init(static_cast<wvcam_handle *>(h), p);
}
int t_i2c_release(void *h, void *p)
{
    return wvcam_i2c_usb_device_release(static_cast<wvcam_handle *>(h), p);
}
int t_i2c_read(void *h, void *p, uint8_t *d, uint32_t n)
{
    return wvcam_i2c_usb_data_read(static_cast<wvcam_handle *>(h), static_cast<i2c_usb_cmd_param *>(p), d, n);
}
int t_i2c_write(void *h, void *p, uint8_t *d, uint32_t n)
{
    return wvcam_i2c_usb_data_write(static_cast<wvcam_handle *>(h), static_cast<i2c_usb_cmd_param *>(p), d,
                                    n);
}
int t_i2c_channel(void *h, int32_t *id)
{
    return wvcam_i2c_usb_command_channel_get(static_cast<wvcam_handle *>(h), id);
}

void fill_i2c_table(ir_control_handle *t, wvcam_handle *h)
{
    t->handle = h;
    t->device_open = t_i2c_open;
    t->device_init = t_i2c_init;
    t->data_read = t_i2c_read;
    t->data_write = t_i2c_write;
    t->device_release = t_i2c_release;
    t->device_close = t_i2c_close;
    t->command_channel_get = t_i2c_channel;
}

} // namespace

size_t header_length(uint8_t packet_type)
{
    switch (packet_type) {
    case 1:
    case 16:
        return 18;
    case 2:
        return 12;
    case 3:
        return 24;
    default:
        return 0;
    }
}

void fill_usb_command_slots(ir_control_handle *t)
{
    t->device_init = t_usb_init;
    t->data_read = t_usb_read;
    t->data_write = t_usb_write;
    t->data_write_without_read_return_status = t_usb_write_nostatus;
    t->device_release = t_usb_release;
    t->command_channel_get = t_usb_channel;
}

int read_mode_register(wvcam_handle *h)
{
    std::lock_guard<std::mutex> lock(h->command_lock);
    uint8_t mode = 0;
    if (transfer(h, 0xC1, 0x44, kI2cTarget, kI2cModeRegister, &mode, 1, kModeTimeoutMs) != WVCAM_OK)
        return 0;
    return mode;
}

} // namespace wvcam

using namespace wvcam;

extern "C" {

int wvcam_control_cmd(wvcam_handle *h, const control_transfer_param *p)
{
    if (!h || !h->devh) {
        WVCAM_LOGE("%s parameter is empty", "wvcam_handle->devh");
        return WVCAM_ERR_PARAM;
    }
    if (!p) {
        WVCAM_LOGE("%s parameter is empty", "control_transfer_param");
        return WVCAM_ERR_PARAM;
    }
    uint8_t scratch = 0;
    uint8_t *data = p->data;
    uint16_t length = p->wLength;
    if (!data) {
        // Only a bare request (no data, or the one byte a zero-length request is widened to) may go
        // through the scratch byte; anything longer would overrun it.
        if (length > 1) {
            WVCAM_LOGE("%s parameter is empty", "data");
            return WVCAM_ERR_PARAM;
        }
        data = &scratch;
    }
    if (length == 0)
        length = 1;
    // A time-out of 0 (an I2C write with a count of 0, or a caller's own request) is libusb's
    // "wait for ever": a camera that never answers would hold the command lock with it.
    const unsigned timeout = p->timeout != 0 ? p->timeout : uvc::kControlTimeoutMs;
    int rc = libusb_control_transfer(uvc::usb_handle(h->devh), p->bmRequestType, p->bRequest, p->wValue,
                                     p->wIndex, data, length, timeout);
    wait_1ms();
    if (rc == int(length))
        return WVCAM_OK;
    if (rc < 0)
        WVCAM_LOGE("wvcam_control_cmd filed (uvc_error_code:%d)", rc);
    return WVCAM_ERR_CONTROL;
}

int wvcam_usb_data_write(wvcam_handle *h, usb_cmd_param *param, uint8_t *data, uint32_t length)
{
    uint16_t len = 0;
    size_t hl = 0;
    int rc = check_packet(__func__, h, param, "usb_cmd_param", data, length, "parameter error, length = 0",
                          "usb out transfer length out of limitation:%d+%d", &len, &hl);
    if (rc != WVCAM_OK)
        return rc;
    std::lock_guard<std::mutex> lock(h->command_lock);
    if (transfer(h, 0x41, 0x20, 0, 0, data, len, kUsbTimeoutMs) != WVCAM_OK) {
        WVCAM_LOGE("usb set command header or data failed");
        return WVCAM_ERR_SEND;
    }
    return usb_status_check_done(h, param->poll_count);
}

int wvcam_usb_data_read(wvcam_handle *h, usb_cmd_param *param, uint8_t *data, uint32_t length)
{
    uint16_t len = 0;
    size_t hl = 0;
    int rc = check_packet(__func__, h, param, "usb_cmd_param", data, length, "parameter error, length = 0",
                          "usb in transfer length out of limitation:%d+%d", &len, &hl);
    if (rc != WVCAM_OK)
        return rc;
    std::lock_guard<std::mutex> lock(h->command_lock);
    rc = transfer(h, 0x41, 0x20, 0, 0, data, uint16_t(hl), kUsbTimeoutMs);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE("wvcam control cmd failed");
        return rc;
    }
    uint8_t status = 0;
    rc = transfer(h, 0xC1, 0x22, 0, 0, &status, 1, kUsbTimeoutMs);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE("wvcam control cmd failed");
        return rc;
    }
    if (status != 2) {
        WVCAM_LOGE("usb status error");
        return WVCAM_ERR_READ_STATUS;
    }
    // A reply of no bytes still costs the one-byte request; it lands in the scratch byte, not
    // behind the caller's header.
    const uint16_t reply = uint16_t(len - hl);
    if (transfer(h, 0xC1, 0x21, 0, 0, reply ? data + hl : nullptr, reply, kUsbTimeoutMs) != WVCAM_OK) {
        WVCAM_LOGE("usb set header failed");
        return WVCAM_ERR_SEND;
    }
    if (transfer(h, 0xC1, 0x22, 0, 0, &status, 1, kUsbTimeoutMs) != WVCAM_OK) {
        WVCAM_LOGE("usb data read status failed");
        return WVCAM_ERR_NO_STATUS;
    }
    if (status != 3) {
        WVCAM_LOGE("usb status error");
        return WVCAM_ERR_STATUS_ERROR;
    }
    return WVCAM_OK;
}

int wvcam_data_write_without_read_return_status(wvcam_handle *h, usb_cmd_param *param, uint8_t *data,
                                                uint32_t length)
{
    uint16_t len = 0;
    size_t hl = 0;
    int rc = check_packet(__func__, h, param, "usb_cmd_param", data, length, "parameter error, length=0",
                          "usb out transfer length out of limitation:%d+%d", &len, &hl);
    if (rc != WVCAM_OK)
        return rc;
    std::lock_guard<std::mutex> lock(h->command_lock);
    if (transfer(h, 0x41, 0x20, 0, 0, data, len, kUsbTimeoutMs) != WVCAM_OK) {
        WVCAM_LOGE("usb set command header or data failed");
        return WVCAM_ERR_SEND;
    }
    return WVCAM_OK;
}

int wvcam_usb_command_channel_get(wvcam_handle *h, int32_t *id)
{
    return channel_get(__func__, h, id, 1);
}

int wvcam_usb_device_init(wvcam_handle *h, void *param)
{
    return both_given(__func__, h, param);
}

int wvcam_usb_device_release(wvcam_handle *h, void *param)
{
    return both_given(__func__, h, param);
}

wvcam_handle *wvcam_i2c_usb_handle_create(ir_control_handle *table)
{
    return wvcam::create_handle(__func__, "ir_control_handle", table, fill_i2c_table);
}

int wvcam_i2c_usb_handle_create_with_exist_instance(ir_control_handle *table, wvcam_handle *handle)
{
    return wvcam::fill_for_handle(__func__, "ir_control_handle", table, handle, fill_i2c_table);
}

int wvcam_i2c_usb_handle_delete(wvcam_handle *handle)
{
    return wvcam_usb_handle_delete(handle);
}

int wvcam_i2c_usb_device_init(wvcam_handle *h, void *param)
{
    return both_given(__func__, h, param);
}

int wvcam_i2c_usb_device_release(wvcam_handle *h, void *param)
{
    return both_given(__func__, h, param);
}

int wvcam_i2c_usb_command_channel_get(wvcam_handle *h, int32_t *id)
{
    return channel_get(__func__, h, id, 4);
}

int wvcam_i2c_usb_data_write(wvcam_handle *h, i2c_usb_cmd_param *param, uint8_t *data, uint32_t length)
{
    uint16_t len = 0;
    size_t hl = 0;
    int rc = check_packet(__func__, h, param, "i2c_usb_cmd_param", data, length, "parameter error, length=0",
                          "i2c usb out transfer length out of limitation:%d+%d", &len, &hl);
    if (rc != WVCAM_OK)
        return rc;
    const uint16_t n = param->count;
    std::lock_guard<std::mutex> lock(h->command_lock);
    rc = transfer(h, 0x41, 0x45, kI2cTarget, kI2cCommandPort, data, len, n);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE("get data failed:%d", rc);
        return WVCAM_ERR_SEND;
    }
    rc = i2c_usb_check_access_done(h, n);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE("get data failed:%d", rc);
        return WVCAM_ERR_I2C_POLL;
    }
    return WVCAM_OK;
}

int wvcam_i2c_usb_data_read(wvcam_handle *h, i2c_usb_cmd_param *param, uint8_t *data, uint32_t length)
{
    if (!param) {
        WVCAM_LOGE("i2c_usb_cmd_param is NULL");
        return WVCAM_ERR_PARAM;
    }
    const uint16_t len = uint16_t(length & 0xFFFF);
    if (!data || len == 0) {
        WVCAM_LOGE("parameter error");
        return WVCAM_ERR_PARAM;
    }
    if (len > kI2cMaxRead) {
        WVCAM_LOGE("usb in transfer length out of limitation:%d", int(kI2cMaxRead));
        return WVCAM_ERR_PARAM;
    }
    if (!h) {
        WVCAM_LOGE("%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    // The reply's CRC field sits at a place fixed by the packet type: a type without one, or a
    // buffer that cannot hold the header, is refused before anything goes out.
    const size_t hl = header_length(data[0]);
    if (hl == 0 || len < hl) {
        WVCAM_LOGE("parameter error");
        return WVCAM_ERR_PARAM;
    }
    const uint16_t n = param->count;
    std::lock_guard<std::mutex> lock(h->command_lock);
    int rc = transfer(h, 0x41, 0x45, kI2cTarget, kI2cCommandPort, data, uint16_t(hl), kI2cReadTimeoutMs);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE("uvc_camera_open:%d", rc);
        return WVCAM_ERR_OPEN;
    }
    i2c_usb_check_access_done(h, n); // the read goes on whatever the poll says; it logged its own text
    if (transfer(h, 0xC1, 0x44, kI2cTarget, kI2cCommandPort, data, len, kI2cReadTimeoutMs) != WVCAM_OK) {
        WVCAM_LOGE("get data failed");
        return WVCAM_ERR_NO_STATUS;
    }
    return crc16_cmp(data, hl, len);
}

} // extern "C"
