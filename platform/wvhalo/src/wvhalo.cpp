/*
 * Puts a narrower interface in front of libwvcam: most calls are passed straight on, and two are
 * filtered. The listing keeps the cameras of one vendor and numbers those with equal IDs. The
 * control table gets its device_open replaced by a wrapper that checks vendor and product ID
 * before handing over to libwvcam. Both write to one shared log sink.
 */
#include "wvhalo.h"

#include "standin_log.h"

#include "wvcam.h"

#include <cstring>

namespace
{

constexpr uint32_t kMainVendor = 0x3474;

// Set by wvhalo_log_register; read by whichever thread logs.
StandinLog g_log{"libwvhalo"};

bool served(uint32_t pid)
{
    return pid == 0x45A2 || pid == 0x45C2 || pid == 0x4A02 || pid == 0x4A12;
}

// The table's signature passes param untyped; it is read as a dev_param, so the caller must supply
// that layout.
int halo_device_open(void *handle, const void *param)
{
    const auto *p = static_cast<const dev_param *>(param);
    if (!handle || !p) {
        g_log.line(true, "device_open: handle or parameter is null");
        return WVHALO_ERR_PARAM;
    }
    if (p->vid != kMainVendor || !served(p->pid)) {
        g_log.line(true, "device_open: %04x:%04x is not served", unsigned(p->vid), unsigned(p->pid));
        return WVHALO_ERR_NOT_SERVED;
    }
    const int rc = wvcam_usb_device_open(static_cast<wvcam_handle *>(handle), p);
    if (rc != 0)
        g_log.line(true, "device_open: %04x:%04x index %u failed: %d", unsigned(p->vid), unsigned(p->pid),
                   unsigned(p->sameidx), rc);
    else
        g_log.line(false, "device_open: %04x:%04x index %u", unsigned(p->vid), unsigned(p->pid),
                   unsigned(p->sameidx));
    return rc;
}

} // namespace

extern "C" {

const char *wvhalo_version(void)
{
    return "wvhalo 1.0.0";
}

void *wvhalo_log_register(int32_t level, wvhalo_log_callback callback, void *user)
{
    return g_log.set(level, callback, user);
}

int wvhalo_camera_list(wvhalo_dev_record *list)
{
    if (!list)
        return WVHALO_ERR_PARAM;
    dev_cfg devices[WVCAM_LIST_CAPACITY];
    // The loop below walks the whole array, not a returned count, so unwritten entries must read
    // as pid 0 to be skipped.
    std::memset(devices, 0, sizeof devices);
    const int rc = wvcam_camera_list(devices);
    if (rc < 0) {
        g_log.line(true, "camera_list: the bus cannot be listed: %d", rc);
        return rc;
    }
    int n = 0;
    for (const dev_cfg &d : devices) {
        if (d.vid != kMainVendor || d.pid == 0)
            continue;
        // Counts equal records already written: for a second 0x45A2 camera one match is found, so
        // its index is 1.
        uint32_t same = 0;
        for (int i = 0; i < n; ++i)
            same += list[i].pid == d.pid && list[i].vid == d.vid;
        list[n++] = wvhalo_dev_record{d.pid, d.vid, same};
        if (n == WVHALO_LIST_CAPACITY)
            break;
    }
    return n;
}

void *wvhalo_usb_handle_create(ir_control_handle *table)
{
    if (!table)
        return nullptr;
    wvcam_handle *handle = wvcam_usb_handle_create(table);
    // Must follow the create call, which fills the table and would overwrite an earlier
    // replacement.
    if (handle)
        table->device_open = halo_device_open;
    return handle;
}

int wvhalo_camera_handle_create_with_exist_instance(ir_video_handle *table, void *handle)
{
    return wvcam_camera_handle_create_with_exist_instance(table, static_cast<wvcam_handle *>(handle));
}

int wvhalo_usb_device_close(void *handle)
{
    return wvcam_usb_device_close(static_cast<wvcam_handle *>(handle));
}

int wvhalo_usb_handle_delete(void *handle)
{
    return wvcam_usb_handle_delete(static_cast<wvcam_handle *>(handle));
}
}
