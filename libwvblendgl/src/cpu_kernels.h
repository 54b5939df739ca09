#pragma once
// Row kernels of the CPU fusion. One source builds two sets: the shipped one with the compiler's
// vectoriser on and, for the benchmark, the same code with it off, so that the gain the
// vectoriser brings stays visible.

#include <cstddef>
#include <cstdint>

namespace wvblend
{

// A stretch of one output row that takes its pixels from one place in a source: `len` pixels from
// column `x` on, read from `src` on (a copy run) or all from `src` (a fill run). The maps upscale
// the infrared picture about five times and move the visible one by a pixel now and then, so a row
// falls into a few hundred runs.
struct Run {
    uint32_t src;
    uint16_t x;
    uint16_t len;
};

// Kernels that write runs store up to this many pixels past a run's end where that stays inside
// the row (the next run writes over them); rows of scratch are padded by it.
constexpr int kRunSlack = 16;

struct FusionKernels {
    const char *name;
    // The runs of one row of n pixels copied from src (srcSize pixels) to dst.
    void (*copyRuns)(const uint32_t *src, std::size_t srcSize, const Run *runs, int count, uint32_t *dst,
                     int n);
    // The runs of one row of n pixels filled with colour[src].
    void (*fillRuns)(const uint32_t *colour, const Run *runs, int count, uint32_t *dst, int n);
    // The runs of one row spread into three planes of colour entries, 4 values (R, G, B, unused) per
    // entry; the planes are scratch rows padded by kRunSlack.
    void (*fillPlanes)(const int16_t *colour, const Run *runs, int count, int16_t *r, int16_t *g,
                       int16_t *b);
    // Grey level of each RGBA pixel as 0.299 R + 0.587 G + 0.114 B with 16 fraction bits.
    void (*grey)(const uint32_t *px, int32_t *grey, int n);
    // out[x] = sum of the five rows at x.
    void (*sum5)(const int32_t *const rows[5], int32_t *out, int n);
    // sum[x] += add[x] - sub[x]: moves a column sum down by one row.
    void (*slide)(const int32_t *add, const int32_t *sub, int32_t *sum, int n);
    // out[x] = in[x - 2] + ... + in[x + 2], the edge values repeated beyond the ends.
    void (*box5)(const int32_t *in, int32_t *out, int n);
    // d6[x] = (25 grey[x] - box[x]) * k, held to [-127, 128] x 64.
    void (*detail)(const int32_t *grey, const int32_t *box, float k, int16_t *d6, int n);
    // Colour planes (6 fraction bits) plus detail, clamped and packed with alpha 255.
    void (*detailColour)(const int16_t *r, const int16_t *g, const int16_t *b, const int16_t *d6,
                         uint32_t *out, int n);
    // Colour planes already weighted by 1 - w (7 fraction bits) plus the visible pixel weighted by w
    // from 0 to 1 (16 fraction bits), packed.
    void (*blendFixed)(const int16_t *r, const int16_t *g, const int16_t *b, const uint32_t *visible,
                       int32_t w16, uint32_t *out, int n);
    // The kernels below pick the infrared pixels' colours through the infrared index, 4 values
    // (R, G, B, unused) per infrared pixel.
    // Colour blended with the visible pixel by any weight w, packed.
    void (*blend)(const float *colour, const uint32_t *irIndex, const uint32_t *visible, float w,
                  uint32_t *out, int n);
    // Visible grey level times the infrared pixel's factors, packed.
    void (*hsv)(const float *factor, const uint32_t *irIndex, const uint32_t *visible, uint32_t *out, int n);
};

extern const FusionKernels kVectorKernels;
extern const FusionKernels kScalarKernels; // the same code built without the vectoriser

} // namespace wvblend
