// Camera support library: allocates and frees the two operation tables through which the program
// and the device command library reach a camera library. The camera library (libwvcam or libwvhalo)
// fills the slots around its own handle; libwvflash fills the two download slots.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WVSENSOR_API __attribute__((visibility("default")))

// libwvflash form of the progress report: fraction in [0, 1) and the caller's user pointer.
typedef void (*ir_progress_callback)(float *fraction, void *user);

// Every slot returns 0 or a negative code of the library that filled it. The handle argument is the
// `handle` slot of the same table; the command parameter of data_read/data_write is the channel's
// own parameter record (usb_cmd_param or i2c_usb_cmd_param of libwvcam).
typedef struct ir_control_handle {
    void *handle;
    int (*device_open)(void *handle, const void *dev_param);
    int (*device_init)(void *handle, void *param);
    int (*data_read)(void *handle, void *cmd_param, uint8_t *data, uint32_t length);
    int (*data_write)(void *handle, void *cmd_param, uint8_t *data, uint32_t length);
    int (*data_write_without_read_return_status)(void *handle, void *cmd_param, uint8_t *data,
                                                 uint32_t length);
    int (*device_release)(void *handle, void *param);
    int (*device_close)(void *handle);
    int (*firmware_download)(void *handle, const char *file_name, const uint8_t *image, uint32_t length,
                             ir_progress_callback progress, void *user);
    int (*detect_device_status)(void *handle, void *param, int32_t *status);
    int (*command_channel_get)(void *handle, int32_t *channel_id);
} ir_control_handle;

// Operations of one video device. camera_init and camera_release receive whatever the caller passes
// (the program gives the address of its handle variable and its device record); libwvcam reads neither.
typedef struct ir_video_handle {
    void *handle;
    int (*camera_open)(void *handle, const void *dev_param);
    int (*camera_init)(void *handle, const void *dev_param);
    int (*start_stream)(void *handle, void *stream_params);
    int (*frame_get)(void *handle, int32_t *interface_index, void *buffer, int32_t size);
    int (*stop_stream)(void *handle, int32_t *keep_interface);
    int (*camera_release)(void *handle, void *param);
    int (*camera_close)(void *handle);
} ir_video_handle;

// Create a zeroed table and store it in *table. 0, or -1 for a null pointer or no memory.
WVSENSOR_API int ir_control_handle_create(ir_control_handle **table);
WVSENSOR_API int ir_control_handle_delete(ir_control_handle **table);
WVSENSOR_API int ir_video_handle_create(ir_video_handle **table);
WVSENSOR_API int ir_video_handle_delete(ir_video_handle **table);

WVSENSOR_API const char *wvsensor_version(void);

#ifdef __cplusplus
}
#endif
