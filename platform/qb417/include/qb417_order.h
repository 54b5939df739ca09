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

/* Image and shutter parameters: mode 1 reads into *value, 0 writes *value. */
QB417_ORDER_API int basic_image_params_brightness(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_image_params_contrast(void *command, int mode, uint16_t *value);
QB417_ORDER_API int test_image_params_snr(void *command, int mode, uint16_t *value);
QB417_ORDER_API int test_image_params_tnr(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_image_params_dde(void *command, int mode, uint16_t *value);
QB417_ORDER_API int adv_image_params_agc_mode(void *command, int mode, uint16_t *value);
QB417_ORDER_API int test_image_params_agc_onoff(void *command, int mode, uint16_t *value);
/* Bit 0 mirror, bit 1 flip; values above 3 are refused. */
QB417_ORDER_API int basic_image_mirror_flip(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_pseudo_color(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_auto_shutter_onoff(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_auto_shutter_min_interval(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_auto_shutter_max_interval(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_auto_shutter_vtemp_threshold(void *command, int mode, uint16_t *value);
QB417_ORDER_API int basic_zoom_center_factor_set(void *command, double factor);
QB417_ORDER_API int basic_restore_def_algorithm_param(void *command);
QB417_ORDER_API int basic_algorithm_param_save(void *command);
QB417_ORDER_API int test_shutter_manual_switch(void *command, int manual);
/* Temperature-measurement parameters by kind (1 to 4) as the camera's 16-bit words. */
QB417_ORDER_API int test_get_prop_tpd_params(void *command, int kind, uint16_t *value);
QB417_ORDER_API int test_set_prop_tpd_params(void *command, int kind, uint16_t value);
/* The shutter's temperature word. */
QB417_ORDER_API int test_cur_vtemp_get(void *command, uint16_t *value);
/* QB417_FRAME_TEMP_BYTES of frame temperature information. */
QB417_ORDER_API int basic_tpd_get_frame_temp_info(void *command, void *out);
/* QB417_SENSOR_ID_BYTES of the sensor's identity (bytes 6 to 9 carry its number). */
QB417_ORDER_API int test_ir_read_id(void *command, uint8_t *reply);

#ifdef __cplusplus
}
#endif
