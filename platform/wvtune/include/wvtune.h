#pragma once
/*
 * libwvtune: image checks on raw infrared frames.
 *
 * overexposure_detect
 *   frame      width x height 16-bit raw words, row by row
 *   size       width in the low 16 bits, height in the high 16 bits
 *   threshold  raw word at or above which a pixel counts as saturated
 *   param      share of saturated pixels (0..1) that the frame must exceed to count as over-exposed
 *   result     set to 1 when the frame is over-exposed; left as the caller set it otherwise
 *
 * Returns WVTUNE_OK, or an error code (and leaves *result alone) for a null pointer, a zero
 * width or height, or a parameter outside 0..1 (NaN included).
 * A pure function of its arguments, safe from any thread.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WVTUNE_API __attribute__((visibility("default")))

#define WVTUNE_OK 0
#define WVTUNE_ERR_ARG (-1)   /* null frame or result */
#define WVTUNE_ERR_SIZE (-2)  /* zero width or height */
#define WVTUNE_ERR_PARAM (-3) /* parameter outside 0..1 */

WVTUNE_API int overexposure_detect(const uint16_t *frame, uint32_t size, int32_t threshold, float param,
                                   uint8_t *result);

#ifdef __cplusplus
}
#endif
