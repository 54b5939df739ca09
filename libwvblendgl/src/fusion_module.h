#pragma once
// The renderer behind the flat interface. One module per process.

#include "cpu_fusion.h"
#include "gl_objects.h"

#include <cstdint>
#include <memory>

namespace FUSION
{

struct FUSION_MOUDLE {
    ~FUSION_MOUDLE();

    // Replaces the colour tables; false (tables unchanged) for bad arguments.
    bool addPseudocolor(const float *tables, int count);

    const double *calibration = nullptr; // read during init only
    const float *affine = nullptr;       // read during init only
    int irCols = 0, irRows = 0;
    int visCols = 0, visRows = 0;
    int outCols = 0, outRows = 0;
    int localSize[3] = {16, 16, 1};
    wvblend::FusionParams params; // the uniforms' values, kept for both paths
    int tableCount = 0;

    // Set where fusion runs on the CPU; the GL members below are then empty.
    std::unique_ptr<wvblend::CpuFusion> cpu;

    std::shared_ptr<OpenGL::GLSSBOBuffer> buffers[6];
    std::shared_ptr<OpenGL::GLTexture> tables;
    std::shared_ptr<OpenGL::GLContext> context;
    // One build of the compute program per mode: a software GL runs every branch of a shader, so
    // the mode is fixed at compile time. Uniforms are set on all of them.
    static constexpr int kModes = 5;
    std::shared_ptr<OpenGL::GLProgram> programs[kModes];
    // Texture views of the upload and the maps (units 1 to 4), when buffer textures can hold them.
    std::shared_ptr<OpenGL::GLBufferView> views[4];
    bool texelViews = false;

    bool programsUsable() const;
};

} // namespace FUSION

namespace wvblend
{

void *logRegister(int32_t level);
const char *version();
// shader: the compute program's text (the built-in one unless a test swaps it); texelViews false
// keeps the shader on plain storage-buffer reads, as on a GL with small buffer textures.
// The path comes from WVBLEND_FUSION ("cpu" or "opengl") or else from the GL renderer: the CPU
// where it is a software rasteriser (llvmpipe, softpipe, swrast).
void init(int32_t visRows, int32_t visCols, int32_t irRows, int32_t irCols, int32_t outRows, int32_t outCols,
          const double *calib, const float *affine, const char *shader = nullptr, bool texelViews = true);
int32_t status();
// "cpu" or "opengl" while a module exists, else "".
const char *fusionPath();
void addPseudoColorTable(const float *tables, int32_t count);
void setDefaultColor(uint8_t value);
void setColor(int32_t index);
void setMode(int32_t mode);
void setMeanWeight(int32_t weight);
void setLpyDetail(int32_t detail);
int32_t minDisparity();
int32_t maxDisparity();
void setDisparity(int32_t d);
void setIsotherm(uint8_t on);
void setTempRange(uint16_t low, uint16_t high);
void process(const uint32_t *visible, const uint8_t *grey, const uint16_t *temp, uint32_t *output);
void destroy();

// Wall time of the last frame's stages, in seconds (for the benchmark).
struct FrameTimings {
    double upload = 0;
    double dispatch = 0; // dispatch and wait for the GPU
    double readback = 0;
};
const FrameTimings &lastFrameTimings();

} // namespace wvblend
