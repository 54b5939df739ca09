// The basic camera library of the W6 MAX family: one camera at a time, used to list devices,
// probe them and read their stream formats.
#include "devices.h"
#include "qb417_basic.h"
#include "register_channel.h"

#include <cstring>
#include <mutex>

using namespace qb417;

namespace
{

// The library's one camera. Callers serialise; the lock only keeps the state whole.
std::mutex g_mutex;
// Null means not initialised, and a null g_device means nothing is open. The device is opened from
// the context, so it is always closed first.
uvc::Context *g_context = nullptr;
uvc::DeviceHandle *g_device = nullptr;

} // namespace

extern "C" {

const char *libwvcam_version(void)
{
    return "QB417 basic develop";
}

int devs_cfg_init(qb417_dev_cfg *list, int count)
{
    if (!list || count < 0)
        return kErrParam;
    // Leaves null names and zero IDs, which lets a caller find the end of a list after it is
    // filled.
    std::memset(list, 0, sizeof(qb417_dev_cfg) * size_t(count));
    return kOk;
}

int uvc_camera_init(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_context)
        return kOk;
    return uvc::context_create(&g_context) == uvc::kSuccess ? kOk : kErrIo;
}

int vdcmd_init(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Creates nothing: it only reports whether uvc_camera_init has run.
    return g_context ? kOk : kErrNotOpen;
}

int uvc_camera_list(qb417_dev_cfg *list)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Before uvc_camera_init the context is null, which list_devices answers with kErrParam.
    return list_devices(g_context, list);
}

int devs_cfg_release(qb417_dev_cfg *list, int count)
{
    // The names are the library's interned texts: nothing to free.
    return devs_cfg_init(list, count);
}

int uvc_camera_open_same(const qb417_dev_cfg *device, int same_index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // There is one device slot, so the previous camera is closed even if the new one is then not
    // found.
    if (g_device) {
        uvc::close(g_device);
        g_device = nullptr;
    }
    return open_same(g_context, device, same_index, &g_device);
}

int standard_cmd_read(const void *record, int length, uint8_t *reply)
{
    // A zero length is allowed and then needs no reply buffer; otherwise `reply` must hold
    // `length` bytes.
    if (!record || length < 0 || size_t(length) > kReplyMax || (length && !reply))
        return kErrParam;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_device)
        return kErrNotOpen;
    const auto *r = static_cast<const uint8_t *>(record);
    Command cmd;
    // Only the first two bytes of the record are used, low byte first: 0x34 0x12 gives code
    // 0x1234. The other command fields keep their defaults.
    cmd.code = uint16_t(r[0] | r[1] << 8);
    return run_command(uvc::usb_handle(g_device), cmd, nullptr, 0, reply, size_t(length));
}

// Reads the formats from the device found on the bus, without opening it or touching g_device.
// `formats` must have room for QB417_FORMAT_CAPACITY records.
int uvc_camera_info_get_same(const qb417_dev_cfg *device, int same_index, qb417_format_info *formats)
{
    if (!device || !formats || same_index < 0)
        return kErrParam;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_context)
        return kErrNotOpen;
    libusb_device *dev = nullptr;
    if (uvc::find_device(g_context, uint16_t(device->vid), uint16_t(device->pid), device->name, same_index,
                         &dev) != uvc::kSuccess)
        return kErrNoDevice;
    uvc::DeviceInfo info;
    const int rc = uvc::device_info(dev, info);
    // Gives back the reference from find_device before the result is checked, so the failure path
    // does not leak it.
    uvc::device_unref(dev);
    if (rc != uvc::kSuccess)
        return kErrIo;
    return describe_formats(info, formats, QB417_FORMAT_CAPACITY);
}

int uvc_camera_close(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_device)
        uvc::close(g_device);
    g_device = nullptr;
    return kOk;
}

int uvc_camera_release(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Device before context, as the handle depends on it. Both end up null, so a second release
    // does nothing.
    if (g_device)
        uvc::close(g_device);
    g_device = nullptr;
    if (g_context)
        uvc::context_exit(g_context);
    g_context = nullptr;
    return kOk;
}

} // extern "C"
