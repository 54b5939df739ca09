/* The W6 MAX family's basic camera library (QB417_basic/libwvcam.so): lists USB video devices,
 * opens one camera at a time, sends it register commands and reads its stream formats. Every
 * call returns 0 on success or a negative code. One caller at a time. */
#pragma once

#include "qb417_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QB417_BASIC_API __attribute__((visibility("default")))

QB417_BASIC_API const char *libwvcam_version(void);
/* Zeroes `count` records. */
QB417_BASIC_API int devs_cfg_init(qb417_dev_cfg *list, int count);
QB417_BASIC_API int uvc_camera_init(void);
QB417_BASIC_API int vdcmd_init(void);
/* Fills up to QB417_LIST_CAPACITY records in bus order; the rest stay zero. */
QB417_BASIC_API int uvc_camera_list(qb417_dev_cfg *list);
/* Frees the names the list holds and zeroes the records. */
QB417_BASIC_API int devs_cfg_release(qb417_dev_cfg *list, int count);
/* Opens the same_index-th device (from 0, in bus order) with the pid, vid and name of `device`. */
QB417_BASIC_API int uvc_camera_open_same(const qb417_dev_cfg *device, int same_index);
/* Register command of the open camera: bytes 0 and 1 of `record` are the command code; `length`
 * reply bytes (at most QB417_REPLY_MAX) are read into `reply`. */
QB417_BASIC_API int standard_cmd_read(const void *record, int length, uint8_t *reply);
/* Up to QB417_FORMAT_CAPACITY frame sizes of the device's stream formats. */
QB417_BASIC_API int uvc_camera_info_get_same(const qb417_dev_cfg *device, int same_index,
                                             qb417_format_info *formats);
QB417_BASIC_API int uvc_camera_close(void);
QB417_BASIC_API int uvc_camera_release(void);

#ifdef __cplusplus
}
#endif
