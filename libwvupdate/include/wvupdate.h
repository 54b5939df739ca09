// Update library: writes configuration files and firmware images into a main-family camera and
// applies update packages. Every device operation goes through the device command library
// (libwvorder) on a command handle the caller created; this library opens no USB device itself.
//
// Every operation returns 0 or one of the WVUPDATE_ERR_* codes, runs on the caller's thread and
// returns when it is done. The log settings are the only state kept between calls.
#pragma once

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "wvorder.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WVUPDATE_API __attribute__((visibility("default")))

enum wvupdate_error {
    WVUPDATE_ERR_PARAM = -900, // bad argument or device-information text; wrong device for a package
    WVUPDATE_ERR_MEMORY = -901,
    WVUPDATE_ERR_FILE_OPEN = -902,   // opening a device file
    WVUPDATE_ERR_FILE_CLOSE = -903,  // closing a device file, or closing all before a write
    WVUPDATE_ERR_DEVICE_OPEN = -904, // opening or re-opening the device
    WVUPDATE_ERR_DIGEST_MISMATCH = -907,
    WVUPDATE_ERR_VERSION = -908,     // a version read back differs, or no data update fits the device
    WVUPDATE_ERR_UNSUPPORTED = -910, // channel type not supported on this platform
    WVUPDATE_ERR_OPEN_BEFORE = -911, // opening the device before an update
    WVUPDATE_ERR_PACKAGE = -913,     // opening or reading the package or a member
    WVUPDATE_ERR_DEVICE_INFO = -914,
    WVUPDATE_ERR_DATA_VERSION = -915,
    WVUPDATE_ERR_FIRMWARE = -916, // a firmware download, or an image of neither kind
    WVUPDATE_ERR_ENTER_UPDATE = -917,
    WVUPDATE_ERR_LEAVE_UPDATE = -918,
    WVUPDATE_ERR_DEVICE_STRING = -919,
    WVUPDATE_ERR_WHOLE_MANIFEST = -920,
    WVUPDATE_ERR_DIFF_MANIFEST = -921,
    WVUPDATE_ERR_DIGEST = -922,
    WVUPDATE_ERR_FILE_WRITE = -923,
    WVUPDATE_ERR_FILE_READ = -925,
    WVUPDATE_ERR_BAUDRATE = -926,
    WVUPDATE_ERR_BOOTLOADER = -927,
    WVUPDATE_ERR_FIRMWARE_TYPE = -928,
};

// Command-channel types as adv_command_channel_type_get reports them.
#define WVUPDATE_CHANNEL_USB 1
#define WVUPDATE_CHANNEL_V4L2_USB 2
#define WVUPDATE_CHANNEL_UART 3
#define WVUPDATE_CHANNEL_USB_I2C 4
#define WVUPDATE_CHANNEL_V4L2_USB_I2C 5
#define WVUPDATE_CHANNEL_I2C 6

// USB form of the device parameter: the same record the camera library opens a device with.
#ifndef WV_DEV_PARAM_DEFINED
#define WV_DEV_PARAM_DEFINED
typedef struct dev_param {
    uint32_t pid;
    uint32_t vid;
    uint32_t sameidx; // which of several equal devices, from 0
} dev_param;
#endif

// UART form, made for channel type 3 and passed where a dev_param is taken.
#define WVUPDATE_UART_NODE_UNITS 50
typedef struct dev_param_uart {
    char16_t node[WVUPDATE_UART_NODE_UNITS]; // zero-terminated UTF-16
    int32_t baudrate;                        // 0: none given
} dev_param_uart;

// What adv_device_init receives: the UART baud rate, 1 right after the USB bootloader was opened,
// 0 otherwise.
typedef struct device_init_param {
    int32_t value;
    uint8_t reserved[252];
} device_init_param;

typedef void (*wvupdate_progress_callback)(float *fraction, void *user);
typedef void (*wvupdate_log_callback)(const char *message, void *user);

// level 0: debug and error messages, 1: errors only, other: none. Until the first call every
// message goes to standard output. Returns an opaque value naming the debug sink now in use.
WVUPDATE_API void *wvupdate_log_register(int32_t level, wvupdate_log_callback callback, void *user);
WVUPDATE_API const char *wvupdate_version(void);
WVUPDATE_API const char *wvupdate_version_number(void);

// Reads "UVC_USB:pid=0x..,vid=0x..,sameidx=..;" (type 1), the same after "UVC_USB_I2C:" (type 4) or
// "UART:node[?baudrate=N];" (type 3). On types 1, 3 and 4 a record is allocated with malloc and
// stored in *out before parsing, also when parsing then fails; the caller frees it with free().
// For type 3 it is a dev_param_uart.
WVUPDATE_API int parse_device_information(int32_t channel_type, const char *dev_info, dev_param **out);

// Writes one file into the device's file store ("firmware.bin" gets no checksum update).
WVUPDATE_API int single_file_write(wvorder_handle *handle, const char *file_name, const uint8_t *data,
                                   uint32_t size, wvupdate_progress_callback progress, void *user);
// Reads one whole file. *length on entry is the buffer's capacity; on return the file's length
// (a file larger than the capacity gives WVUPDATE_ERR_FILE_READ and nothing is written).
WVUPDATE_API int single_file_read(wvorder_handle *handle, const char *file_name, uint8_t *buffer,
                                  int32_t *length, wvupdate_progress_callback progress, void *user);
// Writes a firmware image: 03 00 'S' 'R' images through the running firmware's download,
// '!' '7' 'S' 'R' images through the bootloader as "firmware.bin".
WVUPDATE_API int download_firmware(wvorder_handle *handle, const dev_param *param, const char *target_path,
                                   const uint8_t *image, uint32_t size, wvupdate_progress_callback progress,
                                   void *user);

// Applies an update package (a zip holding "whole_package.json" or "update_package.json") to the
// device named by dev_info; `unused` is not read. Progress reaches exactly 1.0 once, at the end
// of a successful run.
WVUPDATE_API int upgrade_package_function(wvorder_handle *handle, const char *dev_info,
                                          const char *package_path, void *unused,
                                          wvupdate_progress_callback progress, void *user);

#ifdef __cplusplus
}
#endif
