/*
 * Drives ImageProcessor with small hand-made buffers and compares the resulting bytes, return
 * values and logged texts with values worked out by hand. Instance methods depend on settings
 * stored by earlier setter calls, so the order of set and apply matters; the pixel conversions are
 * static and take just buffers and a pixel count. Failure tests hold a DebugCapture while calling,
 * then read g_messages, whose expected sizes count from the start of that capture.
 */
#include "imageprocessor.h"

#include "qt_message_capture.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// Each value equals its index, so after an in-place adjustment img[g] is the output for grey g.
// The 256 entries are passed to the adjustments as a 16 x 16 image.
std::vector<uint8_t> allLevels()
{
    std::vector<uint8_t> v(256);
    for (int i = 0; i < 256; ++i)
        v[i] = static_cast<uint8_t>(i);
    return v;
}

TEST(ImageProcessor, Defaults)
{
    ImageProcessor p;
    EXPECT_EQ(p.brightness(), 128);
    EXPECT_EQ(p.contrast(), 128);
    EXPECT_EQ(p.sharpness(), 128);
    EXPECT_EQ(p.paletteIndex(), 2);
    EXPECT_EQ(p.fusionMode(), 0);
    EXPECT_FALSE(p.fusionActive());
    // Out-of-range settings wrap instead of clamping: 266 keeps 10, and -1 becomes 255.
    p.setBrightness(256 + 10);
    p.setContrast(-1);
    EXPECT_EQ(p.brightness(), 10) << "low byte kept";
    EXPECT_EQ(p.contrast(), 255);
}

TEST(ImageProcessor, BrightnessAndContrastTables)
{
    struct Case {
        const char *what;
        int brightness, contrast;
        std::vector<std::pair<int, int>> map; // grey in -> grey out
    };
    // Brightness adds (b - 128) and clamps to 0..255, so 255 takes 100 to 227 and 129 to 255.
    // Contrast scales the distance from 128 by c / 128, then clamps and drops the fraction: at 64,
    // grey 255 gives 128 + 63.5, stored as 191. A setting of 0 gives the same results as 1.
    const std::vector<Case> cases = {
        {"neutral", 128, 128, {{0, 0}, {1, 1}, {77, 77}, {128, 128}, {254, 254}, {255, 255}}},
        {"brightness 0 acts as 1", 0, 128, {{0, 0}, {127, 0}, {128, 1}, {200, 73}, {255, 128}}},
        {"brightness 1", 1, 128, {{127, 0}, {128, 1}, {255, 128}}},
        {"brightness 255", 255, 128, {{0, 127}, {128, 255}, {129, 255}, {100, 227}}},
        {"contrast 255", 128, 255, {{0, 0}, {64, 0}, {128, 128}, {129, 129}, {130, 131}, {200, 255}}},
        {"contrast 0 acts as 1", 128, 0, {{0, 127}, {128, 128}, {255, 128}}},
        {"contrast 64 halves", 128, 64, {{0, 64}, {100, 114}, {255, 191}}},
        // contrast first, then brightness (the pipeline order)
        {"contrast 255 then brightness 138", 138, 255, {{130, 141}, {0, 10}, {200, 255}}},
    };
    for (const Case &c : cases) {
        ImageProcessor p;
        p.setBrightness(c.brightness);
        p.setContrast(c.contrast);
        auto img = allLevels();
        // Swapping these two calls would change the last case: grey 130 goes to 131 and then 141,
        // while brightness first would give 140 and then 151.
        p.applyContrast(img.data(), 16, 16);
        p.applyBrightness(img.data(), 16, 16);
        for (const auto &m : c.map)
            EXPECT_EQ(img[m.first], m.second) << c.what << ": grey " << m.first;
    }
}

TEST(ImageProcessor, AdjustmentsRejectBadArgumentsAndLeaveImage)
{
    ImageProcessor p;
    p.setBrightness(200);
    p.setContrast(200);
    auto img = allLevels();
    // The adjustments work in place, so a copy taken beforehand is needed to show that the
    // rejected calls changed no pixel.
    const auto before = img;
    DebugCapture cap;
    p.applyBrightness(img.data(), 0, 16);
    p.applyContrast(img.data(), 16, -1);
    p.applyBrightness(nullptr, 16, 16);
    EXPECT_EQ(img, before);
    // Fatal on mismatch, because the indexing below needs the entries to exist. Messages arrive in
    // call order: zero width, negative height, null image.
    ASSERT_EQ(g_messages.size(), 3);
    EXPECT_TRUE(g_messages[0].startsWith("brightness paramter error,src:")) << g_messages[0].toStdString();
    EXPECT_TRUE(g_messages[0].endsWith(",width:0,height:16")) << g_messages[0].toStdString();
    EXPECT_TRUE(g_messages[1].startsWith("contrast paramter error,y8_data:"));
    EXPECT_TRUE(g_messages[1].endsWith(", width:16, height:-1")) << g_messages[1].toStdString();
}

TEST(ImageProcessor, Sharpness)
{
    // 5x5 field of 50 with a 200 in the middle.
    std::vector<uint8_t> src(25, 50), dst(25, 0);
    src[12] = 200;
    ImageProcessor p;
    ASSERT_TRUE(p.applySharpness(src.data(), dst.data(), 5, 5));
    EXPECT_EQ(dst, src) << "128 is a plain copy";

    p.setSharpness(255);
    ASSERT_TRUE(p.applySharpness(src.data(), dst.data(), 5, 5));
    // The filter adds k times (4 x centre - the four direct neighbours). That term is 800 - 200 =
    // 600 at the peak and 200 - 350 = -150 beside it, so strong sharpening saturates at 255 and 0.
    EXPECT_EQ(dst[12], 255);
    for (int i : {7, 11, 13, 17})
        EXPECT_EQ(dst[i], 0) << i;
    // Diagonal pixels have four direct neighbours of 50, so their term is 0; a kernel that
    // included diagonals would change them. The corners and index 2 lie on the border.
    for (int i : {6, 8, 16, 18, 0, 4, 20, 24, 2})
        EXPECT_EQ(dst[i], 50) << i;

    // Softening: k = -0.3 at 0; the peak drops by 0.3 x 600.
    p.setSharpness(0);
    ASSERT_TRUE(p.applySharpness(src.data(), dst.data(), 5, 5));
    EXPECT_EQ(dst[12], 20);
    EXPECT_EQ(dst[7], 95); // (-150 x -0.3) + 50

    // Too small for an interior: copy only.
    std::vector<uint8_t> tiny = {1, 200, 3, 4}, tinyOut(4);
    p.setSharpness(255);
    EXPECT_TRUE(p.applySharpness(tiny.data(), tinyOut.data(), 2, 2));
    EXPECT_EQ(tinyOut, tiny);

    DebugCapture cap;
    EXPECT_FALSE(p.applySharpness(nullptr, dst.data(), 5, 5));
    EXPECT_FALSE(p.applySharpness(src.data(), dst.data(), 0, 5));
    ASSERT_EQ(g_messages.size(), 2);
    EXPECT_EQ(g_messages[0], "sharpness paramter error");
}

TEST(ImageProcessor, LoggedConversionsReportTheirFixedTexts)
{
    uint8_t b[8] = {};
    uint16_t w[4] = {};
    // The lambdas capture b and w by reference and run later in the loop, so both buffers must
    // outlive the table.
    struct Case {
        std::function<bool()> call;
        const char *text;
    };
    // Each call has a single bad argument, so the expected text is unambiguous. A count of -1
    // reports the same text as 0.
    const std::vector<Case> cases = {
        {[&] { return ImageProcessor::yuyv2y8(nullptr, 2, b); }, "ImageProcessor::yuyv2y8 data is nullptr"},
        {[&] { return ImageProcessor::yuyv2y8(b, 0, b); }, "ImageProcessor::yuyv2y8 pixel number is 0"},
        {[&] { return ImageProcessor::y16_to_y8(w, 2, nullptr); },
         "ImageProcessor::y16_to_y8 data is nullptr"},
        {[&] { return ImageProcessor::y16_to_y8(w, -1, b); }, "ImageProcessor::y16_to_y8 pixel number is 0"},
        {[&] { return ImageProcessor::y16_to_y14(nullptr, 2, w); },
         "ImageProcessor::y16_to_y14 data is nullptr"},
        {[&] { return ImageProcessor::y16_to_y14(w, 0, w); }, "ImageProcessor::y16_to_y14 pixel number is 0"},
    };
    for (const Case &c : cases) {
        // A capture per iteration keeps the count at one message per call.
        DebugCapture cap;
        EXPECT_FALSE(c.call()) << c.text;
        ASSERT_EQ(g_messages.size(), 1) << c.text;
        EXPECT_EQ(g_messages[0], c.text);
    }
    // Silent failures.
    DebugCapture cap;
    EXPECT_FALSE(ImageProcessor::rgb2rgba(nullptr, 1, b));
    // A count of zero or less is a successful no-op for the RGB and RGBA reorderings here, but
    // yuyv2rgb returns false for it.
    EXPECT_TRUE(ImageProcessor::rgb2rgba(b, 0, b));
    EXPECT_FALSE(ImageProcessor::rgba2rgb(b, 1, nullptr));
    EXPECT_TRUE(ImageProcessor::rgba2bgr(b, -2, b));
    EXPECT_FALSE(ImageProcessor::yuyv2rgb(b, 0, b));
    EXPECT_FALSE(ImageProcessor::y16_stretch_rgb(nullptr, 2, b));
    EXPECT_TRUE(g_messages.isEmpty());
}

TEST(ImageProcessor, PixelConversions)
{
    const uint8_t yuyv[8] = {10, 200, 20, 201, 30, 128, 40, 128};
    uint8_t y8[4];
    // The count is in pixels, not bytes: 4 pixels read 8 bytes, and the luma sits at the even
    // offsets.
    ASSERT_TRUE(ImageProcessor::yuyv2y8(yuyv, 4, y8));
    EXPECT_EQ(std::vector<uint8_t>(y8, y8 + 4), (std::vector<uint8_t>{10, 20, 30, 40}));

    const uint16_t y16[3] = {0x1234, 0xABCD, 0x00FF};
    uint8_t low[3];
    uint16_t y14[3];
    // Keeps the low byte without scaling, so 0x1234 becomes 0x34; y16_to_y14 instead shifts right
    // by two.
    ASSERT_TRUE(ImageProcessor::y16_to_y8(y16, 3, low));
    EXPECT_EQ(std::vector<uint8_t>(low, low + 3), (std::vector<uint8_t>{0x34, 0xCD, 0xFF}));
    ASSERT_TRUE(ImageProcessor::y16_to_y14(y16, 3, y14));
    EXPECT_EQ(y14[0], 0x1234 >> 2);
    EXPECT_EQ(y14[1], 0xABCD >> 2);

    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    uint8_t rgba[8], back[6], bgr[6];
    ASSERT_TRUE(ImageProcessor::rgb2rgba(rgb, 2, rgba));
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    // Both reverse conversions read the rgba buffer filled above, hence the fatal assertions. They
    // drop the alpha of 255 that rgb2rgba added.
    ASSERT_TRUE(ImageProcessor::rgba2rgb(rgba, 2, back));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(ImageProcessor::rgba2bgr(rgba, 2, bgr));
    EXPECT_EQ(std::vector<uint8_t>(bgr, bgr + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));

    // Y0=100 U=200 Y1=50 V=60 -> U'=72, V'=-68.
    const uint8_t pair[4] = {100, 200, 50, 60};
    uint8_t out[6];
    ASSERT_TRUE(ImageProcessor::yuyv2rgb(pair, 2, out));
    // Both pixels share one U and V, so the same offsets apply to each: about -77.5 red, +11.1
    // green and +146.3 blue. Negative sums clamp to 0. The fractions are all below one half, so
    // truncating and rounding would give the same bytes.
    EXPECT_EQ(out[0], 22);  // 100 - 77.52 = 22.48
    EXPECT_EQ(out[1], 111); // 100 - 28.368 + 39.508 = 111.14
    EXPECT_EQ(out[2], 246); // 100 + 146.304
    EXPECT_EQ(out[3], 0);   // 50 - 77.52 < 0
    EXPECT_EQ(out[4], 61);  // 50 - 28.368 + 39.508 = 61.14
    EXPECT_EQ(out[5], 196); // 50 + 146.304

    const uint16_t span[3] = {1000, 2000, 1500};
    uint8_t s[9];
    // The frame's own minimum and maximum map to 0 and 255: 1500 is halfway, 127.5, stored as 127.
    // The grey is repeated in all three channels.
    ASSERT_TRUE(ImageProcessor::y16_stretch_rgb(span, 3, s));
    EXPECT_EQ(std::vector<uint8_t>(s, s + 9), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 127, 127, 127}));
    const uint16_t flat[2] = {7, 7};
    // Prefilled with 9 to show that a frame with zero span is written as black rather than left
    // untouched.
    uint8_t f[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(ImageProcessor::y16_stretch_rgb(flat, 2, f));
    EXPECT_EQ(std::vector<uint8_t>(f, f + 6), std::vector<uint8_t>(6, 0));
}

TEST(ImageProcessor, FusionFrontEndWithoutRenderer)
{
    ImageProcessor p;
    struct Case {
        int value, index;
    };
    // The index is value / 100 - 1 in integer division, so 300 and 301 both give 2; results
    // outside the palette range fall back to 0. Placing 1900 right after 1400 shows that the index
    // is reset, not left at 13.
    for (const Case &c : {Case{100, 0}, Case{301, 2}, Case{300, 2}, Case{1400, 13}, Case{1900, 0},
                          Case{2000, 0}, Case{99, 0}, Case{-5, 0}}) {
        p.setPaletteColor(c.value);
        EXPECT_EQ(p.paletteIndex(), c.index) << c.value;
    }
    p.setFusionMode(3);
    EXPECT_EQ(p.fusionMode(), 3);
    EXPECT_TRUE(p.setFrameRate(25));
    EXPECT_EQ(p.frameRate(), 25);
    {
        // The inner scope ends this capture before the later one begins.
        DebugCapture cap;
        EXPECT_FALSE(p.setFrameRate(0));
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_EQ(g_messages[0], "invalid parameter value!");
    }
    uint8_t out[4] = {1, 2, 3, 4};
    const uint8_t g[1] = {0}, vl[4] = {};
    const uint16_t t[1] = {0};
    EXPECT_FALSE(p.fusionProcess(g, t, vl, out));
    EXPECT_EQ(out[0], 1) << "an inactive bridge writes nothing";
    DebugCapture cap;
    // The negative width makes the first size invalid while the second is usable, so the message
    // concerns the first. Its trailing space is part of the exact comparison.
    EXPECT_FALSE(
        p.dual_align_fusion(QSize(-1, 10), QSize(640, 480), StereoCalib{}, FusionAffine::identity()));
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_EQ(g_messages[0], "ImageProcessor::dual_align_fusion ir data is none ");
}

} // namespace
