/*
 * Checks the over-exposure decision around its limit, the number of words read and the refusal of
 * bad arguments.
 */
#include "wvtune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Packs the size as the function expects it: 10 x 10 gives 0x000A000A.
uint32_t sizeOf(uint32_t w, uint32_t h) { return w | (h << 16); }
} // namespace

TEST(Wvtune, OverExposedWhenTheSaturatedShareExceedsTheParameter)
{
    // 10 x 10 frame, the first `hot` words at the threshold, the rest one below it.
    struct Case {
        int hot;
        float param;
        uint8_t expected;
    };
    // The limit itself does not count: 10 of 100 at 0.1 gives 0 and 11 gives 1. For the same
    // reason a parameter of 1.0 can never be exceeded, even by a fully saturated frame.
    const Case cases[] = {{0, 0.0f, 0}, {1, 0.0f, 1}, {10, 0.1f, 0}, {11, 0.1f, 1},
                          {100, 1.0f, 0}, {100, 0.99f, 1}, {50, 0.5f, 0}};
    for (const Case &c : cases) {
        std::vector<uint16_t> frame(100, 5969);
        // Mixes the exact threshold with 65535, which would turn negative if words were read as
        // signed.
        for (int i = 0; i < c.hot; ++i)
            frame[i] = i % 2 ? 5970 : 65535;
        uint8_t result = 0;
        EXPECT_EQ(overexposure_detect(frame.data(), sizeOf(10, 10), 5970, c.param, &result), WVTUNE_OK);
        EXPECT_EQ(result, c.expected) << c.hot << " hot, parameter " << c.param;
    }
}

TEST(Wvtune, OnlyWidthTimesHeightWordsAreRead)
{
    std::vector<uint16_t> frame(4 * 3 + 4, 0);
    for (size_t i = 12; i < frame.size(); ++i)
        frame[i] = 60000; // past the frame
    uint8_t result = 0;
    EXPECT_EQ(overexposure_detect(frame.data(), sizeOf(4, 3), 100, 0.0f, &result), WVTUNE_OK);
    EXPECT_EQ(result, 0);
}

TEST(Wvtune, BadArgumentsReturnAnErrorAndLeaveTheResult)
{
    const uint16_t frame[4] = {9, 9, 9, 9};
    // Starts at 7, a value the function never writes, so any change would show at the end.
    uint8_t result = 7;
    EXPECT_EQ(overexposure_detect(nullptr, sizeOf(2, 2), 1, 0.5f, &result), WVTUNE_ERR_ARG);
    EXPECT_EQ(overexposure_detect(frame, sizeOf(2, 2), 1, 0.5f, nullptr), WVTUNE_ERR_ARG);
    EXPECT_EQ(overexposure_detect(frame, sizeOf(0, 2), 1, 0.5f, &result), WVTUNE_ERR_SIZE);
    EXPECT_EQ(overexposure_detect(frame, sizeOf(2, 0), 1, 0.5f, &result), WVTUNE_ERR_SIZE);
    for (float p : {-0.01f, 1.01f, std::nanf("")})
        EXPECT_EQ(overexposure_detect(frame, sizeOf(2, 2), 1, p, &result), WVTUNE_ERR_PARAM) << p;
    EXPECT_EQ(result, 7);
}
