// The command library of the W6 MAX family: device commands of a camera handle of the family's
// camera library, as register commands through the handle's channel table.
#include "channel.h"
#include "qb417_order.h"
#include "register_channel.h"

#include <new>

using namespace qb417;

namespace
{

constexpr uint32_t kCommandMagic = 0x4F524451; // "QDRO"

struct CommandHandle {
    uint32_t magic = kCommandMagic;
    void *camera = nullptr;
};

const Channel *channel_of(void *handle)
{
    auto *h = static_cast<CommandHandle *>(handle);
    if (!h || h->magic != kCommandMagic || !h->camera)
        return nullptr;
    auto *c = static_cast<const Channel *>(h->camera);
    return c->magic == kChannelMagic && c->command ? c : nullptr;
}

int run(void *handle, uint16_t code, uint16_t a, uint32_t b, uint32_t c, const uint8_t *data,
        size_t dataLength, uint8_t *reply, size_t replyLength)
{
    const Channel *ch = channel_of(handle);
    if (!ch)
        return kErrParam;
    return ch->command(static_cast<CommandHandle *>(handle)->camera, code, a, b, c, data, dataLength, reply,
                       replyLength);
}

// CRC-32 of zlib (reflected 0xEDB88320, initial and final inversion) of a firmware image.
uint32_t image_crc32(const uint8_t *data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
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
    h->magic = 0;
    delete h;
    return kOk;
}

int basic_get_device_info(void *command, int kind, uint8_t *buffer)
{
    if (!buffer || kind < 0 || kind > 2)
        return kErrParam;
    return run(command, kCmdDeviceInfo, uint16_t(kind), 0, 0, nullptr, 0, buffer, QB417_INFO_BYTES);
}

int basic_prop_tpd_sel_gain(void *command, int mode, uint16_t *value)
{
    if (!value || (mode != 0 && mode != 1))
        return kErrParam;
    if (mode == 0)
        return run(command, kCmdGainSet, *value, 0, 0, nullptr, 0, nullptr, 0);
    uint8_t reply[2] = {};
    const int rc = run(command, kCmdGainGet, 0, 0, 0, nullptr, 0, reply, sizeof reply);
    if (rc == kOk)
        *value = uint16_t(reply[0] << 8 | reply[1]);
    return rc;
}

int basic_shutter_update(void *command)
{
    return run(command, kCmdShutter, 0, 0, 0, nullptr, 0, nullptr, 0);
}

int basic_update_fw(void *command, const uint8_t *data, uint32_t length)
{
    if (!data || length == 0)
        return kErrParam;
    if (!channel_of(command))
        return kErrParam;
    for (uint32_t offset = 0; offset < length;) {
        const uint32_t piece = length - offset < kDataMax ? length - offset : uint32_t(kDataMax);
        const int rc = run(command, kCmdFirmwarePiece, 0, offset, piece, data + offset, piece, nullptr, 0);
        if (rc != kOk)
            return rc;
        offset += piece;
    }
    return run(command, kCmdFirmwareEnd, 0, length, image_crc32(data, length), nullptr, 0, nullptr, 0);
}

} // extern "C"
