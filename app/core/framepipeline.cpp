#include "framepipeline.h"

#include "eraser.h"
#include "imageprocessor.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

void FramePipeline::setSize(int width, int height, int vlWidth, int vlHeight, bool dual)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_vlWidth = std::max(vlWidth, 0);
    m_vlHeight = std::max(vlHeight, 0);
    m_dual = dual;
    m_y8.resize(m_width * m_height);
    m_output.resize(dual ? m_vlWidth * m_vlHeight * 8 : m_width * m_height * 3);
    m_output.fill(0);
}

bool FramePipeline::fits(const FrameParams_t &f) const
{
    const int n = m_width * m_height;
    if (n <= 0 || f.width != m_width || f.height != m_height || m_y8.size() != n || !f.image ||
        f.imageBytes < uint64_t(n) * 2)
        return false;
    if (!f.is_doubleInterface)
        return !m_dual && m_output.size() == n * 3;
    const int vn = m_vlWidth * m_vlHeight;
    const uint64_t vlPixelBytes = f.vlFormat == DataType::RGBA ? 4 : 3;
    return m_dual && vn > 0 && f.vlWidth == m_vlWidth && f.vlHeight == m_vlHeight &&
           m_output.size() == vn * 8 && f.vl && f.vlBytes >= uint64_t(vn) * vlPixelBytes;
}

bool FramePipeline::hasTemperature(const FrameParams_t &f) const
{
    return f.temp && f.tempBytes >= uint64_t(m_width) * m_height * 2;
}

void FramePipeline::composeStretch(uint8_t (&table)[256], const uint8_t *yuyv, const uint16_t *words, int n)
{
    // Smallest word >= low and largest word <= high, then the first pixel holding each. The min/max
    // pass is branch-free so it vectorises. 0xFFFF always qualifies as cold and 0 as hot, so a value
    // that no pixel holds means nothing qualified, and pixel 0 stands in.
    const uint16_t low = uint16_t(kSpanLow);
    const uint16_t high = uint16_t(kSpanHigh);
    uint16_t coldWord = 0xFFFF, hotWord = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t w = words[i];
        // Masks instead of selects: non-qualifying words become 0xFFFF (cold) or 0 (hot).
        const uint16_t c = uint16_t(w | uint16_t(-uint16_t(w < low)));
        const uint16_t h = uint16_t(w & uint16_t(-uint16_t(w <= high)));
        coldWord = c < coldWord ? c : coldWord;
        hotWord = h > hotWord ? h : hotWord;
    }
    const auto firstIndexOf = [words, n](uint16_t value) {
        const int i = int(std::find(words, words + n, value) - words);
        return i < n ? i : 0;
    };
    // The reference pixels' grey values as they are after contrast and brightness.
    const int a = table[yuyv[2 * size_t(firstIndexOf(coldWord))]];
    const int b = table[yuyv[2 * size_t(firstIndexOf(hotWord))]];
    const int lo = std::min(a, b), hi = std::max(a, b);
    const int h = lo == hi ? (hi + 1) % 256 : hi;
    for (int v = 0; v < 256; ++v) {
        const int g = table[v];
        table[v] = g < lo ? 0 : (g > h ? 255 : uint8_t((g - lo) * 255 / (h - lo)));
    }
}

void FramePipeline::grey(const FrameParams_t &f, const uint8_t (&adjust)[256])
{
    // Grey from YUYV (the Y byte), contrast, brightness and (single-sensor) the stretch each map one
    // grey value on its own, so they are composed into one table and the frame is read once.
    const int n = m_width * m_height;
    uint8_t table[256];
    std::copy(adjust, adjust + 256, table);
    if (!f.is_doubleInterface && hasTemperature(f))
        composeStretch(table, f.image, f.temp, n);
    uint8_t *y8 = reinterpret_cast<uint8_t *>(m_y8.data());
    for (int i = 0; i < n; ++i)
        y8[i] = table[f.image[2 * size_t(i)]];
}

QImage FramePipeline::colour(const FrameParams_t &f, const QByteArray &paletteCode, bool isotherm, int isoLow,
                             int isoHigh)
{
    const int n = m_width * m_height;
    const uint8_t *y8 = reinterpret_cast<const uint8_t *>(m_y8.constData());
    uint8_t *out = reinterpret_cast<uint8_t *>(m_output.data());
    // With the band on, palette and greying happen in one pass, so every output pixel is written once.
    if (isotherm && hasTemperature(f))
        applyPaletteOutsideBandGrey(paletteCode, n, y8, f.temp, isoLow, isoHigh, out);
    else
        applyPalette(paletteCode, n, y8, out);
    return QImage(out, m_width, m_height, m_width * 3, QImage::Format_RGB888).copy();
}

void FramePipeline::fuse(const FrameParams_t &f, ImageProcessor &processor)
{
    const int vn = m_vlWidth * m_vlHeight;
    const uint8_t *y8 = reinterpret_cast<const uint8_t *>(m_y8.constData());
    uint8_t *out = reinterpret_cast<uint8_t *>(m_output.data());
    // The renderer reads a whole infrared frame of words: a short buffer is not passed on.
    const uint16_t *temp = hasTemperature(f) ? f.temp : nullptr;
    if (f.vlFormat == DataType::RGBA) {
        processor.fusionProcess(y8, temp, f.vl, out);
        return;
    }
    // Anything not marked RGBA (RGB included) is packed RGB and is expanded first, so the renderer
    // always reads 4 bytes per pixel from a buffer that has them.
    if (m_vlRgba.size() != vn * 4)
        m_vlRgba.resize(vn * 4); // every byte is written below
    uint8_t *rgba = reinterpret_cast<uint8_t *>(m_vlRgba.data());
    ImageProcessor::rgb2rgba(f.vl, vn, rgba);
    processor.fusionProcess(y8, temp, rgba, out);
}

namespace
{

// R, G, B, A bytes to 0xffRRGGBB words.
void rgbaToRgb32(const uint32_t *__restrict source, uint32_t *__restrict picture, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t p = source[i];
        picture[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
}

} // namespace

QImage FramePipeline::fusedPicture(bool visibleHalf)
{
    // A picture still shown (or recorded) elsewhere is shared and left alone; the scene graph lets
    // go of a picture once the next one is drawn, so a few buffers are enough.
    QImage *slot = nullptr;
    for (QImage &p : m_pictures)
        if (p.width() == m_vlWidth && p.height() == m_vlHeight && p.isDetached()) {
            slot = &p;
            break;
        }
    if (!slot) {
        slot = &m_pictures[0];
        for (QImage &p : m_pictures)
            if (p.isNull() || p.size() != QSize(m_vlWidth, m_vlHeight)) {
                slot = &p;
                break;
            }
        *slot = QImage(m_vlWidth, m_vlHeight, QImage::Format_RGB32);
    }
    const int offset = visibleHalf ? m_output.size() / 2 : 0;
    const auto *source = reinterpret_cast<const uint32_t *>(m_output.constData() + offset);
    for (int y = 0; y < m_vlHeight; ++y)
        rgbaToRgb32(source + size_t(y) * m_vlWidth, reinterpret_cast<uint32_t *>(slot->scanLine(y)),
                    m_vlWidth);
    return *slot;
}

void FramePipeline::applyMask(QImage &picture, int fusionMode, const Eraser &eraser) const
{
    if (!m_dual || (fusionMode != 0 && fusionMode != 1) || !eraser.hasWork())
        return;
    const int n = m_vlWidth * m_vlHeight;
    const bool rgb32 = picture.format() == QImage::Format_RGB32;
    if (picture.width() != m_vlWidth || picture.height() != m_vlHeight ||
        (!rgb32 && picture.format() != QImage::Format_RGBA8888) || picture.bytesPerLine() != m_vlWidth * 4 ||
        m_output.size() != n * 8)
        return;
    const int offset = fusionMode == 0 ? m_output.size() / 2 : 0;
    const auto *source = reinterpret_cast<const uint32_t *>(m_output.constData() + offset);
    eraser.apply(source, reinterpret_cast<uint32_t *>(picture.bits()), n, rgb32);
}

namespace
{
// A word's temperature as the measurements read it: its top bits in kelvin, less 273.15, in single
// precision.
float wordKelvinCelsius(int kelvin)
{
    return float(double(kelvin) - 273.15);
}
} // namespace

int FramePipeline::bandLowWord(float celsius, int bitDepth)
{
    const int shift = std::clamp(16 - bitDepth, 0, 15);
    const int top = 0xFFFF >> shift;
    int k = std::clamp(int(std::ceil(double(celsius) + 273.15)), 0, top);
    while (k > 0 && wordKelvinCelsius(k - 1) >= celsius)
        --k;
    while (k < top && wordKelvinCelsius(k) < celsius)
        ++k;
    return k << shift;
}

int FramePipeline::bandHighWord(float celsius, int bitDepth)
{
    const int shift = std::clamp(16 - bitDepth, 0, 15);
    const int top = 0xFFFF >> shift;
    int k = std::clamp(int(std::floor(double(celsius) + 273.15)), 0, top);
    while (k < top && wordKelvinCelsius(k + 1) <= celsius)
        ++k;
    while (k > 0 && wordKelvinCelsius(k) > celsius)
        --k;
    // The bits below the bit depth do not count: every word of that kelvin is inside.
    return (k << shift) | ((1 << shift) - 1);
}
