// Device side of the W6 MAX register commands (platform/qb417/PROTOCOL.md).
#include "command_state.h"

#include <cJSON.h>

#include <algorithm>

namespace vqsim
{
namespace
{

// Plays the device end of a register protocol. w6maxRegister stores a payload written to 0x1D20
// and the two 8-byte header halves, and the write of the second half runs w6maxCommand. That
// method decodes the 16 header bytes, changes the CommandState shared through st and fills
// w6Reply; its result becomes i2cStatus, which decides whether a read of 0x1D10 gets the reply or
// an error. A host must therefore send the payload first, then the halves in order, then read.
// attachW6MaxCommands builds the state from JSON and installs the model as the device's vendor
// handler.
uint32_t crc32Reflected(const uint8_t *p, size_t n)
{
    // Starting from all ones and inverting at the end gives the common CRC-32: the ASCII text
    // 123456789 yields 0xCBF43926.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Most significant byte first, so the bytes 12 34 (hex) give 0x1234. Only the last four bytes
// would survive if more were asked for.
uint32_t getBe(const uint8_t *p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Bounds the end of a firmware piece (offset plus length), not just its size: 16 MiB.
constexpr size_t kW6MaxFirmwareMax = 16u << 20;

} // namespace

// The W6 MAX registers: header halves at 0x9D00 and 0x1D08 (the second runs the command), data at
// 0x1D20, reply at 0x1D10; the status register is the channel's own.
int CommandModel::w6maxRegister(const Setup &s, uint8_t *data, int length)
{
    CommandState &c = *st;
    const size_t n = static_cast<size_t>(length);
    const bool out = s.bmRequestType == 0x41 && s.bRequest == 0x45;
    const bool in = s.bmRequestType == 0xC1 && s.bRequest == 0x44;
    if (out && s.wIndex == 0x1D20) {
        // Replaces the earlier payload rather than appending, so a command sees just the last
        // write.
        c.w6Data.assign(data, data + n);
        return length;
    }
    if (out && (s.wIndex == 0x9D00 || s.wIndex == 0x1D08)) {
        if (n != 8)
            return LIBUSB_ERROR_PIPE;
        // 0x9D00 fills bytes 0 to 7 and 0x1D08 bytes 8 to 15. The first half stays in place after
        // a command runs.
        memcpy(c.w6Header + (s.wIndex == 0x9D00 ? 0 : 8), data, 8);
        if (s.wIndex == 0x1D08) {
            c.busyLeft = c.busyPerCommand;
            // take is asked first: when it returns true, the command does not run and leaves the
            // state as it was.
            const bool ok = !c.take("error") && w6maxCommand();
            // The write itself still succeeds when the command fails; the host learns of it from
            // the status and from the refused reply read.
            c.i2cStatus = ok ? kI2cDone : kI2cError;
            // The payload is used up whether or not the command worked, so it must be written
            // again before the next one that needs it.
            c.w6Data.clear();
        }
        return length;
    }
    if (in && s.wIndex == 0x1D10) {
        if (c.i2cStatus == kI2cError)
            return LIBUSB_ERROR_PIPE; // a failed command has no reply
        // A read longer than the reply is padded with zeros and a shorter one gets its beginning.
        // Reading does not consume the reply.
        memset(data, 0, n);
        copyBytes(data, c.w6Reply.data(), std::min(n, c.w6Reply.size()));
        return length;
    }
    return LIBUSB_ERROR_PIPE;
}

bool CommandModel::w6maxCommand()
{
    CommandState &c = *st;
    const uint8_t *h = c.w6Header;
    // The code is little-endian, unlike the other header fields: bytes 05 84 (hex) are command
    // 0x8405.
    const uint16_t code = static_cast<uint16_t>(h[0] | h[1] << 8);
    // Header layout after the code: a in bytes 2-3, b in 4-7, cc in 8-11 and the wanted reply
    // length n in 12-15.
    const uint32_t a = getBe(h + 2, 2), b = getBe(h + 4, 4), cc = getBe(h + 8, 4), n = getBe(h + 12, 4);
    if (n > 248)
        return false;
    // The reply has exactly the requested length and starts as zeros, so a case that writes fixed
    // positions has to check n first.
    c.w6Reply.assign(n, 0);
    auto text = [&](const std::string &t) {
        copyBytes(c.w6Reply.data(), t.data(), std::min<size_t>(n, t.size()));
    };
    switch (code) {
    case 0x8405: // probe
        if (c.probeReply.empty() || n < 3)
            return false;
        c.w6Reply[0] = 0x05;
        c.w6Reply[1] = 0x84;
        c.w6Reply[2] = static_cast<uint8_t>(c.probeReply[0]);
        return true;
    case 0x8501: // device information
        // With a of 0 and n below 2 this falls through to the final return false, as neither
        // branch matches.
        if (a == 0 && n >= 2) {
            c.w6Reply[0] = c.version[0];
            c.w6Reply[1] = c.version[1];
            return true;
        }
        if (a == 1 || a == 2) {
            if (c.info[2].empty())
                c.info[2] = dev->serial; // numbered by the bus only when plugged
            text(c.info[static_cast<int>(a)]);
            return true;
        }
        return false;
    case 0x8601: // gain get
        if (n < 2)
            return false;
        c.w6Reply[0] = static_cast<uint8_t>(c.values[1] >> 8);
        c.w6Reply[1] = static_cast<uint8_t>(c.values[1]);
        return true;
    case 0x8602: // gain set
        if (a > 1)
            return false;
        c.values[1] = a;
        return true;
    case 0x8701: // shutter (flat-field correction)
        ++c.ffcCount;
        return true;
    case 0x9101: // parameter get
        // The count check comes before operator[], which would otherwise add an unknown parameter
        // to the map and make it settable.
        if (!c.w6Params.count(static_cast<int>(a)) || n < 2)
            return false;
        c.w6Reply[0] = static_cast<uint8_t>(c.w6Params[static_cast<int>(a)] >> 8);
        c.w6Reply[1] = static_cast<uint8_t>(c.w6Params[static_cast<int>(a)]);
        return true;
    case 0x9102: // parameter set
        // Parameter 30 can be read but not set, and 8 takes 0 to 3. The others are held to 16 bits
        // because parameter get sends two bytes.
        if (!c.w6Params.count(static_cast<int>(a)) || a == 30 || b > 0xFFFF || (a == 8 && b > 3))
            return false;
        c.w6Params[static_cast<int>(a)] = b;
        return true;
    case 0x9103: // restore defaults (1), save (2)
        if (a == 1)
            ++c.w6Restores;
        else if (a == 2)
            ++c.w6Saves;
        else
            return false;
        return true;
    case 0x9104: // records: 1 frame temperature information, 2 sensor identity
        if (a == 1) {
            for (size_t i = 0; i < c.w6Reply.size(); ++i)
                c.w6Reply[i] = static_cast<uint8_t>(0xA0 + i);
            return true;
        }
        if (a == 2 && n >= 10) {
            const uint8_t id[10] = {'I', 'R', 'I', 'D', 0, 0, 12, 34, 5, 67};
            copyBytes(c.w6Reply.data(), id, sizeof id);
            return true;
        }
        return false;
    case 0x8611:   // point: b = x, y
    case 0x8911:   // regions: b = x0, y0, c = x1, y1 (inclusive)
    case 0x8C11: { // 14-bit words (kelvin x 16) of the current scene
        const int w = 256, h = 192;
        // Four bytes per pixel: 256 x 192 x 4 = 196608 bytes, in two planes of 98304. A shorter
        // render fails the command.
        std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4);
        if (dev->renderFrame(0, 0, frame.data(), frame.size()) < static_cast<long>(frame.size()))
            return false;
        auto word = [&](int x, int y) {
            // Skips the first plane and reads a little-endian word from the second; the shift
            // drops the two low bits. A stored 19200 becomes 4800, which is 300 K x 16.
            const uint8_t *p =
                frame.data() + static_cast<size_t>(w) * h * 2 + (static_cast<size_t>(y) * w + x) * 2;
            return static_cast<uint16_t>((p[0] | p[1] << 8) >> 2);
        };
        auto put = [&](size_t at, uint32_t v) {
            // A word that does not fit whole is dropped, so a small n shortens the result instead
            // of writing past the reply.
            if (at + 1 < c.w6Reply.size()) {
                c.w6Reply[at] = static_cast<uint8_t>(v >> 8);
                c.w6Reply[at + 1] = static_cast<uint8_t>(v);
            }
        };
        // Both coordinates share one field: b = 0x00100020 means x0 = 16 and y0 = 32.
        const int x0 = static_cast<int>(b >> 16), y0 = static_cast<int>(b & 0xFFFF);
        if (code == 0x8611) {
            if (x0 >= w || y0 >= h)
                return false;
            put(0, word(x0, y0));
            return true;
        }
        const int x1 = static_cast<int>(cc >> 16), y1 = static_cast<int>(cc & 0xFFFF);
        // Checking only the far corner against the frame is enough, since the near corner may not
        // lie beyond it.
        if (x0 > x1 || y0 > y1 || x1 >= w || y1 >= h)
            return false;
        uint32_t maxW = 0, minW = 0xFFFF, maxX = 0, maxY = 0, minX = 0, minY = 0;
        uint64_t sum = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint16_t v = word(x, y);
                sum += v;
                // The first pixel is taken unconditionally, so the maximum has a real position
                // even when the region is all zeros. The minimum needs no such case because a
                // 14-bit word is below 0xFFFF. On ties the first pixel in row order stays.
                if (v > maxW || (x == x0 && y == y0)) {
                    maxW = v;
                    maxX = static_cast<uint32_t>(x);
                    maxY = static_cast<uint32_t>(y);
                }
                if (v < minW) {
                    minW = v;
                    minX = static_cast<uint32_t>(x);
                    minY = static_cast<uint32_t>(y);
                }
            }
        // Inclusive corners make this at least 1, so the mean never divides by zero: x 10 to 12
        // and y 5 to 6 give 3 x 2 = 6 pixels.
        const uint64_t count = static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(y1 - y0 + 1);
        const uint32_t values[7] = {maxW, minW, static_cast<uint32_t>(sum / count), maxX, maxY, minX, minY};
        for (size_t i = 0; i < 7; ++i)
            put(2 * i, values[i]);
        return true;
    }
    case 0x8801: // firmware piece: b offset, c length, the data register holds it
        // The declared length must match the held payload. Testing b first keeps the subtraction
        // from wrapping, and comparing with the remainder avoids an overflow in b + cc.
        if (cc != c.w6Data.size() || b > kW6MaxFirmwareMax || cc > kW6MaxFirmwareMax - b)
            return false;
        // The buffer only grows, so pieces may come in any order; a gap not yet filled reads as
        // zeros.
        if (c.w6Firmware.size() < b + cc)
            c.w6Firmware.resize(b + cc);
        copyBytes(c.w6Firmware.data() + b, c.w6Data.data(), cc);
        return true;
    case 0x8802: { // firmware end: b length, c CRC-32
        std::vector<uint8_t> image;
        // Takes the collected pieces away before the checks, so a failed end also discards them
        // and the upload starts again from nothing.
        image.swap(c.w6Firmware);
        if (image.size() != b || b == 0 || crc32Reflected(image.data(), image.size()) != cc)
            return false;
        c.files["firmware image"] = image;
        // An image without this tag is still accepted and stored, but leaves the reported version
        // unchanged.
        if (image.size() >= 6 && memcmp(image.data(), "W6MX", 4) == 0) {
            c.version[0] = image[4];
            c.version[1] = image[5];
        }
        reenumerate(false);
        return true;
    }
    default:
        return false;
    }
}

// W6 MAX: "probe_reply" (one character, "" for a camera that refuses the probe), "part_number",
// "version" ([minor, major] of device-information kind 0).
void attachW6MaxCommands(SimDevice &device, const std::string &model, const void *cjson)
{
    auto *o = static_cast<const cJSON *>(cjson);
    auto st = std::make_shared<CommandState>();
    st->model = model;
    st->w6max = true;
    st->info[1] = "PN-W6MAX-256";
    st->info[2] = ""; // the serial number, filled once the bus gives the device one
    // Index 1 holds the gain, so the device starts with gain 1.
    st->values = {{1, 1}};
    const cJSON *probe = o ? cJSON_GetObjectItemCaseSensitive(o, "probe_reply") : nullptr;
    if (cJSON_IsString(probe))
        st->probeReply = probe->valuestring;
    const cJSON *pn = o ? cJSON_GetObjectItemCaseSensitive(o, "part_number") : nullptr;
    if (cJSON_IsString(pn))
        st->info[1] = pn->valuestring;
    const cJSON *version = o ? cJSON_GetObjectItemCaseSensitive(o, "version") : nullptr;
    // cJSON gives size 0 for a missing item, so the default version stays unless exactly two
    // elements are present. The casts keep the low 8 bits.
    if (cJSON_GetArraySize(version) == 2) {
        st->version[0] = static_cast<uint8_t>(cJSON_GetArrayItem(version, 0)->valueint);
        st->version[1] = static_cast<uint8_t>(cJSON_GetArrayItem(version, 1)->valueint);
    }
    CommandModel m;
    m.st = st;
    // A plain pointer back to the device that holds the handler; st, in contrast, is shared
    // ownership.
    m.dev = &device;
    device.vendorHandler = m;
}

} // namespace vqsim
