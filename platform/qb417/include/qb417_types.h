/* Records shared by the W6 MAX family's camera and command libraries (QB417 builds) and the
 * program that binds them. Little-endian, 64-bit pointers; the checks below pin the layout. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QB417_LIST_CAPACITY 32
#define QB417_FORMAT_CAPACITY 64
#define QB417_RATE_SLOTS 32
/* Bytes of a device-information reply (basic_get_device_info). */
#define QB417_INFO_BYTES 100
/* Replies of basic_tpd_get_frame_temp_info and test_ir_read_id. */
#define QB417_FRAME_TEMP_BYTES 16
#define QB417_SENSOR_ID_BYTES 16
/* Largest reply of one register command. */
#define QB417_REPLY_MAX 248
/* wvcam_camera_stream_close: leave the camera's own preview running. */
#define KEEP_CAM_SIDE_PREVIEW 1

/* One listed device: product ID, vendor ID and its product name (owned by the library). */
typedef struct qb417_dev_cfg {
    uint32_t pid;
    uint32_t vid;
    const char *name;
} qb417_dev_cfg;

/* One frame size of a stream format with its frame rates (0 = unused slot). */
typedef struct qb417_format_info {
    const char *format; /* four-character name, e.g. "YUY2"; owned by the library */
    uint32_t width;
    uint32_t height;
    uint32_t max_frame_bytes;
    uint32_t fps[QB417_RATE_SLOTS];
    uint32_t reserved;
} qb417_format_info;

/* The stream request of wvcam_camera_stream_start. */
typedef struct asic_stream_param {
    uint32_t pid;
    uint32_t vid;
    const char *name;
    const char *format;
    uint32_t width;
    uint32_t height; /* picture and temperature rows together */
    uint32_t frame_bytes;
    uint32_t fps;
    uint32_t timeout_ms;
    uint32_t reserved;
} asic_stream_param;

/* Frame callback record of wvcam_camera_stream_start; the callback may be null (frames are then
 * taken with wvcam_frame_get). */
typedef struct asic_stream_callback {
    void *camera;
    void (*on_frame)(void *frame, uint32_t bytes, void *user);
    void *user;
} asic_stream_callback;

/* One transfer to or from a register of the camera's I2C bridge. */
typedef struct qb417_i2c_request {
    uint16_t address; /* I2C target, 0x0078 */
    uint16_t reg;
    uint16_t length;
    uint16_t padding;
    uint8_t *data;
    uint16_t timeout_ms;
    uint16_t reserved[3];
} qb417_i2c_request;

#ifdef __cplusplus
#define QB417_CHECK(e, m) static_assert(e, m)
#else
#define QB417_CHECK(e, m) _Static_assert(e, m)
#endif
QB417_CHECK(sizeof(qb417_dev_cfg) == 16, "qb417_dev_cfg is 16 bytes");
QB417_CHECK(offsetof(qb417_dev_cfg, name) == 8, "qb417_dev_cfg.name at 8");
QB417_CHECK(sizeof(qb417_format_info) == 152, "qb417_format_info is 152 bytes");
QB417_CHECK(offsetof(qb417_format_info, width) == 8, "qb417_format_info.width at 8");
QB417_CHECK(offsetof(qb417_format_info, max_frame_bytes) == 16, "max_frame_bytes at 16");
QB417_CHECK(offsetof(qb417_format_info, fps) == 20, "qb417_format_info.fps at 20");
QB417_CHECK(sizeof(asic_stream_param) == 48, "asic_stream_param is 48 bytes");
QB417_CHECK(offsetof(asic_stream_param, name) == 8, "asic_stream_param.name at 8");
QB417_CHECK(offsetof(asic_stream_param, format) == 16, "asic_stream_param.format at 16");
QB417_CHECK(offsetof(asic_stream_param, width) == 24, "asic_stream_param.width at 24");
QB417_CHECK(offsetof(asic_stream_param, frame_bytes) == 32, "asic_stream_param.frame_bytes at 32");
QB417_CHECK(offsetof(asic_stream_param, timeout_ms) == 40, "asic_stream_param.timeout_ms at 40");
QB417_CHECK(sizeof(asic_stream_callback) == 24, "asic_stream_callback is 24 bytes");
QB417_CHECK(offsetof(qb417_i2c_request, reg) == 2, "qb417_i2c_request.reg at 2");
QB417_CHECK(offsetof(qb417_i2c_request, length) == 4, "qb417_i2c_request.length at 4");
QB417_CHECK(offsetof(qb417_i2c_request, data) == 8, "qb417_i2c_request.data at 8");
QB417_CHECK(offsetof(qb417_i2c_request, timeout_ms) == 16, "qb417_i2c_request.timeout_ms at 16");
#undef QB417_CHECK

#ifdef __cplusplus
}
#endif
