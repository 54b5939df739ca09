/*
 * Copies the two parts of a raw frame and shortens temperature words, checking pointers before
 * anything is written.
 */
#include "wvsplit.h"

#include <cstring>

extern "C" {

int raw_data_cut(const uint8_t *raw, uint64_t image_bytes, uint64_t temp_bytes, uint8_t *image,
                 uint16_t *temp)
{
    if ((image_bytes || temp_bytes) && !raw)
        return -1;
    if ((image_bytes && !image) || (temp_bytes && !temp))
        return -1;
    if (image_bytes)
        std::memcpy(image, raw, image_bytes);
    if (temp_bytes)
        std::memcpy(temp, raw + image_bytes, temp_bytes);
    return 0;
}

int y16_to_y14(const uint16_t *src, int32_t pixels, uint16_t *dst)
{
    if (pixels < 0 || (pixels > 0 && (!src || !dst)))
        return -1;
    // Each word is read before its own slot is written, so converting in place works.
    for (int32_t i = 0; i < pixels; ++i)
        dst[i] = static_cast<uint16_t>(src[i] >> 2);
    return 0;
}
}
