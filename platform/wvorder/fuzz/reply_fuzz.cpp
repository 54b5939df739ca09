// The command library's reply readers against any camera answers. A stand-in control table feeds
// the input to the library's own code. The input is a run of operations, each an operation byte
// and an argument byte followed by the answers of the slots the operation calls, in call order.
// Every slot answer begins with a status byte: 0 done, any other the slot's failure code negated.
// A done data_read then takes the reply's bytes (all that was asked for), a done
// command_channel_get the channel type, a done detect_device_status the status. An answer cut
// short by the end of the input fails.
#include "wvorder.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr size_t kHeader = 18;
constexpr int kCutShort = -7;
// The largest file or command the fuzzer gives a buffer for; a larger reported length is the
// caller's to refuse. 8 KiB is two USB pieces and dozens of I2C ones: a larger file reaches no other
// code, but its fill and CRC passes would take most of each run.
constexpr uint32_t kMaxBuffer = 1u << 13;
// Operations per input: enough for any sequence of opens, reads, writes and closes, few enough that
// one input cannot repeat a large write hundreds of times.
constexpr int kMaxOps = 32;

struct Feed {
    const uint8_t *p = nullptr;
    size_t left = 0;

    bool take(uint8_t *out, size_t n)
    {
        if (n > left)
            return false;
        if (n)
            std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    bool take(uint8_t &b) { return take(&b, 1); }
    int status()
    {
        uint8_t b = 0;
        return take(b) ? -int(b) : kCutShort;
    }
};
Feed g_feed;

int fake_read(void *, void *, uint8_t *data, uint32_t length)
{
    const int rc = g_feed.status();
    if (rc != 0)
        return rc;
    if (length < kHeader)
        __builtin_trap(); // every request carries a whole header
    return g_feed.take(data + kHeader, length - kHeader) ? 0 : kCutShort;
}

int fake_write(void *, void *, uint8_t *, uint32_t)
{
    return g_feed.status();
}

int fake_value(int32_t *out)
{
    const int rc = g_feed.status();
    uint8_t b = 0;
    if (rc != 0)
        return rc;
    if (!g_feed.take(b))
        return kCutShort;
    *out = b;
    return 0;
}

int fake_channel(void *, int32_t *type)
{
    return fake_value(type);
}

int fake_detect(void *, void *, int32_t *status)
{
    return fake_value(status);
}

int fake_download(void *, const char *, const uint8_t *, uint32_t, ir_progress_callback, void *)
{
    return g_feed.status();
}

void check_progress(float *fraction, void *)
{
    if (!fraction || !std::isfinite(*fraction) || *fraction < 0.0f || *fraction > 1.0f)
        __builtin_trap();
}

// The file the last successful open reported.
struct Session {
    int32_t file = 0;
    uint32_t length = 0;
};

template <typename T> std::unique_ptr<T[]> exact(size_t n)
{
    // Exactly n elements (at least one), so that the address sanitizer sees any write past them.
    return std::unique_ptr<T[]>(new T[n ? n : 1]());
}

void run_op(wvorder_handle *h, uint8_t op, uint8_t arg, Session &s)
{
    static const int32_t keys[] = {
        WVORDER_INFO_PRODUCT_NAME,
        WVORDER_INFO_FIRMWARE,
        WVORDER_INFO_PN,
        WVORDER_INFO_SN,
        WVORDER_INFO_SYSTEM_VERSION,
        WVORDER_INFO_DATA_VERSION,
        WVORDER_INFO_PACKAGE_VERSION,
        WVORDER_INFO_SENSOR_ID,
    };
    static int (*const unsigned_getters[])(wvorder_handle *, uint32_t *) = {
        basic_current_brightness_level_get,
        basic_current_contrast_level_get,
        basic_global_contrast_level_get,
        basic_current_image_noise_reduction_level_get,
        basic_space_noise_reduce_level_get,
        basic_time_noise_reduce_level_get,
        basic_current_detail_enhance_level_get,
        basic_current_agc_level_get,
        basic_current_gamma_level_get,
        basic_mirror_and_flip_status_get,
        basic_palette_idx_get,
        basic_auto_ffc_status_get,
    };
    static int (*const signed_getters[])(wvorder_handle *, int32_t *) = {
        basic_gain_get,
        adv_detect_device_status_get,
        adv_firmware_type_get,
        basic_device_current_status_get,
        adv_command_channel_type_get,
    };
    constexpr size_t nkeys = sizeof keys / sizeof keys[0];
    constexpr size_t nunsigned = sizeof unsigned_getters / sizeof unsigned_getters[0];
    constexpr size_t nsigned = sizeof signed_getters / sizeof signed_getters[0];

    switch (op % 11) {
    case 0: {
        const int32_t key = arg < nkeys ? keys[arg] : int32_t(arg);
        const size_t room =
            key == WVORDER_INFO_DATA_VERSION ? WVORDER_INFO_LONG_TEXT_BYTES : WVORDER_INFO_TEXT_BYTES;
        auto text = exact<char>(room);
        if (basic_device_info_get(h, key, text.get()) == 0 && strnlen(text.get(), room) == room)
            __builtin_trap(); // the text must end inside the room
        break;
    }
    case 1: {
        uint32_t v = 0;
        unsigned_getters[arg % nunsigned](h, &v);
        break;
    }
    case 2: {
        int32_t v = 0;
        signed_getters[arg % nsigned](h, &v);
        break;
    }
    case 3: {
        double zoom = 0;
        basic_center_zoom_get(h, &zoom);
        float celsius = 0;
        basic_device_temp_get(h, &celsius);
        break;
    }
    case 4: {
        int32_t status = 0;
        uint32_t param = 0;
        if (arg & 0x80)
            basic_auto_ffc_current_params_get(h, arg & 0x7F, &param);
        else
            adv_device_realtime_status_get(h, arg, &status);
        break;
    }
    case 5: {
        // 0 opens for reading; any other a file of that many 61-byte blocks for writing.
        int32_t id = 0, length = 0;
        if (adv_cfg_file_open(h, "config.bin", uint32_t(arg) * 61u, &id, &length) == 0) {
            if (id <= 0 || length < 0 || (arg && uint32_t(length) != uint32_t(arg) * 61u))
                __builtin_trap();
            s = {id, uint32_t(length)};
        }
        break;
    }
    case 6: {
        if (s.length > kMaxBuffer)
            break;
        auto buffer = exact<uint8_t>(s.length);
        adv_cfg_file_read(h, s.file, buffer.get());
        break;
    }
    case 7: {
        if (s.length > kMaxBuffer)
            break;
        auto data = exact<uint8_t>(s.length);
        for (uint32_t i = 0; i < s.length; ++i)
            data[i] = uint8_t(i * 13 + arg);
        if (arg & 1) {
            const uint32_t half = s.length / 2;
            adv_cfg_file_write_multipart(h, s.file, data.get(), half, 0);
            adv_cfg_file_write_multipart(h, s.file, data.get() + half, s.length - half, half);
        } else {
            adv_cfg_file_write(h, s.file, data.get());
        }
        adv_cfg_file_modify_crc(h, s.file, data.get());
        break;
    }
    case 8:
        if (arg & 1)
            adv_cfg_file_close_all(h);
        else
            adv_cfg_file_close(h, s.file);
        break;
    case 9: {
        // A configuration-version read (class 0x21) or a calibration element (class 0x08) of any
        // length, read in as many pieces as the channel needs.
        uint8_t record[18] = {0x10, uint8_t(arg & 1 ? 0x08 : 0x21), uint8_t(arg & 1 ? 0x89 : 0x81), 0,
                              uint8_t(arg >> 1 & 0x1F)};
        const uint32_t length = arg & 1 ? 8u : uint32_t(arg >> 1) * 37u + 2u;
        auto buffer = exact<uint8_t>(length);
        standard_cmd_read(h, record, length, buffer.get());
        break;
    }
    default: {
        // A ROM-loader image goes through the DFU slots, any other as packets.
        const uint32_t size = 4u + uint32_t(arg) * 23u;
        auto image = exact<uint8_t>(size);
        const uint8_t rom[4] = {0x03, 0x00, 'S', 'R'}, boot[4] = {'!', '7', 'S', 'R'};
        std::memcpy(image.get(), arg & 1 ? rom : boot, 4);
        basic_firmware_download(h, "firmware.bin", image.get(), size);
        break;
    }
    }
}

ir_control_handle g_table = [] {
    ir_control_handle t{};
    t.data_read = fake_read;
    t.data_write = fake_write;
    t.firmware_download = fake_download;
    t.detect_device_status = fake_detect;
    t.command_channel_get = fake_channel;
    return t;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_feed = {data, size};
    wvorder_handle *h = wvorder_create_handle(&g_table);
    if (!h)
        return 0;
    wvorder_init_callback_function(h, 0, check_progress, nullptr);
    Session session;
    uint8_t op = 0, arg = 0;
    for (int i = 0; i < kMaxOps && g_feed.take(op) && g_feed.take(arg); ++i)
        run_op(h, op, arg, session);
    wvorder_delete_handle(h);
    return 0;
}
