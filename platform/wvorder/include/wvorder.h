// Device command library (stand-in for the maker's QB428 build): device information, image and
// flat-field settings, status and mode changes, the configuration-file store and firmware download
// of a main-family camera. It talks to the camera only through the data_read/data_write slots of
// the ir_control_handle it is created on (filled by the camera library); the packets are described
// in PROTOCOL.md beside this folder.
//
// Every operation takes the command handle first and returns 0 on success or a negative code: one
// of WVORDER_ERR_* below, or the camera library's code of the transfer that failed. Operations on
// one handle may come from several threads; each runs whole before the next starts.
#pragma once

#include <stdint.h>

#include "wvsensor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WVORDER_API __attribute__((visibility("default")))

enum wvorder_error {
    WVORDER_OK = 0,
    WVORDER_ERR_PARAM = -1,      // null handle or pointer, bad key, slot, size or file id
    WVORDER_ERR_NO_CHANNEL = -2, // the control table lacks the slot the operation needs
    WVORDER_ERR_REPLY = -3,      // the camera's reply does not make sense
    WVORDER_ERR_MEMORY = -4,
};

typedef struct wvorder_handle wvorder_handle;

// fraction: 0 to 1 of the transfer in progress; the last report of a successful transfer is 1.
typedef void (*wvorder_progress_callback)(float *fraction, void *user);
typedef void (*wvorder_log_callback)(const char *message, void *user);

// Channel types reported by adv_command_channel_type_get.
#define WVORDER_CHANNEL_USB 1
#define WVORDER_CHANNEL_USB_I2C 4

// Device-information keys.
#define WVORDER_INFO_PRODUCT_NAME 1
#define WVORDER_INFO_FIRMWARE 2
#define WVORDER_INFO_PN 6
#define WVORDER_INFO_SN 7
#define WVORDER_INFO_SYSTEM_VERSION 10
#define WVORDER_INFO_DATA_VERSION 12
#define WVORDER_INFO_PACKAGE_VERSION 13
#define WVORDER_INFO_SENSOR_ID 15
// basic_device_info_get writes at most this many bytes (terminating zero included).
#define WVORDER_INFO_TEXT_BYTES 50
#define WVORDER_INFO_LONG_TEXT_BYTES 100 // key 12

// ---- library and handle ---------------------------------------------------------------------------
WVORDER_API const char *wvorder_version(void);
// level 0: all messages, 1: errors only, other: none (the state at load). Messages go to the
// callback with its user pointer, or to standard output when the callback is null.
WVORDER_API void *wvorder_log_register(int32_t level, wvorder_log_callback callback, void *user);
WVORDER_API wvorder_handle *wvorder_create_handle(ir_control_handle *table);
WVORDER_API int wvorder_delete_handle(wvorder_handle *handle);
// Progress slots 0 to 3; slot 0 receives the progress of file writes, reads and firmware downloads.
WVORDER_API int wvorder_init_callback_function(wvorder_handle *handle, int32_t slot,
                                               wvorder_progress_callback callback, void *user);
WVORDER_API int wvorder_delete_callback_function(wvorder_handle *handle, int32_t slot);

// ---- channel, device and modes ----------------------------------------------------------------------
WVORDER_API int adv_command_channel_type_get(wvorder_handle *handle, int32_t *type);
// dev_param is the camera library's device record ({pid, vid, sameidx} on USB channels).
WVORDER_API int adv_device_open(wvorder_handle *handle, const void *dev_param);
// init_param: the caller's initialisation record, or null for none.
WVORDER_API int adv_device_init(wvorder_handle *handle, void *init_param);
WVORDER_API int adv_device_close(wvorder_handle *handle);
WVORDER_API int adv_detect_device_status_get(wvorder_handle *handle, int32_t *status); // 1: in update state
WVORDER_API int adv_firmware_type_get(wvorder_handle *handle, int32_t *type);          // 1: has a bootloader
// 1 preview running, 2 video stream running, 3 data update mode, 0 idle.
WVORDER_API int basic_device_current_status_get(wvorder_handle *handle, int32_t *status);
WVORDER_API int basic_preview_stop(wvorder_handle *handle);
WVORDER_API int basic_video_stream_pause(wvorder_handle *handle);
WVORDER_API int adv_enter_file_update_mode(wvorder_handle *handle);
WVORDER_API int adv_leave_file_update_mode(wvorder_handle *handle);
WVORDER_API int adv_enter_reboot_mode(wvorder_handle *handle);
WVORDER_API int basic_reset_to_bootloader(wvorder_handle *handle);
WVORDER_API int adv_basic_reset_to_normal(wvorder_handle *handle);

// ---- device information -----------------------------------------------------------------------------
// Writes a zero-terminated text of at most WVORDER_INFO_TEXT_BYTES bytes (WVORDER_INFO_LONG_TEXT_BYTES
// for key 12) into text.
WVORDER_API int basic_device_info_get(wvorder_handle *handle, int32_t key, char *text);
WVORDER_API int adv_device_info_set(wvorder_handle *handle, int32_t key, const char *text); // keys 12, 13

// ---- settings ---------------------------------------------------------------------------------------
WVORDER_API int basic_gain_get(wvorder_handle *handle, int32_t *gain); // 0 low, 1 high
WVORDER_API int basic_gain_set(wvorder_handle *handle, int32_t gain);
WVORDER_API int adv_manual_ffc_update(wvorder_handle *handle, int32_t mode);
WVORDER_API int basic_ffc_update(wvorder_handle *handle);
WVORDER_API int basic_shutter_update(wvorder_handle *handle);
WVORDER_API int basic_current_brightness_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_image_brightness_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_current_contrast_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_image_contrast_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_global_contrast_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_global_contrast_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_current_image_noise_reduction_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_image_noise_reduction_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_space_noise_reduce_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_space_noise_reduce_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_time_noise_reduce_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_time_noise_reduce_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_current_detail_enhance_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_image_detail_enhance_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_current_agc_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_image_agc_level_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_current_gamma_level_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_gamma_rate_set(wvorder_handle *handle, uint32_t value);
// Bit 0 mirror, bit 1 flip; values above 3 are refused by the camera.
WVORDER_API int basic_mirror_and_flip_status_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_mirror_and_flip_status_set(wvorder_handle *handle, uint32_t value);
WVORDER_API int basic_palette_idx_get(wvorder_handle *handle, uint32_t *index);
WVORDER_API int basic_palette_idx_set(wvorder_handle *handle, uint32_t index);
WVORDER_API int basic_center_zoom_get(wvorder_handle *handle, double *factor);
WVORDER_API int basic_center_zoom_set(wvorder_handle *handle, int32_t mode, double factor);
WVORDER_API int basic_auto_ffc_status_get(wvorder_handle *handle, uint32_t *value);
WVORDER_API int basic_auto_ffc_status_set(wvorder_handle *handle, uint32_t value);
// kind 0 temperature threshold, 1 minimum interval, 2 maximum interval.
WVORDER_API int basic_auto_ffc_current_params_get(wvorder_handle *handle, int32_t kind, uint32_t *value);
WVORDER_API int basic_auto_ffc_current_params_set(wvorder_handle *handle, int32_t kind, uint32_t value);
WVORDER_API int basic_device_temp_get(wvorder_handle *handle, float *celsius);
WVORDER_API int adv_device_realtime_status_get(wvorder_handle *handle, int32_t kind, int32_t *value);
WVORDER_API int basic_restore_default_data(wvorder_handle *handle, int32_t what);
WVORDER_API int basic_save_data(wvorder_handle *handle, int32_t value);

// ---- standard commands ------------------------------------------------------------------------------
// record: the caller's 18-byte command record (bytes 0-1 command number, 2 sub-command, 4 index);
// the library sends a copy with the length and CRC fields filled in. Any length, sent in pieces.
WVORDER_API int standard_cmd_read(wvorder_handle *handle, const void *record, uint32_t length,
                                  uint8_t *buffer);
WVORDER_API int standard_cmd_write(wvorder_handle *handle, const void *record, uint32_t length,
                                   const uint8_t *buffer);

// ---- configuration files and firmware ----------------------------------------------------------------
WVORDER_API int adv_cfg_file_close_all(wvorder_handle *handle);
// size 0 opens for reading; *storage_length is then the file's length.
WVORDER_API int adv_cfg_file_open(wvorder_handle *handle, const char *name, uint32_t size, int32_t *file_id,
                                  int32_t *storage_length);
// data holds the size given at the open.
WVORDER_API int adv_cfg_file_write(wvorder_handle *handle, int32_t file_id, const uint8_t *data);
WVORDER_API int adv_cfg_file_write_multipart(wvorder_handle *handle, int32_t file_id, const uint8_t *piece,
                                             uint32_t length, uint32_t offset);
// buffer must hold the storage length the open reported.
WVORDER_API int adv_cfg_file_read(wvorder_handle *handle, int32_t file_id, uint8_t *buffer);
// data: the whole file as written; the camera checks it against what it stored.
WVORDER_API int adv_cfg_file_modify_crc(wvorder_handle *handle, int32_t file_id, const uint8_t *data);
WVORDER_API int adv_cfg_file_close(wvorder_handle *handle, int32_t file_id);
WVORDER_API int basic_firmware_download(wvorder_handle *handle, const char *name, const uint8_t *image,
                                        uint32_t size);

#ifdef __cplusplus
}
#endif
