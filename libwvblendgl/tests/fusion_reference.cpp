#include "fusion_reference.h"

#include <algorithm>
#include <cmath>

namespace wvblend_ref
{
namespace
{

struct Vec3 {
    float x, y, z;
};

float clampf(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

Vec3 rgbOf(uint32_t px)
{
    return {static_cast<float>(px & 0xFFu), static_cast<float>((px >> 8) & 0xFFu),
            static_cast<float>((px >> 16) & 0xFFu)};
}

float greyOf(uint32_t px)
{
    const Vec3 c = rgbOf(px);
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}

uint32_t pack(Vec3 c)
{
    const uint32_t r = static_cast<uint32_t>(clampf(c.x, 0, 255));
    const uint32_t g = static_cast<uint32_t>(clampf(c.y, 0, 255));
    const uint32_t b = static_cast<uint32_t>(clampf(c.z, 0, 255));
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

float lin(float i, float i1, float y1, float i2, float y2)
{
    return y1 + (i - i1) * (y2 - y1) / (i2 - i1);
}

struct Context {
    const Settings &s;
    const float *tables;
    int tableCount;
    const Geometry &g;
    const uint32_t *visible;

    uint32_t visPixel(int n) const
    {
        const int x = std::clamp(g.visMap[2 * n], 0, g.outCols - 1);
        const int y = std::clamp(g.visMap[2 * n + 1], 0, g.outRows - 1);
        return visible[g.outCols * y + x];
    }

    Vec3 colour(float level, int t, float detail) const
    {
        const int e = std::clamp(static_cast<int>(level + 0.5f), 0, 255);
        Vec3 yuv{0, 0, 0};
        if (tableCount > 0) {
            const int table = (s.table >= 0 && s.table < tableCount) ? s.table : 0;
            const float *entry = tables + table * 768 + e * 3;
            yuv = {entry[0], entry[1] - 128.0f, entry[2] - 128.0f};
        }
        if (s.isoswitch != 0 && (t < s.low || t > s.high)) {
            if (s.isodefault == 1)
                yuv = {level, 0.0f, 0.0f};
            else
                yuv = {0.0f, -128.0f, -128.0f};
        }
        yuv.x = yuv.x + detail;
        Vec3 rgb{yuv.x + 1.13983f * yuv.z, yuv.x - 0.39465f * yuv.y - 0.5806f * yuv.z,
                 yuv.x + 2.03211f * yuv.y};
        return {clampf(rgb.x, 0, 255), clampf(rgb.y, 0, 255), clampf(rgb.z, 0, 255)};
    }
};

} // namespace

float meanWeightStrength(int w)
{
    return w < 256 ? static_cast<float>(w) / 255.0f : 1.0f;
}

float detailStrength(int d)
{
    return d < 41 ? static_cast<float>(d) / 40.0f : 1.0f;
}

void fuse(const Settings &s, const float *tables, int tableCount, const Geometry &g, const uint32_t *visible,
          const uint8_t *grey, const uint16_t *temp, uint32_t *output)
{
    if (s.mode < 0 || s.mode > 5)
        return;
    const Context ctx{s, tables, tableCount, g, visible};
    const int plane = g.outCols * g.outRows;
    for (int y = 0; y < g.outRows; ++y)
        for (int x = 0; x < g.outCols; ++x) {
            const int n = y * g.outCols + x;
            const int ix = std::clamp(g.irMap[2 * n], 0, g.irCols - 1);
            const int iy = std::clamp(g.irMap[2 * n + 1], 0, g.irRows - 1);
            const int q = g.irCols * iy + ix;
            const float gv = grey ? static_cast<float>(grey[q]) : 0.0f;
            const int t = temp[q];
            const uint32_t P = ctx.visPixel(n);
            switch (s.mode) {
            case 0:
            case 1:
            case 5:
                output[n] = pack(ctx.colour(gv, t, 0.0f));
                output[plane + n] = P;
                break;
            case 2: {
                float m = 0.0f;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = std::clamp(x + dx, 0, g.outCols - 1);
                        const int ny = std::clamp(y + dy, 0, g.outRows - 1);
                        m += greyOf(ctx.visPixel(ny * g.outCols + nx)) * 0.04f;
                    }
                const float detail = clampf((greyOf(P) - m) * 16.0f * s.mixstrength, -127.0f, 128.0f);
                output[n] = pack(ctx.colour(gv, t, detail));
                output[plane + n] = P;
                break;
            }
            case 3: {
                const Vec3 c = ctx.colour(gv, t, 0.0f);
                const Vec3 p = rgbOf(P);
                const float w = s.mixstrength;
                output[n] = pack(
                    {c.x * (1.0f - w) + p.x * w, c.y * (1.0f - w) + p.y * w, c.z * (1.0f - w) + p.z * w});
                output[plane + n] = P;
                break;
            }
            case 4: {
                const float i = gv / 255.0f;
                float h, sat;
                if (i > 0.9f) {
                    h = lin(i, 0.9f, 60.0f, 1.0f, 0.0f);
                    sat = 255.0f;
                } else if (i > 0.0f) {
                    h = 60.0f;
                    sat = lin(i, 0.0f, 0.0f, 0.9f, 255.0f);
                } else if (i > -0.9f) {
                    h = 180.0f;
                    sat = lin(i, -0.9f, 255.0f, 0.0f, 0.0f);
                } else {
                    h = lin(i, -1.0f, 240.0f, -0.9f, 180.0f);
                    sat = 255.0f;
                }
                h /= 255.0f;
                sat /= 255.0f;
                const float k[3] = {h * 6.0f, h * 6.0f + 4.0f, h * 6.0f + 2.0f};
                float rgb[3];
                for (int c = 0; c < 3; ++c)
                    rgb[c] =
                        clampf(std::fabs(k[c] - 6.0f * std::floor(k[c] / 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
                const float v = greyOf(P);
                output[n] = pack({v * (1.0f - sat + sat * rgb[0]), v * (1.0f - sat + sat * rgb[1]),
                                  v * (1.0f - sat + sat * rgb[2])});
                break;
            }
            }
        }
}

} // namespace wvblend_ref
