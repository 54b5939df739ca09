// The command library's packets on the main family's channels: configuration, calibration,
// device information, values, actions, the file store and firmware images.
#include "command_state.h"

#include <algorithm>

namespace vqsim
{
namespace
{

// Either magic makes a finished firmware transfer restart the camera, while the bootloader's own
// file path accepts kBootMagic alone.
const uint8_t kRomMagic[4] = {0x03, 0x00, 'S', 'R'};
const uint8_t kBootMagic[4] = {'!', '7', 'S', 'R'};

bool startsWith(const std::vector<uint8_t> &image, const uint8_t (&magic)[4])
{
    return image.size() >= 4 && memcmp(image.data(), magic, 4) == 0;
}

enum : uint8_t {
    kConfig = 0x21,
    kCalib = 0x08,
    kInfo = 0x30,
    kValue = 0x31,
    kAction = 0x32,
    kFile = 0x33,
    kFirmware = 0x34
};

} // namespace

// Handles an 18-byte header plus data; answer() has checked that n covers the header, so dataLen
// cannot wrap. Class and opcode pick the action, arg0 and arg1 carry ids, sizes or offsets, and
// len is the data size of a write or the reply size wanted by a read.
bool CommandModel::order(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply)
{
    CommandState &c = *st;
    const uint8_t cls = pkt[1], op = pkt[2];
    const uint32_t arg0 = get32(pkt + 4), arg1 = get32(pkt + 8);
    const uint16_t len = get16(pkt + 12);
    const uint8_t *data = pkt + 18;
    const size_t dataLen = n - 18;
    if (!reply && len != dataLen)
        return false;
    // Fills exactly len bytes: a longer source is cut and a shorter one padded, so a 4-byte value
    // read with len 8 ends in four zeros. It dereferences reply, so it belongs in read branches.
    auto give = [&](const void *src, size_t bytes) {
        reply->assign(len, 0);
        copyBytes(reply->data(), src, std::min<size_t>(bytes, len));
        return true;
    };
    switch (cls) {
    case kConfig:
        if (op == 0x81 && reply) {
            // The configuration version goes out high byte first, 2 as 00 02, unlike the values
            // further down, which go low byte first.
            const uint8_t be[2] = {static_cast<uint8_t>(c.cfgVersion >> 8),
                                   static_cast<uint8_t>(c.cfgVersion)};
            return give(be, 2);
        }
        if (op == 0xC1 && !reply && dataLen == 2) {
            copyBytes(c.cfgState, data, 2);
            return true;
        }
        return false;
    case kCalib:
        if (op == 0x89 && reply && arg0 < 24 && c.hasCalib) {
            if (c.take("calib_read:" + std::to_string(arg0)))
                return false;
            return give(&c.calib[arg0], 8);
        }
        return false;
    case kInfo:
        if (op == 0x81 && reply) {
            auto it = c.info.find(static_cast<int>(arg0));
            if (it == c.info.end() || c.take("info_get:" + std::to_string(arg0)))
                return false;
            // In the bootloader, key 1 answers a fixed text in place of the product name, though
            // the key must still exist in info. The + 1 below sends the terminating zero as well.
            std::string text = c.bootloader && arg0 == 1 ? std::string("BOOTLOADER") : it->second;
            return give(text.c_str(), text.size() + 1);
        }
        if (op == 0xC1 && !reply && (arg0 == 12 || arg0 == 13)) {
            if (c.take("info_set"))
                return false;
            // Takes the text up to its first zero or the end of the data, so the sender need not
            // terminate it.
            c.info[static_cast<int>(arg0)] = std::string(
                reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), dataLen));
            return true;
        }
        return false;
    case kValue: {
        const int id = static_cast<int>(arg0);
        if (op == 0x81 && reply) {
            if (id == kZoom)
                return give(&c.zoom, 8);
            uint32_t v;
            if (id == kAutoFfcParams) {
                auto it = c.ffcParams.find(static_cast<int>(arg1));
                if (it == c.ffcParams.end())
                    return false;
                v = it->second;
            } else {
                auto it = c.values.find(id);
                if (it == c.values.end() || (id == kDeviceStatus && c.take("status_read")))
                    return false;
                v = it->second;
            }
            uint8_t le[4];
            set32(le, v);
            return give(le, 4);
        }
        if (op == 0xC1 && !reply) {
            if (id == kZoom) {
                if (dataLen != 8)
                    return false;
                double z;
                copyBytes(&z, data, 8);
                // Written as a negated range so that NaN, which fails both comparisons, is refused
                // too.
                if (!(z >= 1.0 && z <= 8.0))
                    return false;
                c.zoom = z;
                return true;
            }
            if (dataLen != 4 || id == kDeviceTemp || id == kRealtime || id == kDeviceStatus ||
                id == kDetected || id == kFirmwareType)
                return false;
            const uint32_t v = get32(data);
            if (id == kAutoFfcParams) {
                if (!c.ffcParams.count(static_cast<int>(arg1)))
                    return false;
                c.ffcParams[static_cast<int>(arg1)] = v;
                return true;
            }
            if (!c.values.count(id) || (id == kMirrorFlip && v > 3) || (id == 1 && v > 1))
                return false;
            c.values[id] = v;
            return true;
        }
        return false;
    }
    case kAction:
        if (op != 0x40 || reply)
            return false;
        switch (arg0) {
        case 1:
        case 2:
        case 3:
            c.ffcCount++;
            return true;
        case 4:
            // reenumerate() just records the restart, which is carried out on a later status poll,
            // so the host can still read this command's result.
            reenumerate(false);
            return true;
        case 5:
            if (c.values[kFirmwareType] != 1 || c.take("reset_bootloader"))
                return false;
            reenumerate(true);
            return true;
        case 6:
            if (c.take("reset_normal"))
                return false;
            if (c.bootloader) {
                // The bootloader installs the image written as "firmware.bin" on its way out.
                auto fw = c.files.find("firmware.bin");
                // A missing file, or one without the boot magic, is skipped: the camera still
                // restarts, with its old version texts.
                if (fw != c.files.end() && startsWith(fw->second, kBootMagic))
                    c.install(fw->second);
            }
            reenumerate(false);
            return true;
        case 13:
            // Into the USB DFU loader, which writes ROM-loader images (libwvflash's road).
            reenumerate(false, false, true);
            return true;
        case 7:
            if (c.take("enter_update"))
                return false;
            // The same pair of values that cameraAfterRestart() sets for a camera coming back in
            // update mode; the two places must agree.
            c.values[kDeviceStatus] = 3;
            c.values[kDetected] = 1;
            return true;
        case 8:
            if (c.take("leave_update"))
                return false;
            c.values[kDeviceStatus] = 1;
            c.values[kDetected] = 0;
            return true;
        case 9:
        case 10:
            c.values[kDeviceStatus] = 0;
            return true;
        case 11:
            c.values[2] = 50;
            c.values[3] = 50;
            c.values[4] = 50;
            return true;
        case 12:
            return true;
        default:
            return false;
        }
    case kFile:
        if (op == 0xC1 && !reply) { // open: arg0 = size (0 = read), data = name
            std::string name(reinterpret_cast<const char *>(data),
                             strnlen(reinterpret_cast<const char *>(data), dataLen));
            if (name.empty() || c.take("file_open"))
                return false;
            OpenFile f;
            f.name = name;
            f.writing = arg0 != 0;
            if (f.writing) {
                // The buffer has its final size from the start, so pieces can arrive in any order
                // and gaps stay zero. Size 0 means read, so an empty file cannot be written this
                // way.
                f.data.assign(arg0, 0);
            } else {
                auto it = c.files.find(name);
                if (it == c.files.end())
                    return false;
                // A reader gets its own copy, so storing a file of the same name later does not
                // change what it reads.
                f.data = it->second;
            }
            c.open[c.nextFileId] = f;
            // An open is a write and has no reply, so the id and size are left in values 100 and
            // 101 for a following 0x81 read. Another open overwrites them, so the host has to
            // fetch them first.
            c.values[100] = static_cast<uint32_t>(c.nextFileId++);
            c.values[101] = static_cast<uint32_t>(f.data.size());
            return true;
        }
        if (op == 0x81 && reply) { // result of the last open: id, storage length
            uint8_t r[8];
            set32(r, c.values[100]);
            set32(r + 4, c.values[101]);
            return give(r, 8);
        }
        if (op == 0xC2 && !reply) { // write piece at offset
            auto it = c.open.find(static_cast<int32_t>(arg0));
            // Testing arg1 first keeps the subtraction from wrapping. In a 100-byte file at offset
            // 90, 10 bytes fit and 20 are refused.
            if (it == c.open.end() || !it->second.writing || arg1 > it->second.data.size() ||
                dataLen > it->second.data.size() - arg1 || c.take("file_write"))
                return false;
            // The bootloader takes only its own kind of image as its firmware.
            if (c.bootloader && it->second.name == "firmware.bin" && arg1 == 0 &&
                (dataLen < 4 || memcmp(data, kBootMagic, 4) != 0))
                return false;
            copyBytes(it->second.data.data() + arg1, data, dataLen);
            return true;
        }
        if (op == 0x82 && reply) { // read piece at offset
            auto it = c.open.find(static_cast<int32_t>(arg0));
            // A request past the end is refused, not shortened: for a 600-byte file read in pieces
            // of 512, the second must ask for 88.
            if (it == c.open.end() || arg1 > it->second.data.size() || len > it->second.data.size() - arg1)
                return false;
            return give(it->second.data.data() + arg1, len);
        }
        if (op == 0xC3 && !reply && dataLen == 4) { // checksum of the written file
            auto it = c.open.find(static_cast<int32_t>(arg0));
            if (c.take("file_crc"))
                return false;
            // The host's figure is recorded before the comparison, so it is kept even when it does
            // not match. The check covers the entire buffer, unwritten zeros included.
            if (it != c.open.end())
                c.checksums[it->second.name] = get32(data);
            return it != c.open.end() &&
                   crc32Bitwise(it->second.data.data(), it->second.data.size()) == get32(data);
        }
        if (op == 0x44 && !reply) { // close
            auto it = c.open.find(static_cast<int32_t>(arg0));
            if (it == c.open.end() || c.take("file_close"))
                return false;
            // A written file appears under its name here, not while its pieces arrive. storeFile()
            // has to run before the erase, which destroys the entry it reads.
            if (it->second.writing)
                c.storeFile(it->second);
            c.open.erase(it);
            return true;
        }
        if (op == 0x45 && !reply) { // close all (written files are kept)
            if (c.take("file_close_all"))
                return false;
            for (auto &f : c.open)
                if (f.second.writing)
                    c.storeFile(f.second);
            c.open.clear();
            return true;
        }
        return false;
    case kFirmware:
        if (op == 0xC1 && !reply) {
            c.fwName.assign(reinterpret_cast<const char *>(data),
                            strnlen(reinterpret_cast<const char *>(data), dataLen));
            // Starting again replaces a transfer in progress: the image is reset to arg0 zero
            // bytes.
            c.fwImage.assign(arg0, 0);
            c.fwActive = true;
            return true;
        }
        if (op == 0xC2 && !reply) {
            if (!c.fwActive || arg1 > c.fwImage.size() || dataLen > c.fwImage.size() - arg1 ||
                c.take("firmware_write"))
                return false;
            copyBytes(c.fwImage.data() + arg1, data, dataLen);
            return true;
        }
        if (op == 0x43 && !reply) {
            if (!c.fwActive)
                return false;
            // Cleared before the check, so a bad checksum ends the transfer and the host must
            // start over with 0xC1.
            c.fwActive = false;
            if (crc32Bitwise(c.fwImage.data(), c.fwImage.size()) != arg0)
                return false;
            // Kept whether or not the image is recognised; an unrecognised one is accepted without
            // a restart.
            c.files["firmware image"] = c.fwImage;
            // A firmware image the camera recognises is installed and run: the camera restarts,
            // and a camera that was in data update mode comes back in it.
            if (startsWith(c.fwImage, kRomMagic) || startsWith(c.fwImage, kBootMagic)) {
                c.install(c.fwImage);
                // The status is sampled now and carried as a flag, because cameraAfterRestart()
                // overwrites it: 3 comes back as 3, other values as 1.
                reenumerate(false, c.values[kDeviceStatus] == 3);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vqsim
