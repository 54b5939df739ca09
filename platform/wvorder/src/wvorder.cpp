// Device command library: builds the command packets of PROTOCOL.md and moves them through the
// control table's data slots.
#include "wvorder.h"

#include "crc.h"
#include "standin_log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

// State of one control table's user. The op lock guards open_sizes and every exchange made through
// run, while cb_mutex guards only the callback arrays, so a callback can be registered while a
// long transfer holds op.
struct wvorder_handle {
    // Borrowed: wvorder_delete_handle frees the handle but not the table, so the table has to
    // outlive it.
    ir_control_handle *table = nullptr;
    std::recursive_mutex op; // one operation at a time; recursive for callbacks that call back in
    // File id to the byte length the device gave at open. The file calls take no length of their
    // own for the whole file, so an id absent here is refused.
    std::map<int32_t, uint32_t> open_sizes;
    std::mutex cb_mutex;
    // report calls slot 0 only; the other slots are stored and cleared but not called here.
    wvorder_progress_callback callbacks[4] = {};
    void *users[4] = {};
};

namespace
{

// Packet layout, low byte first: byte 0 is 0x10, 1 the class, 2 the operation, 4 to 7 arg0, 8 to
// 11 arg1, 12 the payload length, 14 the payload CRC, 16 the CRC of the first 16 bytes. The
// payload starts at 18.
constexpr size_t kHeader = 18;
constexpr uint32_t kMaxWrite = 4096;
constexpr uint32_t kMaxReadUsb = 4096;
// The header counts towards the 256-byte limit, which leaves 256 - 18 = 238 payload bytes in each
// read.
constexpr uint32_t kMaxReadI2c = 256 - kHeader;
constexpr uint16_t kPolls = 3000;
// Has to match the size of the callbacks and users arrays in wvorder_handle, since it is the bound
// for the slot check.
constexpr int kSlots = 4;

enum : uint8_t {
    kConfig = 0x21,
    kCalib = 0x08,
    kInfo = 0x30,
    kValue = 0x31,
    kAction = 0x32,
    kFile = 0x33,
    kFirmware = 0x34,
};
enum : uint8_t { kRead = 0x81, kWrite = 0xC1, kDo = 0x40 };
// These ids travel in arg0 of a kValue packet, so the numbers are part of the protocol and cannot
// be reordered.
enum Value : uint32_t {
    kGain = 1,
    kBrightness = 2,
    kContrast = 3,
    kGlobalContrast = 4,
    kImageNoise = 5,
    kSpaceNoise = 6,
    kTimeNoise = 7,
    kDetail = 8,
    kAgc = 9,
    kGamma = 10,
    kMirrorFlip = 11,
    kPalette = 12,
    kZoom = 13,
    kAutoFfc = 14,
    kAutoFfcParams = 15,
    kDeviceTemp = 16,
    kRealtime = 17,
    kCurrentStatus = 18,
    kDetected = 19,
    kFirmwareType = 20,
};
// Sent in arg0 of a kAction packet; an optional argument goes in arg1.
enum Action : uint32_t {
    kManualFfc = 1,
    kFfcUpdate = 2,
    kShutterUpdate = 3,
    kReboot = 4,
    kToBootloader = 5,
    kToNormal = 6,
    kEnterUpdate = 7,
    kLeaveUpdate = 8,
    kPreviewStop = 9,
    kStreamPause = 10,
    kRestoreDefault = 11,
    kSave = 12,
    kToDfuLoader = 13,
};

// ---- logging ----------------------------------------------------------------------------------------
StandinLog g_log{"libwvorder"};

// Keeps the low 16 bits only: 0x1234 is stored as 34 12, and anything higher is dropped without
// notice.
void put16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t *p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}
uint32_t get32(const uint8_t *p)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- transport --------------------------------------------------------------------------------------------
struct Header {
    // The bytes not named are zero. Length and both CRCs stay zero here because send_write and
    // send_read fill them in their own copy, so one Header can be reused for many pieces.
    uint8_t bytes[kHeader] = {0x10};
    Header() = default;
    Header(uint8_t cls, uint8_t op, uint32_t arg0 = 0, uint32_t arg1 = 0)
    {
        bytes[1] = cls;
        bytes[2] = op;
        put32(bytes + 4, arg0);
        put32(bytes + 8, arg1);
    }
    void set_arg1(uint32_t v) { put32(bytes + 8, v); }
};

// The channel parameter record: both channels read one 16-bit count first.
struct ChannelParam {
    uint16_t count = kPolls;
    // Pads the record to 8 bytes after the count.
    uint16_t pad[3] = {};
};

int channel_type(wvorder_handle *h, int32_t *type)
{
    if (!h->table->command_channel_get)
        return WVORDER_ERR_NO_CHANNEL;
    return h->table->command_channel_get(h->table->handle, type);
}

// If the channel type cannot be asked for, or is not USB, the smaller size is used, since 238
// bytes also fit within the USB limit.
uint32_t read_piece(wvorder_handle *h)
{
    int32_t type = 0;
    return channel_type(h, &type) == 0 && type == WVORDER_CHANNEL_USB ? kMaxReadUsb : kMaxReadI2c;
}

// Sends one packet: header, then payload. The length field has 16 bits, so callers have to split
// longer data first, as write_pieces does at 4096 bytes.
int send_write(wvorder_handle *h, const Header &hdr, const uint8_t *data, uint32_t length)
{
    if (!h->table->data_write)
        return WVORDER_ERR_NO_CHANNEL;
    std::vector<uint8_t> packet(kHeader + length);
    std::memcpy(packet.data(), hdr.bytes, kHeader);
    put16(packet.data() + 12, length);
    // With no payload the CRC field is 0 and data is not touched, so header-only commands may pass
    // null.
    put16(packet.data() + 14, length ? vq::crc16_xmodem(data, length) : 0);
    // Has to come after the length and payload CRC are stored, because this CRC covers bytes 0 to
    // 15 and would otherwise not match them.
    put16(packet.data() + 16, vq::crc16_xmodem(packet.data(), 16));
    if (length)
        std::memcpy(packet.data() + kHeader, data, length);
    ChannelParam param;
    int rc = h->table->data_write(h->table->handle, &param, packet.data(), uint32_t(packet.size()));
    if (rc != 0)
        g_log.line(true, "command %02X/%02X failed: %d", hdr.bytes[1], hdr.bytes[2], rc);
    return rc;
}

// Uses one buffer both ways: the request header goes out in front, and the reply payload is taken
// from behind it. On failure out is left as it was.
int send_read(wvorder_handle *h, const Header &hdr, uint8_t *out, uint32_t length)
{
    if (!h->table->data_read)
        return WVORDER_ERR_NO_CHANNEL;
    std::vector<uint8_t> packet(kHeader + length);
    std::memcpy(packet.data(), hdr.bytes, kHeader);
    put16(packet.data() + 12, length);
    put16(packet.data() + 14, 0);
    put16(packet.data() + 16, vq::crc16_xmodem(packet.data(), 16));
    ChannelParam param;
    int rc = h->table->data_read(h->table->handle, &param, packet.data(), uint32_t(packet.size()));
    if (rc != 0) {
        g_log.line(true, "command %02X/%02X failed: %d", hdr.bytes[1], hdr.bytes[2], rc);
        return rc;
    }
    if (length)
        std::memcpy(out, packet.data() + kHeader, length);
    return 0;
}

// Reads length bytes in pieces the channel can carry, advancing arg1 by the bytes done.
int read_pieces(wvorder_handle *h, Header hdr, uint32_t first, uint8_t *out, uint32_t length,
                const std::function<void(uint32_t)> &progress = {})
{
    // Asked once per transfer, so all pieces share one size. 500 bytes at 238 per piece go as 238,
    // 238 and 24.
    const uint32_t piece = read_piece(h);
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(piece, length - done);
        hdr.set_arg1(first + done);
        // The first failure ends the transfer; pieces already read remain in out.
        int rc = send_read(h, hdr, out + done, n);
        if (rc != 0)
            return rc;
        done += n;
        if (progress)
            progress(done);
    }
    return 0;
}

// Keeps 1.0 free to mean "finished". Rounding to float can reach 1.0 early: 2147483646 of
// 2147483647 rounds up to 1.0 and is returned as the next float below it.
float fraction_below_one(uint64_t done, uint64_t total)
{
    if (total == 0)
        return 0.0f;
    float f = float(double(done) / double(total));
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

// Copies the callback and its user pointer together under the lock, then calls outside it. The
// mutex is not recursive, so a callback that registers or removes a callback would otherwise lock
// up.
void report(wvorder_handle *h, float fraction)
{
    wvorder_progress_callback cb;
    void *user;
    {
        std::lock_guard<std::mutex> lock(h->cb_mutex);
        cb = h->callbacks[0];
        user = h->users[0];
    }
    if (cb)
        cb(&fraction, user);
}

// ---- operation helpers
// --------------------------------------------------------------------------------------
template <typename Fn> int run(wvorder_handle *h, const char *what, Fn fn)
{
    // Checked before the lock is taken, because the lock itself lives in the handle.
    if (!h || !h->table) {
        g_log.line(true, "%s: handle is null", what);
        return WVORDER_ERR_PARAM;
    }
    // Held for the whole operation, so sequences of several packets, such as opening a file, are
    // not mixed with another thread's commands.
    std::lock_guard<std::recursive_mutex> lock(h->op);
    // The entry points have C linkage, so no exception may leave them; the packet vectors, for
    // one, throw when memory runs out.
    try {
        return fn();
    } catch (const std::bad_alloc &) {
        g_log.line(true, "%s: no memory", what);
        return WVORDER_ERR_MEMORY;
    } catch (...) {
        g_log.line(true, "%s: unexpected failure", what);
        return WVORDER_ERR_PARAM;
    }
}

// Asks for one 4-byte value, with id in arg0 and kind in arg1. The output is written only on
// success.
int get_u32(wvorder_handle *h, const char *what, uint32_t id, uint32_t kind, uint32_t *out)
{
    if (!out)
        return WVORDER_ERR_PARAM;
    return run(h, what, [&] {
        uint8_t b[4];
        int rc = send_read(h, Header(kValue, kRead, id, kind), b, 4);
        if (rc == 0)
            *out = get32(b);
        return rc;
    });
}

int set_u32(wvorder_handle *h, const char *what, uint32_t id, uint32_t kind, uint32_t value)
{
    return run(h, what, [&] {
        uint8_t b[4];
        put32(b, value);
        return send_write(h, Header(kValue, kWrite, id, kind), b, 4);
    });
}

// Header-only command: the id and its argument fit in arg0 and arg1, so the packet is just 18
// bytes.
int action(wvorder_handle *h, const char *what, uint32_t id, uint32_t arg = 0)
{
    return run(h, what, [&] { return send_write(h, Header(kAction, kDo, id, arg), nullptr, 0); });
}

int get_i32(wvorder_handle *h, const char *what, uint32_t id, int32_t *out, uint32_t kind = 0)
{
    if (!out)
        return WVORDER_ERR_PARAM;
    uint32_t v = 0;
    int rc = get_u32(h, what, id, kind, &v);
    // The same 32 bits are read as signed, so a reply of FF FF FF FF gives -1.
    if (rc == 0)
        *out = int32_t(v);
    return rc;
}

// Writes `length` bytes in pieces, arg1 of `hdr` the offset of each; reports progress towards a
// `total` (0: none).
int write_pieces(wvorder_handle *h, Header hdr, const uint8_t *data, uint32_t length, uint32_t offset,
                 uint64_t total)
{
    // With offset 4096 and length 5000 this sends 4096 bytes at 4096, then 904 bytes at 8192. A
    // length of 0 sends nothing and succeeds.
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(kMaxWrite, length - done);
        hdr.set_arg1(offset + done);
        int rc = send_write(h, hdr, data + done, n);
        if (rc != 0)
            return rc;
        done += n;
        // The piece that reaches total is not reported here; the caller sends 1.0 once the whole
        // operation has succeeded. A total of 0 makes this test false throughout, which silences
        // progress.
        if (offset + done < total)
            report(h, fraction_below_one(offset + done, total));
    }
    return 0;
}

// The result tells whether the id is open, separately from the size, because an open file may have
// length 0.
bool file_size(wvorder_handle *h, int32_t id, uint32_t *size)
{
    auto it = h->open_sizes.find(id);
    if (it == h->open_sizes.end())
        return false;
    *size = it->second;
    return true;
}

} // namespace

extern "C" {

const char *wvorder_version(void)
{
    return "libwvorder QB428 develop";
}

// There is one logger for the library, so the level and callback apply to all handles.
void *wvorder_log_register(int32_t level, wvorder_log_callback callback, void *user)
{
    return g_log.set(level, callback, user);
}

wvorder_handle *wvorder_create_handle(ir_control_handle *table)
{
    if (!table) {
        g_log.line(true, "ir_control_handle is NULL");
        return nullptr;
    }
    // The nothrow form turns lack of memory into a null result instead of an exception crossing
    // the C boundary.
    auto *h = new (std::nothrow) wvorder_handle;
    if (h)
        h->table = table;
    return h;
}

// Sends nothing to the device and does not wait on op, so the caller has to make sure no operation
// is still running on the handle.
int wvorder_delete_handle(wvorder_handle *h)
{
    if (!h)
        return WVORDER_ERR_PARAM;
    delete h;
    return 0;
}

// Takes only cb_mutex, so a change made during a transfer applies from the next report. A null
// callback clears the slot.
int wvorder_init_callback_function(wvorder_handle *h, int32_t slot, wvorder_progress_callback cb, void *user)
{
    if (!h || slot < 0 || slot >= kSlots)
        return WVORDER_ERR_PARAM;
    std::lock_guard<std::mutex> lock(h->cb_mutex);
    h->callbacks[slot] = cb;
    h->users[slot] = user;
    return 0;
}

int wvorder_delete_callback_function(wvorder_handle *h, int32_t slot)
{
    return wvorder_init_callback_function(h, slot, nullptr, nullptr);
}

int adv_command_channel_type_get(wvorder_handle *h, int32_t *type)
{
    if (!type)
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] { return channel_type(h, type); });
}

int adv_device_open(wvorder_handle *h, const void *dev_param)
{
    if (!dev_param)
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] {
        if (!h->table->device_open)
            return int(WVORDER_ERR_NO_CHANNEL);
        return h->table->device_open(h->table->handle, dev_param);
    });
}

int adv_device_init(wvorder_handle *h, void *init_param)
{
    return run(h, __func__, [&] {
        if (!h->table->device_init)
            return int(WVORDER_ERR_NO_CHANNEL);
        // The channel wants a record; "none" is an all-zero one.
        uint8_t none[256] = {};
        return h->table->device_init(h->table->handle, init_param ? init_param : none);
    });
}

int adv_device_close(wvorder_handle *h)
{
    return run(h, __func__, [&] {
        if (!h->table->device_close)
            return int(WVORDER_ERR_NO_CHANNEL);
        // Forgotten before the close and whatever its result, so file ids from this session are
        // refused until the files are opened again.
        h->open_sizes.clear();
        return h->table->device_close(h->table->handle);
    });
}

int adv_detect_device_status_get(wvorder_handle *h, int32_t *status)
{
    return get_i32(h, __func__, kDetected, status);
}
int adv_firmware_type_get(wvorder_handle *h, int32_t *type)
{
    return get_i32(h, __func__, kFirmwareType, type);
}
int basic_device_current_status_get(wvorder_handle *h, int32_t *status)
{
    return get_i32(h, __func__, kCurrentStatus, status);
}
int basic_preview_stop(wvorder_handle *h)
{
    return action(h, __func__, kPreviewStop);
}
int basic_video_stream_pause(wvorder_handle *h)
{
    return action(h, __func__, kStreamPause);
}
// Only sends the command. The adv_cfg_file functions neither call this nor check for it, so the
// order is up to the caller.
int adv_enter_file_update_mode(wvorder_handle *h)
{
    return action(h, __func__, kEnterUpdate);
}
int adv_leave_file_update_mode(wvorder_handle *h)
{
    return action(h, __func__, kLeaveUpdate);
}
// Returns with the result of sending; there is no wait here for the device to come back.
int adv_enter_reboot_mode(wvorder_handle *h)
{
    return action(h, __func__, kReboot);
}
int basic_reset_to_bootloader(wvorder_handle *h)
{
    return action(h, __func__, kToBootloader);
}
int adv_basic_reset_to_normal(wvorder_handle *h)
{
    return action(h, __func__, kToNormal);
}

int basic_device_info_get(wvorder_handle *h, int32_t key, char *text)
{
    if (!text || key <= 0)
        return WVORDER_ERR_PARAM;
    // The caller's buffer has to hold this many bytes for the key, since the text may fill it up
    // to the terminator.
    const uint32_t room =
        key == WVORDER_INFO_DATA_VERSION ? WVORDER_INFO_LONG_TEXT_BYTES : WVORDER_INFO_TEXT_BYTES;
    return run(h, __func__, [&] {
        std::vector<uint8_t> reply(room, 0);
        int rc = send_read(h, Header(kInfo, kRead, uint32_t(key)), reply.data(), room);
        if (rc != 0)
            return rc;
        reply[room - 1] = 0; // whatever came back, the caller gets a terminated text that fits
        std::memcpy(text, reply.data(), std::strlen(reinterpret_cast<char *>(reply.data())) + 1);
        return 0;
    });
}

int adv_device_info_set(wvorder_handle *h, int32_t key, const char *text)
{
    if (!text || key <= 0)
        return WVORDER_ERR_PARAM;
    // The terminator is counted and sent, so the longest text has one character less than the
    // limit.
    const size_t n = std::strlen(text) + 1;
    if (n > WVORDER_INFO_LONG_TEXT_BYTES)
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] {
        return send_write(h, Header(kInfo, kWrite, uint32_t(key)), reinterpret_cast<const uint8_t *>(text),
                          uint32_t(n));
    });
}

int basic_gain_get(wvorder_handle *h, int32_t *gain)
{
    return get_i32(h, __func__, kGain, gain);
}
// A negative gain travels as its 32-bit pattern, which basic_gain_get turns back into the same
// signed number.
int basic_gain_set(wvorder_handle *h, int32_t gain)
{
    return set_u32(h, __func__, kGain, 0, uint32_t(gain));
}
int adv_manual_ffc_update(wvorder_handle *h, int32_t mode)
{
    return action(h, __func__, kManualFfc, uint32_t(mode));
}
int basic_ffc_update(wvorder_handle *h)
{
    return action(h, __func__, kFfcUpdate);
}
int basic_shutter_update(wvorder_handle *h)
{
    return action(h, __func__, kShutterUpdate);
}

// Makes a getter and setter that share one value id with kind 0. The # operator passes each
// function's own name on for the log.
#define VALUE_PAIR(getter, setter, id)                                                                       \
    int getter(wvorder_handle *h, uint32_t *value)                                                           \
    {                                                                                                        \
        return get_u32(h, #getter, id, 0, value);                                                            \
    }                                                                                                        \
    int setter(wvorder_handle *h, uint32_t value)                                                            \
    {                                                                                                        \
        return set_u32(h, #setter, id, 0, value);                                                            \
    }

// The two names in a row do not always match in wording; the id in the last column is what ties
// them together.
VALUE_PAIR(basic_current_brightness_level_get, basic_image_brightness_level_set, kBrightness)
VALUE_PAIR(basic_current_contrast_level_get, basic_image_contrast_level_set, kContrast)
VALUE_PAIR(basic_global_contrast_level_get, basic_global_contrast_level_set, kGlobalContrast)
VALUE_PAIR(basic_current_image_noise_reduction_level_get, basic_image_noise_reduction_level_set, kImageNoise)
VALUE_PAIR(basic_space_noise_reduce_level_get, basic_space_noise_reduce_level_set, kSpaceNoise)
VALUE_PAIR(basic_time_noise_reduce_level_get, basic_time_noise_reduce_level_set, kTimeNoise)
VALUE_PAIR(basic_current_detail_enhance_level_get, basic_image_detail_enhance_level_set, kDetail)
VALUE_PAIR(basic_current_agc_level_get, basic_image_agc_level_set, kAgc)
VALUE_PAIR(basic_current_gamma_level_get, basic_gamma_rate_set, kGamma)
VALUE_PAIR(basic_mirror_and_flip_status_get, basic_mirror_and_flip_status_set, kMirrorFlip)
VALUE_PAIR(basic_palette_idx_get, basic_palette_idx_set, kPalette)
VALUE_PAIR(basic_auto_ffc_status_get, basic_auto_ffc_status_set, kAutoFfc)
#undef VALUE_PAIR

int basic_center_zoom_get(wvorder_handle *h, double *factor)
{
    if (!factor)
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] {
        // The factor is a raw 8-byte double, too wide for get_u32. It is copied in the host's byte
        // order, unlike the integers that go through get32.
        uint8_t b[8];
        int rc = send_read(h, Header(kValue, kRead, kZoom), b, 8);
        if (rc == 0)
            std::memcpy(factor, b, 8);
        return rc;
    });
}

// The mode goes in arg1 and the factor is the payload. On a little-endian host 2.0 is sent as
// seven zero bytes and then 40.
int basic_center_zoom_set(wvorder_handle *h, int32_t mode, double factor)
{
    return run(h, __func__, [&] {
        uint8_t b[8];
        std::memcpy(b, &factor, 8);
        return send_write(h, Header(kValue, kWrite, kZoom, uint32_t(mode)), b, 8);
    });
}

// The kind goes in arg1 and picks one of the parameters that share this value id.
int basic_auto_ffc_current_params_get(wvorder_handle *h, int32_t kind, uint32_t *value)
{
    return get_u32(h, __func__, kAutoFfcParams, uint32_t(kind), value);
}
int basic_auto_ffc_current_params_set(wvorder_handle *h, int32_t kind, uint32_t value)
{
    return set_u32(h, __func__, kAutoFfcParams, uint32_t(kind), value);
}

int basic_device_temp_get(wvorder_handle *h, float *celsius)
{
    if (!celsius)
        return WVORDER_ERR_PARAM;
    uint32_t bits = 0;
    int rc = get_u32(h, __func__, kDeviceTemp, 0, &bits);
    // The reply is the bit pattern of a float, not a count of degrees, so it is copied and not
    // converted: 0x41C80000 becomes 25.0.
    if (rc == 0)
        std::memcpy(celsius, &bits, 4);
    return rc;
}

int adv_device_realtime_status_get(wvorder_handle *h, int32_t kind, int32_t *value)
{
    return get_i32(h, __func__, kRealtime, value, uint32_t(kind));
}

int basic_restore_default_data(wvorder_handle *h, int32_t what)
{
    return action(h, __func__, kRestoreDefault, uint32_t(what));
}
int basic_save_data(wvorder_handle *h, int32_t value)
{
    return action(h, __func__, kSave, uint32_t(value));
}

// Sends a command the caller has laid out. The record must have at least 12 readable bytes in
// header layout: class at 1, operation at 2, arg0 at 4, arg1 at 8. Length and CRCs are filled in
// here.
int standard_cmd_read(wvorder_handle *h, const void *record, uint32_t length, uint8_t *buffer)
{
    if (!record || (length && !buffer))
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] {
        Header hdr;
        std::memcpy(hdr.bytes, record, 12);
        hdr.bytes[0] = 0x10;
        // The caller's arg1 is the starting offset and grows with each piece. With arg1 100 and
        // 300 bytes at 238 per piece, the reads go out with 100 and 338.
        const uint32_t first = get32(hdr.bytes + 8);
        // read_pieces sends nothing for length 0, so a command without reply data has to be sent
        // directly.
        if (length == 0)
            return send_read(h, hdr, nullptr, 0);
        return read_pieces(h, hdr, first, buffer, length);
    });
}

// The write twin of standard_cmd_read. A payload over 4096 bytes becomes several packets with
// rising arg1, so such a command has to treat arg1 as an offset.
int standard_cmd_write(wvorder_handle *h, const void *record, uint32_t length, const uint8_t *buffer)
{
    if (!record || (length && !buffer))
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] {
        Header hdr;
        std::memcpy(hdr.bytes, record, 12);
        hdr.bytes[0] = 0x10;
        const uint32_t first = get32(hdr.bytes + 8);
        if (length == 0)
            return send_write(h, hdr, nullptr, 0);
        // The total of 0 means no progress is reported for raw commands.
        return write_pieces(h, hdr, buffer, length, first, 0);
    });
}

int adv_cfg_file_close_all(wvorder_handle *h)
{
    return run(h, __func__, [&] {
        int rc = send_write(h, Header(kFile, 0x45), nullptr, 0);
        // The sizes are kept if the command fails, so the files can still be used or closed one by
        // one.
        if (rc == 0)
            h->open_sizes.clear();
        return rc;
    });
}

int adv_cfg_file_open(wvorder_handle *h, const char *name, uint32_t size, int32_t *file_id,
                      int32_t *storage_length)
{
    if (!name || !*name || !file_id || !storage_length)
        return WVORDER_ERR_PARAM;
    const size_t n = std::strlen(name) + 1;
    // The name with its terminator has to fit in one packet, as it is not sent in pieces.
    if (n > kMaxWrite)
        return WVORDER_ERR_PARAM;
    // Opening takes two exchanges: the name goes out with the wanted size in arg0, then a read
    // fetches 8 bytes, the id followed by the length.
    return run(h, __func__, [&] {
        int rc =
            send_write(h, Header(kFile, kWrite, size), reinterpret_cast<const uint8_t *>(name), uint32_t(n));
        if (rc != 0)
            return rc;
        uint8_t r[8];
        rc = send_read(h, Header(kFile, kRead), r, 8);
        if (rc != 0)
            return rc;
        const int32_t id = int32_t(get32(r));
        const uint32_t length = get32(r + 4);
        // A size of 0 accepts whatever length the device reports; any other size must come back
        // unchanged. A reply length of 1024 passes for size 0 but fails for size 1000. The last
        // test keeps the length within the signed output.
        if (id <= 0 || (size != 0 && length != size) || length > uint32_t(INT32_MAX)) {
            g_log.line(true, "open %s: reply id %d length %u", name, id, length);
            return int(WVORDER_ERR_REPLY);
        }
        *file_id = id;
        *storage_length = int32_t(length);
        // This entry is what lets the other file calls accept the id; if the device hands out the
        // same id again, the new length replaces the old.
        h->open_sizes[id] = length;
        return 0;
    });
}

// Writes the whole file, so data has to hold the length given at open. For 10000 bytes the
// progress is 0.0, 0.4096, 0.8192 and, only on success, 1.0.
int adv_cfg_file_write(wvorder_handle *h, int32_t file_id, const uint8_t *data)
{
    return run(h, __func__, [&] {
        uint32_t size = 0;
        if (!file_size(h, file_id, &size) || (size && !data))
            return int(WVORDER_ERR_PARAM);
        report(h, 0.0f);
        int rc = write_pieces(h, Header(kFile, 0xC2, uint32_t(file_id)), data, size, 0, size);
        if (rc == 0)
            report(h, 1.0f);
        return rc;
    });
}

int adv_cfg_file_write_multipart(wvorder_handle *h, int32_t file_id, const uint8_t *piece, uint32_t length,
                                 uint32_t offset)
{
    return run(h, __func__, [&] {
        uint32_t size = 0;
        // The range test subtracts instead of adding, since offset + length could wrap: 10 +
        // 0xFFFFFFFF gives 9 in 32 bits. Testing offset first keeps size - offset from going below
        // zero.
        if (!file_size(h, file_id, &size) || (length && !piece) || offset > size || length > size - offset)
            return int(WVORDER_ERR_PARAM);
        int rc = write_pieces(h, Header(kFile, 0xC2, uint32_t(file_id)), piece, length, offset, size);
        // Reported when a piece ends at the end of the file. Which pieces came before is not
        // tracked, so callers should send the last one last.
        if (rc == 0 && offset + length == size)
            report(h, 1.0f);
        return rc;
    });
}

int adv_cfg_file_read(wvorder_handle *h, int32_t file_id, uint8_t *buffer)
{
    return run(h, __func__, [&] {
        uint32_t size = 0;
        if (!file_size(h, file_id, &size) || (size && !buffer))
            return int(WVORDER_ERR_PARAM);
        // The final piece is skipped in the progress function, so 1.0 is reported once, after the
        // read has succeeded.
        int rc = read_pieces(h, Header(kFile, 0x82, uint32_t(file_id)), 0, buffer, size, [&](uint32_t done) {
            if (done < size)
                report(h, fraction_below_one(done, size));
        });
        if (rc == 0)
            report(h, 1.0f);
        return rc;
    });
}

// Needs the full file contents in data, as the CRC is computed here over the length given at open;
// only the 4 CRC bytes are sent.
int adv_cfg_file_modify_crc(wvorder_handle *h, int32_t file_id, const uint8_t *data)
{
    return run(h, __func__, [&] {
        uint32_t size = 0;
        if (!file_size(h, file_id, &size) || (size && !data))
            return int(WVORDER_ERR_PARAM);
        uint8_t b[4];
        put32(b, vq::crc32_mpeg2(data, size));
        return send_write(h, Header(kFile, 0xC3, uint32_t(file_id)), b, 4);
    });
}

int adv_cfg_file_close(wvorder_handle *h, int32_t file_id)
{
    return run(h, __func__, [&] {
        int rc = send_write(h, Header(kFile, 0x44, uint32_t(file_id)), nullptr, 0);
        // Dropped even if the command failed. The id is not looked up first, so a close is sent
        // for ids this handle did not open as well.
        h->open_sizes.erase(file_id);
        return rc;
    });
}

// A ROM-loader image (03 00 'S' 'R') goes through the camera's USB DFU loader when the control table
// has the download slots: the camera restarts into the loader, which the DFU library finds and writes.
static bool is_rom_loader_image(const uint8_t *image, uint32_t size)
{
    // The size test comes first, so an empty image with a null pointer is not read.
    return size >= 4 && image[0] == 0x03 && image[1] == 0x00 && image[2] == 'S' && image[3] == 'R';
}

static void forward_dfu_progress(float *fraction, void *user)
{
    // The loader's own 1.0 is held back: the download reports exactly one 1.0, when it is done.
    if (fraction && *fraction < 1.0f)
        report(static_cast<wvorder_handle *>(user), *fraction);
}

// Restarts the camera, waits for the loader and hands the image over, in that order. It runs
// inside basic_firmware_download's lock, so other operations on the handle wait until it ends.
static int download_through_dfu(wvorder_handle *h, const char *name, const uint8_t *image, uint32_t size)
{
    ir_control_handle *t = h->table;
    int rc = send_write(h, Header(kAction, kDo, kToDfuLoader), nullptr, 0);
    if (rc != 0) {
        g_log.line(true, "restart into the DFU loader failed: %d", rc);
        return rc;
    }
    constexpr int kDetectTries = 5; // each check waits a second for the camera to come back
    int32_t status = 0;
    // Stops at the first status of 1. A failed check resets the status, so a value left by a
    // failing call does not count as found.
    for (int i = 0; i < kDetectTries && status != 1; ++i)
        if (t->detect_device_status(t->handle, nullptr, &status) != 0)
            status = 0;
    if (status != 1) {
        g_log.line(true, "the DFU loader did not appear");
        return WVORDER_ERR_REPLY;
    }
    // The handle is passed as the user pointer, which forward_dfu_progress casts back to reach the
    // registered callback.
    rc = t->firmware_download(t->handle, name, image, size, forward_dfu_progress, h);
    if (rc != 0)
        g_log.line(true, "firmware download of %s through the DFU loader failed: %d", name, rc);
    return rc;
}

int basic_firmware_download(wvorder_handle *h, const char *name, const uint8_t *image, uint32_t size)
{
    if (!name || (size && !image))
        return WVORDER_ERR_PARAM;
    const size_t n = std::strlen(name) + 1;
    if (n > kMaxWrite)
        return WVORDER_ERR_PARAM;
    return run(h, __func__, [&] {
        report(h, 0.0f);
        int rc;
        // Both table slots are needed, one to see the loader and one to write; without either,
        // even a ROM-loader image goes through the command packets.
        if (is_rom_loader_image(image, size) && h->table->firmware_download &&
            h->table->detect_device_status) {
            // This path logs its own failures, so the error is returned without a second log line.
            rc = download_through_dfu(h, name, image, size);
            if (rc != 0)
                return rc;
        } else {
            // The packet path is name and size, then the image, then a closing command with the
            // image's CRC in arg0. A 9000-byte image takes five packets: the name, pieces of 4096,
            // 4096 and 808, and the close. A failure skips the rest.
            rc = send_write(h, Header(kFirmware, kWrite, size), reinterpret_cast<const uint8_t *>(name),
                            uint32_t(n));
            if (rc == 0)
                rc = write_pieces(h, Header(kFirmware, 0xC2), image, size, 0, size);
            if (rc == 0)
                rc = send_write(h, Header(kFirmware, 0x43, vq::crc32_mpeg2(image, size)), nullptr, 0);
            if (rc != 0) {
                g_log.line(true, "firmware download of %s failed: %d", name, rc);
                return rc;
            }
        }
        report(h, 1.0f);
        return 0;
    });
}

} // extern "C"
