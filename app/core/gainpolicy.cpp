/*
 * Chooses between high and low gain from the share of hot and cold words in a frame. A share must
 * stay above its limit for kFramesToSwitch evaluated frames in a row before a target other than
 * Keep is returned. A switch clears both runs and starts a hold-off, during which frames are not
 * counted.
 */
#include "gainpolicy.h"

#include <algorithm>

GainPolicy::Target GainPolicy::evaluate(const uint16_t *words, int n, int bitDepth,
                                        const GainThresholds &thresholds)
{
    if (!words || n <= 0)
        return Keep;
    if (m_holdOff > 0) {
        --m_holdOff;
        return Keep;
    }
    // A threshold in kelvin compared with words: shifted as the words are.
    const int shift = std::clamp(16 - bitDepth, 0, 15);
    // At a bit depth of 14 the shift is 2, so 400 K is compared as 1600.
    const uint32_t hot = uint32_t(thresholds.hotKelvin) << shift;
    const uint32_t cold = uint32_t(thresholds.coldKelvin) << shift;
    int hotCount = 0, coldCount = 0;
    for (int i = 0; i < n; ++i) {
        hotCount += words[i] >= hot;
        coldCount += words[i] < hot && words[i] <= cold;
    }
    m_hotPixels = hotCount;
    m_coldPixels = coldCount;

    Target target = Keep;
    // Cold is tested first and wins when both shares are exceeded.
    if (float(m_coldPixels) > kColdShare * float(n)) {
        m_hotFrames = 0;
        if (++m_coldFrames < kFramesToSwitch)
            return Keep;
        target = HighGain;
    } else {
        m_coldFrames = 0;
        if (!(float(m_hotPixels) > kHotShare * float(n))) {
            m_hotFrames = 0;
            return Keep;
        }
        if (++m_hotFrames < kFramesToSwitch)
            return Keep;
        target = LowGain;
    }
    m_hotFrames = 0;
    m_coldFrames = 0;
    m_holdOff = kHoldOffFrames;
    return target;
}

void GainPolicy::resetCounts()
{
    // A running hold-off is left to finish.
    m_hotPixels = m_coldPixels = m_hotFrames = m_coldFrames = 0;
}
