/* Control interface of the simulated USB bus (sim/libusb-1.0.so.0).
 *
 * Tests link this library (or dlsym these names from the loaded libusb) to plug and unplug
 * simulated devices, inject faults, set the thermal scene, drive the frame clock and read
 * what the host asked on the wire. Every call is thread-safe. Device ids are positive and
 * never reused within a process. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELQUOR_SIM_API __attribute__((visibility("default")))

/* Live objects handed out by the libusb interface. After libusb_exit of every context all of
 * them except `violations` must be zero, or something leaked. */
struct velquor_sim_counters {
    long contexts;
    long devices;      /* libusb_device objects alive (references not yet dropped) */
    long device_lists; /* lists from libusb_get_device_list not yet freed */
    long handles;      /* open device handles */
    long transfers;    /* allocated transfers */
    long transfers_in_flight;
    long config_descriptors; /* parsed configuration descriptors not yet freed */
    long violations;         /* misuse seen (strict mode aborts on the first) */
};

/* The gradient scene, in whole kelvins (cameras show a room scene until one is set; see README.md).
 * Temperature at (x, y) of frame n, before the hot spot:
 *   base_k + gradient_x_k * x / (width - 1) + gradient_y_k * y / (height - 1)   (integer division)
 * Pixels within hot_radius (Chebyshev distance) of the hot spot read hot_k. The hot spot sits at
 * ((hot_x + n * move_dx) mod width, (hot_y + n * move_dy) mod height) for frame n (0 = the first
 * frame after the stream started). A temperature word is kelvin << 6, so with bit depth 10
 * (word >> 6) - 273.15 gives the exact temperature in degrees Celsius. */
struct velquor_sim_scene {
    int base_k;
    int gradient_x_k;
    int gradient_y_k;
    int hot_x;
    int hot_y;
    int hot_k;
    int hot_radius;
    int move_dx;
    int move_dy;
};

enum velquor_sim_log_kind {
    VELQUOR_SIM_LOG_OPEN = 1,
    VELQUOR_SIM_LOG_CLOSE = 2,
    VELQUOR_SIM_LOG_CLAIM = 3,
    VELQUOR_SIM_LOG_RELEASE = 4,
    VELQUOR_SIM_LOG_SET_ALT = 5,
    VELQUOR_SIM_LOG_CLEAR_HALT = 6,
    VELQUOR_SIM_LOG_RESET = 7,
    VELQUOR_SIM_LOG_CONTROL = 8,
    VELQUOR_SIM_LOG_DETACH = 9,
    VELQUOR_SIM_LOG_ATTACH = 10
};

struct velquor_sim_log_entry {
    uint64_t seq;
    int device_id;
    int kind; /* enum velquor_sim_log_kind */
    /* CONTROL: the setup packet; CLAIM/RELEASE/DETACH/ATTACH: wIndex = interface;
     * SET_ALT: wIndex = interface, wValue = alternate setting; CLEAR_HALT: wIndex = endpoint. */
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
    int result; /* bytes transferred or a libusb error code; -7 (TIMEOUT) when unanswered */
};

struct velquor_sim_setup {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
};

/* Answers a vendor control request (bmRequestType type bits = vendor). `data` holds wLength
 * bytes: the host's data for OUT requests, room for the reply for IN requests. Return the
 * number of bytes sent/accepted (at most `length`), LIBUSB_ERROR_PIPE (-9) to stall, or
 * LIBUSB_ERROR_TIMEOUT (-7) to leave the request unanswered. Called with the device's lock
 * held: do not call back into the simulator from the handler. */
typedef int (*velquor_sim_vendor_handler)(void *user, int device_id, const struct velquor_sim_setup *setup,
                                          unsigned char *data, int length);

/* Replace the whole bus by a preset name or JSON text / JSON file path (as VELQUOR_SIM). */
VELQUOR_SIM_API int velquor_sim_reset(const char *preset_or_config);
/* Plug one device: a model name ("w6", "w8", "w6max-5840", ...) or a JSON object text
 * ({"model":"w8","serial":"X1","transfer":"iso"}). Returns the device id or a negative error. */
VELQUOR_SIM_API int velquor_sim_plug(const char *model_or_json);
VELQUOR_SIM_API int velquor_sim_unplug(int device_id);
/* Ids of the plugged devices in bus order; returns how many are plugged (may exceed max). */
VELQUOR_SIM_API int velquor_sim_device_ids(int *ids, int max);
/* JSON array describing the bus; returns the length needed (excluding the terminating zero). */
VELQUOR_SIM_API size_t velquor_sim_describe(char *buf, size_t size);

/* Faults: "stall", "timeout" (next class/vendor control requests), "stall_stream",
 * "timeout_stream" (streaming endpoints), "error_bit", "fid_toggle", "short_frame",
 * "oversize_frame" (next frames), "unplug_mid_stream", "busy" (interface claims).
 * count = how many times it fires, -1 = until cleared. */
VELQUOR_SIM_API int velquor_sim_fault(int device_id, const char *kind, int count);

/* Unbinds the kernel driver that holds an interface, as writing the interface to that driver's
 * sysfs "unbind" file does: the interface stays free until the device is plugged again. In a
 * process that mirrors another's bus, the serving process is asked. 0, or a libusb error
 * (LIBUSB_ERROR_NOT_FOUND when no such device or no kernel driver holds the interface). */
VELQUOR_SIM_API int velquor_sim_unbind_kernel_driver(int device_id, int interface_number);
VELQUOR_SIM_API int velquor_sim_clear_faults(int device_id);

/* Setting a gradient scene replaces the room scene. A device showing the room scene gives the
 * gradient defaults. */
VELQUOR_SIM_API int velquor_sim_set_scene(int device_id, const struct velquor_sim_scene *scene);
VELQUOR_SIM_API int velquor_sim_get_scene(int device_id, struct velquor_sim_scene *scene);
/* Kelvin of pixel (x, y) of frame n of a width x height scene. */
VELQUOR_SIM_API int velquor_sim_scene_kelvin(const struct velquor_sim_scene *scene, int width, int height,
                                             uint64_t frame, int x, int y);
/* The bytes frame n of the stream under control interface vc_index carries (for comparison).
 * Returns the frame size, or a negative error; writes at most `size` bytes. */
VELQUOR_SIM_API long velquor_sim_render_frame(int device_id, int vc_index, uint64_t frame, unsigned char *buf,
                                              size_t size);
/* Frames completed (last payload sent) on the stream under vc_index since the device was plugged. */
VELQUOR_SIM_API uint64_t velquor_sim_frames_sent(int device_id, int vc_index);

/* Frame clock: "paced" (the committed frame rate), "fast" (as fast as the host reads), or
 * "step" (a frame only when velquor_sim_step grants one). */
VELQUOR_SIM_API int velquor_sim_set_pace(const char *mode);
/* Grant `frames` more frames to each stream of the device (step mode). */
VELQUOR_SIM_API int velquor_sim_step(int device_id, int frames);

VELQUOR_SIM_API void velquor_sim_set_strict(int on);
VELQUOR_SIM_API void velquor_sim_get_counters(struct velquor_sim_counters *out);

VELQUOR_SIM_API size_t velquor_sim_log_count(void);
/* Entry i of the retained log (0 = oldest retained); 0 on success, -1 when out of range. */
VELQUOR_SIM_API int velquor_sim_log_get(size_t index, struct velquor_sim_log_entry *out);
VELQUOR_SIM_API void velquor_sim_log_clear(void);

/* Register (or with fn NULL remove) the vendor request handler of a device. */
VELQUOR_SIM_API int velquor_sim_set_vendor_handler(int device_id, velquor_sim_vendor_handler fn, void *user);

#ifdef __cplusplus
}
#endif
