// USB access library for the main-family models W5, W7, TX83 and TX84 (product IDs 0x45A2,
// 0x45C2, 0x4A02, 0x4A12). It also lists the cameras of the whole main family (vendor 0x3474).
// The handles it makes are channel handles of the camera access library (libwvcam), so the
// operation tables (wvsensor.h) it fills behave as libwvcam's do.
#pragma once

#include <stdint.h>

#include "wvsensor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WVHALO_API __attribute__((visibility("default")))

#define WVHALO_LIST_CAPACITY 32
#define WVHALO_ERR_PARAM (-600)
#define WVHALO_ERR_NOT_SERVED (-606) // device_open of a product ID this library does not serve

// One listed camera: product ID, vendor ID and its index among the listed cameras with the same
// product and vendor ID (0 for the first, in bus order).
typedef struct wvhalo_dev_record {
    uint32_t pid;
    uint32_t vid;
    uint32_t sameidx;
} wvhalo_dev_record;

typedef void (*wvhalo_log_callback)(const char *message, void *user);

WVHALO_API const char *wvhalo_version(void);
// level 0: all messages, 1: errors only, other: none (the state at load). Messages go to the
// callback with its user pointer, or to standard output when the callback is null. Returns an
// opaque value naming the sink now in use.
WVHALO_API void *wvhalo_log_register(int32_t level, wvhalo_log_callback callback, void *user);
// Fills at most WVHALO_LIST_CAPACITY records (the rest untouched) with the main-family cameras
// on the bus; returns their count, or a negative code when the bus cannot be listed.
WVHALO_API int wvhalo_camera_list(wvhalo_dev_record *list);
// New channel handle; writes the USB channel operations into the control table. Its device_open
// refuses product IDs outside the four served ones. Null on a null table.
WVHALO_API void *wvhalo_usb_handle_create(ir_control_handle *table);
// Writes the camera operations around an existing channel handle into the video table.
WVHALO_API int wvhalo_camera_handle_create_with_exist_instance(ir_video_handle *table, void *handle);
WVHALO_API int wvhalo_usb_device_close(void *handle);
WVHALO_API int wvhalo_usb_handle_delete(void *handle);

#ifdef __cplusplus
}
#endif
