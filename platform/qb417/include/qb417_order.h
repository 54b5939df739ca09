/* The W6 MAX family's command library (QB417_asic_384_640/libwvorder.so): device commands of a
 * camera opened with the family's camera library, sent as its register commands (PROTOCOL.md).
 * Every call returns 0 on success or a negative code. */
#pragma once

#include "qb417_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QB417_ORDER_API __attribute__((visibility("default")))

QB417_ORDER_API const char *wvorder_version(void);
/* 0 all messages, 1 errors, 2 none (the default). */
QB417_ORDER_API void wvorder_log_register(int level);
/* A command handle on a camera handle of the family's camera library; kind must be 1. */
QB417_ORDER_API void *wvorder_create_handle(void *camera, int kind);
QB417_ORDER_API int wvorder_delete_handle(void *command);
/* kind 0: version bytes (minor, major); 1: part number; 2: serial number. QB417_INFO_BYTES bytes,
 * not necessarily zero-terminated. */
QB417_ORDER_API int basic_get_device_info(void *command, int kind, uint8_t *buffer);
/* mode 1 reads the gain into *value, 0 sets it from *value (0 low, 1 high). */
QB417_ORDER_API int basic_prop_tpd_sel_gain(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_shutter_update(void *command);
/* Writes a whole firmware image; the camera restarts with it. */
QB417_ORDER_API int basic_update_fw(void *command, const uint8_t *data, uint32_t length);

#ifdef __cplusplus
}
#endif
