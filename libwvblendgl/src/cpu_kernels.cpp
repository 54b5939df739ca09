// Built twice: as kVectorKernels (vectoriser on) and as kScalarKernels (WVBLEND_SCALAR_KERNELS).
#include "cpu_kernels.h"

#include <algorithm>
#include <cstring>

namespace wvblend
{
namespace
{

// The arithmetic kernels are built once more for AVX2 where the compiler can: twice the lanes, and
// 32-bit multiplies that SSE2 spells as shifts and adds. The loader picks the copy the CPU runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WVBLEND_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WVBLEND_CLONES
#endif

inline uint32_t packRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

inline uint32_t toByte(float v)
{
    // Clamps before the cast, as converting a float outside the unsigned range is undefined; the
    // cast cuts the fraction, so 124.8 becomes 124.
    return static_cast<uint32_t>(std::min(std::max(v, 0.0f), 255.0f));
}

// A run of up to kRunSlack pixels is written as kRunSlack: a few 16-byte moves instead of a loop with
// a branch per run length.
void copyRuns(const uint32_t *__restrict src, std::size_t srcSize, const Run *__restrict runs, int count,
              uint32_t *__restrict dst, int n)
{
    for (int i = 0; i < count; ++i) {
        const Run r = runs[i];
        const uint32_t *s = src + r.src;
        uint32_t *d = dst + r.x;
        const int len = r.len;
        // The last block may reach 15 pixels past the run, as with a length of 17 stored as 32, so
        // both the row and the source must have that room. The surplus in dst is overwritten
        // because runs come in rising column order.
        if (r.x + len + kRunSlack - 1 <= n && r.src + len + kRunSlack - 1 <= srcSize) {
            for (int k = 0; k < len; k += kRunSlack)
                std::memcpy(d + k, s + k, kRunSlack * sizeof(uint32_t));
        } else {
            for (int k = 0; k < len; ++k)
                d[k] = s[k];
        }
    }
}

// Infrared runs are five or six pixels long: they are filled eight at a time.
constexpr int kFillChunk = 8;
static_assert(kFillChunk <= kRunSlack, "fills stay inside the slack");

void fillRuns(const uint32_t *__restrict colour, const Run *__restrict runs, int count, uint32_t *__restrict dst,
              int n)
{
    for (int i = 0; i < count; ++i) {
        const Run r = runs[i];
        const uint32_t c = colour[r.src];
        uint32_t *d = dst + r.x;
        const int len = r.len;
        // A run of 5 at column 630 of a 640-pixel row may not take a block of 8: 630 + 5 + 7 is
        // 642, so it is filled pixel by pixel.
        if (r.x + len + kFillChunk - 1 <= n) {
            for (int k = 0; k < len; k += kFillChunk)
                for (int j = 0; j < kFillChunk; ++j)
                    d[k + j] = c;
        } else {
            for (int k = 0; k < len; ++k)
                d[k] = c;
        }
    }
}

void fillPlanes(const int16_t *__restrict colour, const Run *__restrict runs, int count, int16_t *__restrict r,
                int16_t *__restrict g, int16_t *__restrict b)
{
    for (int i = 0; i < count; ++i) {
        const Run run = runs[i];
        const int16_t *c = colour + 4 * static_cast<std::size_t>(run.src);
        const int16_t cr = c[0], cg = c[1], cb = c[2];
        // No end test is needed here: the planes are padded by kRunSlack, and a block passes the
        // run's end by at most 7 values.
        for (int k = run.x; k < run.x + run.len; k += kFillChunk)
            for (int j = 0; j < kFillChunk; ++j) {
                r[k + j] = cr;
                g[k + j] = cg;
                b[k + j] = cb;
            }
    }
}

WVBLEND_CLONES void grey(const uint32_t *__restrict px, int32_t *__restrict out, int n)
{
    for (int x = 0; x < n; ++x) {
        const uint32_t p = px[x];
        // The weights add up to 65536, so white gives 255 x 65536, and 25 such values still sum to
        // 417792000, inside signed 32 bits.
        out[x] = static_cast<int32_t>(19595u * (p & 0xFFu) + 38470u * ((p >> 8) & 0xFFu) +
                                      7471u * ((p >> 16) & 0xFFu));
    }
}

WVBLEND_CLONES void sum5(const int32_t *const rows[5], int32_t *__restrict out, int n)
{
    const int32_t *__restrict a = rows[0];
    const int32_t *__restrict b = rows[1];
    const int32_t *__restrict c = rows[2];
    const int32_t *__restrict d = rows[3];
    const int32_t *__restrict e = rows[4];
    for (int x = 0; x < n; ++x)
        out[x] = a[x] + b[x] + c[x] + d[x] + e[x];
}

WVBLEND_CLONES void slide(const int32_t *__restrict add, const int32_t *__restrict sub, int32_t *__restrict sum, int n)
{
    // Integer sums stay exact however many rows are added and taken away; float sums would gather
    // rounding errors down a band.
    for (int x = 0; x < n; ++x)
        sum[x] += add[x] - sub[x];
}

WVBLEND_CLONES void box5(const int32_t *__restrict in, int32_t *__restrict out, int n)
{
    auto at = [&](int x) { return in[std::clamp(x, 0, n - 1)]; };
    // Up to two columns at each end go through the clamped look-up, which leaves the middle loop
    // free of it. A row starting 10, 20, 30 has 10 + 10 + 10 + 20 + 30 = 80 in column 0.
    const int edge = std::min(n, 2);
    for (int x = 0; x < edge; ++x)
        out[x] = at(x - 2) + at(x - 1) + at(x) + at(x + 1) + at(x + 2);
    for (int x = 2; x < n - 2; ++x)
        out[x] = in[x - 2] + in[x - 1] + in[x] + in[x + 1] + in[x + 2];
    for (int x = std::max(edge, n - 2); x < n; ++x)
        out[x] = at(x - 2) + at(x - 1) + at(x) + at(x + 1) + at(x + 2);
}

WVBLEND_CLONES void detail(const int32_t *__restrict g, const int32_t *__restrict box, float k, int16_t *__restrict d6,
            int n)
{
    for (int x = 0; x < n; ++x) {
        const float d = static_cast<float>(25 * g[x] - box[x]) * k;
        // Held to -8128 to 8192 before the cast, so that neither the cast nor the sum in
        // detailColour can leave 16 bits.
        d6[x] = static_cast<int16_t>(std::min(std::max(d, -127.0f * 64.0f), 128.0f * 64.0f));
    }
}

// Colour and detail both stay inside [-8192, 24448] and [-8128, 8192], so their sum fits 16 bits: the
// sum is taken modulo 2^16, which lets the vectoriser keep 8 pixels per 16-byte register.
WVBLEND_CLONES void detailColour(const int16_t *__restrict r, const int16_t *__restrict g, const int16_t *__restrict b,
                  const int16_t *__restrict d6, uint32_t *__restrict out, int n)
{
    auto channel = [](int16_t c, int16_t d) {
        const int16_t s = static_cast<int16_t>(static_cast<uint16_t>(c) + static_cast<uint16_t>(d));
        // The upper limit 16383 is the largest value that still shifts down to 255. A colour of
        // 300 with detail -60 is 19200 - 3840 = 15360, which gives 240.
        return static_cast<uint32_t>(std::min<int16_t>(std::max<int16_t>(s, 0), 255 * 64 + 63) >> 6);
    };
    for (int x = 0; x < n; ++x)
        out[x] = packRgb(channel(r[x], d6[x]), channel(g[x], d6[x]), channel(b[x], d6[x]));
}

WVBLEND_CLONES void blend(const float *__restrict colour, const uint32_t *__restrict irIndex,
           const uint32_t *__restrict visible, float w, uint32_t *__restrict out, int n)
{
    // Negative for weights above 1: at w = 1.5 a colour of 100 and a visible 200 give -50 + 300 =
    // 250, and toByte catches what leaves 0 to 255.
    const float keep = 1.0f - w;
    for (int x = 0; x < n; ++x) {
        const float *c = colour + 4 * irIndex[x];
        const uint32_t p = visible[x];
        const float r = c[0] * keep + static_cast<float>(p & 0xFFu) * w;
        const float g = c[1] * keep + static_cast<float>((p >> 8) & 0xFFu) * w;
        const float b = c[2] * keep + static_cast<float>((p >> 16) & 0xFFu) * w;
        out[x] = packRgb(toByte(r), toByte(g), toByte(b));
    }
}

WVBLEND_CLONES void blendFixed(const int16_t *__restrict r, const int16_t *__restrict g, const int16_t *__restrict b,
                const uint32_t *__restrict visible, int32_t w16, uint32_t *__restrict out, int n)
{
    auto channel = [w16](int16_t keep, uint32_t v) {
        // Shifting by 9 lifts the 7 fraction bits to the weight's 16. Weight 0.25, colour 200 and
        // visible 100 give 19200 x 512 + 100 x 16384 = 11468800, or 175. Neither term is negative,
        // so only the upper end is clamped.
        return static_cast<uint32_t>(std::min(((int32_t(keep) << 9) + int32_t(v & 0xFFu) * w16) >> 16, 255));
    };
    for (int x = 0; x < n; ++x) {
        const uint32_t p = visible[x];
        out[x] = packRgb(channel(r[x], p), channel(g[x], p >> 8), channel(b[x], p >> 16));
    }
}

WVBLEND_CLONES void hsv(const float *__restrict factor, const uint32_t *__restrict irIndex,
         const uint32_t *__restrict visible, uint32_t *__restrict out, int n)
{
    for (int x = 0; x < n; ++x) {
        const float *f = factor + 4 * irIndex[x];
        const uint32_t p = visible[x];
        const float v = 0.299f * static_cast<float>(p & 0xFFu) +
                        0.587f * static_cast<float>((p >> 8) & 0xFFu) +
                        0.114f * static_cast<float>((p >> 16) & 0xFFu);
        out[x] = packRgb(toByte(v * f[0]), toByte(v * f[1]), toByte(v * f[2]));
    }
}

} // namespace

#ifdef WVBLEND_SCALAR_KERNELS
// The functions have internal linkage, so both builds of this source can be linked into one
// program with only the table names apart.
extern const FusionKernels kScalarKernels = {"scalar", copyRuns, fillRuns,     fillPlanes, grey,  sum5, slide,
                                             box5,     detail,   detailColour, blendFixed, blend, hsv};
#else
// Filled by position, so the order must follow the members of FusionKernels.
extern const FusionKernels kVectorKernels = {"vectorised", copyRuns, fillRuns,     fillPlanes, grey,  sum5, slide,
                                             box5,         detail,   detailColour, blendFixed, blend, hsv};
#endif

} // namespace wvblend
