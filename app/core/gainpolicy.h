#pragma once

#include "framerecord.h"

#include <cstdint>

// When to switch the camera's gain on its own: after enough live frames in a row that are mostly
// cold (to high gain) or partly hot (to low gain), then not again for a while. Only counts; the
// Controller commands the camera. Runs on Transfer's thread, no lock.
class GainPolicy
{
public:
    // Shares of the frame's pixels, compared in 32-bit floats as the camera firmware's tools do.
    static constexpr float kColdShare = 0.95f;
    static constexpr float kHotShare = 0.1f;
    // Qualifying frames in a row that make a switch, and frames not evaluated after one.
    static constexpr int kFramesToSwitch = 126;
    static constexpr int kHoldOffFrames = 175;

    enum Target { Keep = -1, LowGain = 0, HighGain = 1 };

    // One live frame of n temperature words at this bit depth. A switch decision resets the frame
    // counts and starts the hold-off; whether the camera is already in that gain is the caller's test.
    // The thresholds are the camera's (gain_thresholds of its device type).
    Target evaluate(const uint16_t *words, int n, int bitDepth, const GainThresholds &thresholds);
    // A new stream or photo size: the counts start again; a running hold-off goes on.
    void resetCounts();

    int hotPixels() const { return m_hotPixels; }
    int coldPixels() const { return m_coldPixels; }
    int hotFrames() const { return m_hotFrames; }
    int coldFrames() const { return m_coldFrames; }
    int holdOff() const { return m_holdOff; }

private:
    int m_hotPixels = 0;
    int m_coldPixels = 0;
    int m_hotFrames = 0;
    int m_coldFrames = 0;
    int m_holdOff = 0;
};
