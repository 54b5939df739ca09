/*
 * Turns settings into work on frames: grey adjustments and format conversions on the CPU, and
 * calls to a GPU renderer through a table of function pointers. Brightness and contrast become
 * 256-entry tables, sharpness is a filter into a second buffer, and the converters are stateless
 * loops over the caller's memory. The fusion calls depend on one flag, set by dual_align_fusion
 * once the renderer reports ready and cleared by fusionDestroy. Fusion mode has to be set before
 * detail or blend strength, because a mode change resets both.
 */
#include "imageprocessor.h"

#include "log.h"
#include "palette.h"
#include "wvblend_opengl.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{

// The argument check of the grey converters; a failure is reported under the converter's name.
bool convertible(const char *name, const void *source, int n, const void *destination)
{
    const char *fault =
        !source || !destination ? " data is nullptr" : (n <= 0 ? " pixel number is 0" : nullptr);
    if (!fault)
        return true;
    log_echo(4, "ImageProcessor::%s%s", name, fault);
    return false;
}

uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Both adjustments map each grey value independently, so a 256-entry table on the stack turns the
// pass over the image into one lookup per byte.
void applyTable(uint8_t *image, int width, int height, const uint8_t (&table)[256])
{
    for (int y = 0; y < height; ++y) {
        uint8_t *row = image + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            row[x] = table[row[x]];
    }
}

// Detail and blend strength are fractions 0..1 from the screens; NaN is not sent at all.
std::optional<float> unitRange(float x)
{
    // NaN fails every comparison, so it would slip through the clamp below, and converting it to
    // an integer later is undefined.
    if (std::isnan(x))
        return std::nullopt;
    return std::min(std::max(x, 0.0f), 1.0f);
}

// The renderer's colour tables, uploaded at every initialisation; only the initialising thread
// writes them.
PseudoColorTable g_fusionTables[ImageProcessor::kFusionTableCount];

// Table k of the renderer; the third is "ZQ0300", not the single-sensor "ZQ0301".
const char *const kFusionTableCodes[ImageProcessor::kFusionTableCount] = {
    "ZQ0100", "ZQ0200", "ZQ0300", "ZQ0400", "ZQ0500", "ZQ0600", "ZQ0700",
    "ZQ0800", "ZQ0900", "ZQ1000", "ZQ1100", "ZQ1200", "ZQ1300", "ZQ1400"};

} // namespace

const FusionRenderer &FusionRenderer::library()
{
    // The order must match the fields of FusionRenderer. Several entries share a signature, such
    // as setColor and setMode, so a swap would still compile.
    static const FusionRenderer renderer = {wvblend_opengl_init,
                                            wvblend_opengl_status,
                                            wvblend_opengl_add_pseudo_colortable,
                                            wvblend_opengl_set_defalut_color,
                                            wvblend_opengl_set_color,
                                            wvblend_opengl_set_mode,
                                            wvblend_opengl_set_mean_weight,
                                            wvblend_opengl_set_lpy_detail,
                                            wvblend_opengl_get_min_disp,
                                            wvblend_opengl_get_max_disp,
                                            wvblend_opengl_set_disparity,
                                            wvblend_opengl_set_isotheraml,
                                            wvblend_opengl_set_temp_range,
                                            wvblend_opengl_process,
                                            wvblend_opengl_destroy};
    return renderer;
}

ImageProcessor::ImageProcessor(const FusionRenderer &renderer) : m_renderer(renderer)
{
    connect(&m_overExposure, &AvoidOverExposure::sig_close_shutter, this, &ImageProcessor::sig_close_shutter);
    connect(&m_overExposure, &AvoidOverExposure::sig_ffc, this, &ImageProcessor::sig_ffc);
    reset();
}

bool ImageProcessor::configureOverExposure(bool on, OverExposureConfig config)
{
    // The guard gets the stored size and rate only here, so set both first and call this again
    // after changing them. The first step that refuses ends the chain before setEnabled.
    if (on) {
        if (!m_overExposure.setResolution(m_width, m_height) || !m_overExposure.setFps(m_frameRate)
            || !m_overExposure.configure(config))
            return false;
    }
    return m_overExposure.setEnabled(on);
}

bool ImageProcessor::feedOverExposure(const uint16_t *frame)
{
    m_overExposure.process(frame);
    return true;
}

bool ImageProcessor::setResolution(int width, int height)
{
    if (width == 0 || height == 0) {
        log_echo(4, "invalid parameter value!");
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void ImageProcessor::reset()
{
    m_width = 0;
    m_height = 0;
    m_frameRate = 0;
    m_overExposure.reset();
}

ImageProcessor::~ImageProcessor()
{
    fusionDestroy();
}

void ImageProcessor::applyBrightness(uint8_t *image, int width, int height) const
{
    if (!image || width <= 0 || height <= 0) {
        log_printf(4, "brightness paramter error,src:%p,width:%d,height:%d", static_cast<void *>(image),
                   width, height);
        qDebug("brightness paramter error,src:%p,width:%d,height:%d", static_cast<void *>(image), width,
               height);
        return;
    }
    uint8_t table[256];
    brightnessTable(table);
    applyTable(image, width, height, table);
}

void ImageProcessor::applyContrast(uint8_t *image, int width, int height) const
{
    if (!image || width <= 0 || height <= 0) {
        log_printf(4, "contrast paramter error,y8_data:%p, width:%d, height:%d", static_cast<void *>(image),
                   width, height);
        qDebug("contrast paramter error,y8_data:%p, width:%d, height:%d", static_cast<void *>(image), width,
               height);
        return;
    }
    uint8_t table[256];
    contrastTable(table);
    applyTable(image, width, height, table);
}

void ImageProcessor::brightnessTable(uint8_t (&table)[256]) const
{
    // A stored 0 counts as 1, so the shift runs from -127 to +127. With b = 255, v = 200 gives 327
    // and is held at 255.
    const int b = std::min(std::max(m_brightness.load(), 1), 255);
    for (int v = 0; v < 256; ++v)
        table[v] = clampByte(v + b - 128);
}

void ImageProcessor::contrastTable(uint8_t (&table)[256]) const
{
    // The factor runs from 1/128 to 255/128 and pivots on grey 128. At 255 a value of 100 becomes
    // -28 * 1.992 + 128 = 72.2, cut to 72; at 1 the whole range shrinks to 127 and 128.
    const double f = std::min(std::max(m_contrast.load(), 1), 255) / 128.0;
    for (int v = 0; v < 256; ++v)
        table[v] = clampByte(static_cast<int>((v - 128) * f + 128));
}

bool ImageProcessor::applySharpness(const uint8_t *source, uint8_t *destination, int width, int height) const
{
    if (!source || !destination || width == 0 || height == 0) {
        log_echo(4, "sharpness paramter error");
        return false;
    }
    if (width < 0 || height < 0)
        return false; // nothing sensible to copy
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The copy supplies the one-pixel border, and the whole result when nothing is to be filtered.
    // The buffers must not overlap, as the filter needs unchanged neighbours.
    std::memcpy(destination, source, total);
    const int s = m_sharpness.load();
    // Strength k is 0 at 128, rises to 127/128 at 255 and falls to -0.3 at 0; a negative k softens
    // the image.
    const double k = s >= 128 ? (std::min(s, 255) - 128) / 128.0 : (std::max(s, 0) - 128) / 128.0 * 0.3;
    if (k == 0.0 || width <= 2 || height <= 2)
        return true;
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t *row = source + static_cast<size_t>(y) * width;
        uint8_t *out = destination + static_cast<size_t>(y) * width;
        for (int x = 1; x < width - 1; ++x) {
            const int c = row[x];
            // sum - c is four times the centre less its four neighbours. For c = 100 with
            // neighbours of 90 it is 40: setting 192 (k = 0.5) gives 120 and setting 64 (k =
            // -0.15) gives 94. A flat area stays as it is.
            const int sum = 5 * c - row[x - 1] - row[x + 1] - row[x - width] - row[x + width];
            const int v = static_cast<int>((sum - c) * k + c);
            out[x] = v <= 0 ? 0 : (v > 255 ? 255 : static_cast<uint8_t>(v));
        }
    }
    return true;
}

bool ImageProcessor::yuyv2y8(const uint8_t *source, int n, uint8_t *destination)
{
    if (!convertible("yuyv2y8", source, n, destination))
        return false;
    for (int i = 0; i < n; ++i)
        destination[i] = source[2 * i];
    return true;
}

bool ImageProcessor::y16_to_y8(const uint16_t *source, int n, uint8_t *destination)
{
    if (!convertible("y16_to_y8", source, n, destination))
        return false;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(source);
    for (int i = 0; i < n; ++i)
        destination[i] = bytes[2 * i]; // the low byte of a little-endian sample
    return true;
}

bool ImageProcessor::y16_to_y14(const uint16_t *source, int n, uint16_t *destination)
{
    if (!convertible("y16_to_y14", source, n, destination))
        return false;
    for (int i = 0; i < n; ++i)
        destination[i] = static_cast<uint16_t>(source[i] >> 2);
    return true;
}

bool ImageProcessor::rgb2rgba(const uint8_t *source, int n, uint8_t *destination)
{
    if (!source || !destination)
        return false;
    // The output outgrows the input, so the buffers must be separate: the alpha of pixel 0 lands
    // on byte 3, where pixel 1 of the source starts.
    for (int i = 0; i < n; ++i) {
        destination[4 * i] = source[3 * i];
        destination[4 * i + 1] = source[3 * i + 1];
        destination[4 * i + 2] = source[3 * i + 2];
        destination[4 * i + 3] = 255;
    }
    return true;
}

bool ImageProcessor::rgba2rgb(const uint8_t *source, int n, uint8_t *destination)
{
    if (!source || !destination)
        return false;
    for (int i = 0; i < n; ++i) {
        destination[3 * i] = source[4 * i];
        destination[3 * i + 1] = source[4 * i + 1];
        destination[3 * i + 2] = source[4 * i + 2];
    }
    return true;
}

bool ImageProcessor::rgba2bgr(const uint8_t *source, int n, uint8_t *destination)
{
    if (!source || !destination)
        return false;
    // Unlike rgba2rgb this cannot run in place: writing byte 0 of the first pixel would destroy
    // the red that byte 2 still needs.
    for (int i = 0; i < n; ++i) {
        destination[3 * i] = source[4 * i + 2];
        destination[3 * i + 1] = source[4 * i + 1];
        destination[3 * i + 2] = source[4 * i];
    }
    return true;
}

bool ImageProcessor::yuyv2rgb(const uint8_t *source, int n, uint8_t *destination)
{
    if (!source || !destination || n < 1)
        return false;
    const auto toByte = [](double v) { return clampByte(static_cast<int>(v)); };
    // Two pixels share one U and one V, so the loop advances by pairs; with an odd n the last
    // pixel has no partner and its output bytes stay untouched.
    for (int p = 0; p + 1 < n; p += 2) {
        const uint8_t *q = source + 2 * p; // Y0 U Y1 V
        const double u = q[1] - 128.0, v = q[3] - 128.0;
        for (int k = 0; k < 2; ++k) {
            const double y = q[2 * k];
            uint8_t *o = destination + 3 * (p + k);
            o[0] = toByte(y + 1.14 * v);
            o[1] = toByte(y - 0.394 * u - 0.581 * v);
            o[2] = toByte(y + 2.032 * u);
        }
    }
    return true;
}

bool ImageProcessor::y16_stretch_rgb(const uint16_t *source, int n, uint8_t *destination)
{
    if (!source || !destination || n < 1)
        return false;
    const auto range = std::minmax_element(source, source + n);
    const uint16_t lo = *range.first, hi = *range.second;
    for (int i = 0; i < n; ++i) {
        uint8_t g = 0;
        // A frame of one single value comes out black instead of dividing by zero. With lo = 1000
        // and hi = 3000, a sample of 2000 gives 127.5, floored to 127.
        if (hi != lo)
            g = static_cast<uint8_t>(std::floor(static_cast<float>(source[i] - lo) / (hi - lo) * 255.0f));
        destination[3 * i] = destination[3 * i + 1] = destination[3 * i + 2] = g;
    }
    return true;
}

void ImageProcessor::setRenderer(const FusionRenderer &renderer)
{
    // Ignored while active, because the renderer that was initialised is also the one that must be
    // destroyed.
    if (!m_fusionActive.load())
        m_renderer = renderer;
}

const PseudoColorTable *ImageProcessor::buildFusionColorTables()
{
    for (int k = 0; k < kFusionTableCount; ++k) {
        PseudoColorTable &table = g_fusionTables[k];
        // selectPalette sets the selection that currentPaletteTable then reads, so the order
        // matters; a result of 0 means the palette was found.
        const uint8_t *rgb = selectPalette(kFusionTableCodes[k]) == 0 ? currentPaletteTable() : nullptr;
        if (!rgb) {
            log_printf(4, "ImageProcessor: palette %s missing, fusion table %d left black",
                       kFusionTableCodes[k], k);
            std::memset(&table, 0, sizeof table);
            continue;
        }
        for (size_t g = 0; g < 256; ++g) {
            const double r = rgb[3 * g], gr = rgb[3 * g + 1], b = rgb[3 * g + 2];
            // Full-range BT.601 with the chroma offset; the half is added, not rounded away.
            table.entries[g][0] = float(0.299 * r + 0.587 * gr + 0.114 * b + 0.5);
            table.entries[g][1] = float(-0.169 * r - 0.331 * gr + 0.5 * b + 128.5);
            table.entries[g][2] = float(0.5 * r - 0.419 * gr - 0.081 * b + 128.5);
        }
    }
    return g_fusionTables;
}

bool ImageProcessor::dual_align_fusion(const QSize &irSize, const QSize &vlSize, const StereoCalib &calib,
                                       const FusionAffine &affine)
{
    // A default-constructed QSize is -1 x -1, so an infrared size that was never set ends here.
    if (irSize.width() < 0 || irSize.height() < 0) {
        log_echo(4, "ImageProcessor::dual_align_fusion ir data is none ");
        return false;
    }
    m_vlWidth = vlSize.width();
    m_vlHeight = vlSize.height();
    // Sizes go in as rows then columns, that is height before width, and the output takes the
    // visible image's size.
    m_renderer.init(m_vlHeight, m_vlWidth, irSize.height(), irSize.width(), m_vlHeight, m_vlWidth,
                    calib.values, affine.values);
    const int32_t status = m_renderer.status();
    if (status != WVBLEND_STATUS_READY) {
        // A half-made renderer (its context without a usable program) is released here, on its thread.
        m_renderer.destroy();
        log_echo(4, "ImageProcessor::dual_align_fusion fusion renderer did not start, status %d",
                 int(status));
        return false;
    }
    m_renderer.addPseudoColorTable(&buildFusionColorTables()->entries[0][0], kFusionTableCount);
    m_renderer.setDefaultColor(1); // outside the isotherm band: grey
    // A new renderer starts with the isotherm off; the next setIsotherm must send the switch.
    m_isothermOn = 0;
    // The thread is stored before the flag, so whoever sees the renderer become active also finds
    // its owner. A mode or palette stored earlier is not sent here; call its setter again
    // afterwards.
    m_fusionThread.store(QThread::currentThread());
    m_fusionActive.store(true);
    return true;
}

bool ImageProcessor::fusionProcess(const uint8_t *grey, const uint16_t *temp, const uint8_t *visible,
                                   uint8_t *output)
{
    if (!m_fusionActive.load() || !grey || !temp || !visible || !output)
        return false;
    // Both image buffers are passed as 32-bit pixels, so they hold four bytes per pixel and must
    // be aligned for uint32_t.
    m_renderer.process(reinterpret_cast<const uint32_t *>(visible), grey, temp,
                       reinterpret_cast<uint32_t *>(output));
    return true;
}

void ImageProcessor::fusionDestroy()
{
    // The exchange lets one caller through: a second call, such as the destructor's after the
    // Controller's, finds false and does not destroy twice.
    if (!m_fusionActive.exchange(false))
        return;
    QThread *owner = m_fusionThread.exchange(nullptr);
    if (owner != QThread::currentThread())
        log_echo(4,
                 "ImageProcessor::fusionDestroy called off the renderer's thread; its GL objects are left");
    m_renderer.destroy();
}

void ImageProcessor::setFusionMode(int mode)
{
    m_fusionMode = mode;
    if (!m_fusionActive.load())
        return;
    // Each mode change sends the same values as setMeanWeight(0) and setLpyDetail(0), so a
    // strength chosen earlier has to be sent again after it.
    m_renderer.setMode(mode);
    m_renderer.setMeanWeight(255);
    m_renderer.setLpyDetail(0);
}

void ImageProcessor::setPaletteColor(int paletteValue)
{
    m_paletteIndex = paletteIndexForValue(paletteValue);
    if (m_fusionActive.load())
        m_renderer.setColor(m_paletteIndex);
}

void ImageProcessor::setAlignOffset(int percent)
{
    if (!m_fusionActive.load())
        return;
    // Held in 64 bits, since the difference of two int32 values can exceed int32. With a range of
    // -20 to 60, 50 percent gives 80 * 50 / 100 - 20 = 20.
    const int64_t mn = m_renderer.minDisparity();
    const int64_t mx = m_renderer.maxDisparity();
    const double d = static_cast<double>((mx - mn) * percent) / 100.0 + static_cast<double>(mn);
    // Kept inside int32 so that no offset, however odd, makes the conversion undefined.
    m_renderer.setDisparity(static_cast<int32_t>(std::clamp(d, -2147483648.0, 2147483647.0)));
}

void ImageProcessor::setLpyDetail(float x)
{
    // Sent in MIX_e mode only, on a scale of 0..40: x = 0.5 becomes 20. In other modes the value
    // is dropped, not kept for later.
    if (m_fusionActive.load() && m_fusionMode == DataType::MIX_e && unitRange(x))
        m_renderer.setLpyDetail(static_cast<int32_t>(*unitRange(x) * 40.0f));
}

void ImageProcessor::setMeanWeight(float x)
{
    // The scale is inverted: x = 0 sends 255, x = 1 sends 0 and x = 0.25 sends 191. Outside SPO_e
    // mode the value is dropped.
    if (m_fusionActive.load() && m_fusionMode == DataType::SPO_e && unitRange(x))
        m_renderer.setMeanWeight(static_cast<int32_t>((1.0f - *unitRange(x)) * 255.0f));
}

void ImageProcessor::setIsotherm(uint16_t low, uint16_t high, uint8_t on)
{
    if (!m_fusionActive.load())
        return;
    // The switch is sent only on a change, while the temperature band goes out at every call, even
    // with the isotherm off.
    if (on != m_isothermOn) {
        m_isothermOn = on;
        m_renderer.setIsotherm(on);
    }
    m_renderer.setTempRange(low, high);
}

bool ImageProcessor::setFrameRate(int rate)
{
    if (rate == 0) {
        log_echo(4, "invalid parameter value!");
        return false;
    }
    m_frameRate = rate;
    return true;
}
