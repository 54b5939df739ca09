#pragma once

#include "datatype.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

class Eraser;
class ImageProcessor;

// Turns one frame record into the displayed picture: grey from the infrared YUYV image, contrast and
// brightness, then either the grey-span stretch, palette and isotherm (single-sensor) or the fusion
// renderer and the eraser mask (dual-sensor). Works on plain buffers it owns, sized by setSize;
// takes no lock and knows no thread. The Controller owns one and calls it on Transfer's thread.
class FramePipeline
{
public:
    // Raw bounds of the grey-span stretch; never changed.
    static constexpr int kSpanLow = 0;
    static constexpr int kSpanHigh = 55882;

    // Sizes the work buffers for frames of this geometry (zero-filled).
    void setSize(int width, int height, int vlWidth, int vlHeight, bool dual);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int vlWidth() const { return m_vlWidth; }
    int vlHeight() const { return m_vlHeight; }

    // Whether the frame's buffers hold what the work buffers expect. Anything else (a frame of another
    // geometry, short buffers) is dropped rather than read or written out of range.
    bool fits(const FrameParams_t &f) const;
    // The frame's temperature words cover the whole infrared image.
    bool hasTemperature(const FrameParams_t &f) const;

    // Grey bytes of the infrared image after the adjustment table (contrast, then brightness), and for
    // a single-sensor frame with temperature words the grey-span stretch. f must fit.
    void grey(const FrameParams_t &f, const uint8_t (&adjust)[256]);

    // Single-sensor: the palette colours of the grey image; with the isotherm on, pixels whose word
    // lies outside [isoLow, isoHigh] keep their grey value. An RGB888 picture.
    QImage colour(const FrameParams_t &f, const QByteArray &paletteCode, bool isotherm, int isoLow,
                  int isoHigh);

    // Dual-sensor: fuses the grey image with the visible image through the renderer. The first half of
    // the output holds the fused (or infrared) picture, the second half the aligned visible picture.
    void fuse(const FrameParams_t &f, ImageProcessor &processor);
    // One half of the fused output as a copy in the format the scene graph draws without converting
    // it (RGB32). The copies' buffers are reused once nobody holds them any more, so a frame
    // allocates nothing while the size stays.
    QImage fusedPicture(bool visibleHalf);
    // The eraser mask step on a picture taken from the output (RGB32, or RGBA8888): erased pixels
    // (and a pen stroke in progress) show the other half: the visible picture in fusion mode 0, the
    // infrared one in mode 1.
    void applyMask(QImage &picture, int fusionMode, const Eraser &eraser) const;

    const QByteArray &y8() const { return m_y8; }

    // The isotherm band's bounds as raw words at this bit depth: the smallest word whose
    // temperature is at least `celsius`, and the largest word whose temperature is at most it. A
    // word's temperature is read as the measurements read it, so the band holds exactly the
    // pixels whose measured temperature lies between its limits.
    static int bandLowWord(float celsius, int bitDepth);
    static int bandHighWord(float celsius, int bitDepth);

private:
    // Folds the grey-span stretch into the grey table (v -> grey after contrast and brightness).
    static void composeStretch(uint8_t (&table)[256], const uint8_t *yuyv, const uint16_t *words, int n);

    int m_width = 0;
    int m_height = 0;
    int m_vlWidth = 0;
    int m_vlHeight = 0;
    bool m_dual = false;
    QByteArray m_y8;      // width x height grey bytes
    QByteArray m_output;  // RGB888 picture, or two RGBA halves of the visible size
    QByteArray m_vlRgba;  // packed-RGB visible frames expanded for the renderer
    QImage m_pictures[4]; // fusedPicture's copies, reused when no one else holds them
};
