/*
 * Fuses a visible and an infrared image into an output frame, with an OpenGL compute shader or on
 * the CPU, for one module held in file-level globals. init picks the path, builds maps, colour
 * tables and programs, and records a status. The setters then change the stored parameters, the
 * program uniforms or the visible map. On the OpenGL path process fills the upload buffer,
 * dispatches the program of the current mode and copies the result back. init must come first, and
 * on that path setters and process must run where its context is current, or they log and return.
 */
#include "fusion_module.h"

#include "color_tables.h"
#include "fusion_shader.h"
#include "rectify.h"
#include "wvb_log.h"

#include "wvblend_opengl.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Null means no module, and the setters, process and destroy then return without acting. init
// fills it before the GL objects are built, so releaseModule can clean up after a step that fails.
FUSION::FUSION_MOUDLE *g_module = nullptr;
// The visible map lives from init to destroy so that a disparity change only slides its window.
std::unique_ptr<wvblend::StereoMaps> g_maps;
constexpr int kMinDisparity = 0;
// A disparity is an offset of the window in the visible map, so its span is tied to the map's
// kMargin.
constexpr int kDisparityRange = wvblend::RectifiedMap::kMargin;
int g_disparity = 0;
int32_t g_status = WVBLEND_STATUS_NO_MODULE;
wvblend::FrameTimings g_timings;

double secondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

constexpr int kMaxSide = 16384;
// 2^26 is 67108864 pixels: 8192x8192 just passes, while 16384x16384, whose sides are both allowed,
// does not.
constexpr long long kMaxPixels = 1LL << 26;

// Each value is at once an index into buffers[], the position of its size in init's sizes[] and
// the binding number declared in the shader, so the three must change together.
enum Binding { kUpload = 0, kVisMap = 1, kIrMap = 2, kOutput = 3, kTempOut = 4, kHistogram = 5 };

// The compiled program that serves a mode; -1 for a mode with none. Mode 5 (the program's second
// picture-in-picture mode) shows the infrared colouring of modes 0 and 1 rather than a frozen picture.
int programFor(int mode)
{
    // Tested ahead of the range check, which would turn 5 into -1: kModes is 5, so the compiled
    // programs are 0 to 4.
    if (mode == 5)
        return 0;
    return mode >= 0 && mode < FUSION::FUSION_MOUDLE::kModes ? mode : -1;
}

void say(const char *text)
{
    std::printf("%s", text);
    std::fflush(stdout);
}

// GL calls are valid only where the module's context is current; the CPU path has no context.
FUSION::FUSION_MOUDLE *usableModule(const char *func)
{
    if (!g_module)
        return nullptr;
    if (g_module->cpu)
        return g_module;
    if (!g_module->context || !g_module->context->isCurrent()) {
        WVB_ERROR(func, "called on a thread where the fusion context is not current");
        return nullptr;
    }
    return g_module;
}

template <typename F> void forEachProgram(FUSION::FUSION_MOUDLE *m, F &&f)
{
    if (m->cpu)
        return;
    for (auto &p : m->programs)
        if (p && p->usable())
            f(*p);
}

// glProgramUniform writes into a program without making it current, so a value set between frames
// reaches each usable program and stays there whichever mode runs next.
void setInt(FUSION::FUSION_MOUDLE *m, const char *name, int value)
{
    forEachProgram(m, [&](OpenGL::GLProgram &p) { glProgramUniform1i(p.id(), p.uniform(name), value); });
}

void setFloat(FUSION::FUSION_MOUDLE *m, const char *name, float value)
{
    forEachProgram(m, [&](OpenGL::GLProgram &p) { glProgramUniform1f(p.id(), p.uniform(name), value); });
}

// The shader text with the mode fixed: "#define FUSION_MODE n" after the version line.
std::string programText(const char *text, int mode, bool texelViews)
{
    std::string s = text;
    const std::size_t eol = s.find('\n');
    std::string define = "#define FUSION_MODE " + std::to_string(mode) + "\n";
    if (texelViews)
        define += "#define FUSION_TEXEL_VIEWS\n";
    // The version line must stay ahead of the defines. In a text starting "#version 430" the
    // newline is at index 12, so they go in at 13; a text with no newline gets them at its end.
    if (eol == std::string::npos)
        return s + "\n" + define;
    return s.insert(eol + 1, define);
}

// cols and rows are the size of the image the map points into, not of the map itself: the output
// size for the visible map, the infrared size for the other. Both maps hold one (x, y) pair per
// output pixel.
bool uploadMap(FUSION::FUSION_MOUDLE *m, int binding, const wvblend::Map &map, int cols, int rows)
{
    const std::vector<int32_t> packed = map.packed(cols, rows);
    if (m->cpu) {
        if (binding == kVisMap)
            m->cpu->setVisibleMap(packed);
        else
            m->cpu->setInfraredMap(packed);
        return true;
    }
    // upload is given no length, so the packed size must first be shown to equal the buffer's, 8
    // bytes per output pixel.
    if (packed.size() * sizeof(int32_t) != m->buffers[binding]->size() ||
        !m->buffers[binding]->upload(packed.data())) {
        WVB_ERROR("uploadMap", "map upload to binding %d failed", binding);
        return false;
    }
    return true;
}

// WVBLEND_FUSION ("cpu" or "opengl") decides where the fusion runs; otherwise the CPU where the
// context's renderer is a software rasteriser, which would run the shader on the same cores far
// more slowly. why: the reason, for the log.
bool fusionOnCpu(std::string &why)
{
    const char *forced = std::getenv("WVBLEND_FUSION");
    // Any other value is ignored and the renderer decides. The match is exact, so the first letter
    // is enough to tell the two apart.
    if (forced && (std::strcmp(forced, "cpu") == 0 || std::strcmp(forced, "opengl") == 0)) {
        why = std::string("WVBLEND_FUSION=") + forced;
        return forced[0] == 'c';
    }
    // glGetString needs a current context. A null name becomes an empty string, matches no
    // rasteriser and so selects OpenGL.
    const auto *text = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const std::string renderer = text ? text : "";
    std::string lower = renderer;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool software = lower.find("llvmpipe") != std::string::npos ||
                          lower.find("softpipe") != std::string::npos ||
                          lower.find("swrast") != std::string::npos;
    why = "GL renderer \"" + renderer + (software ? "\" is a software rasteriser" : "\" is a GPU");
    return software;
}

// Releases the module; GL objects only where its context is current, else they are left alone
// (deleting them from another thread would act on whatever context is current there).
void releaseModule()
{
    FUSION::FUSION_MOUDLE *m = g_module;
    if (!m)
        return;
    say("onRelease");
    if (m->context && !m->context->isCurrent()) {
        WVB_ERROR("wvblend_opengl_destroy",
                  "released on a thread where the fusion context is not current; GL objects are abandoned");
        // Keeps a second reference to each buffer, table texture, program and view in a vector
        // that is never freed, so the resets below only drop the module's share and no destructor
        // of theirs runs on this thread.
        static auto *abandoned = new std::vector<std::shared_ptr<void>>();
        for (auto &b : m->buffers)
            abandoned->push_back(b);
        abandoned->push_back(m->tables);
        for (auto &p : m->programs)
            abandoned->push_back(p);
        for (auto &v : m->views)
            abandoned->push_back(v);
        m->context->abandon();
    }
    // The GL objects go before the context, since deleting them needs it alive and current. On the
    // CPU path these pointers are all null and the resets do nothing.
    for (auto &v : m->views)
        v.reset();
    for (int b : {kUpload, kOutput, kTempOut, kHistogram, kVisMap, kIrMap})
        m->buffers[b].reset();
    m->tables.reset();
    for (auto &p : m->programs)
        p.reset();
    m->context.reset();
    m->cpu.reset();
    delete m;
    say("onRelease");
    g_module = nullptr;
    g_maps.reset();
}

} // namespace

namespace FUSION
{

// An empty slot counts as unusable, so this is false on the CPU path, where no program is built;
// process has to test cpu first.
bool FUSION_MOUDLE::programsUsable() const
{
    for (const auto &p : programs)
        if (!p || !p->usable())
            return false;
    return true;
}

FUSION_MOUDLE::~FUSION_MOUDLE()
{
    say("FUSION_MOUDLE ~");
}

bool FUSION_MOUDLE::addPseudocolor(const float *data, int count)
{
    // The CPU holds a copy; a GL buffer texture holds at most its limit of texels.
    GLint maxTexels = 1 << 24;
    if (!cpu)
        glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // A texel holds one float (GL_R32F), so the float count is compared with the texel limit
    // directly. The product is taken in 64 bits because a large count would overflow an int.
    if (!data || count < 0 || static_cast<long long>(count) * wvblend::kTableFloats > maxTexels) {
        WVB_ERROR("FUSION::FUSION_MOUDLE::addPseudocolor", "tables is null or pseudo_table_num is invalid");
        return false;
    }
    if (cpu) {
        cpu->setTables(data, count);
        tableCount = count;
        return true;
    }
    const std::size_t bytes = static_cast<std::size_t>(count) * wvblend::kTableFloats * sizeof(float);
    // The new texture is checked before it replaces tables, so a failure keeps the old tables and
    // their count in use.
    auto texture = std::make_shared<OpenGL::GLTexture>(bytes, data);
    if (!texture->valid()) {
        WVB_ERROR("FUSION::FUSION_MOUDLE::addPseudocolor", "colour table texture could not be created");
        return false;
    }
    tables = texture;
    tableCount = count;
    for (auto &p : programs)
        if (p && p->usable()) {
            glProgramUniform1i(p->id(), p->uniform("u_buffer_tex"), 0);
            glProgramUniform1i(p->id(), p->uniform("table_count"), count);
        }
    // The sampler u_buffer_tex reads unit 0. The views made in init take units 1 to 4, so
    // replacing the tables leaves them bound.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_BUFFER, tables->texture());
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, tables->buffer());
    return true;
}

} // namespace FUSION

namespace wvblend
{

void *logRegister(int32_t level)
{
    return setLogLevel(level);
}

const char *version()
{
    return "0.1.2.0";
}

// Reads a plain global, so unlike the setters it needs no current context and still tells why init
// failed when no module exists.
int32_t status()
{
    return g_status;
}

const char *fusionPath()
{
    if (!g_module)
        return "";
    return g_module->cpu ? "cpu" : "opengl";
}

void init(int32_t visRows, int32_t visCols, int32_t irRows, int32_t irCols, int32_t outRows, int32_t outCols,
          const double *calib, const float *affine, const char *shader, bool texelViews)
{
    say("wvblend_opengl_init\n");
    // A second init would otherwise lose the first module with its context and window.
    if (g_module)
        releaseModule();
    // Any previous module is gone by now, so an init refused for its sizes leaves none at all.
    g_status = WVBLEND_STATUS_NO_MODULE;

    auto sideOk = [](int v) { return v > 0 && v <= kMaxSide; };
    if (!sideOk(visRows) || !sideOk(visCols) || !sideOk(irRows) || !sideOk(irCols) || !sideOk(outRows) ||
        !sideOk(outCols) || static_cast<long long>(outRows) * outCols > kMaxPixels ||
        static_cast<long long>(visRows) * visCols > kMaxPixels) {
        WVB_ERROR("wvblend_opengl_init", "sizes out of range: visible %dx%d, infrared %dx%d, output %dx%d",
                  visCols, visRows, irCols, irRows, outCols, outRows);
        g_status = WVBLEND_STATUS_BAD_SIZE;
        return;
    }
    // Each frame copies an output-sized visible image into the upload block sized from the visible size.
    if (static_cast<long long>(outRows) * outCols > static_cast<long long>(visRows) * visCols) {
        WVB_ERROR("wvblend_opengl_init", "visible image %dx%d is smaller than the output %dx%d", visCols,
                  visRows, outCols, outRows);
        g_status = WVBLEND_STATUS_BAD_SIZE;
        return;
    }

    // Created before the path is chosen, because fusionOnCpu reads the renderer's name from it.
    auto context = std::make_shared<OpenGL::GLContext>();
    if (!context->create()) {
        g_status = WVBLEND_STATUS_CONTEXT_FAILED;
        return;
    }
    std::string why;
    const bool onCpu = fusionOnCpu(why);
    std::printf("fusion: %s (%s)\n", onCpu ? "cpu" : "opengl", why.c_str());
    std::fflush(stdout);
    auto *m = new FUSION::FUSION_MOUDLE();
    g_module = m;
    if (onCpu)
        context.reset(); // the context only told the renderer; the CPU path needs none
    else
        m->context = context;
    m->calibration = calib;
    m->affine = affine;
    m->irCols = irCols;
    m->irRows = irRows;
    m->visCols = visCols;
    m->visRows = visRows;
    m->outCols = outCols;
    m->outRows = outRows;
    const std::size_t I = static_cast<std::size_t>(irCols) * irRows;
    const std::size_t V = static_cast<std::size_t>(visCols) * visRows;
    const std::size_t WH = static_cast<std::size_t>(outCols) * outRows;
    // This branch finishes init by itself: the programs, buffers and views built further down stay
    // empty, and the maps and built-in tables go to the CpuFusion object instead.
    if (onCpu) {
        m->cpu = std::make_unique<CpuFusion>(outCols, outRows, irCols, irRows);
        const std::vector<float> &builtin = builtinColorTables();
        m->addPseudocolor(builtin.data(), kBuiltinTables);
        g_maps = std::make_unique<StereoMaps>();
        g_disparity = kMinDisparity;
        buildStereoMaps(*g_maps, outCols, outRows, irCols, irRows, visCols, visRows, calib, affine);
        if (g_maps->info.degenerate)
            WVB_ERROR("wvblend_opengl_init", "calibration unusable (%s), plain scaling maps in use",
                      g_maps->info.reason.c_str());
        uploadMap(m, kVisMap, g_maps->visible, outCols, outRows);
        uploadMap(m, kIrMap, g_maps->infrared, irCols, irRows);
        g_status = WVBLEND_STATUS_READY;
        return;
    }
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // Counted in texels: the upload's 4 * (I + V) bytes are 2 * (I + V) texels of 16 bits, and a
    // map is WH pairs. With 640x480 infrared and 1280x720 visible and output that is max(2457600,
    // 921600), so a limit of 65536 leaves the shader on storage-buffer reads. Settled before the
    // programs are built, as their text depends on it.
    m->texelViews = texelViews && static_cast<std::size_t>(maxTexels) >= std::max(2 * (I + V), WH);
    for (int mode = 0; mode < FUSION::FUSION_MOUDLE::kModes; ++mode)
        m->programs[mode] = std::make_shared<OpenGL::GLProgram>(
            programText(shader ? shader : kFusionShader, mode, m->texelViews).c_str());
    if (m->programsUsable())
        glUseProgram(m->programs[0]->id());

    const std::size_t sizes[6] = {4 * (I + V), 8 * WH, 8 * WH, 8 * WH, 2 * WH + 4, 256};
    for (int b = 0; b < 6; ++b)
        m->buffers[b] = std::make_shared<OpenGL::GLSSBOBuffer>(sizes[b], static_cast<GLuint>(b));
    for (auto &b : m->buffers)
        if (!b->valid()) {
            WVB_ERROR("wvblend_opengl_init", "storage buffer could not be created");
            releaseModule();
            g_status = WVBLEND_STATUS_GL_FAILED;
            return;
        }
    if (m->texelViews) {
        // The upload buffer is viewed twice, as 16-bit texels for grey and temperature and as
        // 32-bit texels for visible pixels. The sampler names must match those in the shader text.
        const struct {
            int binding;
            GLenum format;
            const char *sampler;
        } views[4] = {{kUpload, GL_R16UI, "upload16"},
                      {kUpload, GL_R32UI, "upload32"},
                      {kVisMap, GL_RG32I, "vmap_tex"},
                      {kIrMap, GL_RG32I, "imap_tex"}};
        for (int v = 0; v < 4; ++v) {
            const GLuint unit = static_cast<GLuint>(v + 1);
            m->views[v] = std::make_shared<OpenGL::GLBufferView>(m->buffers[views[v].binding]->id(),
                                                                 views[v].format, unit);
            if (!m->views[v]->valid()) {
                WVB_ERROR("wvblend_opengl_init", "buffer texture view could not be created");
                releaseModule();
                g_status = WVBLEND_STATUS_GL_FAILED;
                return;
            }
            setInt(m, views[v].sampler, static_cast<int>(unit));
        }
    }
    const std::vector<float> &builtin = builtinColorTables();
    // Has to follow the building of the programs, since it also sets the sampler unit and
    // table_count on them.
    if (!m->addPseudocolor(builtin.data(), kBuiltinTables)) {
        releaseModule();
        g_status = WVBLEND_STATUS_GL_FAILED;
        return;
    }

    g_maps = std::make_unique<StereoMaps>();
    g_disparity = kMinDisparity;
    buildStereoMaps(*g_maps, outCols, outRows, irCols, irRows, visCols, visRows, calib, affine);
    if (g_maps->info.degenerate)
        WVB_ERROR("wvblend_opengl_init", "calibration unusable (%s), plain scaling maps in use",
                  g_maps->info.reason.c_str());
    if (!uploadMap(m, kVisMap, g_maps->visible, outCols, outRows) ||
        !uploadMap(m, kIrMap, g_maps->infrared, irCols, irRows)) {
        releaseModule();
        g_status = WVBLEND_STATUS_GL_FAILED;
        return;
    }

    setInt(m, "dst_cols", outCols);
    setInt(m, "dst_rows", outRows);
    setInt(m, "ir_cols", irCols);
    setInt(m, "ir_rows", irRows);
    // Unlike the failures above, this one keeps the module: setters still store their values,
    // while process refuses each frame.
    if (!m->programsUsable()) {
        WVB_ERROR("wvblend_opengl_init", "fusion program did not build; frames will be refused");
        g_status = WVBLEND_STATUS_PROGRAM_FAILED;
        return;
    }
    g_status = WVBLEND_STATUS_READY;
}

void addPseudoColorTable(const float *tables, int32_t count)
{
    if (auto *m = usableModule("wvblend_opengl_add_pseudo_colortable"))
        m->addPseudocolor(tables, count);
}

// In the shader, 1 paints pixels outside the temperature range at their grey level; any other
// value uses the colour in isouv.
void setDefaultColor(uint8_t value)
{
    if (auto *m = usableModule("wvblend_opengl_set_defalut_color")) {
        m->params.isodefault = value;
        setInt(m, "isodefault", value);
    }
}

// The index is not checked here: the shader falls back to table 0 when it is negative or not below
// table_count.
void setColor(int32_t index)
{
    if (auto *m = usableModule("wvblend_opengl_set_color")) {
        m->params.table = index;
        setInt(m, "pseudocolormode", index);
    }
}

// Only stores the number; process looks up the program through programFor. A number without a
// program is stored too, and frames are refused until a valid one is set.
void setMode(int32_t mode)
{
    if (auto *m = usableModule("wvblend_opengl_set_mode")) {
        m->params.mode = mode;
        if (programFor(mode) < 0)
            WVB_ERROR("wvblend_opengl_set_mode", "mode %d is not 0 to 5; frames leave the output untouched",
                      mode);
    }
}

void setMeanWeight(int32_t weight)
{
    if (auto *m = usableModule("wvblend_opengl_set_mean_weight")) {
        // Weight 128 gives about 0.502, and 255 or more gives 1. The shader's mode 3 uses it as
        // the visible image's share of the mix.
        m->params.mixstrength = weight < 256 ? static_cast<float>(weight) / 255.0f : 1.0f;
        setFloat(m, "mixstrength", m->params.mixstrength);
    }
}

void setLpyDetail(int32_t detail)
{
    if (auto *m = usableModule("wvblend_opengl_set_lpy_detail")) {
        // Detail 20 gives 0.5, and 40 or more gives 1. The shader's mode 2 multiplies it by 16 to
        // scale the visible pixel's difference from its 5x5 mean.
        m->params.mixstrength = detail < 41 ? static_cast<float>(detail) / 40.0f : 1.0f;
        setFloat(m, "mixstrength", m->params.mixstrength);
    }
}

int32_t minDisparity()
{
    return kMinDisparity;
}

int32_t maxDisparity()
{
    return kMinDisparity + kDisparityRange;
}

void setDisparity(int32_t d)
{
    auto *m = usableModule("wvblend_opengl_set_disparity");
    if (!m || !g_maps)
        return;
    // A request outside the range moves to the nearest end, so -3 becomes 0. The stereo maps are
    // not rebuilt; the window moves and its contents replace the uploaded visible map.
    g_disparity = std::clamp(d, kMinDisparity, kMinDisparity + kDisparityRange);
    g_maps->visible.selectDisparity(g_disparity - kMinDisparity);
    uploadMap(m, kVisMap, g_maps->visible, m->outCols, m->outRows);
}

void setIsotherm(uint8_t on)
{
    if (auto *m = usableModule("wvblend_opengl_set_isotheraml")) {
        m->params.isoswitch = on;
        setInt(m, "isoswitch", on);
    }
}

// The shader counts both ends as inside: with 3000 and 3500, a value of 3500 keeps its table
// colour and 3501 does not. With low above high every pixel is outside. The test applies only
// while the switch from setIsotherm is non-zero.
void setTempRange(uint16_t low, uint16_t high)
{
    auto *m = usableModule("wvblend_opengl_set_temp_range");
    if (!m)
        return;
    m->params.low = low;
    m->params.high = high;
    forEachProgram(
        m, [&](OpenGL::GLProgram &p) { glProgramUniform2i(p.id(), p.uniform("isotherm"), low, high); });
}

// On the OpenGL path output is written only by the final copy, so a frame refused at any earlier
// step leaves the caller's image as it was.
void process(const uint32_t *visible, const uint8_t *grey, const uint16_t *temp, uint32_t *output)
{
    auto *m = usableModule("wvblend_opengl_process");
    if (!m)
        return;
    if (!m->cpu && !m->programsUsable()) {
        WVB_ERROR("wvblend_opengl_process", "fusion program is not usable; output left untouched");
        return;
    }
    if (!visible || !temp || !output) {
        WVB_ERROR("wvblend_opengl_process", "rgba_data, temp_data or output is NULL; output left untouched");
        return;
    }
    const int program = programFor(m->params.mode);
    if (program < 0) {
        WVB_ERROR("wvblend_opengl_process", "mode %d is not 0 to 5; output left untouched", m->params.mode);
        return;
    }
    if (m->cpu) {
        if (!grey)
            WVB_ERROR("y8_to_yuyv", "y8_data or yuyv_data is NULL");
        const auto t0 = std::chrono::steady_clock::now();
        m->cpu->process(m->params, visible, grey, temp, output);
        // The CPU path has no separate upload or readback, so its whole time goes under dispatch.
        g_timings = {0, secondsSince(t0), 0};
        return;
    }
    const std::size_t I = static_cast<std::size_t>(m->irCols) * m->irRows;
    const std::size_t WH = static_cast<std::size_t>(m->outCols) * m->outRows;
    auto t0 = std::chrono::steady_clock::now();
    OpenGL::GLSSBOBuffer &upload = *m->buffers[kUpload];
    auto *block = static_cast<unsigned char *>(upload.mapWrite());
    if (!block) {
        WVB_ERROR("wvblend_opengl_process", "mapping the upload buffer failed; output left untouched");
        return;
    }
    // Pairs of (grey, 128); the block is laid out little-endian as the shader reads it.
    auto *pairs = reinterpret_cast<uint16_t *>(block);
    if (grey) {
        // Grey goes in the low byte and 128 in the high one: 200 (0xC8) becomes 0x80C8, of which
        // the shader uses the low byte.
        for (std::size_t p = 0; p < I; ++p)
            pairs[p] = static_cast<uint16_t>(grey[p] | 0x8000u);
    } else {
        WVB_ERROR("y8_to_yuyv", "y8_data or yuyv_data is NULL");
        std::memset(pairs, 0, I * 2);
    }
    std::memcpy(block + 2 * I, temp, I * 2);
    std::memcpy(block + 4 * I, visible, WH * 4);
    // Clears what remains when the visible size exceeds the output size. init refuses an output
    // with more pixels than the visible image, so this length cannot go below zero.
    std::memset(block + 4 * I + 4 * WH, 0, upload.size() - 4 * I - 4 * WH);
    // GL may lose a buffer's contents while it is mapped and reports it here; going on would
    // compute the frame from undefined data.
    if (!upload.unmap()) {
        WVB_ERROR("wvblend_opengl_process", "upload buffer was lost while mapped; output left untouched");
        return;
    }

    g_timings.upload = secondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    glUseProgram(m->programs[program]->id());
    glFlush();
    // Rounds up so that a partial group covers the edge: 1080 rows give (1080 + 15) / 16 = 68
    // groups, or 1088 rows, and the shader returns early for the last 8. localSize has to match
    // the local_size in the shader text.
    const GLuint gx = static_cast<GLuint>((m->outCols + m->localSize[0] - 1) / m->localSize[0]);
    const GLuint gy = static_cast<GLuint>((m->outRows + m->localSize[1] - 1) / m->localSize[1]);
    glDispatchCompute(gx, gy, 1);
    // Makes the shader's writes visible to the mapping that follows. glFinish then waits for the
    // GPU, so the dispatch time covers the work and not just its submission.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    glFinish();
    g_timings.dispatch = secondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    OpenGL::GLSSBOBuffer &out = *m->buffers[kOutput];
    const void *result = out.mapRead();
    if (!result) {
        WVB_ERROR("wvblend_opengl_process", "mapping the output buffer failed; output left untouched");
        return;
    }
    // Two planes of WH 32-bit pixels, the fused image first.
    std::memcpy(output, result, 8 * WH);
    out.unmap();
    g_timings.readback = secondsSince(t0);
}

// The reference is to the one global record, which the next frame overwrites, so copy it to keep
// the values. A frame refused by the opening checks leaves the older times in place.
const FrameTimings &lastFrameTimings()
{
    return g_timings;
}

// Without a module it returns at once and keeps the status, so the code of a failed init survives
// the call.
void destroy()
{
    if (!g_module)
        return;
    releaseModule();
    g_status = WVBLEND_STATUS_NO_MODULE;
}

} // namespace wvblend
