/*
 * Validates the arguments, counts the saturated pixels and compares their share with the limit.
 */
#include "wvtune.h"

#include <cstddef>

extern "C" int overexposure_detect(const uint16_t *frame, uint32_t size, int32_t threshold, float param,
                                   uint8_t *result)
{
    if (!frame || !result)
        return WVTUNE_ERR_ARG;
    const std::size_t width = size & 0xFFFFu, height = size >> 16;
    if (width == 0 || height == 0)
        return WVTUNE_ERR_SIZE;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(param >= 0.0f && param <= 1.0f))
        return WVTUNE_ERR_PARAM;
    const std::size_t n = width * height;
    std::size_t saturated = 0;
    for (std::size_t i = 0; i < n; ++i)
        saturated += int32_t(frame[i]) >= threshold;
    // Doubles hold any possible pixel count exactly.
    if (double(saturated) > double(param) * double(n))
        *result = 1;
    return WVTUNE_OK;
}
