/*
 * Counts frames while the detector keeps reporting over-exposure, asks for the shutter to be
 * closed once that lasts too long, and requests a flat-field correction when the timer ends. Call
 * setFps() before configure(), which turns seconds into frames, and setResolution() before
 * setEnabled(true); process() also needs a gain to choose its threshold.
 */
#include "avoidoverexposure.h"

#include "log.h"
#include "wvtune.h"

#include <QDebug>

AvoidOverExposure::AvoidOverExposure(QObject *parent) : QObject(parent)
{
    m_shutterTimer.setSingleShot(true);
    connect(&m_shutterTimer, &QTimer::timeout, this, &AvoidOverExposure::open_shutter);
}

void AvoidOverExposure::reset()
{
    m_enabled = false;
    m_counter = 0;
    m_fps = 0;
    m_closed = false;
    m_gain = -1;
}

bool AvoidOverExposure::setFps(int fps)
{
    if (fps <= 0) {
        log_echo(4, "invalid parameter value!");
        return false;
    }
    m_fps = fps;
    return true;
}

bool AvoidOverExposure::setGain(int gain)
{
    if (gain != 0 && gain != 1) {
        log_echo(4, "invalid parameter value!");
        return false;
    }
    m_gain = gain;
    return true;
}

bool AvoidOverExposure::setResolution(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log_echo(4, "invalid parameter value!");
        return false;
    }
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    return true;
}

int32_t AvoidOverExposure::rawThreshold(float celsius)
{
    // Raw words count sixteenths of a kelvin: 150 degrees gives 423.15 x 16 = 6770.4, cut to 6770.
    return int32_t((double(celsius) + 273.15) * 16);
}

bool AvoidOverExposure::configure(OverExposureConfig config)
{
    if (m_fps <= 0) {
        log_echo(4, "invalid fps value!");
        return false;
    }
    // Computed here once, 25 fps and 2 s giving 50 frames; a later setFps() takes effect at the
    // next configure().
    m_durationFrames = m_fps * config.duration;
    m_highThreshold = rawThreshold(config.highGainThreshold);
    m_lowThreshold = rawThreshold(config.lowGainThreshold);
    m_detectParam = config.detectParam;
    m_shutterTimeMs = config.shutterTime * 1000;
    return true;
}

bool AvoidOverExposure::setEnabled(bool on)
{
    if (on && (m_width == 0 || m_height == 0)) {
        log_echo(4, "invalid resolution value!");
        return false;
    }
    m_enabled = on;
    return true;
}

void AvoidOverExposure::process(const uint16_t *frame)
{
    if (!m_enabled || m_closed)
        return;
    if (++m_counter % 10 != 0)
        return;
    int32_t threshold;
    if (m_gain == 1) {
        threshold = m_highThreshold;
    } else if (m_gain == 0) {
        threshold = m_lowThreshold;
    } else {
        log_echo(4, "unknown gain!");
        return;
    }
    uint8_t over = 0;
    // Width fills the low 16 bits and height the high 16.
    const uint32_t size = uint32_t(m_width) | (uint32_t(m_height) << 16);
    const int code = overexposure_detect(frame, size, threshold, m_detectParam, &over);
    if (code != 0) {
        log_echo(4, "overexposure_detect() fail![error code = %d]", code);
        return;
    }
    if (!over) {
        m_counter = 0;
        return;
    }
    // A clear check zeroes the counter, so it spans the frames since then. With 50 duration frames
    // the check at 50 does not pass, and the shutter closes at 60.
    if (m_counter > m_durationFrames) {
        qDebug("OVEREXPOSURE!!");
        emit sig_close_shutter();
        m_closed = true;
        m_counter = 0;
        m_shutterTimer.start(m_shutterTimeMs);
    }
}

void AvoidOverExposure::open_shutter()
{
    // Emitted while still marked closed, so frames processed during a directly connected slot are
    // ignored.
    emit sig_ffc();
    m_closed = false;
}
