// Standard command packets, CRCs and the flash download over the I2C channel.
#include "std_cmd.h"

#include "bytes.h"
#include "channel_clock.h"
#include "crc.h"
#include "data_rw.h"
#include "handle.h"
#include "log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace wvcam
{
namespace
{

// The wait limit in milliseconds given with every packet that leaves this file, mode switches and
// flash commands alike.
constexpr uint16_t kStdTimeoutMs = 3000;
// The download erases, writes and verifies the flash in units of this many bytes.
constexpr uint32_t kBlock = 4096;
// These two match what read_mode_register returns; its third value, 0, stands for unknown or
// failed.
constexpr int kModeRom = 1;
constexpr int kModeCache = 2;
// Cameras report a new mode within tens of milliseconds; one that has not after this long is stuck.
constexpr auto kModeSwitchLimit = std::chrono::milliseconds(5000);

using uvc::put16;
using uvc::put32;

// The packet helpers are shared, so the log name of the calling command is passed down to them
// through these.
const char *kWriteFn = "wvbus_usb_standard_cmd_write";
const char *kReadFn = "wvbus_usb_standard_cmd_read";
const char *kNoStatusFn = "wvbus_standard_cmd_write_without_read_return_status";

// Bit 7 of `cmd` marks a packet that carries data and has to agree with `length`: 0x44 goes with
// length 0 and 0xC1 with a nonzero one, while 0xC1 with length 0 is refused. A null `data` passes
// only when there is nothing to transfer. `read` changes the log text alone.
int check_args(const char *fn, const StdHeader &header, uint32_t length, const void *data, bool read)
{
    const bool valid = header.cmd & 0x80;
    if ((length == 0 && valid) || (length != 0 && !valid)) {
        WVCAM_LOGE_AS(fn, read ? "standard command read: data valid bit and length conflict"
                               : "i2c standard command write: data valid bit and length conflict");
        return WVCAM_ERR_PARAM;
    }
    if (length && !data) {
        WVCAM_LOGE_AS(fn, read ? "Need transfer datas, data pointer was NULL!\n"
                               : "i2c Need transfer datas, data pointer was NULL!\n");
        return WVCAM_ERR_PARAM;
    }
    return WVCAM_OK;
}

// Builds packets the way every standard write does and hands each to `send`.
template <typename Send>
int write_packets(const char *fn, StdHeader header, uint32_t length, const uint8_t *data, Send send)
{
    // 18 header bytes and up to 46 data bytes, so a packet is at most 64 bytes long.
    uint8_t packet[kStdHeader + kStdChunk];
    // A command without data still needs one packet, made of the bare header.
    if (length == 0) {
        header.chunk_length = 0;
        header.chunk_crc = 0;
        header.header_crc = header_crc(header);
        encode_header(header, packet);
        int rc = send(packet, kStdHeader);
        if (rc != WVCAM_OK)
            WVCAM_LOGE_AS(fn, "i2c standard command write:send write cmd header failed");
        return rc;
    }
    // `header` is a private copy, so its address can move with each chunk. 4096 bytes go out as 89
    // chunks of 46 and a last one of 2, the second chunk at `first` + 46.
    const uint32_t first = header.address;
    for (uint32_t done = 0; done < length;) {
        const uint32_t chunk = std::min<uint32_t>(kStdChunk, length - done);
        header.chunk_length = uint16_t(chunk);
        // The chunk CRC has to be filled in before the header CRC, which covers it. Swapping the
        // two would send a header CRC computed over the previous chunk's values.
        header.chunk_crc = vq::crc16_xmodem(data + done, chunk);
        header.header_crc = header_crc(header);
        encode_header(header, packet);
        std::memcpy(packet + kStdHeader, data + done, chunk);
        int rc = send(packet, kStdHeader + chunk);
        // Nothing is retried or undone: the chunks before this one have already been sent, so a
        // failed write may be partly done.
        if (rc != WVCAM_OK) {
            WVCAM_LOGE_AS(fn, "standard command write:send write cmd header and data failed");
            return rc;
        }
        done += chunk;
        header.address = first + done;
    }
    return WVCAM_OK;
}

// Sends the mode command without asking for its status, then polls the mode register until it
// shows `wanted`. The register, not the successful send, is the proof that the switch took place.
int switch_mode(wvcam_handle *h, uint8_t command, int wanted, const char *wait_text)
{
    StdHeader mode;
    mode.cmd_class = 1;
    mode.cmd = command;
    int rc = standard_cmd_write_without_status(h, mode, 0, nullptr);
    if (rc != WVCAM_OK)
        return rc;
    const auto deadline = channel_now() + kModeSwitchLimit;
    // A failed register read gives 0, which equals neither mode, so it counts as "not yet" and is
    // tried again until the deadline.
    while (detect_device_status(h) != wanted) {
        if (channel_now() >= deadline) {
            WVCAM_LOGE_AS("wvbus_usb_firmware_download", "device did not switch mode within %d ms",
                          int(kModeSwitchLimit.count()));
            return WVCAM_ERR_FLASH_MODE;
        }
        channel_sleep(std::chrono::milliseconds(1));
        WVCAM_LOGD_AS("wvbus_usb_firmware_download", "%s", wait_text);
    }
    return WVCAM_OK;
}

} // namespace

// Fields are stored one by one because the struct in memory may carry padding after its last
// field, while the wire form is exactly 18 bytes.
void encode_header(const StdHeader &h, uint8_t *out)
{
    out[0] = h.type;
    out[1] = h.cmd_class;
    out[2] = h.cmd;
    out[3] = h.param;
    put32(out + 4, h.length);
    put32(out + 8, h.address);
    put16(out + 12, h.chunk_length);
    put16(out + 14, h.chunk_crc);
    put16(out + 16, h.header_crc);
}

// Encodes the whole header but sums only the first 16 bytes, so whatever `header_crc` holds
// beforehand has no influence on the result.
uint16_t header_crc(const StdHeader &h)
{
    uint8_t bytes[kStdHeader];
    encode_header(h, bytes);
    return vq::crc16_xmodem(bytes, 16);
}

// Sends its packets through the I2C channel's write command, unlike
// standard_cmd_write_without_status, which issues the bare control transfer itself.
int standard_cmd_write(wvcam_handle *h, const StdHeader &header, uint32_t length, const uint8_t *data)
{
    int rc = check_args(kWriteFn, header, length, data, false);
    if (rc != WVCAM_OK)
        return rc;
    return write_packets(kWriteFn, header, length, data, [&](uint8_t *packet, uint32_t n) {
        i2c_usb_cmd_param p{kStdTimeoutMs};
        return wvcam_i2c_usb_data_write(h, &p, packet, n);
    });
}

// Bypasses the I2C channel's write command, so this function has to check the handle and take the
// command lock on its own.
int standard_cmd_write_without_status(wvcam_handle *h, const StdHeader &header, uint32_t length,
                                      const uint8_t *data)
{
    if (!h) {
        WVCAM_LOGE_AS(kNoStatusFn, "%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    int rc = check_args(kNoStatusFn, header, length, data, false);
    if (rc != WVCAM_OK)
        return rc;
    return write_packets(kNoStatusFn, header, length, data, [&](uint8_t *packet, uint32_t n) {
        // The lock is held for one packet at a time, so another thread's command can run between
        // two chunks of a long write.
        std::lock_guard<std::mutex> lock(h->command_lock);
        control_transfer_param p{0x41, 0x45, kI2cTarget, kI2cCommandPort, packet, uint16_t(n), kStdTimeoutMs};
        return wvcam_control_cmd(h, &p);
    });
}

// Asks for the data chunk by chunk, each with its own header and address. On a failure `out` keeps
// the chunks copied so far.
int standard_cmd_read(wvcam_handle *h, const StdHeader &header_in, uint32_t length, uint8_t *out)
{
    int rc = check_args(kReadFn, header_in, length, out, true);
    if (rc != WVCAM_OK)
        return rc;
    StdHeader header = header_in;
    uint8_t packet[kStdHeader + kStdChunk];
    i2c_usb_cmd_param p{kStdTimeoutMs};
    if (length == 0) {
        header.chunk_length = 0;
        header.header_crc = header_crc(header);
        encode_header(header, packet);
        rc = wvcam_i2c_usb_data_read(h, &p, packet, kStdHeader);
        if (rc != WVCAM_OK)
            WVCAM_LOGE_AS(kReadFn, "standard command read:send write cmd header failed");
        return rc;
    }
    const uint32_t first = header.address;
    for (uint32_t done = 0; done < length;) {
        const uint32_t chunk = std::min<uint32_t>(kStdChunk, length - done);
        header.chunk_length = uint16_t(chunk);
        header.header_crc = header_crc(header);
        // The same buffer serves the request and the reply, so the header is encoded afresh for
        // every chunk.
        encode_header(header, packet);
        rc = wvcam_i2c_usb_data_read(h, &p, packet, kStdHeader + chunk);
        if (rc != WVCAM_OK) {
            WVCAM_LOGE_AS(kReadFn, "standard command read:read buffer failed!");
            return rc;
        }
        // The reply data lies behind the space of the header, which is skipped here.
        std::memcpy(out + done, packet + kStdHeader, chunk);
        done += chunk;
        header.address = first + done;
    }
    return WVCAM_OK;
}

// Returns a mode (1 rom, 2 cache, 0 unknown or failed), except that a null handle gives an error
// code.
int detect_device_status(wvcam_handle *h)
{
    if (!h) {
        WVCAM_LOGE_AS("wvbus_usb_detect_device_status", "%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    return read_mode_register(h);
}

// Two lengths are in play: `length` goes into the header as the flash range to sum, while the read
// itself fetches the 4-byte little-endian result. `crc` is written only on success.
int nor_flash_read_crc(wvcam_handle *h, uint8_t param, uint32_t length, uint32_t address, uint32_t *crc)
{
    if (!h) {
        WVCAM_LOGE_AS("wvbus_usb_nor_flash_read_crc", "%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    StdHeader header;
    header.cmd_class = 2;
    header.cmd = 0x84;
    header.param = param;
    header.length = length;
    header.address = address;
    uint8_t reply[4] = {};
    int rc = standard_cmd_read(h, header, 4, reply);
    if (rc != WVCAM_OK)
        return rc;
    *crc = uvc::le32(reply);
    return WVCAM_OK;
}

} // namespace wvcam

using namespace wvcam;

// Brings the camera into rom mode, then erases, writes and verifies one block after another, and
// switches to cache mode only once all blocks match. An early return after the first switch leaves
// the camera as it is at that point. Progress is reported before each block, so an 8192-byte image
// reports 0.0 and 0.5. An image of size 0 skips the loop and goes straight to the cache switch.
extern "C" int wvbus_usb_firmware_download(wvcam_handle *h, const char *file_name, const uint8_t *image,
                                           int32_t size, progress_callback progress)
{
    if (!h || !file_name || !image) {
        WVCAM_LOGE("%s parameter is empty", !h ? "wvcam_handle" : !file_name ? "file_name" : "data");
        return WVCAM_ERR_PARAM;
    }
    if (size < 0) {
        WVCAM_LOGE("firmware size=%d", int(size));
        return WVCAM_ERR_PARAM;
    }
    const int mode = detect_device_status(h);
    if (mode == 0) {
        WVCAM_LOGE("device in unknown status");
        return WVCAM_ERR_FLASH_MODE;
    }
    if (mode == kModeCache) {
        WVCAM_LOGD("device in cache status");
        int rc = switch_mode(h, 0x42, kModeRom, "wait for switch to rom");
        if (rc != WVCAM_OK)
            return rc;
        WVCAM_LOGD("switch to rom successful");
    } else if (mode == kModeRom) {
        WVCAM_LOGD("device in rom status");
    }
    WVCAM_LOGD("firmware size=%d", int(size));
    // The match is case-sensitive and may be anywhere in the name; the result goes into the erase,
    // write and CRC commands, which must agree on it.
    const uint8_t param = std::strstr(file_name, "EXT.bin") ? 1 : 0;
    const uint32_t total = uint32_t(size);
    for (uint32_t offset = 0; offset < total; offset += kBlock) {
        // An image of 10000 bytes gives blocks of 4096, 4096 and 1808. `size` fits in 31 bits, so
        // adding kBlock to the offset cannot wrap.
        const uint32_t block = std::min(kBlock, total - offset);
        if (progress) {
            float fraction = float(offset) / float(total);
            progress(&fraction);
        }
        StdHeader erase;
        erase.cmd_class = 2;
        erase.cmd = 0x44;
        erase.param = param;
        // The erase names a full block even when fewer bytes of the image remain for it.
        erase.length = kBlock;
        erase.address = offset;
        standard_cmd_write(h, erase, 0, nullptr); // a failed erase shows up in the CRC check

        StdHeader write;
        write.cmd_class = 2;
        write.cmd = 0xC1;
        write.param = param;
        write.address = offset;
        int rc = standard_cmd_write(h, write, block, image + offset);
        if (rc != WVCAM_OK) {
            WVCAM_LOGE("wvbus_usb_nor_flash_write failed!\n");
            return rc;
        }
        // Both CRCs cover `block` bytes, not kBlock, so the erased rest of a short last block
        // takes no part in the comparison.
        const uint32_t file_crc = vq::crc32_mpeg2(image + offset, block);
        uint32_t fw_crc = 0;
        rc = nor_flash_read_crc(h, param, block, offset, &fw_crc);
        if (rc != WVCAM_OK) {
            WVCAM_LOGE("wvbus_usb_nor_flash_read_crc failed!\n");
            return rc;
        }
        if (block == kBlock)
            channel_sleep(std::chrono::milliseconds(1));
        if (file_crc != fw_crc) {
            // The flash does not hold the image: leave the camera in rom mode rather than start a
            // broken firmware from cache mode.
            WVCAM_LOGE("file_crc32=%u,fw_crc32=%u", file_crc, fw_crc);
            WVCAM_LOGE("crc check failed");
            return WVCAM_ERR_FLASH_CRC;
        }
    }
    int rc = switch_mode(h, 0x41, kModeCache, "wait for switch to cache");
    if (rc != WVCAM_OK)
        return rc;
    WVCAM_LOGD("switch to cache successful");
    WVCAM_LOGD("firmware upgrade successful");
    return WVCAM_OK;
}
