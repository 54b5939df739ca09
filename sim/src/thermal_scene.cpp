#include "thermal_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vqsim
{
namespace
{

constexpr float kPi = 3.14159265f;
constexpr float kNoiseKelvin = 0.05f; // standard deviation of the sensor noise

struct Rgb {
    float r, g, b;
};

enum class Shape { Rect, Ellipse };

// One surface of the room, drawn over what lies behind it. Edges blend over `soft` (a fraction of
// the picture's width) in the infrared and over a quarter of that in the visible picture.
struct Surface {
    Shape shape;
    float u0, v0, u1, v1; // bounding box
    float soft;
    float kelvin;
    Rgb colour;
};

// Back to front. Temperatures: window 8 °C, radiator 45 °C, table 23 °C, mug 60 °C, face 34 °C,
// clothes 29 °C.
const Surface kStill[] = {
    {Shape::Rect, 0.05f, 0.07f, 0.31f, 0.47f, 0.010f, 287.0f, {235, 235, 230}},      // window frame
    {Shape::Rect, 0.07f, 0.09f, 0.29f, 0.45f, 0.008f, 281.2f, {165, 200, 238}},      // glass
    {Shape::Rect, 0.172f, 0.09f, 0.188f, 0.45f, 0.004f, 285.0f, {235, 235, 230}},    // window bar
    {Shape::Rect, 0.06f, 0.60f, 0.30f, 0.74f, 0.010f, 313.0f, {225, 225, 225}},      // radiator
    {Shape::Rect, 0.62f, 0.66f, 0.97f, 0.70f, 0.006f, 296.2f, {140, 100, 70}},       // table top
    {Shape::Rect, 0.64f, 0.70f, 0.66f, 0.86f, 0.004f, 295.4f, {120, 85, 60}},        // table leg
    {Shape::Rect, 0.93f, 0.70f, 0.95f, 0.86f, 0.004f, 295.4f, {120, 85, 60}},        // table leg
    {Shape::Rect, 0.775f, 0.545f, 0.835f, 0.66f, 0.006f, 333.2f, {200, 40, 40}},     // mug
    {Shape::Rect, 0.835f, 0.57f, 0.855f, 0.63f, 0.004f, 323.0f, {200, 40, 40}},      // mug handle
    {Shape::Ellipse, 0.40f, 0.38f, 0.60f, 0.80f, 0.014f, 302.2f, {45, 75, 145}},     // torso
    {Shape::Ellipse, 0.455f, 0.17f, 0.545f, 0.37f, 0.012f, 307.2f, {226, 182, 150}}, // head
};

// The radiator's fins: warmer vertical stripes across its body.
constexpr int kFins = 8;
constexpr float kFinKelvin = 318.2f;

// The cat: body and head, walking along the floor.
constexpr float kCatKelvin = 304.7f;
const Rgb kCatColour{150, 140, 130};
constexpr float kCatHalfW = 0.065f, kCatHalfH = 0.035f, kCatV = 0.88f;
constexpr float kCatHeadR = 0.028f;
// Beyond these distances from the cat's centre (fractions of width and height) it covers nothing.
constexpr float kCatReachU = kCatHalfW + 2 * kCatHeadR + 0.02f;
constexpr float kCatReachV = kCatHalfH + 3 * kCatHeadR + 0.02f;

float smoothstep(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// How far (u, v) lies inside the surface, as a fraction of the picture's width; negative outside.
float inside(Shape shape, float u0, float v0, float u1, float v1, float u, float v, float aspect)
{
    if (shape == Shape::Rect) {
        const float du = std::min(u - u0, u1 - u);
        const float dv = std::min(v - v0, v1 - v) * aspect;
        return std::min(du, dv);
    }
    const float cu = (u0 + u1) / 2, cv = (v0 + v1) / 2;
    const float ru = (u1 - u0) / 2, rv = (v1 - v0) / 2;
    const float r = std::sqrt(((u - cu) / ru) * ((u - cu) / ru) + ((v - cv) / rv) * ((v - cv) / rv));
    return (1.0f - r) * std::min(ru, rv * aspect);
}

float coverage(float depth, float soft)
{
    return smoothstep(depth / soft + 0.5f);
}

float wallKelvin(float u, float v, float aspect)
{
    // Warmer towards the ceiling, a little cooler on the floor, a gentle sweep across.
    const float floorBlend = coverage((v - 0.80f) * aspect, 0.03f);
    const float wall = 294.3f + 1.4f * (1.0f - v) + 0.5f * std::sin(2.6f * u + 0.4f);
    return wall + (292.6f - wall) * floorBlend;
}

Rgb wallColour(float u, float v, float aspect)
{
    const float floorBlend = coverage((v - 0.80f) * aspect, 0.006f);
    const float shade = 0.92f + 0.08f * (1.0f - v);
    const Rgb wall{205 * shade, 195 * shade, 172 * shade};
    const Rgb floor{118, 86, 62};
    return {wall.r + (floor.r - wall.r) * floorBlend, wall.g + (floor.g - wall.g) * floorBlend,
            wall.b + (floor.b - wall.b) * floorBlend};
}

float finKelvin(float u, float base)
{
    const float phase = (u - kStill[3].u0) / (kStill[3].u1 - kStill[3].u0) * kFins;
    const float stripe = 0.5f + 0.5f * std::cos(2 * kPi * phase);
    return base + (kFinKelvin - base) * stripe * stripe;
}

struct Cat {
    float cu, cv;
    float dir; // +1 walking right, -1 left
};

Cat catAt(uint64_t frame)
{
    const float t = float(frame % kThermalScenePeriod) / kThermalScenePeriod;
    return {0.47f + 0.15f * std::sin(2 * kPi * t), kCatV, std::cos(2 * kPi * t) >= 0 ? 1.0f : -1.0f};
}

// Coverage of the cat at (u, v): the larger of body and head.
float catCoverage(const Cat &c, float u, float v, float aspect, float soft)
{
    const float body = inside(Shape::Ellipse, c.cu - kCatHalfW, c.cv - kCatHalfH, c.cu + kCatHalfW,
                              c.cv + kCatHalfH, u, v, aspect);
    const float hu = c.cu + c.dir * kCatHalfW * 0.95f, hv = c.cv - kCatHalfH * 0.8f;
    const float head = inside(Shape::Ellipse, hu - kCatHeadR, hv - kCatHeadR / aspect, hu + kCatHeadR,
                              hv + kCatHeadR / aspect, u, v, aspect);
    return coverage(std::max(body, head), soft);
}

// The pixels the cat may cover in a width x height picture: x0, y0 inclusive, x1, y1 exclusive.
std::array<int, 4> catBox(const Cat &c, int width, int height)
{
    return {std::max(0, int((c.cu - kCatReachU) * width)), std::max(0, int((c.cv - kCatReachV) * height)),
            std::min(width, int((c.cu + kCatReachU) * width) + 1),
            std::min(height, int((c.cv + kCatReachV) * height) + 1)};
}

float stillKelvin(float u, float v, float aspect)
{
    float k = wallKelvin(u, v, aspect);
    for (size_t i = 0; i < sizeof kStill / sizeof kStill[0]; ++i) {
        const Surface &s = kStill[i];
        const float a = coverage(inside(s.shape, s.u0, s.v0, s.u1, s.v1, u, v, aspect), s.soft);
        if (a <= 0)
            continue;
        const float target = i == 3 ? finKelvin(u, s.kelvin) : s.kelvin;
        k += (target - k) * a;
    }
    return k;
}

uint32_t mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace

std::vector<SceneObject> thermalSceneObjects(uint64_t frame)
{
    const Cat cat = catAt(frame);
    return {{"window", 0.12f, 0.27f, kStill[1].kelvin},
            {"mug", 0.805f, 0.60f, kStill[7].kelvin},
            {"face", 0.50f, 0.27f, kStill[10].kelvin},
            {"clothes", 0.50f, 0.62f, kStill[9].kelvin},
            {"cat", cat.cu, cat.cv, kCatKelvin}};
}

ThermalScene::ThermalScene(int width, int height)
    : width_(width), height_(height), still_(size_t(width) * size_t(height))
{
    const float aspect = float(height) / float(width);
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            const int32_t k64 = int32_t(std::lround(stillKelvin(u, v, aspect) * 64.0f));
            still_[size_t(y) * width + x] = k64;
            lo = std::min(lo, k64);
            hi = std::max(hi, k64);
        }
    lo = std::min(lo, int32_t(kCatKelvin * 64));
    hi = std::max(hi, int32_t(kCatKelvin * 64));
    min64_ = lo;
    range64_ = std::max(1, hi - lo);
}

void ThermalScene::render(uint64_t frame, uint32_t seed, uint8_t *words, uint8_t *yuyv) const
{
    const float aspect = float(height_) / float(width_);
    const Cat cat = catAt(frame);
    // Only the cat's box needs the shapes; everything else is the still field plus noise.
    const auto [x0, y0, x1, y1] = catBox(cat, width_, height_);
    // Triangular noise on +-c (the sum of two uniform draws) has the standard deviation c / sqrt(6);
    // c x 64 x 2^22 / 65535 is the fixed-point factor of the draws' sum. One generator step per
    // pixel, seeded by seed and frame, keeps the cost near that of a still picture.
    const int64_t noiseFactor = std::llround(kNoiseKelvin * std::sqrt(6.0) * 64.0 * 4194304.0 / 65535.0);
    uint64_t state =
        (uint64_t(mix(seed * 0x9e3779b9U ^ uint32_t(frame))) << 32) | mix(uint32_t(frame >> 32) + seed);
    const int64_t greyScale = (int64_t(219) << 16) / range64_;
    for (int y = 0; y < height_; ++y) {
        const bool catRow = y >= y0 && y < y1;
        for (int x = 0; x < width_; ++x) {
            const size_t i = size_t(y) * width_ + x;
            int32_t k64 = still_[i];
            if (catRow && x >= x0 && x < x1) {
                const float a = catCoverage(cat, (x + 0.5f) / width_, (y + 0.5f) / height_, aspect, 0.008f);
                if (a > 0)
                    k64 += int32_t(std::lround((kCatKelvin * 64.0f - float(k64)) * a));
            }
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const uint32_t h = uint32_t(state >> 32);
            const int64_t draws = int64_t(h & 0xFFFF) + int64_t(h >> 16) - 65535;
            const int32_t n = int32_t((draws * noiseFactor + (int64_t(1) << 21)) >> 22);
            const int32_t word = std::clamp(k64 + n, 0, 1023 * 64);
            if (words) {
                words[2 * i] = uint8_t(word);
                words[2 * i + 1] = uint8_t(word >> 8);
            }
            if (yuyv) {
                const int64_t g = 16 + ((int64_t(std::clamp(word - min64_, 0, range64_)) * greyScale) >> 16);
                yuyv[2 * i] = uint8_t(std::min<int64_t>(g, 235));
                yuyv[2 * i + 1] = 128;
            }
        }
    }
}

namespace
{

void putRgb(uint8_t *p, const Rgb &c)
{
    p[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 255.0f)));
    p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 255.0f)));
    p[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 255.0f)));
}

Rgb over(const Rgb &under, const Rgb &top, float a)
{
    return {under.r + (top.r - under.r) * a, under.g + (top.g - under.g) * a,
            under.b + (top.b - under.b) * a};
}

} // namespace

VisibleScene::VisibleScene(int width, int height)
    : width_(width), height_(height), still_(size_t(width) * size_t(height) * 3)
{
    const float aspect = float(height) / float(width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            Rgb c = wallColour(u, v, aspect);
            for (const Surface &s : kStill) {
                const float a = coverage(inside(s.shape, s.u0, s.v0, s.u1, s.v1, u, v, aspect), s.soft / 4);
                if (a > 0)
                    c = over(c, s.colour, a);
            }
            putRgb(&still_[3 * (size_t(y) * width + x)], c);
        }
}

void VisibleScene::render(uint64_t frame, uint8_t *rgb) const
{
    std::copy(still_.begin(), still_.end(), rgb);
    const float aspect = float(height_) / float(width_);
    const Cat cat = catAt(frame);
    const auto [x0, y0, x1, y1] = catBox(cat, width_, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float a = catCoverage(cat, (x + 0.5f) / width_, (y + 0.5f) / height_, aspect, 0.002f);
            if (a <= 0)
                continue;
            uint8_t *p = rgb + 3 * (size_t(y) * width_ + x);
            putRgb(p, over(Rgb{float(p[0]), float(p[1]), float(p[2])}, kCatColour, a));
        }
}

} // namespace vqsim
