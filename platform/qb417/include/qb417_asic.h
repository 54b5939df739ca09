/* The W6 MAX family's camera library (QB417_asic_384_640/libwvcam.so): several camera handles at
 * once, each opening one camera, streaming it and carrying its register commands. Every call
 * returns 0 on success or a negative code. Calls on one handle may come from several threads: a
 * register command may run while wvcam_frame_get waits. */
#pragma once

#include "qb417_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QB417_ASIC_API __attribute__((visibility("default")))

QB417_ASIC_API const char *wvcam_version(void);
/* 0 all messages, 1 errors, 2 none (the default). */
QB417_ASIC_API void wvcam_log_register(int level);
QB417_ASIC_API void *wvcam_create_handle(void);
QB417_ASIC_API int wvcam_delete_handle(void *camera);
QB417_ASIC_API int wvcam_camera_list(qb417_dev_cfg *list);
QB417_ASIC_API int wvcam_camera_init(void *camera);
/* Opens the same_index-th device (from 0, in bus order) with the pid, vid and name of `device`. */
QB417_ASIC_API int wvcam_camera_open_same(void *camera, const qb417_dev_cfg *device, int same_index);
/* The first two frame sizes of the open camera's stream formats (2 x 152 bytes). */
QB417_ASIC_API int wvcam_camera_info_get(void *camera, const qb417_dev_cfg *device, qb417_format_info *info);
QB417_ASIC_API int wvcam_camera_close(void *camera);
QB417_ASIC_API int wvcam_camera_release(void *camera);
/* The callback record must stay in place until the stream is closed. */
QB417_ASIC_API int wvcam_camera_stream_start(void *camera, const asic_stream_param *param,
                                             const asic_stream_callback *callback);
/* Copies the next whole frame (the request's frame bytes) into buffer; waits at most the
 * request's time-out. */
QB417_ASIC_API int wvcam_frame_get(void *camera, uint8_t *buffer);
QB417_ASIC_API int wvcam_camera_stream_close(void *camera, int mode);
QB417_ASIC_API int i2c_usb_data_write(void *camera, const qb417_i2c_request *request);
QB417_ASIC_API int i2c_usb_data_read(void *camera, qb417_i2c_request *request);

#ifdef __cplusplus
}
#endif
