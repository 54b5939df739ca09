// Device side of the cameras' command channels.
//
// The model keeps the camera's command state (settings, calibration, file store, NOR flash, mode)
// in a record shared with the device it re-enumerates as, so a reboot keeps what was written.
// CRCs here are computed bit by bit on purpose: they must not share code with the host library.
#include "command_model.h"
#include "dfu_device.h"

#include "velquor_sim_command.h"

#include <cJSON.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace vqsim
{
namespace
{

uint16_t crc16Bitwise(const uint8_t *p, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= static_cast<uint16_t>(p[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

uint32_t crc32Bitwise(const uint8_t *p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= static_cast<uint32_t>(p[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// memcpy that accepts an empty source (a vector's data() may be null then).
void copyBytes(void *dst, const void *src, size_t n)
{
    if (n)
        memcpy(dst, src, n);
}

size_t headerLength(uint8_t type)
{
    switch (type) {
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

constexpr size_t kFlashBytes = 1u << 20;
constexpr uint8_t kI2cDone = 0x00, kI2cBusy = 0x01, kI2cError = 0x06;
constexpr uint8_t kUsbReady = 2, kUsbDone = 3, kUsbError = 2, kUsbBad = 0xFF;

// Built-in stereo calibration of the dual-sensor camera; the simulated W8 carries these values
// shifted a little per element so a test can tell a device read from the program's fallback.
const double kBuiltinCalib[24] = {0.999587,   -0.0224941, 0.0178888, 0.0231102, 0.99912,      -0.035014,
                                  -0.0170855, 0.035413,   0.999227,  0.0129643, 0.0000774649, 0.00105048,
                                  218.579,    267.488,    0,         -0.319077, 127.5,        95.5,
                                  120.573,    105.722,    256,       192,       256,          192};

const uint8_t kRomMagic[4] = {0x03, 0x00, 'S', 'R'};
const uint8_t kBootMagic[4] = {'!', '7', 'S', 'R'};

bool startsWith(const std::vector<uint8_t> &image, const uint8_t (&magic)[4])
{
    return image.size() >= 4 && memcmp(image.data(), magic, 4) == 0;
}

struct OpenFile {
    std::string name;
    bool writing = false;
    std::vector<uint8_t> data;
};

} // namespace

// Command state of one physical camera.
struct CommandState {
    std::mutex mtx;
    std::string model;
    std::map<int, std::string> info; // device-information keys
    std::map<int, uint32_t> values;  // value parameters
    std::map<int, uint32_t> ffcParams;
    double zoom = 1.0;
    uint16_t cfgVersion = 2;
    uint8_t cfgState[2] = {1, 1};
    double calib[24] = {};
    bool hasCalib = false;
    int ffcCount = 0;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, uint32_t> checksums; // the last checksum recorded per file
    std::map<int32_t, OpenFile> open;
    int32_t nextFileId = 1;
    std::vector<uint8_t> fwImage;
    std::string fwName;
    bool fwActive = false;
    std::vector<uint8_t> flash[2];
    int mode = 2, modeTarget = 0, modeDelay = 2, modeCountdown = 0;
    bool modeStuck = false;
    bool bootloader = false;
    bool restartPending = false, restartToBootloader = false, restartToLoader = false;
    bool restartInUpdateMode = false; // a firmware installed in data update mode comes back in it
    int restarts = 0;                 // reboots and resets carried out

    // Channels.
    uint8_t usbStatus = 0;
    std::vector<uint8_t> usbReply;
    uint8_t i2cStatus = kI2cDone;
    std::vector<uint8_t> i2cReply; // echoed header + data
    size_t i2cHeader = 0;
    int busyLeft = 0;

    // Scripts and faults.
    std::deque<int> statusScript; // byte, or -1 stall, -2 timeout
    std::map<std::string, int> faults;
    int busyPerCommand = 0;
    long unplugAt = 0;

    // W6 MAX register commands (platform/qb417/PROTOCOL.md).
    bool w6max = false;
    uint8_t w6Header[16] = {};
    std::vector<uint8_t> w6Data;  // the data register, taken by the next command
    std::vector<uint8_t> w6Reply; // the reply register
    std::string probeReply = " "; // reply byte 2 of the probe; empty: the probe fails
    uint8_t version[2] = {3, 1};  // device-information kind 0: minor, major
    std::vector<uint8_t> w6Firmware;
    // Image, shutter and temperature-measurement parameters by the protocol's number.
    std::map<int, uint32_t> w6Params = {{1, 50},   {2, 50},   {3, 2},    {4, 2},    {5, 3},
                                        {6, 1},    {7, 1},    {8, 0},    {9, 1},    {10, 1},
                                        {11, 60},  {12, 600}, {13, 30},  {14, 100}, {15, 0},
                                        {21, 298}, {22, 298}, {23, 128}, {24, 128}, {30, 3012}};
    int w6Restores = 0, w6Saves = 0;

    bool take(const char *kind) { return takeCount(faults, kind); }
    bool take(const std::string &kind) { return takeCount(faults, kind.c_str()); }

    // Images carry their firmware version text at offset 4 and an optional whole-package version
    // at offset 36, 32 bytes each; installing one makes keys 2 and 13 report them.
    void install(const std::vector<uint8_t> &image)
    {
        auto text = [&](size_t at) {
            if (image.size() <= at)
                return std::string();
            const char *p = reinterpret_cast<const char *>(image.data() + at);
            return std::string(p, strnlen(p, std::min<size_t>(32, image.size() - at)));
        };
        const std::string fw = text(4), pkg = text(36);
        if (!fw.empty())
            info[2] = fw;
        if (!pkg.empty())
            info[13] = pkg;
    }

    // A configuration file names its version after the first '-' among bytes 16 to 35 ("-v02.07":
    // optional 'v', two digits, a separator, two digits); once stored, key 10 reports it, as
    // "SYS2.7.0". A file without a readable version leaves the key alone.
    void storeFile(const OpenFile &f)
    {
        files[f.name] = f.data;
        if (f.name != "system_cfg.bin")
            return;
        const std::vector<uint8_t> &d = f.data;
        size_t at = 16;
        while (at < std::min<size_t>(36, d.size()) && d[at] != '-')
            ++at;
        if (at >= std::min<size_t>(36, d.size()))
            return;
        ++at;
        if (at < d.size() && d[at] == 'v')
            ++at;
        auto number = [&](size_t p, int *out) {
            if (p + 2 > d.size() || !isdigit(d[p]) || !isdigit(d[p + 1]))
                return false;
            *out = (d[p] - '0') * 10 + (d[p + 1] - '0');
            return true;
        };
        int major = 0, minor = 0;
        if (number(at, &major) && number(at + 3, &minor))
            info[10] = "SYS" + std::to_string(major) + "." + std::to_string(minor) + ".0";
    }
};

class CommandModel
{
public:
    std::shared_ptr<CommandState> st;
    SimDevice *dev = nullptr;

    int operator()(const Setup &s, uint8_t *data, int length);

private:
    int answer(const Setup &s, uint8_t *data, int length);
    bool process(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply);
    bool standard(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply);
    bool order(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply);
    int w6maxRegister(const Setup &s, uint8_t *data, int length);
    bool w6maxCommand();
    void reenumerate(bool bootloader, bool inUpdateMode = false, bool dfuLoader = false)
    {
        st->restartPending = true;
        st->restartToBootloader = bootloader;
        st->restartInUpdateMode = inUpdateMode;
        st->restartToLoader = dfuLoader;
    }
    void restart(bool bootloader);
};

namespace
{

struct LogRecord {
    velquor_sim_command_entry entry;
    std::vector<uint8_t> data;
};

std::mutex gLogMtx;
std::deque<LogRecord> gLog;
uint64_t gLogSeq = 0;
constexpr size_t kLogMax = 65536;

void logCommand(int id, const Setup &s, int result, const uint8_t *data, size_t n)
{
    LogRecord r;
    r.entry.seq = 0;
    r.entry.device_id = id;
    r.entry.setup = {s.bmRequestType, s.bRequest, s.wValue, s.wIndex, s.wLength};
    r.entry.result = result;
    r.entry.length = n;
    r.data.assign(data, data + n);
    std::lock_guard<std::mutex> lock(gLogMtx);
    r.entry.seq = ++gLogSeq;
    gLog.push_back(std::move(r));
    if (gLog.size() > kLogMax)
        gLog.pop_front();
}

bool isReadOp(const uint8_t *pkt)
{
    return (pkt[2] & 0x40) == 0;
}

} // namespace

int CommandModel::operator()(const Setup &s, uint8_t *data, int length)
{
    if (dev->vendorFn) {
        // A handler a test registered through velquor_sim_set_vendor_handler answers instead.
        velquor_sim_setup setup{s.bmRequestType, s.bRequest, s.wValue, s.wIndex, s.wLength};
        return dev->vendorFn(dev->vendorUser, dev->id, &setup, data, length);
    }
    std::lock_guard<std::mutex> lock(st->mtx);
    if (st->info[7].empty())
        st->info[7] = dev->serial; // numbered by the bus only when plugged
    const bool in = s.bmRequestType & 0x80;
    const bool channel =
        (s.bRequest >= 0x20 && s.bRequest <= 0x22) || s.bRequest == 0x44 || s.bRequest == 0x45;
    int r;
    if (channel && st->unplugAt > 0 && --st->unplugAt == 0) {
        dev->gone.store(true);
        dev->wantsWakeAll.store(true);
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (channel && st->take("stall")) {
        r = LIBUSB_ERROR_PIPE;
    } else if (channel && st->take("timeout")) {
        r = LIBUSB_ERROR_TIMEOUT;
    } else {
        r = answer(s, data, length);
    }
    if (!in)
        logCommand(dev->id, s, r, data, static_cast<size_t>(length));
    else
        logCommand(dev->id, s, r, data, r > 0 ? static_cast<size_t>(r) : 0);
    return r;
}

int CommandModel::answer(const Setup &s, uint8_t *data, int length)
{
    CommandState &c = *st;
    const size_t n = static_cast<size_t>(length);
    auto scripted = [&](uint8_t own) -> int {
        if (c.restartPending && c.statusScript.empty()) {
            // The command that restarts the camera is answered first, then the camera goes.
            restart(c.restartToBootloader);
            c.restartPending = false;
            c.restartToLoader = false;
        }
        if (!c.statusScript.empty()) {
            int v = c.statusScript.front();
            c.statusScript.pop_front();
            if (v == -1)
                return LIBUSB_ERROR_PIPE;
            if (v == -2)
                return LIBUSB_ERROR_TIMEOUT;
            data[0] = static_cast<uint8_t>(v);
            return 1;
        }
        data[0] = own;
        return 1;
    };
    // USB vendor channel.
    if (s.bmRequestType == 0x41 && s.bRequest == 0x20) {
        c.usbReply.clear();
        const size_t hl = headerLength(n ? data[0] : 0);
        // The USB channel polls only after a write: a read's first status must be "ready".
        c.busyLeft = hl && n >= hl && !(isReadOp(data) && n == hl) ? c.busyPerCommand : 0;
        if (hl == 0 || n < hl) {
            c.usbStatus = kUsbBad;
        } else if (isReadOp(data) && n == hl) {
            // A command the camera fails takes no effect (a failed restart leaves it on the bus).
            c.usbStatus = !c.take("error") && process(data, n, &c.usbReply) ? kUsbReady : kUsbBad;
        } else {
            c.usbStatus = !c.take("error") && process(data, n, nullptr) ? kUsbDone : kUsbError;
        }
        return length;
    }
    if (s.bmRequestType == 0xC1 && s.bRequest == 0x21) {
        memset(data, 0, n);
        copyBytes(data, c.usbReply.data(), std::min(n, c.usbReply.size()));
        c.usbStatus = kUsbDone;
        return length;
    }
    if (s.bmRequestType == 0xC1 && s.bRequest == 0x22) {
        if (length < 1)
            return LIBUSB_ERROR_PIPE;
        if (c.busyLeft > 0 && c.statusScript.empty()) {
            --c.busyLeft;
            data[0] = 1;
            return 1;
        }
        return scripted(c.usbStatus);
    }
    // I2C-through-USB channel.
    if (s.wValue != 0x0078 || (s.bRequest != 0x44 && s.bRequest != 0x45))
        return LIBUSB_ERROR_PIPE;
    if (c.w6max && (s.wIndex == 0x9D00 || s.wIndex == 0x1D08 || s.wIndex == 0x1D10 || s.wIndex == 0x1D20))
        return w6maxRegister(s, data, length);
    if (s.bmRequestType == 0x41 && s.bRequest == 0x45 && s.wIndex == 0x1D00) {
        c.busyLeft = c.busyPerCommand;
        c.i2cReply.clear();
        const size_t hl = headerLength(n ? data[0] : 0);
        c.i2cHeader = hl;
        bool ok = hl != 0 && n >= hl && !c.take("error");
        if (ok && hl == 18 && get16(data + 16) != crc16Bitwise(data, 16))
            ok = false; // a header that arrived damaged is refused
        if (ok && hl == 18 && n > hl && get16(data + 14) != crc16Bitwise(data + hl, n - hl))
            ok = false;
        if (ok && isReadOp(data) && n == hl) {
            std::vector<uint8_t> reply;
            ok = process(data, n, &reply);
            if (ok) {
                c.i2cReply.assign(data, data + hl);
                c.i2cReply.insert(c.i2cReply.end(), reply.begin(), reply.end());
            }
        } else if (ok) {
            ok = process(data, n, nullptr);
        }
        c.i2cStatus = ok ? kI2cDone : kI2cError;
        return length;
    }
    if (s.bmRequestType == 0xC1 && s.bRequest == 0x44 && s.wIndex == 0x1D00) {
        memset(data, 0, n);
        copyBytes(data, c.i2cReply.data(), std::min(n, c.i2cReply.size()));
        const size_t hl = c.i2cHeader;
        if (hl >= 4 && n >= hl) {
            uint16_t crc = crc16Bitwise(data + hl, n - hl);
            if (c.take("reply_crc"))
                crc ^= 0x5A5A;
            set16(data + hl - 4, crc);
        }
        return length;
    }
    if (s.bmRequestType == 0xC1 && s.bRequest == 0x44 && s.wIndex == 0x0200) {
        if (length < 1)
            return LIBUSB_ERROR_PIPE;
        if (c.busyLeft > 0 && c.statusScript.empty()) {
            --c.busyLeft;
            data[0] = kI2cBusy;
            return 1;
        }
        return scripted(c.i2cStatus);
    }
    if (s.bmRequestType == 0xC1 && s.bRequest == 0x44 && s.wIndex == 0x000C) {
        if (length < 1)
            return LIBUSB_ERROR_PIPE;
        if (c.modeTarget && !c.modeStuck && c.modeCountdown-- <= 0) {
            c.mode = c.modeTarget;
            c.modeTarget = 0;
        }
        data[0] = static_cast<uint8_t>(c.mode);
        return 1;
    }
    return LIBUSB_ERROR_PIPE;
}

bool CommandModel::process(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply)
{
    if (pkt[0] == 1)
        return standard(pkt, n, reply);
    if (pkt[0] == 16)
        return order(pkt, n, reply);
    // Types 2 and 3 carry nothing these cameras act on: accepted, and a read gets zeros.
    if (reply)
        reply->assign(0, 0);
    return true;
}

// Standard commands: class 1 mode switches, class 2 NOR flash (rom mode only).
bool CommandModel::standard(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply)
{
    CommandState &c = *st;
    const uint8_t cls = pkt[1], cmd = pkt[2], param = pkt[3];
    const uint32_t length = get32(pkt + 4), address = get32(pkt + 8);
    const uint16_t chunk = get16(pkt + 12);
    if (cls == 1 && (cmd == 0x42 || cmd == 0x41)) {
        c.modeTarget = cmd == 0x42 ? 1 : 2;
        c.modeCountdown = c.modeDelay;
        return true;
    }
    if (cls != 2 || param > 1 || c.mode != 1)
        return false;
    std::vector<uint8_t> &flash = c.flash[param];
    if (flash.empty())
        flash.assign(kFlashBytes, 0xFF);
    if (cmd == 0x44) {
        const uint32_t base = address & ~0xFFFu;
        if (base >= kFlashBytes)
            return false;
        std::fill(flash.begin() + base, flash.begin() + std::min<size_t>(base + 4096, kFlashBytes), 0xFF);
        return true;
    }
    if (cmd == 0xC1) {
        if (chunk != n - 18 || address > kFlashBytes || chunk > kFlashBytes - address)
            return false;
        for (size_t i = 0; i < chunk; ++i)
            flash[address + i] &= pkt[18 + i]; // programming only clears bits
        return true;
    }
    if (cmd == 0x84 && reply) {
        if (address > kFlashBytes || length > kFlashBytes - address)
            return false;
        uint32_t crc = crc32Bitwise(flash.data() + address, length);
        if (c.take("flash_crc"))
            crc ^= 0x00010000u;
        reply->assign(chunk, 0);
        uint8_t le[4];
        set32(le, crc);
        copyBytes(reply->data(), le, std::min<size_t>(4, chunk));
        return true;
    }
    return false;
}

namespace
{
enum : uint8_t {
    kConfig = 0x21,
    kCalib = 0x08,
    kInfo = 0x30,
    kValue = 0x31,
    kAction = 0x32,
    kFile = 0x33,
    kFirmware = 0x34
};
enum : int {
    kZoom = 13,
    kDeviceTemp = 16,
    kRealtime = 17,
    kDeviceStatus = 18,
    kDetected = 19,
    kFirmwareType = 20,
    kAutoFfcParams = 15,
    kMirrorFlip = 11
};
} // namespace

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
    auto give = [&](const void *src, size_t bytes) {
        reply->assign(len, 0);
        copyBytes(reply->data(), src, std::min<size_t>(bytes, len));
        return true;
    };
    switch (cls) {
    case kConfig:
        if (op == 0x81 && reply) {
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
            std::string text = c.bootloader && arg0 == 1 ? std::string("BOOTLOADER") : it->second;
            return give(text.c_str(), text.size() + 1);
        }
        if (op == 0xC1 && !reply && (arg0 == 12 || arg0 == 13)) {
            if (c.take("info_set"))
                return false;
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
                f.data.assign(arg0, 0);
            } else {
                auto it = c.files.find(name);
                if (it == c.files.end())
                    return false;
                f.data = it->second;
            }
            c.open[c.nextFileId] = f;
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
            if (it == c.open.end() || arg1 > it->second.data.size() || len > it->second.data.size() - arg1)
                return false;
            return give(it->second.data.data() + arg1, len);
        }
        if (op == 0xC3 && !reply && dataLen == 4) { // checksum of the written file
            auto it = c.open.find(static_cast<int32_t>(arg0));
            if (c.take("file_crc"))
                return false;
            if (it != c.open.end())
                c.checksums[it->second.name] = get32(data);
            return it != c.open.end() &&
                   crc32Bitwise(it->second.data.data(), it->second.data.size()) == get32(data);
        }
        if (op == 0x44 && !reply) { // close
            auto it = c.open.find(static_cast<int32_t>(arg0));
            if (it == c.open.end() || c.take("file_close"))
                return false;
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
            c.fwActive = false;
            if (crc32Bitwise(c.fwImage.data(), c.fwImage.size()) != arg0)
                return false;
            c.files["firmware image"] = c.fwImage;
            // A firmware image the camera recognises is installed and run: the camera restarts,
            // and a camera that was in data update mode comes back in it.
            if (startsWith(c.fwImage, kRomMagic) || startsWith(c.fwImage, kBootMagic)) {
                c.install(c.fwImage);
                reenumerate(false, c.values[kDeviceStatus] == 3);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

namespace
{

uint32_t crc32Reflected(const uint8_t *p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

uint32_t getBe(const uint8_t *p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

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
        c.w6Data.assign(data, data + n);
        return length;
    }
    if (out && (s.wIndex == 0x9D00 || s.wIndex == 0x1D08)) {
        if (n != 8)
            return LIBUSB_ERROR_PIPE;
        memcpy(c.w6Header + (s.wIndex == 0x9D00 ? 0 : 8), data, 8);
        if (s.wIndex == 0x1D08) {
            c.busyLeft = c.busyPerCommand;
            const bool ok = !c.take("error") && w6maxCommand();
            c.i2cStatus = ok ? kI2cDone : kI2cError;
            c.w6Data.clear();
        }
        return length;
    }
    if (in && s.wIndex == 0x1D10) {
        if (c.i2cStatus == kI2cError)
            return LIBUSB_ERROR_PIPE; // a failed command has no reply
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
    const uint16_t code = static_cast<uint16_t>(h[0] | h[1] << 8);
    const uint32_t a = getBe(h + 2, 2), b = getBe(h + 4, 4), cc = getBe(h + 8, 4), n = getBe(h + 12, 4);
    if (n > 248)
        return false;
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
        if (!c.w6Params.count(static_cast<int>(a)) || n < 2)
            return false;
        c.w6Reply[0] = static_cast<uint8_t>(c.w6Params[static_cast<int>(a)] >> 8);
        c.w6Reply[1] = static_cast<uint8_t>(c.w6Params[static_cast<int>(a)]);
        return true;
    case 0x9102: // parameter set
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
        std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4);
        if (dev->renderFrame(0, 0, frame.data(), frame.size()) < static_cast<long>(frame.size()))
            return false;
        auto word = [&](int x, int y) {
            const uint8_t *p =
                frame.data() + static_cast<size_t>(w) * h * 2 + (static_cast<size_t>(y) * w + x) * 2;
            return static_cast<uint16_t>((p[0] | p[1] << 8) >> 2);
        };
        auto put = [&](size_t at, uint32_t v) {
            if (at + 1 < c.w6Reply.size()) {
                c.w6Reply[at] = static_cast<uint8_t>(v >> 8);
                c.w6Reply[at + 1] = static_cast<uint8_t>(v);
            }
        };
        const int x0 = static_cast<int>(b >> 16), y0 = static_cast<int>(b & 0xFFFF);
        if (code == 0x8611) {
            if (x0 >= w || y0 >= h)
                return false;
            put(0, word(x0, y0));
            return true;
        }
        const int x1 = static_cast<int>(cc >> 16), y1 = static_cast<int>(cc & 0xFFFF);
        if (x0 > x1 || y0 > y1 || x1 >= w || y1 >= h)
            return false;
        uint32_t maxW = 0, minW = 0xFFFF, maxX = 0, maxY = 0, minX = 0, minY = 0;
        uint64_t sum = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint16_t v = word(x, y);
                sum += v;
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
        const uint64_t count = static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(y1 - y0 + 1);
        const uint32_t values[7] = {maxW, minW, static_cast<uint32_t>(sum / count), maxX, maxY, minX, minY};
        for (size_t i = 0; i < 7; ++i)
            put(2 * i, values[i]);
        return true;
    }
    case 0x8801: // firmware piece: b offset, c length, the data register holds it
        if (cc != c.w6Data.size() || b > kW6MaxFirmwareMax || cc > kW6MaxFirmwareMax - b)
            return false;
        if (c.w6Firmware.size() < b + cc)
            c.w6Firmware.resize(b + cc);
        copyBytes(c.w6Firmware.data() + b, c.w6Data.data(), cc);
        return true;
    case 0x8802: { // firmware end: b length, c CRC-32
        std::vector<uint8_t> image;
        image.swap(c.w6Firmware);
        if (image.size() != b || b == 0 || crc32Reflected(image.data(), image.size()) != cc)
            return false;
        c.files["firmware image"] = image;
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

namespace
{

// The camera as it comes back from a restart: a new device of its model sharing the command state.
// Called with the state's lock held.
std::shared_ptr<SimDevice> cameraAfterRestart(const std::shared_ptr<CommandState> &st,
                                              const std::string &serial, bool bootloader)
{
    std::string error;
    auto next = createModel(st->model, nullptr, &error);
    if (!next)
        return nullptr;
    auto *m = next->vendorHandler.target<CommandModel>();
    if (!m)
        return nullptr;
    m->st = st;
    st->bootloader = bootloader;
    st->usbStatus = 0;
    st->i2cStatus = kI2cDone;
    st->open.clear();
    st->values[kDeviceStatus] = st->restartInUpdateMode ? 3 : 1;
    st->values[kDetected] = st->restartInUpdateMode ? 1 : 0;
    st->restartInUpdateMode = false;
    next->serial = serial;
    if (bootloader) {
        next->pid = 0x4010;
        if (next->deviceDescriptor.size() >= 12) {
            next->deviceDescriptor[10] = 0x10;
            next->deviceDescriptor[11] = 0x40;
        }
    }
    return next;
}

} // namespace

void CommandModel::restart(bool bootloader)
{
    st->restarts++;
    if (st->take("no_return")) {
        // The camera does not come back from this restart.
        st->open.clear();
        dev->gone.store(true);
        dev->wantsWakeAll.store(true);
        return;
    }
    if (st->restartToLoader) {
        DfuConfig cfg;
        cfg.camera = st->model;
        cfg.serial = dev->serial;
        auto loader = std::make_shared<DfuDevice>(cfg);
        // Back from the loader as this camera, with the image it was given installed.
        loader->returnAs = [state = st, serial = dev->serial](const std::vector<uint8_t> &image) {
            std::lock_guard<std::mutex> lock(state->mtx);
            if (!image.empty()) {
                state->install(image);
                state->files["firmware image"] = image;
            }
            return cameraAfterRestart(state, serial, false);
        };
        dev->reenumerateAs = loader;
        return;
    }
    if (auto next = cameraAfterRestart(st, dev->serial, bootloader))
        dev->reenumerateAs = next;
}

namespace
{

// W6 MAX: "probe_reply" (one character, "" for a camera that refuses the probe), "part_number",
// "version" ([minor, major] of device-information kind 0).
void attachW6MaxCommands(SimDevice &device, const std::string &model, const cJSON *o)
{
    auto st = std::make_shared<CommandState>();
    st->model = model;
    st->w6max = true;
    st->info[1] = "PN-W6MAX-256";
    st->info[2] = ""; // the serial number, filled once the bus gives the device one
    st->values = {{1, 1}};
    const cJSON *probe = o ? cJSON_GetObjectItemCaseSensitive(o, "probe_reply") : nullptr;
    if (cJSON_IsString(probe))
        st->probeReply = probe->valuestring;
    const cJSON *pn = o ? cJSON_GetObjectItemCaseSensitive(o, "part_number") : nullptr;
    if (cJSON_IsString(pn))
        st->info[1] = pn->valuestring;
    const cJSON *version = o ? cJSON_GetObjectItemCaseSensitive(o, "version") : nullptr;
    if (cJSON_GetArraySize(version) == 2) {
        st->version[0] = static_cast<uint8_t>(cJSON_GetArrayItem(version, 0)->valueint);
        st->version[1] = static_cast<uint8_t>(cJSON_GetArrayItem(version, 1)->valueint);
    }
    CommandModel m;
    m.st = st;
    m.dev = &device;
    device.vendorHandler = m;
}

} // namespace

void attachCommandModel(SimDevice &device, const std::string &model, const void *cjson)
{
    struct Texts {
        const char *model, *reply, *fw, *pn, *sensor;
        bool dual;
    };
    static const Texts kTexts[] = {
        {"w5", "W5", "01.02.05.01", "PN-W5-160", "GC0160A", false},
        {"w6", "W6", "01.03.07.02", "PN-W6-256", "GC0256A", false},
        {"w7", "W7", "01.03.06.04", "PN-W7-256", "GC0256B", false},
        {"w8", "W8", "02.01.00.09", "PN-W8-256", "GC0256C", true},
        {"tx83", "TX83", "01.00.02.00", "PN-TX83-160", "GC0160B", false},
        {"tx84", "TX84", "01.00.03.00", "PN-TX84-256", "GC0256D", false},
    };
    const Texts *t = nullptr;
    for (const auto &x : kTexts)
        if (model == x.model)
            t = &x;
    auto *o = static_cast<const cJSON *>(cjson);
    if (!t && model.compare(0, 5, "w6max") == 0) {
        attachW6MaxCommands(device, model, o);
        return;
    }
    if (!t)
        return;
    auto st = std::make_shared<CommandState>();
    st->model = model;
    std::string reply = t->reply;
    const cJSON *pr = o ? cJSON_GetObjectItemCaseSensitive(o, "product_reply") : nullptr;
    if (cJSON_IsString(pr))
        reply = pr->valuestring;
    st->info[1] = reply;
    st->info[2] = t->fw;
    st->info[6] = t->pn;
    st->info[7] = ""; // the serial number, filled once the bus gives the device one
    st->info[10] = "SYS2.7.0";
    st->info[12] = "D2.7";
    st->info[13] = "P1.0.0";
    st->info[15] = t->sensor;
    // "info": {"2": "01.00.00.01", "12": "D1.0"} presets device-information keys.
    const cJSON *presets = o ? cJSON_GetObjectItemCaseSensitive(o, "info") : nullptr;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, presets)
    {
        char *end = nullptr;
        const long key = item->string ? strtol(item->string, &end, 10) : 0;
        if (cJSON_IsString(item) && end && !*end && key > 0)
            st->info[static_cast<int>(key)] = item->valuestring;
    }
    st->values = {{1, 1},
                  {2, 50},
                  {3, 50},
                  {4, 50},
                  {5, 2},
                  {6, 2},
                  {7, 2},
                  {8, 3},
                  {9, 1},
                  {10, 10},
                  {kMirrorFlip, 0},
                  {12, 0},
                  {14, 1},
                  {kDeviceTemp, 0x420E0000u /* 35.5f */},
                  {kRealtime, 3012},
                  {kDeviceStatus, 1},
                  {kDetected, 0},
                  {kFirmwareType, 1}};
    st->ffcParams = {{0, 30}, {1, 60}, {2, 600}};
    st->hasCalib = t->dual;
    for (int i = 0; i < 24; ++i)
        st->calib[i] = kBuiltinCalib[i] + 0.001 * (i + 1);
    CommandModel m;
    m.st = st;
    m.dev = &device;
    device.vendorHandler = m;
}

} // namespace vqsim

using namespace vqsim;

namespace
{

// Runs fn on the command state of a plugged device; -1 when there is none.
template <typename Fn> int withState(int id, Fn fn)
{
    auto d = findDevice(id);
    if (!d)
        return -1;
    std::lock_guard<std::mutex> dl(d->mtx);
    auto *m = d->vendorHandler.target<CommandModel>();
    if (!m || !m->st)
        return -1;
    std::lock_guard<std::mutex> sl(m->st->mtx);
    return fn(*m->st);
}

} // namespace

#define API extern "C" __attribute__((visibility("default")))

API int velquor_sim_command_status_script(int id, const char *script)
{
    if (!script)
        return -1;
    std::deque<int> q;
    std::string s(script);
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find(',', pos);
        if (end == std::string::npos)
            end = s.size();
        std::string tok = s.substr(pos, end - pos);
        pos = end + 1;
        if (tok.empty())
            continue;
        if (tok == "stall")
            q.push_back(-1);
        else if (tok == "timeout")
            q.push_back(-2);
        else {
            char *e = nullptr;
            long v = strtol(tok.c_str(), &e, 0);
            if (!e || *e || v < 0 || v > 255)
                return -1;
            q.push_back(static_cast<int>(v));
        }
    }
    return withState(id, [&](CommandState &c) {
        c.statusScript = q;
        return 0;
    });
}

API int velquor_sim_command_fault(int id, const char *kind, int count, int value)
{
    if (!kind)
        return -1;
    std::string k(kind);
    return withState(id, [&](CommandState &c) {
        if (k == "busy") {
            c.busyPerCommand = count == 0 ? 0 : value;
            return 0;
        }
        if (k == "unplug_at") {
            c.unplugAt = value;
            return 0;
        }
        static const char *const kKinds[] = {
            "error",        "reply_crc",      "flash_crc",        "stall",        "timeout",
            "file_open",    "file_write",     "file_crc",         "file_close",   "file_close_all",
            "enter_update", "leave_update",   "reset_bootloader", "reset_normal", "info_set",
            "status_read",  "firmware_write", "no_return"};
        if (k == "info_get" || k == "calib_read")
            k += ":" + std::to_string(value); // per key or chunk
        else if (std::find(std::begin(kKinds), std::end(kKinds), k) == std::end(kKinds))
            return -1;
        if (count == 0)
            c.faults.erase(k);
        else
            c.faults[k] = count;
        return 0;
    });
}

static int valueKey(const std::string &k)
{
    if (k == "gain")
        return 1;
    if (k == "mirror_flip")
        return 11;
    if (k == "palette")
        return 12;
    if (k == "firmware_type")
        return 20;
    if (k == "device_status")
        return 18;
    if (k == "detected_status")
        return 19;
    return 0;
}

API int velquor_sim_command_set(int id, const char *key, long value)
{
    if (!key)
        return -1;
    std::string k(key);
    return withState(id, [&](CommandState &c) {
        if (k == "mode")
            c.mode = static_cast<int>(value);
        else if (k == "mode_delay")
            c.modeDelay = static_cast<int>(value);
        else if (k == "mode_stuck")
            c.modeStuck = value != 0;
        else if (k == "cfg_version")
            c.cfgVersion = static_cast<uint16_t>(value);
        else if (c.w6max && k.compare(0, 6, "param_") == 0 && c.w6Params.count(atoi(k.c_str() + 6)))
            c.w6Params[atoi(k.c_str() + 6)] = static_cast<uint32_t>(value);
        else if (int v = valueKey(k))
            c.values[v] = static_cast<uint32_t>(value);
        else
            return -1;
        return 0;
    });
}

API int velquor_sim_command_get(int id, const char *key, long *value)
{
    if (!key || !value)
        return -1;
    std::string k(key);
    return withState(id, [&](CommandState &c) {
        if (k == "mode")
            *value = c.mode;
        else if (k == "cfg_state")
            *value = c.cfgState[0];
        else if (k == "ffc_count")
            *value = c.ffcCount;
        else if (k == "cfg_version")
            *value = c.cfgVersion;
        else if (c.w6max && k.compare(0, 6, "param_") == 0 && c.w6Params.count(atoi(k.c_str() + 6)))
            *value = static_cast<long>(c.w6Params[atoi(k.c_str() + 6)]);
        else if (!c.w6max && k.compare(0, 6, "value_") == 0 && c.values.count(atoi(k.c_str() + 6)))
            *value = static_cast<long>(c.values[atoi(k.c_str() + 6)]);
        else if (!c.w6max && k.compare(0, 10, "ffc_param_") == 0 && c.ffcParams.count(atoi(k.c_str() + 10)))
            *value = static_cast<long>(c.ffcParams[atoi(k.c_str() + 10)]);
        else if (c.w6max && k == "restores")
            *value = c.w6Restores;
        else if (c.w6max && k == "saves")
            *value = c.w6Saves;
        else if (k == "restarts")
            *value = c.restarts;
        else if (k == "bootloader")
            *value = c.bootloader;
        else if (int v = valueKey(k))
            *value = static_cast<long>(c.values[v]);
        else
            return -1;
        return 0;
    });
}

API long velquor_sim_command_flash_read(int id, int param, uint32_t address, unsigned char *buf, size_t size)
{
    if (param < 0 || param > 1 || !buf)
        return -1;
    long copied = -1;
    withState(id, [&](CommandState &c) {
        auto &f = c.flash[param];
        if (f.empty())
            f.assign(kFlashBytes, 0xFF);
        if (address >= f.size())
            return 0;
        size_t n = std::min(size, f.size() - address);
        copyBytes(buf, f.data() + address, n);
        copied = static_cast<long>(n);
        return 0;
    });
    return copied;
}

API long velquor_sim_command_file_get(int id, const char *name, unsigned char *buf, size_t size)
{
    if (!name)
        return -1;
    long length = -1;
    withState(id, [&](CommandState &c) {
        auto it = c.files.find(name);
        if (it == c.files.end())
            return 0;
        if (buf)
            copyBytes(buf, it->second.data(), std::min(size, it->second.size()));
        length = static_cast<long>(it->second.size());
        return 0;
    });
    return length;
}

API size_t velquor_sim_command_log_count(void)
{
    std::lock_guard<std::mutex> lock(gLogMtx);
    return gLog.size();
}

API int velquor_sim_command_log_get(size_t index, velquor_sim_command_entry *entry, unsigned char *data,
                                    size_t size)
{
    std::lock_guard<std::mutex> lock(gLogMtx);
    if (index >= gLog.size())
        return -1;
    const LogRecord &r = gLog[index];
    if (entry)
        *entry = r.entry;
    if (data)
        copyBytes(data, r.data.data(), std::min(size, r.data.size()));
    return 0;
}

API void velquor_sim_command_log_clear(void)
{
    std::lock_guard<std::mutex> lock(gLogMtx);
    gLog.clear();
}

API int velquor_sim_command_info_set(int id, int key, const char *text)
{
    if (!text || key <= 0)
        return -1;
    return withState(id, [&](CommandState &c) {
        c.info[key] = text;
        return 0;
    });
}

API long velquor_sim_command_info_get(int id, int key, char *buf, size_t size)
{
    long length = -1;
    withState(id, [&](CommandState &c) {
        auto it = c.info.find(key);
        if (it == c.info.end())
            return 0;
        if (buf && size) {
            const size_t n = std::min(size - 1, it->second.size());
            copyBytes(buf, it->second.data(), n);
            buf[n] = 0;
        }
        length = static_cast<long>(it->second.size());
        return 0;
    });
    return length;
}

API int velquor_sim_command_file_checksum(int id, const char *name, uint32_t *crc)
{
    if (!name || !crc)
        return -1;
    int found = -1;
    withState(id, [&](CommandState &c) {
        auto it = c.checksums.find(name);
        if (it != c.checksums.end()) {
            *crc = it->second;
            found = 0;
        }
        return 0;
    });
    return found;
}
