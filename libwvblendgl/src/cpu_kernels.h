#pragma once
// Row kernels of the CPU fusion. One source builds two sets: the shipped one with the compiler's
// vectoriser on and, for the benchmark, the same code with it off, so that the gain the
// vectoriser brings stays visible.

#include <cstdint>

namespace wvblend
{

struct FusionKernels {
    const char *name;
    // dst[x] = src[index[x]]
    void (*gather)(const uint32_t *src, const uint32_t *index, uint32_t *dst, int n);
    // Grey level of each RGBA pixel as 0.299 R + 0.587 G + 0.114 B with 16 fraction bits.
    void (*grey)(const uint32_t *px, int32_t *grey, int n);
    // out[x] = sum of the five rows at x.
    void (*sum5)(const int32_t *const rows[5], int32_t *out, int n);
    // sum[x] += add[x] - sub[x]: moves a column sum down by one row.
    void (*slide)(const int32_t *add, const int32_t *sub, int32_t *sum, int n);
    // out[x] = in[x - 2] + ... + in[x + 2], the edge values repeated beyond the ends.
    void (*box5)(const int32_t *in, int32_t *out, int n);
    // d8[x] = (25 grey[x] - box[x]) * k, held to [-127, 128] x 256.
    void (*detail)(const int32_t *grey, const int32_t *box, float k, int32_t *d8, int n);
    // The infrared pixels' colours are picked through the infrared index, 4 values (R, G, B,
    // unused) per infrared pixel.
    // Colour (8 fraction bits) plus detail, clamped and packed with alpha 255.
    void (*detailColour)(const int32_t *base, const uint32_t *irIndex, const int32_t *d8, uint32_t *out,
                         int n);
    // Colour blended with the visible pixel by a weight w from 0 to 1, both with 16 fraction bits:
    // keep holds the colour already weighted by 1 - w.
    void (*blendFixed)(const int32_t *keep, const uint32_t *irIndex, const uint32_t *visible, int32_t w16,
                       uint32_t *out, int n);
    // Colour blended with the visible pixel by any weight w, packed.
    void (*blend)(const float *colour, const uint32_t *irIndex, const uint32_t *visible, float w,
                  uint32_t *out, int n);
    // Visible grey level times the infrared pixel's factors, packed.
    void (*hsv)(const float *factor, const uint32_t *irIndex, const uint32_t *visible, uint32_t *out, int n);
};

extern const FusionKernels kVectorKernels;
extern const FusionKernels kScalarKernels; // the same code built without the vectoriser

} // namespace wvblend
