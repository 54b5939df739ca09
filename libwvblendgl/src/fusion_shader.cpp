#include "fusion_shader.h"

namespace wvblend
{

// FUSION_MODE (0 to 4) and, where buffer textures are large enough, FUSION_TEXEL_VIEWS are defined
// after the version line when the program is built.
const char *const kFusionShader = R"GLSL(#version 430
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

// frame upload: ir_cols * ir_rows 16-bit (grey, 128) pairs, as many temperature words, then the
// visible image at the output size
layout(std430, binding = 0) readonly buffer input0 { uint upload[]; };
layout(std430, binding = 1) readonly buffer vinput { ivec2 vmap[]; };
layout(std430, binding = 2) readonly buffer iinput { ivec2 imap[]; };
layout(std430, binding = 3) buffer output0 { uint planes[]; };
layout(std430, binding = 4) buffer output1 { int tempout[]; };
layout(std430, binding = 5) buffer histogram { uint hist[]; };

uniform samplerBuffer u_buffer_tex;
uniform float mixstrength;
uniform int pseudocolormode;
uniform ivec2 isotherm;
uniform int isoswitch;
uniform int isodefault;
uniform ivec3 isouv;
uniform int dst_cols;
uniform int dst_rows;
uniform int ir_cols;
uniform int ir_rows;
uniform int calc_step;
uniform int table_count;

#ifdef FUSION_TEXEL_VIEWS
// The same buffers read through buffer-texture views: a software GL fetches texels much faster
// than it loads from storage buffers.
uniform usamplerBuffer upload16; // binding 0 as 16-bit texels
uniform usamplerBuffer upload32; // binding 0 as 32-bit texels
uniform isamplerBuffer vmap_tex; // binding 1 as (x, y) texels
uniform isamplerBuffer imap_tex; // binding 2 as (x, y) texels

uint half16(int index) { return texelFetch(upload16, index).x; }
uint word32(int index) { return texelFetch(upload32, index).x; }
ivec2 visMapAt(int n) { return texelFetch(vmap_tex, n).xy; }
ivec2 irMapAt(int n) { return texelFetch(imap_tex, n).xy; }
#else
uint half16(int index)
{
    uint w = upload[index >> 1];
    return (index & 1) == 0 ? (w & 0xFFFFu) : (w >> 16);
}
uint word32(int index) { return upload[index]; }
ivec2 visMapAt(int n) { return vmap[n]; }
ivec2 irMapAt(int n) { return imap[n]; }
#endif

// Map coordinates are kept inside their source so no read leaves the uploaded images.
int irPixel(int n)
{
    ivec2 p = irMapAt(n);
    return ir_cols * clamp(p.y, 0, ir_rows - 1) + clamp(p.x, 0, ir_cols - 1);
}

uint visPixel(int n)
{
    ivec2 p = visMapAt(n);
    int idx = dst_cols * clamp(p.y, 0, dst_rows - 1) + clamp(p.x, 0, dst_cols - 1);
    return word32(ir_cols * ir_rows + idx);
}

vec3 rgbOf(uint px)
{
    return vec3(float(px & 0xFFu), float((px >> 8) & 0xFFu), float((px >> 16) & 0xFFu));
}

float greyOf(uint px)
{
    vec3 c = rgbOf(px);
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

vec3 colour(float level, int t, float detail)
{
    int e = clamp(int(level + 0.5), 0, 255);
    vec3 yuv = vec3(0.0);
    if (table_count > 0) {
        int table = (pseudocolormode >= 0 && pseudocolormode < table_count) ? pseudocolormode : 0;
        int base = table * 768 + e * 3;
        yuv = vec3(texelFetch(u_buffer_tex, base).r, texelFetch(u_buffer_tex, base + 1).r - 128.0,
                   texelFetch(u_buffer_tex, base + 2).r - 128.0);
    }
    if (isoswitch != 0 && (t < isotherm.x || t > isotherm.y)) {
        if (isodefault == 1)
            yuv = vec3(level, 0.0, 0.0);
        else
            yuv = vec3(float(isouv.x), float(isouv.y) - 128.0, float(isouv.z) - 128.0);
    }
    yuv.x = yuv.x + detail;
    vec3 rgb;
    rgb.r = yuv.x + 1.13983 * yuv.z;
    rgb.g = yuv.x - 0.39465 * yuv.y - 0.5806 * yuv.z;
    rgb.b = yuv.x + 2.03211 * yuv.y;
    return clamp(rgb, 0.0, 255.0);
}

uint pack(vec3 c)
{
    uvec3 u = uvec3(clamp(c, 0.0, 255.0));
    return u.r | (u.g << 8) | (u.b << 16) | 0xFF000000u;
}

float lin(float i, float i1, float y1, float i2, float y2)
{
    return y1 + (i - i1) * (y2 - y1) / (i2 - i1);
}

void main()
{
    int x = int(gl_GlobalInvocationID.x);
    int y = int(gl_GlobalInvocationID.y);
    if (x >= dst_cols || y >= dst_rows)
        return;
    int n = y * dst_cols + x;
    int plane = dst_cols * dst_rows;
    int q = irPixel(n);
    float g = float(half16(q) & 0xFFu);
    int t = int(half16(ir_cols * ir_rows + q));
    uint P = visPixel(n);

    if (FUSION_MODE == 0 || FUSION_MODE == 1) {
        planes[n] = pack(colour(g, t, 0.0));
        planes[plane + n] = P;
    } else if (FUSION_MODE == 2) {
        // neighbours outside the image repeat the edge
        float m = 0.0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int nx = clamp(x + dx, 0, dst_cols - 1);
                int ny = clamp(y + dy, 0, dst_rows - 1);
                m += greyOf(visPixel(ny * dst_cols + nx)) * 0.04;
            }
        float detail = clamp((greyOf(P) - m) * 16.0 * mixstrength, -127.0, 128.0);
        planes[n] = pack(colour(g, t, detail));
        planes[plane + n] = P;
    } else if (FUSION_MODE == 3) {
        vec3 c = colour(g, t, 0.0);
        planes[n] = pack(c * (1.0 - mixstrength) + rgbOf(P) * mixstrength);
        planes[plane + n] = P;
    } else if (FUSION_MODE == 4) {
        float i = g / 255.0;
        float h, s;
        if (i > 0.9) {
            h = lin(i, 0.9, 60.0, 1.0, 0.0);
            s = 255.0;
        } else if (i > 0.0) {
            h = 60.0;
            s = lin(i, 0.0, 0.0, 0.9, 255.0);
        } else if (i > -0.9) {
            h = 180.0;
            s = lin(i, -0.9, 255.0, 0.0, 0.0);
        } else {
            h = lin(i, -1.0, 240.0, -0.9, 180.0);
            s = 255.0;
        }
        h = h / 255.0;
        s = s / 255.0;
        vec3 k = h * 6.0 + vec3(0.0, 4.0, 2.0);
        vec3 rgb = clamp(abs(k - 6.0 * floor(k / 6.0) - 3.0) - 1.0, 0.0, 1.0);
        float v = greyOf(P);
        planes[n] = pack(v * (1.0 - s + s * rgb));
    } else {
        return;
    }
    if (calc_step == 0 && (n & 1) == 0)
        tempout[n >> 1] = t;
}
)GLSL";

} // namespace wvblend
