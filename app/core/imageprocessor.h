#pragma once

#include "datatype.h"

#include <QObject>
#include <QSize>

#include <atomic>
#include <cstdint>

// The Controller's image toolbox: the brightness/contrast/sharpness adjustments, the front end of
// the GPU fusion renderer, and pixel routines over caller-owned buffers. The routines allocate
// nothing and take no lock; bad arguments are written to the program log (level 4) and to qDebug.
class ImageProcessor : public QObject
{
    Q_OBJECT

public:
    ImageProcessor();
    ~ImageProcessor() override;

    // Adjustments: 0..255, 128 leaves the image unchanged. Brightness and contrast keep the low byte.
    void setBrightness(int value) { m_brightness = value & 0xFF; }
    int brightness() const { return m_brightness; }
    void setContrast(int value) { m_contrast = value & 0xFF; }
    int contrast() const { return m_contrast; }
    void setSharpness(uint8_t value) { m_sharpness = value; }
    int sharpness() const { return m_sharpness; }

    // In place over width x height grey bytes; a bad argument is logged and leaves the image as it was.
    void applyBrightness(uint8_t *image, int width, int height) const;
    void applyContrast(uint8_t *image, int width, int height) const;
    // Both adjustments map each grey value on its own: their tables (v -> adjusted v), built exactly
    // as applyContrast and applyBrightness build them, let the frame pipeline fold them into one pass.
    void brightnessTable(uint8_t (&table)[256]) const;
    void contrastTable(uint8_t (&table)[256]) const;
    // Unsharp 3x3 filter of source into destination (border copied); false on bad arguments.
    bool applySharpness(const uint8_t *source, uint8_t *destination, int width, int height) const;

    // n is a pixel count in every routine.
    static bool yuyv2y8(const uint8_t *source, int n, uint8_t *destination);
    static bool y16_to_y8(const uint16_t *source, int n, uint8_t *destination);
    static bool y16_to_y14(const uint16_t *source, int n, uint16_t *destination);
    static bool rgb2rgba(const uint8_t *source, int n, uint8_t *destination);
    static bool rgba2rgb(const uint8_t *source, int n, uint8_t *destination);
    static bool rgba2bgr(const uint8_t *source, int n, uint8_t *destination);
    static bool yuyv2rgb(const uint8_t *source, int n, uint8_t *destination);
    static bool y16_stretch_rgb(const uint16_t *source, int n, uint8_t *destination);

    // Fusion renderer front end. The renderer itself is bound by the fusion bridge; until it is
    // initialised every call below only stores what it is told to keep (mode, palette index, rate).
    bool dual_align_fusion(const QSize &irSize, const QSize &vlSize, const StereoCalib &calib,
                           const FusionAffine &affine);
    bool fusionProcess(const uint8_t *grey, const uint16_t *temp, const uint8_t *visible, uint8_t *output);
    void fusionDestroy();
    void setFusionMode(int mode);
    void setPaletteColor(int paletteValue);
    void setAlignOffset(int percent);
    void setLpyDetail(float x);
    void setMeanWeight(float x);
    void setIsotherm(uint16_t low, uint16_t high, uint8_t on);
    bool setFrameRate(int rate);

    bool fusionActive() const { return m_fusionActive.load(); }
    int fusionMode() const { return m_fusionMode; }
    int paletteIndex() const { return m_paletteIndex; }
    int frameRate() const { return m_frameRate; }

signals:
    void sig_close_shutter();
    void sig_ffc();

private:
    int m_width = 0;
    int m_height = 0;
    int m_frameRate = 0;
    int m_vlWidth = 0;
    int m_vlHeight = 0;
    int m_fusionMode = 0;
    std::atomic<bool> m_fusionActive{false};
    int m_paletteIndex = 2;
    std::atomic<int> m_contrast{128}; // set on the GUI thread, read per frame
    std::atomic<int> m_brightness{128};
    std::atomic<int> m_sharpness{128};
    uint8_t m_isothermOn = 0;
};
