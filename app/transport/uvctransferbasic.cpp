#include "uvctransferbasic.h"

#include "log.h"
#include "qb417_basic.h"

#include <QDebug>

#include <cstring>

namespace
{

// All work goes through one library binding that the constructor loads. Listing copies the
// library's records into entries and numbers identical cameras; product_type_get then passes that
// number with the IDs to open the right one. It probes the open camera, reads its formats, turns
// them into stream modes and closes the camera again. The other probing methods do not open
// anything themselves, so they depend on a camera already being open.
constexpr uint16_t kProbeCommand = 0x8405;
constexpr int kProbeBytes = 8;

} // namespace

// The result's name points into the entry, so the entry must outlive the record; a temporary entry
// would leave the pointer dangling.
qb417_dev_cfg UvcTransferBasic::identity(const DeviceEntry_t &entry)
{
    qb417_dev_cfg d{};
    d.pid = entry.pid;
    d.vid = entry.vid;
    d.name = entry.name;
    return d;
}

// A failed load is only logged and the object still exists, so callers learn of it through the
// results of the later calls.
UvcTransferBasic::UvcTransferBasic()
{
    if (m_library.load()) {
        auto version = RESOLVE_EXPORT(m_library, libwvcam_version);
        const char *text = version ? version() : nullptr;
        log_echo(1, "UvcTransferBasic libwvcma load success, version:%s", text ? text : "");
    } else {
        log_echo(4, "UvcTransferBasic libwvcma load fail");
    }
}

// For valid entries A, B, A, where A and B are ID pairs, the indexes become 0, 0, 1. Invalid
// entries are neither counted nor changed.
void UvcTransferBasic::number_same_devices(DeviceEntry_t *list, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!list[i].valid)
            continue;
        int same = 0;
        // Each match adds 1, as the condition is a bool. Looking only at earlier entries makes the
        // first of a kind 0.
        for (int j = 0; j < i; ++j)
            same += list[j].valid && list[j].pid == list[i].pid && list[j].vid == list[i].vid;
        list[i].sameIndex = same;
    }
}

bool UvcTransferBasic::camera_list(DeviceEntry_t *list)
{
    if (!list)
        return false;
    auto init = RESOLVE_EXPORT(m_library, devs_cfg_init);
    auto cameraInit = RESOLVE_EXPORT(m_library, uvc_camera_init);
    auto vdcmd = RESOLVE_EXPORT(m_library, vdcmd_init);
    auto listFn = RESOLVE_EXPORT(m_library, uvc_camera_list);
    auto release = RESOLVE_EXPORT(m_library, devs_cfg_release);
    // All five functions are required before the first call, so a library lacking one is refused
    // before any setup starts.
    if (!init || !cameraInit || !vdcmd || !listFn || !release)
        return false;
    qb417_dev_cfg devices[QB417_LIST_CAPACITY];
    std::memset(devices, 0, sizeof devices);
    int rc = init(devices, QB417_LIST_CAPACITY);
    if (rc != 0) {
        log_echo(4, "func_devs_init error:%d", rc);
        return false;
    }
    if ((rc = cameraInit()) != 0) {
        log_echo(4, "func_init error:%d", rc);
        return false;
    }
    if ((rc = vdcmd()) != 0) {
        log_echo(4, "func_vdcmd_reg error:%d", rc);
        return false;
    }
    if ((rc = listFn(devices)) != 0) {
        log_echo(4, "func_cam_list error:%d", rc);
        return false;
    }
    // The entries must be taken before the release, because take_listed reads names through
    // pointers in these records and copies them.
    take_listed(devices, list, false);
    release(devices, QB417_LIST_CAPACITY);
    return true;
}

// Entry i always comes from record i, so skipped records leave gaps instead of moving later ones
// up. A skipped entry is not cleared, so old content would survive in a list that was not zeroed.
void UvcTransferBasic::take_listed(const qb417_dev_cfg *devices, DeviceEntry_t *list, bool nameRequired)
{
    for (int i = 0; i < QB417_LIST_CAPACITY && i < kDeviceListSize; ++i) {
        const qb417_dev_cfg &d = devices[i];
        if (d.pid == 0 || d.vid == 0 || (nameRequired && (!d.name || !d.name[0])))
            continue;
        DeviceEntry_t &e = list[i];
        e.valid = 1;
        e.pid = uint16_t(d.pid);
        e.vid = uint16_t(d.vid);
        // Clearing the whole field and copying at most one byte less than its size keeps the name
        // terminated even when it is cut short.
        std::memset(e.name, 0, sizeof e.name);
        if (d.name)
            std::strncpy(e.name, d.name, sizeof e.name - 1);
    }
    // Counted among all listed devices, as the camera libraries count when they open by index.
    number_same_devices(list, kDeviceListSize);
}

int UvcTransferBasic::probe(uint8_t *reply)
{
    // The command code goes in low byte first, 05 then 84, and the remaining bytes are zero.
    uint8_t record[kProbeBytes] = {uint8_t(kProbeCommand & 0xFF), uint8_t(kProbeCommand >> 8), 0};
    // Starting at -1 makes a missing function count as a failed probe and get logged like one.
    int rc = -1;
    if (auto read = RESOLVE_EXPORT(m_library, standard_cmd_read))
        rc = read(record, kProbeBytes, reply);
    if (rc != 0)
        log_echo(4, "UvcTransferBasic::device_info_get() standard_cmd_read fail! Error code:%d", rc);
    return rc;
}

int UvcTransferBasic::stream_modes(const qb417_format_info *formats, int count, FrameParams_t *modes)
{
    int n = 0;
    for (int f = 0; f < count; ++f) {
        const qb417_format_info &r = formats[f];
        if (r.width == 0 || r.height == 0)
            continue;
        // Each nonzero rate becomes its own mode, so a 640x512 record with rates 25 and 50 yields
        // two.
        for (uint32_t fps : r.fps) {
            if (fps == 0)
                continue;
            // Stops before writing past the caller's array; any further modes are dropped.
            if (n >= kModeCount)
                return n;
            FrameParams_t &m = modes[n++];
            m.valid = 1;
            m.width = uint16_t(r.width);
            m.height = uint16_t(r.height);
            // The width is widened first so the product is computed in 64 bits. At two bytes per
            // pixel, 640x512 gives 655360.
            m.imageBytes = uint64_t(r.width) * r.height * 2;
            m.fps = uint16_t(fps);
            m.format = frame_format_index(r.format);
            m.timeout = 200;
        }
    }
    return n;
}

// entry.productType is set as soon as the probe has run, so it can change even when the result is
// false. Failures before the probe leave it alone.
bool UvcTransferBasic::product_type_get(DeviceEntry_t &entry, FrameParams_t *modes)
{
    auto cameraInit = RESOLVE_EXPORT(m_library, uvc_camera_init);
    auto open = RESOLVE_EXPORT(m_library, uvc_camera_open_same);
    auto info = RESOLVE_EXPORT(m_library, uvc_camera_info_get_same);
    if (!cameraInit || !open || !info)
        return false;
    qb417_format_info formats[QB417_FORMAT_CAPACITY];
    std::memset(formats, 0, sizeof formats);
    int rc = cameraInit();
    if (rc != 0) {
        log_echo(4, "func_init error:%d", rc);
        return false;
    }
    const qb417_dev_cfg device = UvcTransferBasic::identity(entry);
    // sameIndex picks one among cameras with equal IDs. Once this open succeeds, every return
    // below goes through camera_close first, which a new exit must do too.
    if ((rc = open(&device, entry.sameIndex)) != 0) {
        log_echo(4, "UvcTransferBasic::product_type_get func_cam_open_same error:%d", rc);
        return false;
    }
    uint8_t reply[kProbeBytes] = {};
    // reply[2] is looked at only after the probe succeeded; a failed read would leave nothing
    // meaningful to test.
    const bool positive = probe(reply) == 0 && (reply[2] == ' ' || reply[2] == '*');
    entry.productType = positive ? PRODUCT_W6MAX : PRODUCT_W6MAX_PROBE_FAILED;
    if (!positive) {
        camera_close();
        return false;
    }
    if ((rc = info(&device, entry.sameIndex, formats)) != 0) {
        camera_close();
        log_echo(4, "func_uvc_camera_info_get error:%d", rc);
        return false;
    }
    // The count is not passed on, so the caller recognises written modes by their valid flag. The
    // array needs room for kModeCount entries.
    if (modes)
        stream_modes(formats, QB417_FORMAT_CAPACITY, modes);
    camera_close();
    return true;
}

// Close and release are tried independently, in that order. The result says whether both functions
// were found, not whether they succeeded.
bool UvcTransferBasic::camera_close()
{
    auto close = RESOLVE_EXPORT(m_library, uvc_camera_close);
    auto release = RESOLVE_EXPORT(m_library, uvc_camera_release);
    if (close)
        close();
    if (release)
        release();
    return close && release;
}

bool UvcTransferBasic::frame_params_get(const DeviceEntry_t &entry, FrameParams_t &params)
{
    if (is_w6max_product(entry.productType))
        frame_params_for_product(entry.productType, params);
    return true;
}

// Applies the same test to reply[2] as product_type_get, but a failed read and an unexpected reply
// give the same result.
int UvcTransferBasic::device_info_get()
{
    uint8_t reply[kProbeBytes] = {};
    if (probe(reply) != 0)
        return PRODUCT_W6MAX_PROBE_FAILED;
    return reply[2] == ' ' || reply[2] == '*' ? PRODUCT_W6MAX : PRODUCT_W6MAX_PROBE_FAILED;
}

// Either pointer may be null when that byte is not wanted. Nothing is written if the probe fails.
bool UvcTransferBasic::probe_reply_get(char *byte3, char *byte2)
{
    uint8_t reply[kProbeBytes] = {};
    if (probe(reply) != 0)
        return false;
    if (byte3)
        *byte3 = char(reply[3]);
    if (byte2)
        *byte2 = char(reply[2]);
    return true;
}

QString UvcTransferBasic::version_get()
{
    auto version = RESOLVE_EXPORT(m_library, libwvcam_version);
    const char *text = version ? version() : nullptr;
    return text ? QString::fromLatin1(text) : QString();
}

// Passes the record and the library's code straight through without logging; -1 stands for a
// missing function. The caller must size the reply buffer for the command.
int UvcTransferBasic::cmd_read(const void *record, int length, uint8_t *reply)
{
    auto read = RESOLVE_EXPORT(m_library, standard_cmd_read);
    return read ? read(record, length, reply) : -1;
}
