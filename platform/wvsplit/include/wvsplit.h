// Frame-parsing library: splits a W6 MAX raw frame into its picture and temperature parts and
// converts the camera's 16-bit temperature words into their 14-bit form.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WVSPLIT_API __attribute__((visibility("default")))

// raw holds image_bytes of picture followed by temp_bytes of temperature words; both parts are
// copied whole into image and temp. 0, or -1 for a null pointer with a non-zero byte count.
WVSPLIT_API int raw_data_cut(const uint8_t *raw, uint64_t image_bytes, uint64_t temp_bytes, uint8_t *image,
                             uint16_t *temp);

// One 14-bit word per 16-bit word (src >> 2); src and dst may be the same buffer.
// 0, or -1 for a null pointer or a negative count.
WVSPLIT_API int y16_to_y14(const uint16_t *src, int32_t pixels, uint16_t *dst);

#ifdef __cplusplus
}
#endif
