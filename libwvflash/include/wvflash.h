// USB DFU firmware download library. It fills the two download slots of a camera's control table;
// the device command library calls them once the camera has restarted into DFU mode. Every call
// finds the device on the bus itself, works on the caller's thread and releases everything before
// it returns.
#pragma once

#include <stdint.h>

#include "wvsensor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WVFLASH_API __attribute__((visibility("default")))

#define WVFLASH_OK 0
#define WVFLASH_ERR_PARAM (-300)     /* a null pointer */
#define WVFLASH_ERR_NO_DEVICE (-302) /* no DFU device, or no usable DFU interface on it */
#define WVFLASH_ERR_DOWNLOAD (-303)  /* the download failed */

/* The DFU device: what a camera becomes when it restarts into its loader. */
#define WVFLASH_DFU_VID 0x3474
#define WVFLASH_DFU_PID 0x0010

/* Values of *status written by wvflash_detect_device_status. */
#define WVFLASH_STATUS_PRESENT 1
#define WVFLASH_STATUS_ABSENT 2

typedef void (*wvflash_log_callback)(const char *message, void *user);

/* Level 0: debug and error messages; 1: errors only; any other value: nothing. Without a callback
 * messages go to standard output. Silent until called. Returns an opaque value. */
WVFLASH_API void *wvflash_log_register(int32_t level, wvflash_log_callback callback, void *user);
WVFLASH_API const char *wvflash_version(void);
WVFLASH_API const char *wvflash_version_number(void);

/* Fill (or clear) the slots firmware_download and detect_device_status; -300 for a null table. */
WVFLASH_API int wvflash_handle_create(ir_control_handle *table);
WVFLASH_API int wvflash_handle_delete(ir_control_handle *table);

/* Write `image` into the DFU device's flash. A file name whose last component contains "EXT.bin"
 * selects the external flash. 0, -300, -302 or -303. `handle` is not used. */
WVFLASH_API int wvflash_firmware_download(void *handle, const char *file_name, const uint8_t *image,
                                          uint32_t length, ir_progress_callback progress, void *user);
/* Waits 1000 ms, then writes 1 (DFU device present) or 2 to *status; 0, or -300 for a null status. */
WVFLASH_API int wvflash_detect_device_status(void *handle, void *param, int32_t *status);

#ifdef __cplusplus
}
#endif
