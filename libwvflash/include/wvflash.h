// USB DFU firmware download library. This build offers the binding surface the program resolves
// when it opens a camera; the download itself comes with the DFU procedure.
#pragma once

#include <stdint.h>

#include "wvsensor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WVFLASH_API __attribute__((visibility("default")))

typedef void (*wvflash_log_callback)(const char *message, void *user);

#define WVFLASH_ERR_PARAM (-300)
#define WVFLASH_ERR_UNSUPPORTED (-302)

WVFLASH_API void wvflash_log_register(int32_t level, wvflash_log_callback callback, void *user);
WVFLASH_API const char *wvflash_version(void);
// Adds the firmware-download and device-status operations to the control table. -300 on null.
WVFLASH_API int wvflash_handle_create(ir_control_handle *table);

#ifdef __cplusplus
}
#endif
