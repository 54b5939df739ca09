// Dual-sensor frames through the Controller's pipeline and the real fusion renderer (needs an X
// display; llvmpipe under Xvfb here): the fused picture lands in the image store, settings reach the
// renderer, and the renderer is released on Transfer's thread where its GL context lives.
#include "controller.h"
#include "imagestore.h"
#include "palette.h"
#include "transfer.h"
#include "wvblend_opengl.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A dual-sensor frame: infrared grey in quadrants (top-left, top-right, bottom), one visible colour.
struct DualFrame {
    DualFrame(int w, int h, int vw, int vh, uint8_t topLeft, uint8_t topRight, uint8_t bottom, QRgb colour)
        : yuyv(size_t(w) * h * 2, 128), temp(size_t(w) * h, 20000), vl(size_t(vw) * vh * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                yuyv[2 * (size_t(y) * w + x)] = y >= h / 2 ? bottom : (x < w / 2 ? topLeft : topRight);
        for (size_t i = 0; i < size_t(vw) * vh; ++i) {
            vl[4 * i] = uint8_t(qRed(colour));
            vl[4 * i + 1] = uint8_t(qGreen(colour));
            vl[4 * i + 2] = uint8_t(qBlue(colour));
            vl[4 * i + 3] = 255;
        }
        std::memset(&rec, 0, sizeof rec);
        rec.valid = 1;
        rec.is_doubleInterface = 1;
        rec.width = uint16_t(w);
        rec.height = uint16_t(h);
        rec.vlWidth = uint16_t(vw);
        rec.vlHeight = uint16_t(vh);
        rec.vlFormat = DataType::RGBA;
        rec.bitDepth = 14;
        rec.imageBytes = yuyv.size();
        rec.tempBytes = temp.size() * 2;
        rec.vlBytes = vl.size();
        rec.image = yuyv.data();
        rec.temp = temp.data();
        rec.vl = vl.data();
    }
    std::vector<uint8_t> yuyv;
    std::vector<uint16_t> temp;
    std::vector<uint8_t> vl;
    FrameParams_t rec;
};

QRgb paletteColour(const char *code, uint8_t grey)
{
    uint8_t rgb[3];
    EXPECT_EQ(applyPalette(code, 1, &grey, rgb), 0);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

::testing::AssertionResult near(QRgb got, QRgb want, int tolerance)
{
    for (int d : {qRed(got) - qRed(want), qGreen(got) - qGreen(want), qBlue(got) - qBlue(want)})
        if (d < -tolerance || d > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
    if (qAlpha(got) != 255)
        return ::testing::AssertionFailure() << "alpha " << qAlpha(got);
    return ::testing::AssertionSuccess();
}

class FusionPipeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initPaletteTables();
        wvblend_opengl_log_register(1); // renderer errors to stdout, where the release test looks
        c = std::make_unique<Controller>();
        imageStore::put(QStringLiteral("main"), QImage());
    }
    void onTransfer(const std::function<void()> &f)
    {
        QMetaObject::invokeMethod(c->transfer(), f, Qt::BlockingQueuedConnection);
    }
    QImage fuse(DualFrame &f)
    {
        onTransfer([&] { c->processFrame(&f.rec); });
        return imageStore::get(QStringLiteral("main"));
    }
    std::unique_ptr<Controller> c;
};

TEST_F(FusionPipeline, DualSensorFrameIsFusedIntoMainAndReleasedOnTransfersThread)
{
    const int w = 32, h = 24, vw = 64, vh = 48;
    onTransfer([&] { c->newSize(w, h, 14, vw, vh, true); });
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    DualFrame f(w, h, vw, vh, 50, 200, 120, qRgb(30, 160, 90));

    // Infrared only, grey palette: the infrared image scaled to the visible size (no calibration).
    c->setPaletteColor(DataType::palette_mode_e(100));
    QImage main = fuse(f);
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(main.size(), QSize(vw, vh));
    EXPECT_EQ(main.format(), QImage::Format_RGB32);
    EXPECT_TRUE(near(main.pixel(4, 4), qRgb(50, 50, 50), 2));
    EXPECT_TRUE(near(main.pixel(vw - 5, 4), qRgb(200, 200, 200), 2));
    EXPECT_TRUE(near(main.pixel(vw / 2, vh - 3), qRgb(120, 120, 120), 2));

    // Another palette: the renderer's table follows the Controller's value.
    c->setPaletteColor(DataType::palette_mode_e(1400));
    main = fuse(f);
    EXPECT_TRUE(near(main.pixel(4, 4), paletteColour("ZQ1400", 50), 3));
    EXPECT_TRUE(near(main.pixel(vw - 5, 4), paletteColour("ZQ1400", 200), 3));

    // Visible only: the aligned visible picture.
    c->setFusionMode(DataType::VL_ONLY_e);
    main = fuse(f);
    EXPECT_TRUE(near(main.pixel(vw / 2, vh / 2), qRgb(30, 160, 90), 1));
    EXPECT_TRUE(near(main.pixel(1, 1), qRgb(30, 160, 90), 1));

    // Blend at full visible strength shows the visible colour too.
    c->setFusionMode(DataType::SPO_e);
    c->setDualFusionStrength(0.0);
    main = fuse(f);
    EXPECT_TRUE(near(main.pixel(vw / 2, vh / 2), qRgb(30, 160, 90), 1));

    QThread *transferThread = c->transfer()->thread();
    ASSERT_TRUE(transferThread->isRunning());
    testing::internal::CaptureStdout();
    c.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_NO_MODULE);
    EXPECT_NE(out.find("onRelease"), std::string::npos) << out;
    EXPECT_EQ(out.find("not current"), std::string::npos) << out;
}

TEST_F(FusionPipeline, W8SizedFramesAndANewStream)
{
    const int w = 256, h = 192, vw = 1280, vh = 960;
    onTransfer([&] { c->newSize(w, h, 14, vw, vh, true); });
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    c->setPaletteColor(DataType::palette_mode_e(100));
    DualFrame f(w, h, vw, vh, 10, 240, 128, qRgb(200, 10, 10));
    QImage main = fuse(f);
    ASSERT_EQ(main.size(), QSize(vw, vh));
    EXPECT_TRUE(near(main.pixel(100, 100), qRgb(10, 10, 10), 2));
    EXPECT_TRUE(near(main.pixel(vw - 100, 100), qRgb(240, 240, 240), 2));

    // The next stream starts a fresh renderer: the palette is back to the Controller's value and the
    // old renderer is gone.
    onTransfer([&] { c->newSize(w, h, 14, vw, vh, true); });
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    main = fuse(f);
    EXPECT_TRUE(near(main.pixel(vw / 2, vh - 100), paletteColour("ZQ0100", 128), 2))
        << "paletteColor stays 100 until the next connect";

    // A single-sensor stream after it: the fused context and its buffers go, on Transfer's thread.
    testing::internal::CaptureStdout();
    onTransfer([&] { c->newSize(w, h, 14, 0, 0, false); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_NO_MODULE);
    EXPECT_NE(out.find("onRelease"), std::string::npos) << out;
    EXPECT_EQ(out.find("not current"), std::string::npos) << out;
}

TEST_F(FusionPipeline, FrameWithoutTemperatureWordsLeavesThePictureAsItWas)
{
    const int w = 16, h = 12, vw = 32, vh = 24;
    onTransfer([&] { c->newSize(w, h, 14, vw, vh, true); });
    DualFrame f(w, h, vw, vh, 90, 90, 90, qRgb(1, 2, 3));
    c->setPaletteColor(DataType::palette_mode_e(100));
    ASSERT_TRUE(near(fuse(f).pixel(3, 3), qRgb(90, 90, 90), 2));
    DualFrame g(w, h, vw, vh, 10, 10, 10, qRgb(1, 2, 3));
    g.rec.tempBytes = 4; // shorter than the frame: not handed to the renderer
    EXPECT_TRUE(near(fuse(g).pixel(3, 3), qRgb(90, 90, 90), 2));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
