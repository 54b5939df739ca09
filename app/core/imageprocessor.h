#pragma once

#include "avoidoverexposure.h"
#include "datatype.h"

#include <QObject>
#include <QSize>

class QThread;

#include <atomic>
#include <cstdint>

// The GPU fusion renderer's calls as the bridge makes them. library() is libwvblendgl; tests put a
// recorder in its place. Every call but the disparity getters must come from the initialising thread.
struct FusionRenderer {
    void (*init)(int32_t vlRows, int32_t vlCols, int32_t irRows, int32_t irCols, int32_t outRows,
                 int32_t outCols, const double *stereoCalib, const float *fusionAffine);
    int32_t (*status)();
    void (*addPseudoColorTable)(const float *tables, int32_t count);
    void (*setDefaultColor)(uint8_t value);
    void (*setColor)(int32_t tableIndex);
    void (*setMode)(int32_t mode);
    void (*setMeanWeight)(int32_t weight);
    void (*setLpyDetail)(int32_t detail);
    int32_t (*minDisparity)();
    int32_t (*maxDisparity)();
    void (*setDisparity)(int32_t disparity);
    void (*setIsotherm)(uint8_t on);
    void (*setTempRange)(uint16_t low, uint16_t high);
    void (*process)(const uint32_t *visible, const uint8_t *grey, const uint16_t *temp, uint32_t *output);
    void (*destroy)();

    static const FusionRenderer &library();
};

// The Controller's image toolbox: the brightness/contrast/sharpness adjustments, the front end of
// the GPU fusion renderer, and pixel routines over caller-owned buffers. The routines allocate
// nothing and take no lock; bad arguments are written to the program log (level 4) and to qDebug.
class ImageProcessor : public QObject
{
    Q_OBJECT

public:
    explicit ImageProcessor(const FusionRenderer &renderer = FusionRenderer::library());
    // Releases a renderer still active. The renderer's GL context lives on the thread that initialised
    // it: the Controller releases it there (fusionDestroy) before this runs.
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

    // Fusion bridge. Until dual_align_fusion succeeds every call below only stores what it is told to
    // keep (mode, palette index, rate). All of them run on the thread that initialised the renderer.
    // dual_align_fusion: false (logged) for a negative infrared size or when the renderer did not start.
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
    // The thread that initialised the active renderer (nullptr while inactive).
    QThread *fusionThread() const { return m_fusionThread.load(); }
    // Only while inactive: a different renderer (tests).
    void setRenderer(const FusionRenderer &renderer);

    // The 14 renderer colour tables (palettes "ZQ0100", "ZQ0200", "ZQ0300", "ZQ0400" .. "ZQ1400") as
    // (Y, U + 128, V + 128) floats, built into the one process-wide buffer; leaves "ZQ1400" selected.
    static const PseudoColorTable *buildFusionColorTables();
    static constexpr int kFusionTableCount = 14;
    int fusionMode() const { return m_fusionMode; }
    int paletteIndex() const { return m_paletteIndex; }
    int frameRate() const { return m_frameRate; }

    // Over-exposure guard over the processor's own size and frame rate. Nothing in the program
    // configures or feeds it; these are the processor's offering.
    bool configureOverExposure(bool on, OverExposureConfig config);
    bool feedOverExposure(const uint16_t *frame);
    bool setOverExposureGain(int gain) { return m_overExposure.setGain(gain); }
    bool isOverExposureGainSet() const { return m_overExposure.isGainSet(); }
    bool setResolution(int width, int height);
    // Size and frame rate 0, the guard reset.
    void reset();

signals:
    // The guard's signals, re-emitted.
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
    std::atomic<QThread *> m_fusionThread{nullptr};
    FusionRenderer m_renderer;
    int m_paletteIndex = 2;
    std::atomic<int> m_contrast{128}; // set on the GUI thread, read per frame
    std::atomic<int> m_brightness{128};
    std::atomic<int> m_sharpness{128};
    uint8_t m_isothermOn = 0;
    AvoidOverExposure m_overExposure{this}; // a child: it follows the processor to its thread
};
