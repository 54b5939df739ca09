#pragma once
/*
 * libwvheat: distance, atmosphere and emissivity correction of radiometric temperatures.
 *
 * Model (single effective wavelength in the 8-14 um band):
 *
 *   W(T)  = 1 / (exp(B / T) - 1)                 band radiance, T in kelvin, B = c2 / lambda
 *   W_m   = tau * e * W(T_obj)                   what the camera measures:
 *         + tau * (1 - e) * W(T_u)               the object's emission, the reflected surroundings
 *         + (1 - tau) * W(T_a)                   and the air's own emission along the path
 *
 * `enhance_distance_temp_correct` solves this for T_obj given the measured temperature T_m;
 * `reverse_enhance_distance_temp_correct` evaluates it for T_m given T_obj. The two calls invert
 * each other up to float rounding. tau, the atmospheric transmittance, comes from the correction
 * table (see below) for the environment's distance, humidity and air temperature; B comes from the
 * same table, so each gain range can carry its own effective wavelength.
 *
 * With emissivity 1 and a transmittance of exactly 1 (distance 0 in the tables we generate) the
 * background terms vanish and both calls return the given temperature unchanged, bit for bit.
 *
 * A measured radiance below what the surroundings alone contribute has no physical object
 * temperature: the result is then absolute zero (-273.15 C) and the call returns WVHEAT_CLAMPED.
 *
 * Correction table (all little-endian; the bytes of a "tau_*_gain.bin" file as read from disk):
 *
 *   offset  size  field
 *        0     8  magic "WVHTAU01"
 *        8     4  u32 format version (1)
 *       12     4  u32 header size in bytes (48)
 *       16     4  f32 band constant B in kelvin
 *       20     4  u32 n_dist   number of distance samples (metres)
 *       24     4  u32 n_hum    number of relative-humidity samples (fraction 0..1)
 *       28     4  u32 n_ta     number of air-temperature samples (degrees Celsius)
 *       32    16  reserved, zero
 *       48        f32 dist[n_dist], hum[n_hum], ta[n_ta]   each strictly increasing
 *                 f32 tau[n_dist][n_hum][n_ta]             transmittance, 0..1
 *
 * The file length must match the counts exactly. tau is interpolated linearly along each axis;
 * outside an axis the nearest sample is used.
 *
 * All calls are pure functions of their arguments, safe from any thread, and never throw.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WVHEAT_API __attribute__((visibility("default")))

/* Return codes. The result is written only for WVHEAT_OK and WVHEAT_CLAMPED. */
#define WVHEAT_OK 0
#define WVHEAT_CLAMPED 1       /* result held at absolute zero, see above */
#define WVHEAT_ERR_ARG (-1)    /* null pointer or non-finite temperature */
#define WVHEAT_ERR_TABLE (-2)  /* table malformed or of the wrong size */
#define WVHEAT_ERR_ENV (-3)    /* emissivity outside (0, 1], negative distance, non-finite value */
#define WVHEAT_ERR_OPAQUE (-4) /* transmittance 0: nothing of the object reaches the camera */

/* Log levels: messages at or above the registered level go to standard output. */
#define WVHEAT_LOG_DEBUG 0
#define WVHEAT_LOG_INFO 1
#define WVHEAT_LOG_WARN 2
#define WVHEAT_LOG_ERROR 3
#define WVHEAT_LOG_OFF 4 /* the level at load */

/* The environment record: the first five floats of the program's environment parameters. */
typedef struct wvheat_env {
    float dist; /* metres */
    float ems;  /* emissivity, 0 < ems <= 1 */
    float hum;  /* relative humidity, fraction 0..1 */
    float ta;   /* air temperature, C */
    float tu;   /* reflected (surroundings) temperature, C */
} wvheat_env;

/* Sets the log level; returns the previous one. Values outside 0..4 turn logging off. */
WVHEAT_API int wvheat_log_register(int level);

/* Measured temperature (C) -> object temperature (C). */
WVHEAT_API int enhance_distance_temp_correct(const wvheat_env *env, const void *table, int32_t table_len,
                                             float temp, float *result);

/* Object temperature (C) -> the measured temperature (C) that corrects to it. */
WVHEAT_API int reverse_enhance_distance_temp_correct(const wvheat_env *env, const void *table,
                                                     int32_t table_len, float temp, float *result);

#ifdef __cplusplus
}
#endif
