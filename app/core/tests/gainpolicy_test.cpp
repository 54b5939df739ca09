#include "gainpolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A 20-pixel frame at bit depth 14 (a kelvin threshold k reads as k << 2) with `hot` pixels at the
// hot threshold and the rest at `rest` kelvin.
std::vector<uint16_t> frame(int hot, int restKelvin, int hotKelvin = gain_thresholds(2).hotKelvin)
{
    std::vector<uint16_t> words(20, uint16_t(restKelvin << 2));
    for (int i = 0; i < hot; ++i)
        words[size_t(i)] = uint16_t(hotKelvin << 2);
    return words;
}

struct FrameRun {
    const char *kind; // "cold", "hot", "neutral"
    int frames;
};

GainPolicy::Target feed(GainPolicy &policy, const std::vector<FrameRun> &runs, int deviceType = 2)
{
    // Cold: every pixel below both thresholds. Hot: 3 of 20 (15 %) at the hot threshold. Neutral: 1 of
    // 20 hot (5 %), so neither mostly cold (95 % is not above 95 %) nor hot enough.
    const int cold = deviceType == 1 ? 300 : 400;
    const int hotK = gain_thresholds(deviceType).hotKelvin;
    GainPolicy::Target last = GainPolicy::Keep;
    for (const FrameRun &r : runs) {
        const std::string kind = r.kind;
        const std::vector<uint16_t> words =
            kind == "cold" ? frame(0, cold, hotK) : frame(kind == "hot" ? 3 : 1, cold, hotK);
        for (int i = 0; i < r.frames; ++i) {
            const GainPolicy::Target t =
                policy.evaluate(words.data(), int(words.size()), 14, gain_thresholds(deviceType));
            if (t != GainPolicy::Keep)
                last = t;
        }
    }
    return last;
}

TEST(GainPolicy, FrameSequences)
{
    struct Case {
        const char *name;
        std::vector<FrameRun> runs;
        GainPolicy::Target expected;
        int deviceType;
    };
    const std::vector<Case> cases = {
        {"125 cold frames are not enough", {{"cold", 125}}, GainPolicy::Keep, 2},
        {"the 126th cold frame switches to high gain", {{"cold", 126}}, GainPolicy::HighGain, 2},
        {"126 hot frames switch to low gain", {{"hot", 126}}, GainPolicy::LowGain, 2},
        {"a neutral frame resets the cold run",
         {{"cold", 125}, {"neutral", 1}, {"cold", 125}},
         GainPolicy::Keep,
         2},
        {"a neutral frame resets the hot run",
         {{"hot", 125}, {"neutral", 1}, {"hot", 125}},
         GainPolicy::Keep,
         2},
        {"a cold frame resets the hot run", {{"hot", 125}, {"cold", 1}, {"hot", 125}}, GainPolicy::Keep, 2},
        {"the W6 MAX thresholds", {{"cold", 126}}, GainPolicy::HighGain, 1},
        {"the W6 MAX hot threshold", {{"hot", 126}}, GainPolicy::LowGain, 1},
    };
    for (const Case &k : cases) {
        GainPolicy policy;
        EXPECT_EQ(feed(policy, k.runs, k.deviceType), k.expected) << k.name;
    }
}

TEST(GainPolicy, HoldOffAfterASwitchAndCountsOfTheLastFrame)
{
    GainPolicy policy;
    EXPECT_EQ(feed(policy, {{"cold", 126}}), GainPolicy::HighGain);
    EXPECT_EQ(policy.holdOff(), GainPolicy::kHoldOffFrames);
    EXPECT_EQ(policy.coldFrames(), 0);
    // 175 frames are not evaluated; the next 126 hot ones switch.
    EXPECT_EQ(feed(policy, {{"hot", 175 + 125}}), GainPolicy::Keep);
    EXPECT_EQ(policy.hotFrames(), 125);
    EXPECT_EQ(policy.hotPixels(), 3);
    EXPECT_EQ(policy.coldPixels(), 17) << "a pixel that is not hot counts as cold";
    EXPECT_EQ(feed(policy, {{"hot", 1}}), GainPolicy::LowGain);

    // A new size resets the counts but not the hold-off; a second policy starts without one.
    policy.resetCounts();
    EXPECT_EQ(policy.hotFrames(), 0);
    EXPECT_EQ(policy.holdOff(), GainPolicy::kHoldOffFrames);
    GainPolicy fresh;
    EXPECT_EQ(fresh.holdOff(), 0);
    EXPECT_EQ(fresh.evaluate(nullptr, 20, 14, gain_thresholds(2)), GainPolicy::Keep);
}

} // namespace
