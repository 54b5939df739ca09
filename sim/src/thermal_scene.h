#pragma once
// The simulated cameras' default scene: a room at about 21 °C seen by a thermal camera, with a
// cold window, a radiator, a person, a hot mug on a table and a cat that walks slowly to and fro.
// It is laid out in picture-relative coordinates, so the infrared stream (any size) and the W8's
// visible frames (1280 x 960, made at build time from the same description) show the same objects
// at the same places. Everything is a pure function of the frame number (and, for the sensor
// noise, of a seed): the same seed gives the same frames.

#include <cstdint>
#include <vector>

namespace vqsim
{

// The cat's walk repeats every this many frames; the visible frames are one such cycle.
constexpr int kThermalScenePeriod = 240;

struct SceneObject {
    const char *name;
    float u, v;   // centre, as fractions of the picture's width and height
    float kelvin; // surface temperature at the centre
};

// The named objects at frame n, for tests and tools (the cat's centre moves with n).
std::vector<SceneObject> thermalSceneObjects(uint64_t frame);

// Infrared frames of one size: the still part is worked out once, each frame adds the cat and the
// noise. Immutable after construction, so frames may be rendered from any thread.
class ThermalScene
{
public:
    ThermalScene(int width, int height);

    // Frame n: width x height temperature words (kelvin x 64, little-endian, so with bit depth 10
    // (word >> 6) - 273.15 is the whole-kelvin reading) and the YUYV grey picture (Y from the
    // temperature, U = V = 128). Either pointer may be null.
    void render(uint64_t frame, uint32_t seed, uint8_t *words, uint8_t *yuyv) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    std::vector<int32_t> still_; // kelvin x 64 without cat and noise
    int32_t min64_ = 0, range64_ = 1;
};

// The same room as the visible camera sees it: RGB, 3 bytes a pixel, row by row.
class VisibleScene
{
public:
    VisibleScene(int width, int height);
    void render(uint64_t frame, uint8_t *rgb) const;

private:
    int width_, height_;
    std::vector<uint8_t> still_; // RGB without the cat
};

} // namespace vqsim
