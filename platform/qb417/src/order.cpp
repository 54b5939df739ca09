// The command library of the W6 MAX family: device commands of a camera handle of the family's
// camera library, as register commands through the handle's channel table.
#include "channel.h"
#include "qb417_order.h"
#include "register_channel.h"

#include <new>

#include <zlib.h>

using namespace qb417;

namespace
{

constexpr uint32_t kCommandMagic = 0x4F524451; // "QDRO"

// Borrows the camera handle: deleting this one leaves the camera alone, and the camera has to
// exist for as long as commands are sent.
struct CommandHandle {
    uint32_t magic = kCommandMagic;
    void *camera = nullptr;
};

// Checks both handles before any command: this one's magic, then the camera's magic and function
// pointer. The cast works because a camera handle begins with its Channel.
const Channel *channel_of(void *handle)
{
    auto *h = static_cast<CommandHandle *>(handle);
    if (!h || h->magic != kCommandMagic || !h->camera)
        return nullptr;
    auto *c = static_cast<const Channel *>(h->camera);
    return c->magic == kChannelMagic && c->command ? c : nullptr;
}

// The common path of all commands. A bad handle gives kErrParam; otherwise the camera library's
// own result comes back, after waiting for any command already running on that camera.
int run(void *handle, uint16_t code, uint16_t a, uint32_t b, uint32_t c, const uint8_t *data,
        size_t dataLength, uint8_t *reply, size_t replyLength)
{
    const Channel *ch = channel_of(handle);
    if (!ch)
        return kErrParam;
    return ch->command(static_cast<CommandHandle *>(handle)->camera, code, a, b, c, data, dataLength, reply,
                       replyLength);
}

// zlib's CRC-32 of a firmware image, as the camera checks it.
uint32_t image_crc32(const uint8_t *data, size_t length)
{
    // The inner call with a null pointer yields zlib's starting value; crc32_z is the variant that
    // takes a size_t length.
    return uint32_t(crc32_z(crc32_z(0, nullptr, 0), data, length));
}

} // namespace

extern "C" {

const char *wvorder_version(void)
{
    return "QB417 wvorder develop";
}

void wvorder_log_register(int)
{
    // The library writes no messages; every failure is its result code.
}

// Accepts only kind 1 and a handle that carries the channel magic. Null stands for a refused
// argument as well as for failed allocation.
void *wvorder_create_handle(void *camera, int kind)
{
    auto *c = static_cast<const Channel *>(camera);
    if (!c || kind != 1 || c->magic != kChannelMagic)
        return nullptr;
    auto *h = new (std::nothrow) CommandHandle;
    if (h)
        h->camera = camera;
    return h;
}

int wvorder_delete_handle(void *command)
{
    auto *h = static_cast<CommandHandle *>(command);
    if (!h || h->magic != kCommandMagic)
        return kErrParam;
    // The camera pointer is not followed here, so this handle may be deleted before or after the
    // camera.
    h->magic = 0;
    delete h;
    return kOk;
}

int basic_get_device_info(void *command, int kind, uint8_t *buffer)
{
    if (!buffer || kind < 0 || kind > 2)
        return kErrParam;
    // Always asks for the full QB417_INFO_BYTES, so `buffer` must hold 100 bytes whatever the
    // kind.
    return run(command, kCmdDeviceInfo, uint16_t(kind), 0, 0, nullptr, 0, buffer, QB417_INFO_BYTES);
}

// Mode 0 sends *value to the camera, mode 1 replaces it with the camera's setting.
int basic_prop_tpd_sel_gain(void *command, int mode, uint16_t *value)
{
    if (!value || (mode != 0 && mode != 1))
        return kErrParam;
    if (mode == 0)
        return run(command, kCmdGainSet, *value, 0, 0, nullptr, 0, nullptr, 0);
    uint8_t reply[2] = {};
    const int rc = run(command, kCmdGainGet, 0, 0, 0, nullptr, 0, reply, sizeof reply);
    // The reply has its high byte first: 0x01 0x02 becomes 258. On failure *value keeps its old
    // content.
    if (rc == kOk)
        *value = uint16_t(reply[0] << 8 | reply[1]);
    return rc;
}

int basic_shutter_update(void *command)
{
    return run(command, kCmdShutter, 0, 0, 0, nullptr, 0, nullptr, 0);
}

// Sends the image in pieces, each with its offset and length, then an end command with the total
// length and the checksum of the whole image. It blocks until the last command is done.
int basic_update_fw(void *command, const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return kErrParam;
    if (!channel_of(command))
        return kErrParam;
    for (uint32_t offset = 0; offset < length;) {
        // An image of two full pieces plus 10 bytes goes out as kDataMax, kDataMax and 10. The
        // subtraction cannot wrap, since offset stays below length inside the loop.
        const uint32_t piece = length - offset < kDataMax ? length - offset : uint32_t(kDataMax);
        const int rc = run(command, kCmdFirmwarePiece, 0, offset, piece, data + offset, piece, nullptr, 0);
        // The first failed piece ends the update, so the end command is never sent for an
        // incomplete image.
        if (rc != kOk)
            return rc;
        offset += piece;
    }
    return run(command, kCmdFirmwareEnd, 0, length, image_crc32(data, length), nullptr, 0, nullptr, 0);
}

// Image and shutter parameters as 16-bit camera values.
static int param(void *command, uint16_t id, int mode, uint16_t *value)
{
    // `value` is input in mode 0 and output in mode 1, so it must not be null in either.
    if (!value || (mode != 0 && mode != 1))
        return kErrParam;
    if (mode == 0)
        return run(command, kCmdParamSet, id, *value, 0, nullptr, 0, nullptr, 0);
    uint8_t reply[2] = {};
    const int rc = run(command, kCmdParamGet, id, 0, 0, nullptr, 0, reply, sizeof reply);
    // As with the gain, the high byte comes first, and a failed read leaves *value unchanged.
    if (rc == kOk)
        *value = uint16_t(reply[0] << 8 | reply[1]);
    return rc;
}

// Like the functions that follow with the same signature, this only fixes the parameter ID;
// param() checks the mode and pointer and does the transfer.
int basic_image_params_brightness(void *command, int mode, uint16_t *value)
{
    return param(command, kParamBrightness, mode, value);
}
int basic_image_params_contrast(void *command, int mode, uint16_t *value)
{
    return param(command, kParamContrast, mode, value);
}
int test_image_params_snr(void *command, int mode, uint16_t *value)
{
    return param(command, kParamSnr, mode, value);
}
int test_image_params_tnr(void *command, int mode, uint16_t *value)
{
    return param(command, kParamTnr, mode, value);
}
int basic_image_params_dde(void *command, int mode, uint16_t *value)
{
    return param(command, kParamDde, mode, value);
}
int adv_image_params_agc_mode(void *command, int mode, uint16_t *value)
{
    return param(command, kParamAgcMode, mode, value);
}
int test_image_params_agc_onoff(void *command, int mode, uint16_t *value)
{
    return param(command, kParamAgcOnOff, mode, value);
}
int basic_image_mirror_flip(void *command, int mode, uint16_t *value)
{
    return param(command, kParamMirrorFlip, mode, value);
}
int basic_pseudo_color(void *command, int mode, uint16_t *value)
{
    return param(command, kParamPalette, mode, value);
}
int basic_auto_shutter_onoff(void *command, int mode, uint16_t *value)
{
    return param(command, kParamShutterOnOff, mode, value);
}
int basic_auto_shutter_min_interval(void *command, int mode, uint16_t *value)
{
    return param(command, kParamShutterMin, mode, value);
}
int basic_auto_shutter_max_interval(void *command, int mode, uint16_t *value)
{
    return param(command, kParamShutterMax, mode, value);
}
int basic_auto_shutter_vtemp_threshold(void *command, int mode, uint16_t *value)
{
    return param(command, kParamShutterThreshold, mode, value);
}
int basic_zoom_center_factor_set(void *command, double factor)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // upper limit times 100 is 65535, the largest 16-bit value.
    if (!(factor >= 0.0 && factor <= 655.35))
        return kErrParam;
    // Sent in hundredths, rounded to the nearest: 2.5 becomes 250 and 1.256 becomes 126.
    uint16_t value = uint16_t(factor * 100.0 + 0.5);
    return param(command, kParamZoom, 0, &value);
}
int basic_restore_def_algorithm_param(void *command)
{
    // Actions carry only their ID and expect no reply bytes, so the result code is all the caller
    // learns.
    return run(command, kCmdAction, kActionRestore, 0, 0, nullptr, 0, nullptr, 0);
}
int basic_algorithm_param_save(void *command)
{
    return run(command, kCmdAction, kActionSave, 0, 0, nullptr, 0, nullptr, 0);
}
int test_shutter_manual_switch(void *command, int manual)
{
    // Any nonzero argument is sent as 1.
    uint16_t value = uint16_t(manual != 0);
    return param(command, kParamShutterManual, 0, &value);
}
int test_get_prop_tpd_params(void *command, int kind, uint16_t *value)
{
    // The ID is the base plus the kind, so kind 3 is kParamTpdBase + 3. The range check keeps
    // other values from reaching unrelated parameter IDs.
    if (kind < 1 || kind > 4)
        return kErrParam;
    return param(command, uint16_t(kParamTpdBase + kind), 1, value);
}
int test_set_prop_tpd_params(void *command, int kind, uint16_t value)
{
    if (kind < 1 || kind > 4)
        return kErrParam;
    // The address of the local copy is enough, because param() only reads through the pointer in
    // mode 0.
    return param(command, uint16_t(kParamTpdBase + kind), 0, &value);
}
int test_cur_vtemp_get(void *command, uint16_t *value)
{
    // Mode 1 is fixed, so this value can only be read here.
    return param(command, kParamShutterTemp, 1, value);
}
int basic_tpd_get_frame_temp_info(void *command, void *out)
{
    if (!out)
        return kErrParam;
    // Fills exactly QB417_FRAME_TEMP_BYTES, so `out` needs 16 bytes; they are passed on as
    // received, without conversion.
    return run(command, kCmdRecordGet, kRecordFrameTemp, 0, 0, nullptr, 0, static_cast<uint8_t *>(out),
               QB417_FRAME_TEMP_BYTES);
}
int test_ir_read_id(void *command, uint8_t *reply)
{
    if (!reply)
        return kErrParam;
    // `reply` must hold QB417_SENSOR_ID_BYTES, 16 raw bytes with no terminator added, so it is not
    // a C string.
    return run(command, kCmdRecordGet, kRecordSensorId, 0, 0, nullptr, 0, reply, QB417_SENSOR_ID_BYTES);
}

} // extern "C"
