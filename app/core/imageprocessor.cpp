#include "imageprocessor.h"

#include "log.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// One failure line to the program log (level 4) and the same text to Qt's debug output.
void reportError(const char *text)
{
    log_printf(4, "%s", text);
    qDebug().noquote() << text;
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

} // namespace

ImageProcessor::ImageProcessor() = default;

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
    const int b = std::min(std::max(m_brightness.load(), 1), 255);
    for (int v = 0; v < 256; ++v)
        table[v] = clampByte(v + b - 128);
}

void ImageProcessor::contrastTable(uint8_t (&table)[256]) const
{
    const double f = std::min(std::max(m_contrast.load(), 1), 255) / 128.0;
    for (int v = 0; v < 256; ++v)
        table[v] = clampByte(static_cast<int>((v - 128) * f + 128));
}

bool ImageProcessor::applySharpness(const uint8_t *source, uint8_t *destination, int width, int height) const
{
    if (!source || !destination || width == 0 || height == 0) {
        reportError("sharpness paramter error");
        return false;
    }
    if (width < 0 || height < 0)
        return false; // nothing sensible to copy
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::memcpy(destination, source, total);
    const int s = m_sharpness.load();
    const double k = s >= 128 ? (std::min(s, 255) - 128) / 128.0 : (std::max(s, 0) - 128) / 128.0 * 0.3;
    if (k == 0.0 || width <= 2 || height <= 2)
        return true;
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t *row = source + static_cast<size_t>(y) * width;
        uint8_t *out = destination + static_cast<size_t>(y) * width;
        for (int x = 1; x < width - 1; ++x) {
            const int c = row[x];
            const int sum = 5 * c - row[x - 1] - row[x + 1] - row[x - width] - row[x + width];
            const int v = static_cast<int>((sum - c) * k + c);
            out[x] = v <= 0 ? 0 : (v > 255 ? 255 : static_cast<uint8_t>(v));
        }
    }
    return true;
}

bool ImageProcessor::yuyv2y8(const uint8_t *source, int n, uint8_t *destination)
{
    if (!source || !destination) {
        reportError("ImageProcessor::yuyv2y8 data is nullptr");
        return false;
    }
    if (n <= 0) {
        reportError("ImageProcessor::yuyv2y8 pixel number is 0");
        return false;
    }
    for (int i = 0; i < n; ++i)
        destination[i] = source[2 * i];
    return true;
}

bool ImageProcessor::y16_to_y8(const uint16_t *source, int n, uint8_t *destination)
{
    if (!source || !destination) {
        reportError("ImageProcessor::y16_to_y8 data is nullptr");
        return false;
    }
    if (n <= 0) {
        reportError("ImageProcessor::y16_to_y8 pixel number is 0");
        return false;
    }
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(source);
    for (int i = 0; i < n; ++i)
        destination[i] = bytes[2 * i]; // the low byte of a little-endian sample
    return true;
}

bool ImageProcessor::y16_to_y14(const uint16_t *source, int n, uint16_t *destination)
{
    if (!source || !destination) {
        reportError("ImageProcessor::y16_to_y14 data is nullptr");
        return false;
    }
    if (n <= 0) {
        reportError("ImageProcessor::y16_to_y14 pixel number is 0");
        return false;
    }
    for (int i = 0; i < n; ++i)
        destination[i] = static_cast<uint16_t>(source[i] >> 2);
    return true;
}

bool ImageProcessor::rgb2rgba(const uint8_t *source, int n, uint8_t *destination)
{
    if (!source || !destination)
        return false;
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
        if (hi != lo)
            g = static_cast<uint8_t>(std::floor(static_cast<float>(source[i] - lo) / (hi - lo) * 255.0f));
        destination[3 * i] = destination[3 * i + 1] = destination[3 * i + 2] = g;
    }
    return true;
}

bool ImageProcessor::dual_align_fusion(const QSize &irSize, const QSize &vlSize, const StereoCalib &calib,
                                       const FusionAffine &affine)
{
    Q_UNUSED(calib)
    Q_UNUSED(affine)
    if (irSize.width() < 0 || irSize.height() < 0) {
        reportError("ImageProcessor::dual_align_fusion ir data is none ");
        return false;
    }
    m_vlWidth = vlSize.width();
    m_vlHeight = vlSize.height();
    // No renderer is bound in this build: the bridge stays inactive and fusionProcess writes nothing.
    return false;
}

bool ImageProcessor::fusionProcess(const uint8_t *grey, const uint16_t *temp, const uint8_t *visible,
                                   uint8_t *output)
{
    if (!m_fusionActive.load() || !grey || !temp || !visible || !output)
        return false;
    return false;
}

void ImageProcessor::fusionDestroy()
{
    m_fusionActive.exchange(false);
}

void ImageProcessor::setFusionMode(int mode)
{
    m_fusionMode = mode;
}

void ImageProcessor::setPaletteColor(int paletteValue)
{
    m_paletteIndex = static_cast<unsigned>(paletteValue - 100) <= 1300u ? paletteValue / 100 - 1 : 0;
}

void ImageProcessor::setAlignOffset(int percent)
{
    Q_UNUSED(percent) // only meaningful while the renderer is active
}

void ImageProcessor::setLpyDetail(float x)
{
    Q_UNUSED(x)
}

void ImageProcessor::setMeanWeight(float x)
{
    Q_UNUSED(x)
}

void ImageProcessor::setIsotherm(uint16_t low, uint16_t high, uint8_t on)
{
    Q_UNUSED(low)
    Q_UNUSED(high)
    Q_UNUSED(on)
}

bool ImageProcessor::setFrameRate(int rate)
{
    if (rate == 0) {
        reportError("invalid parameter value!");
        return false;
    }
    m_frameRate = rate;
    return true;
}
