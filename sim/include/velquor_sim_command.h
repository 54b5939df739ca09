/* Command channels of the simulated main-family cameras (sim/libusb-1.0.so.0).
 *
 * The cameras answer the USB vendor channel (requests 0x20 send, 0x21 reply, 0x22 status), the
 * I2C-through-USB channel (0x45 write / 0x44 read at I2C target 0x78, registers 0x1D00 command
 * port, 0x0200 status, 0x000C mode), the standard flash commands on a NOR-flash model and the
 * device command library's packets (platform/wvorder/PROTOCOL.md). These calls let tests script
 * the device's answers and look at what it received, byte for byte. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "velquor_sim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Status bytes the next status reads (USB request 0x22 or I2C register 0x0200) return, before the
 * device's own status: a comma-separated list of numbers, "stall" (the read stalls) or "timeout"
 * (the read is not answered), e.g. "1,1,3". Replaces any script still pending; "" clears it. */
VELQUOR_SIM_API int velquor_sim_command_status_script(int device_id, const char *script);

/* Command faults, each firing `count` times (-1 = until cleared with count 0):
 *   "busy"          every command is answered busy `value` times before its status
 *   "error"         the next commands fail on the device without taking effect (USB status 2,
 *                   I2C status 0x06)
 *   "reply_crc"     I2C read replies carry a wrong chunk CRC
 *   "flash_crc"     flash CRC32 reads answer a wrong CRC
 *   "stall"         command-channel requests stall
 *   "timeout"       command-channel requests are not answered
 *   "unplug_at"     the value-th command-channel request from now unplugs the camera (count unused)
 * Per operation (the device answers it with an error status):
 *   "file_open", "file_write" (a piece), "file_crc", "file_close", "file_close_all",
 *   "enter_update", "leave_update", "reset_bootloader", "reset_normal", "info_set",
 *   "info_get" (the key in `value`), "calib_read" (the calibration chunk in `value`),
 *   "status_read" (current status), "firmware_write" (a piece)
 *   "no_return"     the camera does not come back from its next restart */
VELQUOR_SIM_API int velquor_sim_command_fault(int device_id, const char *kind, int count, int value);

/* Device state: "mode" (0 unknown, 1 rom, 2 cache), "mode_delay" (mode reads before a switch
 * shows), "mode_stuck" (1: switches never complete), "gain", "cfg_version", "firmware_type",
 * "device_status", "detected_status", "palette", "mirror_flip"; read only: "restarts" (reboots and
 * resets so far), "bootloader" (1 while it runs), "value_<id>" (a value parameter by its id) and
 * "ffc_param_<kind>" (an automatic flat-field parameter; platform/wvorder/PROTOCOL.md). Returns 0
 * or -1 (unknown key/device). */
VELQUOR_SIM_API int velquor_sim_command_set(int device_id, const char *key, long value);
VELQUOR_SIM_API int velquor_sim_command_get(int device_id, const char *key, long *value);

/* Bytes of the NOR flash (parameter 0 internal, 1 "EXT") at address; returns bytes copied or -1. */
VELQUOR_SIM_API long velquor_sim_command_flash_read(int device_id, int param, uint32_t address,
                                                    unsigned char *buf, size_t size);
/* A file of the device's file store ("firmware image" for the last firmware download); returns its
 * length (copying at most size bytes) or -1 when there is no such file. */
VELQUOR_SIM_API long velquor_sim_command_file_get(int device_id, const char *name, unsigned char *buf,
                                                  size_t size);

/* Device-information key as text (keys 2 firmware, 12 data, 13 package version ...). get returns the
 * text's length (copying at most size - 1 bytes and a zero) or -1 when the key is not set. */
VELQUOR_SIM_API int velquor_sim_command_info_set(int device_id, int key, const char *text);
VELQUOR_SIM_API long velquor_sim_command_info_get(int device_id, int key, char *buf, size_t size);
/* The checksum (CRC-32/MPEG-2) last recorded for a file of the store; 0, or -1 when none. */
VELQUOR_SIM_API int velquor_sim_command_file_checksum(int device_id, const char *name, uint32_t *crc);

/* Every vendor request the command channels received, with its data: what the host sent (OUT) or
 * what the device answered (IN). Bus-wide, last 65536 entries. */
struct velquor_sim_command_entry {
    uint64_t seq;
    int device_id;
    struct velquor_sim_setup setup;
    int result; /* bytes, or a libusb error code */
    size_t length;
};
VELQUOR_SIM_API size_t velquor_sim_command_log_count(void);
/* Entry i (0 = oldest retained) and up to `size` of its data bytes; 0 or -1 when out of range. */
VELQUOR_SIM_API int velquor_sim_command_log_get(size_t index, struct velquor_sim_command_entry *entry,
                                                unsigned char *data, size_t size);
VELQUOR_SIM_API void velquor_sim_command_log_clear(void);

#ifdef __cplusplus
}
#endif
