// A camera in its DFU loader (3474:0010): DFU 1.1 with the DfuSe commands (erase page, set address
// pointer), two vendor requests (flash select, finish) and two NOR flashes, internal and "EXT".
// After a download it re-enumerates as its camera with the image installed.
#include "dfu_device.h"

#include <cJSON.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vqsim
{
namespace
{

// Plays a firmware loader whose state machine is driven by control requests. A DNLOAD only checks
// and parks an operation; the next GETSTATUS carries it out on the flash, and further status reads
// lead through busy back to idle. An empty DNLOAD starts manifestation, which status reads also
// advance. Detach, the finish request or a reset then prepares the device that takes this one's
// place, with the written image if manifestation was reached. Flash changes are copied to an
// optional file, and a history that outlives the device feeds the exported C functions.
enum : uint8_t {
    kDetach = 0,
    kDnload = 1,
    kUpload = 2,
    kGetStatus = 3,
    kClrStatus = 4,
    kGetState = 5,
    kAbort = 6
};

enum : uint8_t {
    kAppIdle = 0,
    kDfuIdle = 2,
    kDnloadSync = 3,
    kDnBusy = 4,
    kDnloadIdle = 5,
    kManifestSync = 6,
    kManifest = 7,
    kManifestWaitReset = 8,
    kUploadIdle = 9,
    kDfuError = 10,
};

// bStatus codes of DFU 1.1.
enum : uint8_t {
    kOk = 0x00,
    kErrWrite = 0x03,
    kErrErase = 0x04,
    kErrVerify = 0x07,
    kErrAddress = 0x08,
    kErrNotDone = 0x09,
    kErrStalledPkt = 0x0F,
};

// The erase unit. The constructor makes the flash a whole number of these, so a page fill from any
// valid address stays in range.
constexpr uint32_t kPage = 4096;
constexpr uint32_t kHugePoll = 0xFFFFFF; // about 4.6 hours

// Text is parsed with base 0, so "0x11A" gives 282 and "010" gives 8. A null object, a missing key
// or another type gives the default.
int jsonInt(const cJSON *o, const char *key, int def)
{
    const cJSON *v = o ? cJSON_GetObjectItemCaseSensitive(o, key) : nullptr;
    if (cJSON_IsNumber(v))
        return v->valueint;
    if (cJSON_IsString(v))
        return int(strtol(v->valuestring, nullptr, 0));
    return def;
}

std::string jsonString(const cJSON *o, const char *key, const std::string &def)
{
    const cJSON *v = o ? cJSON_GetObjectItemCaseSensitive(o, key) : nullptr;
    return cJSON_IsString(v) ? v->valuestring : def;
}

// Stores value low byte first: 0x0800 becomes 00 08. Both bytes must already exist in v.
void putString(std::vector<uint8_t> &v, size_t at, uint16_t value)
{
    v[at] = uint8_t(value);
    v[at + 1] = uint8_t(value >> 8);
}

} // namespace

// Starts from the defaults in DfuConfig and overrides what is present, so a null or empty
// configuration is valid.
DfuConfig DfuConfig::fromJson(const void *cjson)
{
    auto *o = static_cast<const cJSON *>(cjson);
    DfuConfig c;
    c.bcdDfu = uint16_t(jsonInt(o, "bcd_dfu", c.bcdDfu));
    c.funcLength = jsonInt(o, "func_length", c.funcLength);
    c.funcInConfig = jsonString(o, "func_place", "interface") == "config";
    c.transferSize = uint16_t(jsonInt(o, "transfer_size", c.transferSize));
    c.protocol = uint8_t(jsonInt(o, "protocol", c.protocol));
    c.maxPacket0 = uint8_t(jsonInt(o, "max_packet0", c.maxPacket0));
    c.flashSize = uint32_t(jsonInt(o, "flash_size", int(c.flashSize)));
    c.eraseMs = uint32_t(jsonInt(o, "erase_ms", int(c.eraseMs)));
    c.programMs = uint32_t(jsonInt(o, "program_ms", int(c.programMs)));
    c.initialState = uint8_t(jsonInt(o, "state", c.initialState));
    c.flashFile = jsonString(o, "flash_file", "");
    c.camera = jsonString(o, "camera", c.camera);
    c.serial = jsonString(o, "serial", "");
    // A number, or hex text as the bus describes its devices ("4281").
    const cJSON *pid = o ? cJSON_GetObjectItemCaseSensitive(o, "pid") : nullptr;
    if (cJSON_IsNumber(pid))
        c.pid = uint16_t(pid->valueint);
    else if (cJSON_IsString(pid))
        c.pid = uint16_t(strtoul(pid->valuestring, nullptr, 16));
    return c;
}

DfuDevice::DfuDevice(const DfuConfig &dfuConfig)
    : cfg(dfuConfig), history(std::make_shared<DfuHistory>()), flash(history->flash)
{
    model = "dfu";
    vid = 0x3474;
    pid = cfg.pid;
    manufacturer = "Calvenda";
    product = "DFU loader";
    serial = cfg.serial.empty() ? "DFU0001" : cfg.serial;
    // Rounds down to whole pages with at least one: 10000 becomes 8192 and 100 becomes 4096.
    if (cfg.flashSize < kPage)
        cfg.flashSize = kPage;
    cfg.flashSize -= cfg.flashSize % kPage;
    state = cfg.initialState;

    deviceDescriptor = {18,
                        LIBUSB_DT_DEVICE,
                        0x00,
                        0x02,
                        0,
                        0,
                        0,
                        cfg.maxPacket0,
                        0x74,
                        0x34,
                        uint8_t(pid),
                        uint8_t(pid >> 8),
                        0x00,
                        0x02,
                        1,
                        2,
                        3,
                        1};

    // DfuSe names the flash layout in the interface string: 4 KiB pages, readable, erasable, writable.
    char layout[64];
    // A 1 MiB flash is announced as 256*004Kg.
    snprintf(layout, sizeof layout, "@Flash /0x00000000/%u*004Kg", cfg.flashSize / kPage);
    // The positions are the string indexes used in the descriptors: 1 to 3 by the device, 4 by the
    // interface. Slot 0 is a filler because control() answers the language list itself.
    strings = {"", manufacturer, product, serial, layout};

    // The DFU functional descriptor: attributes with all four capability bits, a detach timeout of
    // 1000 ms (E8 03), then transfer size at byte 5 and version at byte 7.
    std::vector<uint8_t> func = {9, 0x21, 0x0F, 0xE8, 0x03, 0, 0, 0, 0};
    putString(func, 5, cfg.transferSize);
    putString(func, 7, cfg.bcdDfu);
    // The declared length is as configured, but the bytes present are held to 2 to 9. A value of 7
    // drops the version field; 20 declares 20 bytes and carries 9.
    func[0] = uint8_t(cfg.funcLength);
    func.resize(size_t(std::clamp(cfg.funcLength, 2, 9)));
    const std::vector<uint8_t> iface = {9, LIBUSB_DT_INTERFACE, 0, 0, 0, 0xFE, 0x01, cfg.protocol, 4};
    std::vector<uint8_t> config = {9, LIBUSB_DT_CONFIG, 0, 0, 1, 1, 0, 0x80, 50};
    if (cfg.funcInConfig) {
        config.insert(config.end(), func.begin(), func.end());
        config.insert(config.end(), iface.begin(), iface.end());
    } else {
        config.insert(config.end(), iface.begin(), iface.end());
        config.insert(config.end(), func.begin(), func.end());
    }
    // The total length is known only after assembly; a 9-byte functional descriptor gives 27,
    // stored as 1B 00.
    putString(config, 2, uint16_t(config.size()));
    configDescriptor = config;

    // Erased NOR reads as all ones, and writes can only clear bits, so the flash must start this
    // way.
    for (int i = 0; i < 2; ++i)
        flash[i].assign(cfg.flashSize, 0xFF);
    if (!cfg.flashFile.empty()) {
        fileFd = open(cfg.flashFile.c_str(), O_RDWR | O_CREAT, 0600);
        if (fileFd >= 0) {
            // The file holds the internal flash, then the external one; erased bytes where it is short.
            off_t have = lseek(fileFd, 0, SEEK_END);
            for (int i = 0; i < 2; ++i) {
                off_t at = off_t(i) * cfg.flashSize;
                // A short file overlays only what it holds: with 5000 bytes and 4096-byte flashes,
                // the second one gets 904 bytes and stays erased after them.
                if (have > at)
                    (void)!pread(fileFd, flash[i].data(), std::min<off_t>(cfg.flashSize, have - at), at);
            }
            // Writing both back extends a short file to its full size, so later reads at any
            // offset find data.
            for (int i = 0; i < 2; ++i)
                (void)!pwrite(fileFd, flash[i].data(), cfg.flashSize, off_t(i) * cfg.flashSize);
        }
    }

    vendorHandler = [this](const Setup &s, uint8_t *, int) { return vendor(s); };
}

DfuDevice::~DfuDevice()
{
    if (fileFd >= 0)
        close(fileFd);
}

// DfuSe loaders announce themselves by this version. It decides block addressing, whether block 0
// is a command, and whether writes erase pages by themselves.
bool DfuDevice::dfuse() const
{
    return cfg.bcdDfu == 0x011A;
}

// Reads back what another process may have written to a shared flash file.
void DfuDevice::syncFromFile(int which)
{
    if (fileFd >= 0)
        (void)!pread(fileFd, flash[which].data(), cfg.flashSize, off_t(which) * cfg.flashSize);
}

namespace
{

// Guards the history map and the operation lists in it. It is not recursive, so it must not be
// held when calling record() or dfuHistory().
std::mutex &historyMutex()
{
    static auto *m = new std::mutex;
    return *m;
}

// Device id -> history; kept after the device left the bus so tests can read what it was given.
std::map<int, std::shared_ptr<DfuHistory>> &histories()
{
    static auto *h = new std::map<int, std::shared_ptr<DfuHistory>>;
    return *h;
}

} // namespace

// Files the history under the current id with each operation, which keeps it reachable after the
// device is gone. The address is logged as requested, not rounded to its page.
void DfuDevice::record(uint8_t op, uint32_t address, uint32_t length)
{
    std::lock_guard<std::mutex> lock(historyMutex());
    histories()[id] = history;
    history->ops.push_back({op, flashType, address, length});
}

// Finds the history of a departed device first, then asks the bus for a live one. The lock is
// released around findDevice() so that the two are not nested. Returns null if the id belongs to
// no DFU device.
std::shared_ptr<DfuHistory> dfuHistory(int deviceId)
{
    {
        std::lock_guard<std::mutex> lock(historyMutex());
        auto it = histories().find(deviceId);
        if (it != histories().end())
            return it->second;
    }
    auto dev = findDevice(deviceId);
    auto *dfu = dynamic_cast<DfuDevice *>(dev.get());
    if (!dfu)
        return nullptr;
    std::lock_guard<std::mutex> lock(historyMutex());
    histories()[deviceId] = dfu->history;
    return dfu->history;
}

void DfuDevice::store(int which, uint32_t at, uint32_t n)
{
    if (fileFd >= 0)
        (void)!pwrite(fileFd, flash[which].data() + at, n, off_t(which) * cfg.flashSize + at);
}

// The stall tells the host only that something failed; the code waits in status for a GETSTATUS,
// and the error state lasts until CLRSTATUS or a new device.
int DfuDevice::fail(uint8_t code)
{
    state = kDfuError;
    status = code;
    return LIBUSB_ERROR_PIPE;
}

// The count says which class or vendor request meets the unplug: with 3, two pass and the third
// fails.
bool DfuDevice::countdownUnplug()
{
    auto it = faults.find("unplug_at");
    if (it == faults.end() || it->second <= 0)
        return false;
    if (--it->second > 0)
        return false;
    faults.erase(it);
    // Set before the wake flag, so whoever reacts to the wake finds the device already gone.
    gone.store(true);
    wantsWakeAll.store(true);
    return true;
}

// With 2048-byte transfers, block 3 is at 6144 for plain DFU, but at pointer + 2048 for DfuSe,
// whose data blocks start at 2. DfuSe callers must reject blocks 0 and 1 first, or the subtraction
// wraps.
uint32_t DfuDevice::blockAddress(uint16_t wValue, uint16_t length) const
{
    uint32_t size = cfg.transferSize ? cfg.transferSize : length;
    if (dfuse())
        return pointer + uint32_t(wValue - 2) * size;
    return uint32_t(wValue) * size;
}

int DfuDevice::classRequest(const Setup &s, uint8_t *data, int length)
{
    if (countdownUnplug())
        return LIBUSB_ERROR_NO_DEVICE;
    switch (s.bRequest) {
    case kDetach:
        comeBack();
        return 0;
    case kDnload:
        return download(s, data, length);
    case kUpload:
        return upload(s, data, length);
    case kGetStatus:
        return getStatus(data, length);
    case kClrStatus:
        if (state != kDfuError)
            return fail(kErrStalledPkt);
        // The request still succeeds under "stuck_error", but the state does not change. The fault
        // is only looked at, so every retry meets it again.
        if (!hasFault("stuck_error")) {
            state = kDfuIdle;
            status = kOk;
        }
        return 0;
    case kGetState:
        if (length < 1)
            return LIBUSB_ERROR_PIPE;
        data[0] = state;
        return 1;
    case kAbort:
        if (state == kDfuError)
            return LIBUSB_ERROR_PIPE;
        state = kDfuIdle;
        // Drops a block that was accepted but not yet carried out by a GETSTATUS.
        pending = Op::None;
        return 0;
    default:
        return fail(kErrStalledPkt);
    }
}

// Takes only request 0 towards the device: wValue 0 or 1 selects the flash for later operations,
// 1000 finishes.
int DfuDevice::vendor(const Setup &s)
{
    if (countdownUnplug())
        return LIBUSB_ERROR_NO_DEVICE;
    if ((s.bmRequestType & 0x80) || s.bRequest != 0)
        return LIBUSB_ERROR_PIPE;
    if (s.wValue == 1000) {
        comeBack();
        return 0;
    }
    // The range is tested first, so an invalid selection does not use up the fault.
    if (s.wValue > 1 || takeFault("flashtype_stall"))
        return LIBUSB_ERROR_PIPE;
    flashType = s.wValue;
    return 0;
}

int DfuDevice::download(const Setup &s, const uint8_t *data, int length)
{
    if (state != kDfuIdle && state != kDnloadIdle)
        return fail(kErrStalledPkt);
    // An empty block ends the download, which is valid only after an earlier operation has
    // completed.
    if (length == 0) {
        if (state != kDnloadIdle)
            return fail(kErrNotDone);
        pending = Op::Manifest;
        state = kManifestSync;
        return 0;
    }
    // A transfer size of 0 switches this limit off.
    if (cfg.transferSize && length > cfg.transferSize)
        return fail(kErrStalledPkt);
    // In DfuSe, block 0 is a command: an opcode, 0x41 for erase or 0x21 for set address, and four
    // address bytes.
    if (dfuse() && s.wValue == 0) {
        if (length != 5 || (data[0] != 0x41 && data[0] != 0x21))
            return fail(kErrStalledPkt);
        pending = data[0] == 0x41 ? Op::Erase : Op::SetAddress;
        opAddress = get32(data + 1);
    } else if (dfuse() && s.wValue == 1) {
        return fail(kErrStalledPkt);
    } else {
        pending = Op::Write;
        opAddress = blockAddress(s.wValue, uint16_t(length));
        // Copied because the write happens in a later request, when the caller's buffer may be
        // gone.
        opData.assign(data, data + length);
    }
    // Another DNLOAD is refused in this state; the host must read the status first.
    state = kDnloadSync;
    return length;
}

// The operation of the last DNLOAD runs at the first GETSTATUS after it (the device reports
// dfuDNBUSY for its duration), as DfuSe loaders do.
uint8_t DfuDevice::execute(uint32_t *pollMs)
{
    *pollMs = 0;
    const uint32_t size = cfg.flashSize;
    // Kept because pending is cleared below, while getStatus() still needs to know whether the
    // busy time belongs to a write.
    lastOp = pending;
    switch (pending) {
    case Op::Erase: {
        if (opAddress >= size || takeFault("bad_status_erase"))
            return kErrErase;
        // Any address inside a page erases all of it: 0x1234 starts at 0x1000.
        uint32_t page = opAddress - opAddress % kPage;
        std::fill_n(flash[flashType].begin() + page, kPage, 0xFF);
        store(flashType, page, kPage);
        record(VELQUOR_SIM_DFU_ERASE, opAddress, 0);
        *pollMs = cfg.eraseMs;
        break;
    }
    case Op::SetAddress:
        if (opAddress >= size)
            return kErrAddress;
        pointer = opAddress;
        break;
    case Op::Write: {
        // The remaining room is compared instead of the end address, which could overflow 32 bits;
        // the first test keeps the subtraction from wrapping.
        if (opAddress > size || opData.size() > size - opAddress)
            return kErrAddress;
        if (takeFault("bad_status_write"))
            return kErrWrite;
        if (!dfuse()) {
            // A plain DFU loader erases the pages a block reaches the first time it writes them.
            for (uint32_t p = opAddress - opAddress % kPage; p < opAddress + opData.size(); p += kPage)
                if (erasedThisSession.insert(p).second) {
                    std::fill_n(flash[flashType].begin() + p, kPage, 0xFF);
                    store(flashType, p, kPage);
                }
        }
        uint8_t *dst = flash[flashType].data() + opAddress;
        // Writing 0x3C over 0xF0 leaves 0x30, so a skipped erase shows up as damaged data.
        for (size_t i = 0; i < opData.size(); ++i)
            dst[i] &= opData[i]; // NOR programming only clears bits
        store(flashType, opAddress, uint32_t(opData.size()));
        record(VELQUOR_SIM_DFU_WRITE, opAddress, uint32_t(opData.size()));
        // The highest byte written so far; comeBack() cuts the image here, counting from address
        // 0.
        imageEnd = std::max<uint64_t>(imageEnd, opAddress + opData.size());
        *pollMs = cfg.programMs;
        break;
    }
    default:
        break;
    }
    pending = Op::None;
    return kOk;
}

// A normal block takes two reads after its DNLOAD: the first carries it out and reports busy, the
// second reports download idle and allows the next block.
int DfuDevice::getStatus(uint8_t *data, int length)
{
    if (length < 6)
        return LIBUSB_ERROR_PIPE;
    uint32_t poll = 0;
    uint8_t reported = state;
    if (state == kDnloadSync) {
        uint8_t code = execute(&poll);
        if (code != kOk) {
            state = kDfuError;
            status = code;
            reported = state;
        } else {
            reported = kDnBusy;
            state = kDnBusy;
        }
    } else if (state == kDnBusy) {
        // "dnbusy" stretches programming: each count is one more status read reporting busy.
        if (lastOp == Op::Write && takeFault("dnbusy")) {
            reported = kDnBusy;
        } else {
            state = kDnloadIdle;
            reported = state;
        }
    } else if (state == kManifestSync) {
        if (takeFault("bad_status_manifest")) {
            state = kDfuError;
            status = kErrVerify;
        } else {
            // From here on comeBack() hands over the written image.
            manifested = true;
            state = kManifest;
        }
        reported = state;
    } else if (state == kManifest) {
        // Manifestation tolerant: back to idle, ready for another download or an upload.
        state = kDfuIdle;
        reported = state;
    }
    if (takeFault("huge_poll"))
        poll = kHugePoll;
    // Status, poll time in milliseconds as three bytes low first, state, and a string index of 0.
    data[0] = status;
    data[1] = uint8_t(poll);
    data[2] = uint8_t(poll >> 8);
    data[3] = uint8_t(poll >> 16);
    data[4] = reported;
    data[5] = 0;
    return takeFault("short_getstatus") ? 3 : 6;
}

int DfuDevice::upload(const Setup &s, uint8_t *data, int length)
{
    if (state != kDfuIdle && state != kUploadIdle)
        return fail(kErrStalledPkt);
    if (dfuse() && s.wValue < 2)
        return fail(kErrStalledPkt);
    // The flash file may be shared, so its current bytes are fetched before they are read out.
    syncFromFile(flashType);
    uint32_t at = blockAddress(s.wValue, uint16_t(length));
    // A start past the end gives 0 instead of wrapping. With an 8192-byte flash, 2048 bytes asked
    // at 7168 give 1024.
    uint32_t n = at >= cfg.flashSize ? 0 : std::min<uint32_t>(uint32_t(length), cfg.flashSize - at);
    if (n)
        memcpy(data, flash[flashType].data() + at, n);
    // A short block marks the end of the upload and returns the loader to idle; a full one leaves
    // it expecting more.
    state = int(n) < length ? kDfuIdle : kUploadIdle;
    return int(n);
}

// Without manifestation the image stays empty, so leaving early does not install a partial
// download.
void DfuDevice::comeBack()
{
    std::vector<uint8_t> image;
    if (manifested && imageEnd > 0)
        image.assign(flash[flashType].begin(), flash[flashType].begin() + long(imageEnd));
    std::shared_ptr<SimDevice> next;
    if (returnAs)
        next = returnAs(image);
    else {
        std::string error;
        next = createModel(cfg.camera, nullptr, &error);
        // Keeping the serial lets the host recognise the camera as the device it was updating.
        if (next)
            next->serial = serial;
    }
    // If no successor could be made, the present loader stays in place.
    if (next)
        reenumerateAs = next;
}

void DfuDevice::onReset()
{
    comeBack();
}

std::string DfuDevice::describeJson() const
{
    char extra[160];
    snprintf(extra, sizeof extra, ",\"dfu_state\":%u,\"dfu_status\":%u,\"flash_type\":%d,\"manifested\":%s",
             state, status, flashType, manifested ? "true" : "false");
    return "{" + baseJson() + extra + "}";
}

// Several of these names are literal strings in the takeFault and hasFault calls above, so a
// rename must be made in both places.
void registerDfuModel()
{
    for (const char *kind :
         {"short_getstatus", "bad_status_erase", "bad_status_write", "bad_status_manifest", "stuck_error",
          "dnbusy", "huge_poll", "flashtype_stall", "open_refused", "set_alt_stall", "unplug_at"})
        registerFaultKind(kind);
    registerModel("dfu", [](const std::string &, const void *json) -> std::shared_ptr<SimDevice> {
        return std::make_shared<DfuDevice>(DfuConfig::fromJson(json));
    });
}

} // namespace vqsim

// Returns the total number of operations, even above max, so a caller can ask with a null out
// first and then size its buffer. An unknown device gives -1.
extern "C" __attribute__((visibility("default"))) int velquor_sim_dfu_ops(int device_id,
                                                                          velquor_sim_dfu_op *out, int max)
{
    auto h = vqsim::dfuHistory(device_id);
    if (!h)
        return -1;
    // Taken only after dfuHistory() has returned, because that function locks the same mutex.
    std::lock_guard<std::mutex> lock(vqsim::historyMutex());
    int n = int(h->ops.size());
    for (int i = 0; i < n && i < max && out; ++i)
        out[i] = h->ops[size_t(i)];
    return n;
}

// Returns the bytes copied, fewer than size near the end and 0 exactly at the end, or -1 for a bad
// argument or unknown device.
extern "C" __attribute__((visibility("default"))) long
velquor_sim_dfu_flash(int device_id, int which, uint32_t offset, unsigned char *buf, size_t size)
{
    auto h = vqsim::dfuHistory(device_id);
    if (!h || which < 0 || which > 1 || !buf)
        return -1;
    auto dev = vqsim::findDevice(device_id);
    std::unique_lock<std::mutex> devLock;
    // A device still on the bus is locked during the copy. One that has left has no lock to take,
    // and the shared history keeps its bytes alive.
    if (dev)
        devLock = std::unique_lock<std::mutex>(dev->mtx);
    const auto &f = h->flash[which];
    if (offset > f.size())
        return -1;
    size_t n = std::min(size, f.size() - offset);
    memcpy(buf, f.data() + offset, n);
    return long(n);
}
