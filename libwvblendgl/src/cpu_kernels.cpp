// Built twice: as kVectorKernels (vectoriser on) and as kScalarKernels (WVBLEND_SCALAR_KERNELS).
#include "cpu_kernels.h"

#include <algorithm>

namespace wvblend
{
namespace
{

inline uint32_t packRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

inline uint32_t toByte(float v)
{
    return static_cast<uint32_t>(std::min(std::max(v, 0.0f), 255.0f));
}

// A vectorised gather without gather instructions is slower than the plain loop.
__attribute__((optimize("no-tree-vectorize"))) void
gather(const uint32_t *__restrict src, const uint32_t *__restrict index, uint32_t *__restrict dst, int n)
{
    for (int x = 0; x < n; ++x)
        dst[x] = src[index[x]];
}

void grey(const uint32_t *__restrict px, int32_t *__restrict out, int n)
{
    for (int x = 0; x < n; ++x) {
        const uint32_t p = px[x];
        out[x] = static_cast<int32_t>(19595u * (p & 0xFFu) + 38470u * ((p >> 8) & 0xFFu) +
                                      7471u * ((p >> 16) & 0xFFu));
    }
}

void sum5(const int32_t *const rows[5], int32_t *__restrict out, int n)
{
    const int32_t *__restrict a = rows[0];
    const int32_t *__restrict b = rows[1];
    const int32_t *__restrict c = rows[2];
    const int32_t *__restrict d = rows[3];
    const int32_t *__restrict e = rows[4];
    for (int x = 0; x < n; ++x)
        out[x] = a[x] + b[x] + c[x] + d[x] + e[x];
}

void slide(const int32_t *__restrict add, const int32_t *__restrict sub, int32_t *__restrict sum, int n)
{
    for (int x = 0; x < n; ++x)
        sum[x] += add[x] - sub[x];
}

void box5(const int32_t *__restrict in, int32_t *__restrict out, int n)
{
    auto at = [&](int x) { return in[std::clamp(x, 0, n - 1)]; };
    const int edge = std::min(n, 2);
    for (int x = 0; x < edge; ++x)
        out[x] = at(x - 2) + at(x - 1) + at(x) + at(x + 1) + at(x + 2);
    for (int x = 2; x < n - 2; ++x)
        out[x] = in[x - 2] + in[x - 1] + in[x] + in[x + 1] + in[x + 2];
    for (int x = std::max(edge, n - 2); x < n; ++x)
        out[x] = at(x - 2) + at(x - 1) + at(x) + at(x + 1) + at(x + 2);
}

void detail(const int32_t *__restrict g, const int32_t *__restrict box, float k, int32_t *__restrict d8,
            int n)
{
    for (int x = 0; x < n; ++x) {
        const float d = static_cast<float>(25 * g[x] - box[x]) * k;
        d8[x] = static_cast<int32_t>(std::min(std::max(d, -127.0f * 256.0f), 128.0f * 256.0f));
    }
}

void detailColour(const int32_t *__restrict base, const uint32_t *__restrict irIndex,
                  const int32_t *__restrict d8, uint32_t *__restrict out, int n)
{
    for (int x = 0; x < n; ++x) {
        const int32_t *b = base + 4 * irIndex[x];
        const int32_t d = d8[x];
        const uint32_t r = static_cast<uint32_t>(std::clamp(b[0] + d, 0, 0xFFFF)) >> 8;
        const uint32_t g = static_cast<uint32_t>(std::clamp(b[1] + d, 0, 0xFFFF)) >> 8;
        const uint32_t bl = static_cast<uint32_t>(std::clamp(b[2] + d, 0, 0xFFFF)) >> 8;
        out[x] = packRgb(r, g, bl);
    }
}

void blend(const float *__restrict colour, const uint32_t *__restrict irIndex,
           const uint32_t *__restrict visible, float w, uint32_t *__restrict out, int n)
{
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

void blendFixed(const int32_t *__restrict keep, const uint32_t *__restrict irIndex,
                const uint32_t *__restrict visible, int32_t w16, uint32_t *__restrict out, int n)
{
    for (int x = 0; x < n; ++x) {
        const int32_t *k = keep + 4 * irIndex[x];
        const uint32_t p = visible[x];
        const uint32_t r = static_cast<uint32_t>(std::min((k[0] + int32_t(p & 0xFFu) * w16) >> 16, 255));
        const uint32_t g =
            static_cast<uint32_t>(std::min((k[1] + int32_t((p >> 8) & 0xFFu) * w16) >> 16, 255));
        const uint32_t b =
            static_cast<uint32_t>(std::min((k[2] + int32_t((p >> 16) & 0xFFu) * w16) >> 16, 255));
        out[x] = packRgb(r, g, b);
    }
}

void hsv(const float *__restrict factor, const uint32_t *__restrict irIndex,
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
extern const FusionKernels kScalarKernels = {"scalar", gather,       grey,       sum5,  slide, box5,
                                             detail,   detailColour, blendFixed, blend, hsv};
#else
extern const FusionKernels kVectorKernels = {"vectorised", gather,       grey,       sum5,  slide, box5,
                                             detail,       detailColour, blendFixed, blend, hsv};
#endif

} // namespace wvblend
