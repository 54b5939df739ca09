// libwvcam: camera access library for the main camera family (UVC over libusb-1.0, vendor
// command channels). Flat C interface; every export returns 0 or one of the WVCAM_ERR_* codes
// unless stated otherwise. The operation tables are those of libwvsensor (wvsensor.h).
#pragma once

#include <stdint.h>

#include "wvsensor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WVCAM_API __attribute__((visibility("default")))

enum wvcam_error {
    WVCAM_OK = 0,
    WVCAM_ERR_PARAM = -600,         // missing/invalid argument, nothing open, length out of range
    WVCAM_ERR_CRC = -603,           // CRC16 of an I2C read reply does not match
    WVCAM_ERR_NO_MATCH = -606,      // no device with that vid, pid, product name and index
    WVCAM_ERR_CONTEXT = -615,       // creating the UVC context failed
    WVCAM_ERR_DEVICE_LIST = -616,   // reading the USB device list failed
    WVCAM_ERR_DESCRIPTORS = -617,   // parsing the device's descriptors failed
    WVCAM_ERR_OPEN = -618,          // opening the device failed
    WVCAM_ERR_NOT_LISTED = -619,    // no listed device with that vid and pid
    WVCAM_ERR_FORMATS = -620,       // reading formats or the device descriptor failed
    WVCAM_ERR_ALREADY_OPEN = -621,  // that device is already open in this handle
    WVCAM_ERR_NO_FORMAT = -622,     // no stream format matches the request
    WVCAM_ERR_STREAM_START = -624,  // starting a stream failed
    WVCAM_ERR_FRAME_TIMEOUT = -625, // no frame within the frame wait count
    WVCAM_ERR_CONTROL = -626,       // control transfer failed or moved fewer bytes
    WVCAM_ERR_NO_STATUS = -627,
    WVCAM_ERR_SEND = -628,
    WVCAM_ERR_STATUS_ERROR = -629,
    WVCAM_ERR_I2C_POLL = -630,
    WVCAM_ERR_FLASH_MODE = -631,    // neither rom nor cache mode, or a mode switch that never completes
    WVCAM_ERR_FLASH_CRC = -632,     // flash CRC32 read back differs from the image's
    WVCAM_ERR_READ_STATUS = -635,
};

// Room the program gives wvcam_camera_list and wvcam_camera_info_get; the library never writes more.
#define WVCAM_LIST_CAPACITY 32
#define WVCAM_INFO_CAPACITY 32
#define WVCAM_RATE_SLOTS 33

typedef struct wvcam_handle wvcam_handle;

// Names a device: the first listed device with pid/vid gives the product name, sameidx picks one of
// the devices with equal vid, pid and product name, counting from 0 in bus order.
// libwvupdate's header declares the same record under the same guard.
#ifndef WV_DEV_PARAM_DEFINED
#define WV_DEV_PARAM_DEFINED
typedef struct dev_param {
    uint32_t pid;
    uint32_t vid;
    uint32_t sameidx;
} dev_param;
#endif

// One device identity. name is owned by the library (null when the device has no product string);
// names written by wvcam_camera_list stay valid for the life of the process.
typedef struct dev_cfg {
    uint32_t pid;
    uint32_t vid;
    char *name;
} dev_cfg;

typedef void (*wvcam_frame_callback)(void *frame_data, void *user);

// One stream request per video interface. The library keeps the address of `handle` while the
// stream runs: the array must stay valid and unmoved until wvcam_camera_stop_stream.
typedef struct camera_stream_param {
    const char *format; // "YUY2", "MJPEG", anything else: any format
    uint32_t width;
    uint32_t height;
    uint32_t frame_bytes;          // capacity of the library's frame buffer for this interface
    uint32_t fps;                  // 0: the first rate the camera lists
    int32_t frame_wait_count;      // 1 ms waits of wvcam_camera_frame_get; the last record wins
    wvcam_handle *handle;          // written by the library at stream start
    wvcam_frame_callback callback; // may be null: frames are then taken with wvcam_camera_frame_get
    void *user;
    uint32_t interface_count; // first record only: 0 means 1; at most 2
} camera_stream_param;

// One format and frame size a device offers. format is owned by the library and stays valid for the
// life of the process.
typedef struct camera_format_info {
    char *format; // four-character code, e.g. "YUY2", "MJPG"
    uint32_t width;
    uint32_t height;
    uint32_t max_frame_bytes;       // dwMaxVideoFrameBufferSize
    uint32_t fps[WVCAM_RATE_SLOTS]; // 10,000,000 / interval in descriptor order, rest 0
} camera_format_info;

typedef struct control_transfer_param {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint8_t *data;
    uint16_t wLength;
    uint32_t timeout; // milliseconds
} control_transfer_param;

// Command parameters of the two channels; only the first field is read.
typedef struct usb_cmd_param {
    uint16_t poll_count;
} usb_cmd_param;

typedef struct i2c_usb_cmd_param {
    uint16_t count;
} i2c_usb_cmd_param;

typedef void (*log_callback)(const char *message, void *user);
typedef void (*progress_callback)(float *fraction);

// ---- handles and tables -------------------------------------------------------------------------
WVCAM_API wvcam_handle *wvcam_camera_handle_create(ir_video_handle *table);
WVCAM_API int wvcam_camera_handle_create_with_exist_instance(ir_video_handle *table, wvcam_handle *handle);
WVCAM_API int wvcam_camera_handle_delete(wvcam_handle *handle);
WVCAM_API wvcam_handle *wvcam_usb_handle_create(ir_control_handle *table);
WVCAM_API int wvcam_usb_handle_create_with_exist_instance(ir_control_handle *table, wvcam_handle *handle);
WVCAM_API int wvcam_usb_handle_delete(wvcam_handle *handle);

// ---- camera layer -------------------------------------------------------------------------------
// Writes at most WVCAM_LIST_CAPACITY entries, no more than there are cameras.
WVCAM_API int wvcam_camera_list(dev_cfg *list);
// Writes at most WVCAM_INFO_CAPACITY records.
WVCAM_API int wvcam_camera_info_get(const dev_cfg *device, camera_format_info *info);
WVCAM_API int wvcam_camera_open(wvcam_handle *handle, const dev_param *param);
WVCAM_API int wvcam_usb_device_open(wvcam_handle *handle, const dev_param *param);
WVCAM_API int wvcam_i2c_usb_device_open(wvcam_handle *handle, const dev_param *param);
WVCAM_API int wvcam_camera_init(void *handle, const void *param);
WVCAM_API int wvcam_camera_start_stream(wvcam_handle *handle, camera_stream_param *params);
// Copies the latest frame of interface 0 or 1 into buffer. A frame larger than size is taken and
// -600 returned with the buffer untouched.
WVCAM_API int wvcam_camera_frame_get(wvcam_handle *handle, const int32_t *interface_index, void *buffer,
                                     int32_t size);
WVCAM_API int wvcam_camera_stop_stream(wvcam_handle *handle, const int32_t *keep_interface);
WVCAM_API int wvcam_camera_release(void *handle, void *param);
WVCAM_API int wvcam_camera_close(wvcam_handle *handle);
WVCAM_API int wvcam_usb_device_close(wvcam_handle *handle);
WVCAM_API int wvcam_i2c_usb_device_close(wvcam_handle *handle);
WVCAM_API int32_t wvcam_get_same_idx(wvcam_handle *handle);

// ---- command channels ---------------------------------------------------------------------------
// One control transfer on the open device (no command lock). A null data pointer stands for a
// one-byte scratch and is refused with wLength above 1; wLength 0 moves one byte.
WVCAM_API int wvcam_control_cmd(wvcam_handle *handle, const control_transfer_param *param);
// USB channel (id 1). A packet is its header (18 bytes for types 1 and 16, 12 for 2, 24 for 3)
// plus at most 4096 bytes; only the low 16 bits of length count; a buffer shorter than its
// header is refused. A read sends the header and receives the reply behind it.
WVCAM_API int wvcam_usb_data_write(wvcam_handle *handle, usb_cmd_param *param, uint8_t *data, uint32_t length);
WVCAM_API int wvcam_usb_data_read(wvcam_handle *handle, usb_cmd_param *param, uint8_t *data, uint32_t length);
WVCAM_API int wvcam_data_write_without_read_return_status(wvcam_handle *handle, usb_cmd_param *param,
                                                          uint8_t *data, uint32_t length);
WVCAM_API int wvcam_usb_command_channel_get(wvcam_handle *handle, int32_t *channel_id);
WVCAM_API int wvcam_usb_device_init(wvcam_handle *handle, void *param);
WVCAM_API int wvcam_usb_device_release(wvcam_handle *handle, void *param);
// I2C-through-USB channel (id 4): register 0x1D00 of I2C target 0x78. Reads are at most 256 bytes,
// of packet types 1, 16, 2 or 3, and the reply's CRC16 field is checked.
WVCAM_API wvcam_handle *wvcam_i2c_usb_handle_create(ir_control_handle *table);
WVCAM_API int wvcam_i2c_usb_handle_create_with_exist_instance(ir_control_handle *table, wvcam_handle *handle);
WVCAM_API int wvcam_i2c_usb_handle_delete(wvcam_handle *handle);
WVCAM_API int wvcam_i2c_usb_data_write(wvcam_handle *handle, i2c_usb_cmd_param *param, uint8_t *data,
                                       uint32_t length);
WVCAM_API int wvcam_i2c_usb_data_read(wvcam_handle *handle, i2c_usb_cmd_param *param, uint8_t *data,
                                      uint32_t length);
WVCAM_API int wvcam_i2c_usb_command_channel_get(wvcam_handle *handle, int32_t *channel_id);
WVCAM_API int wvcam_i2c_usb_device_init(wvcam_handle *handle, void *param);
WVCAM_API int wvcam_i2c_usb_device_release(wvcam_handle *handle, void *param);
// Writes a firmware image into the camera's NOR flash in 4096-byte blocks, each checked by its
// CRC32; progress reports the fraction done before each block (never 1). A block whose CRC32 reads
// back different ends the download with WVCAM_ERR_FLASH_CRC and the camera left in rom mode.
WVCAM_API int wvbus_usb_firmware_download(wvcam_handle *handle, const char *file_name, const uint8_t *image,
                                          int32_t size, progress_callback progress);

// ---- logging and versions -----------------------------------------------------------------------
// level 0: debug and error messages print; 1: errors only; other: silent. Silent until called.
WVCAM_API void *wvcam_log_register(int32_t level, log_callback callback);
WVCAM_API const char *wvcam_version(void);
WVCAM_API const char *wvcam_version_number(void);

#ifdef __cplusplus
}
#endif
