// Device side of the main-family cameras' command channels: the USB vendor channel, the
// I2C-through-USB channel and the standard flash commands, and the camera's restart.
//
// The model keeps the camera's command state (settings, calibration, file store, NOR flash, mode)
// in a record shared with the device it re-enumerates as, so a reboot keeps what was written.
#include "command_model.h"
#include "command_state.h"
#include "dfu_device.h"

#include <cJSON.h>

#include <algorithm>
#include <cstdlib>

namespace vqsim
{

// Works from the top bit down with polynomial 0x1021, starting from 0, so empty input gives 0. For
// the single byte 0x01 the register starts as 0x0100, seven shifts bring it to 0x8000, and the
// eighth leaves 0x1021.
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

// Starts from all ones and has no final inversion, so empty input gives 0xFFFFFFFF and results
// differ from the reflected CRC-32 of zlib. The flash, file and firmware checks compare against
// this form.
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

namespace
{

// A result of 0 means an unknown type. answer() refuses that and packets shorter than the result,
// so standard() and order() can read 18 header bytes unchecked.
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

// Ready and error share the byte 2, so its meaning depends on the command before it: after a
// header-only read a reply is waiting, after a write the command failed. A refused header-only
// read reports 0xFF.
constexpr uint8_t kUsbReady = 2, kUsbDone = 3, kUsbError = 2, kUsbBad = 0xFF;

// Built-in stereo calibration of the dual-sensor camera; the simulated W8 carries these values
// shifted a little per element so a test can tell a device read from the program's fallback.
const double kBuiltinCalib[24] = {0.999587,   -0.0224941, 0.0178888, 0.0231102, 0.99912,      -0.035014,
                                  -0.0170855, 0.035413,   0.999227,  0.0129643, 0.0000774649, 0.00105048,
                                  218.579,    267.488,    0,         -0.319077, 127.5,        95.5,
                                  120.573,    105.722,    256,       192,       256,          192};

// Bit 0x40 of the third byte marks a write: 0x81 and 0x84 are reads, 0x44 and 0xC1 are writes.
bool isReadOp(const uint8_t *pkt)
{
    return (pkt[2] & 0x40) == 0;
}

} // namespace

// Entry point for a control request. The state's lock is held through answer() and a restart() it
// may trigger, so code reached that way must not lock the mutex again.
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
    // With unplugAt at 3, two channel requests are handled as usual and the third finds the device
    // gone; 0 turns this off. Here and in the two fault cases answer() is skipped, so the command
    // has no effect.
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

// Routes a request by its setup fields. A command transfer succeeds even when the command is
// refused: the outcome goes to usbStatus or i2cStatus, the host polls for it, and a read's data is
// fetched separately. Unrecognised requests stall.
int CommandModel::answer(const Setup &s, uint8_t *data, int length)
{
    CommandState &c = *st;
    const size_t n = static_cast<size_t>(length);
    // Ends a status poll. The status comes in by value because restart() resets the stored one,
    // and the host must still get the result of the command that caused the restart. Scripted
    // statuses are used up before the restart happens.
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
        // Dropped first, so a fetch after a write or a refused command does not return the
        // previous answer.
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
        // With busyPerCommand at 2, a write is followed by two polls that answer 1 and then the
        // real status. A status script goes first and leaves the countdown untouched.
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
        // The header checksum in bytes 16 and 17 covers bytes 0 to 15, which include the data
        // checksum in bytes 14 and 15, so a sender must fill in the data checksum first. The USB
        // channel checks neither.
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
        // The data checksum goes four bytes before the end of the header, at byte 14 of 18. It is
        // computed at fetch time because it covers this transfer's bytes, zero padding included:
        // bytes 18 to 25 of a 26-byte read. The test on hl keeps hl - 4 from wrapping.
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
        // A switch completes through polling: with modeDelay 2, two reads still show the old mode
        // and the third shows the new one. modeStuck holds the countdown too, and modeTarget 0
        // means nothing is pending.
        if (c.modeTarget && !c.modeStuck && c.modeCountdown-- <= 0) {
            c.mode = c.modeTarget;
            c.modeTarget = 0;
        }
        data[0] = static_cast<uint8_t>(c.mode);
        return 1;
    }
    return LIBUSB_ERROR_PIPE;
}

// A null reply marks a write. standard() and order() rely on that to refuse a read opcode that
// arrived with data attached, which answer() passes on as a write.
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
    // This records the target and no more. The mode changes while the host reads register 0x000C,
    // so flash commands are refused until those reads have brought it to 1.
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
        // Testing the address first and then subtracting avoids the wrap that address + chunk
        // could have.
        if (chunk != n - 18 || address > kFlashBytes || chunk > kFlashBytes - address)
            return false;
        for (size_t i = 0; i < chunk; ++i)
            flash[address + i] &= pkt[18 + i]; // programming only clears bits
        return true;
    }
    // length is the range to check and chunk the size of the reply. The checksum goes out low byte
    // first, cut if chunk is under four.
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
    // Pointing the new model at the old state carries files, flash and settings over. Its dev
    // pointer is left alone, since the old device is being replaced.
    m->st = st;
    st->bootloader = bootloader;
    st->usbStatus = 0;
    st->i2cStatus = kI2cDone;
    st->open.clear();
    st->values[kDeviceStatus] = st->restartInUpdateMode ? 3 : 1;
    st->values[kDetected] = st->restartInUpdateMode ? 1 : 0;
    // Used once, so the next restart comes back in normal mode unless it is asked for again.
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

// Carries out what reenumerate() recorded, with the state's lock held by the status poll. The
// device is either gone for good, replaced by the DFU loader, or replaced by a new camera; if none
// can be made, no replacement is set.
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
            // Takes the lock itself, so it must not be called while a request still holds it. It
            // captures the shared state and not this model, whose device is being replaced. An
            // empty image installs nothing.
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
        attachW6MaxCommands(device, model, cjson);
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
        // The key must be a positive number with nothing after it: "12" is taken, "12a" and "0"
        // are skipped. Presets come after the defaults, so key 1 overrides product_reply too.
        const long key = item->string ? strtol(item->string, &end, 10) : 0;
        if (cJSON_IsString(item) && end && !*end && key > 0)
            st->info[static_cast<int>(key)] = item->valuestring;
    }
    // This map also decides which value numbers exist, since order() refuses those it lacks.
    // Numbers 13 and 15 are absent because zoom and the FFC parameters live in their own fields.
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
    // Element 0 becomes 0.999587 + 0.001 = 1.000587 and element 23 becomes 192.024. Single-sensor
    // models are filled too, but hasCalib keeps order() from giving the numbers out.
    for (int i = 0; i < 24; ++i)
        st->calib[i] = kBuiltinCalib[i] + 0.001 * (i + 1);
    // The handler keeps a copy of m that shares st and points back at device, so the device must
    // stay at this address while the handler is in use.
    CommandModel m;
    m.st = st;
    m.dev = &device;
    device.vendorHandler = m;
}

} // namespace vqsim
