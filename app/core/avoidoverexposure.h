#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

// The guard's configuration, copied on use (20 bytes).
struct OverExposureConfig {
    float highGainThreshold; // degrees Celsius
    float lowGainThreshold;  // degrees Celsius
    float detectParam;       // passed unchanged to the detector
    int32_t duration;        // seconds the condition must last
    int32_t shutterTime;     // seconds between closing the shutter and the flat-field correction
};
static_assert(sizeof(OverExposureConfig) == 20, "the configuration record is 20 bytes");

// Protects the sensor from a scene that is too hot: every tenth frame asks libwvtune whether the
// frame is over-exposed; when that has lasted longer than the configured duration it emits
// sig_close_shutter, and after the shutter time sig_ffc. Lives on one thread (its owner's): the
// shutter timer fires there, and is a child of the guard, so a guard destroyed while closed never
// opens the shutter afterwards.
class AvoidOverExposure : public QObject
{
    Q_OBJECT

public:
    explicit AvoidOverExposure(QObject *parent = nullptr);

    void reset();
    bool setFps(int fps);
    bool setGain(int gain); // 0 low, 1 high
    bool isGainSet() const { return m_gain != -1; }
    bool setResolution(int width, int height);
    bool configure(OverExposureConfig config);
    bool setEnabled(bool on);
    // One frame of width x height raw words.
    void process(const uint16_t *frame);

    // Raw threshold of a temperature: the integer part of (celsius + 273.15) x 16.
    static int32_t rawThreshold(float celsius);

public slots:
    void open_shutter();

signals:
    void sig_close_shutter();
    void sig_ffc();

private:
    bool m_enabled = false;
    int32_t m_counter = 0;
    int32_t m_durationFrames = 0;
    int32_t m_shutterTimeMs = 0;
    int32_t m_highThreshold = 0;
    int32_t m_lowThreshold = 0;
    float m_detectParam = 0;
    int32_t m_gain = -1;
    int32_t m_fps = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    bool m_closed = false;
    QTimer m_shutterTimer{this};
};
