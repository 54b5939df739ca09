#include "fusion_shader.h"

namespace wvblend
{

// FUSION_MODE (0 to 4) is defined after the version line when the program is built.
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

uint half16(int index)
{
    uint w = upload[index >> 1];
    return (index & 1) == 0 ? (w & 0xFFFFu) : (w >> 16);
}

// Map coordinates are kept inside their source so no read leaves the uploaded images.
int irPixel(int n)
{
    ivec2 p = imap[n];
    return ir_cols * clamp(p.y, 0, ir_rows - 1) + clamp(p.x, 0, ir_cols - 1);
}

uint visPixel(int n)
{
    ivec2 p = vmap[n];
    int idx = dst_cols * clamp(p.y, 0, dst_rows - 1) + clamp(p.x, 0, dst_cols - 1);
    return upload[ir_cols * ir_rows + idx];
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

// Visible grey levels of the work group's pixels with a 2-pixel rim (edge pixels repeated), and
// their sums over 5 columns, for the 5 x 5 mean of mode 2.
shared float tile[20 * 20];
shared float rowSums[20 * 16];

void loadTile()
{
    ivec2 origin = ivec2(gl_WorkGroupID.xy) * 16 - 2;
    for (int k = int(gl_LocalInvocationIndex); k < 400; k += 256) {
        int nx = clamp(origin.x + k % 20, 0, dst_cols - 1);
        int ny = clamp(origin.y + k / 20, 0, dst_rows - 1);
        tile[k] = greyOf(visPixel(ny * dst_cols + nx)) * 0.04;
    }
    barrier();
    for (int k = int(gl_LocalInvocationIndex); k < 320; k += 256) {
        int r = k / 16, c = k % 16;
        int b = r * 20 + c;
        rowSums[k] = tile[b] + tile[b + 1] + tile[b + 2] + tile[b + 3] + tile[b + 4];
    }
    barrier();
}

float lin(float i, float i1, float y1, float i2, float y2)
{
    return y1 + (i - i1) * (y2 - y1) / (i2 - i1);
}

void main()
{
    int x = int(gl_GlobalInvocationID.x);
    int y = int(gl_GlobalInvocationID.y);
    if (FUSION_MODE == 2)
        loadTile();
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
        ivec2 l = ivec2(gl_LocalInvocationID.xy);
        int b = l.y * 16 + l.x;
        float m = rowSums[b] + rowSums[b + 16] + rowSums[b + 32] + rowSums[b + 48] + rowSums[b + 64];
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
