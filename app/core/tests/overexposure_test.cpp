// The over-exposure guard through the ImageProcessor's wrappers, with our libwvtune as detector.

#include "imageprocessor.h"

#include "qt_message_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The frames below hold 256 x 192 = 49152 words, matching the resolution that configured() sets.
constexpr int kWidth = 256, kHeight = 192;
// 100 C on high gain: raw 5970; every word at 6000 is over the threshold, at 5000 under it.
const OverExposureConfig kConfig{100.0f, 400.0f, 0.5f, 2, 1};
const std::vector<uint16_t> kHot(kWidth * kHeight, 6000), kCold(kWidth * kHeight, 5000);

// Builds a processor that is ready to detect. Size and frame rate go first, because
// configureOverExposure refuses to enable the guard while no size is known. The checks are EXPECT
// and not ASSERT, since ASSERT needs a function returning void.
std::unique_ptr<ImageProcessor> configured(int fps = 25)
{
    auto p = std::make_unique<ImageProcessor>();
    EXPECT_TRUE(p->setResolution(kWidth, kHeight));
    EXPECT_TRUE(p->setFrameRate(fps));
    EXPECT_TRUE(p->configureOverExposure(true, kConfig));
    EXPECT_TRUE(p->setOverExposureGain(1));
    return p;
}

TEST(OverExposure, ClosesAtTheSixtiethHotFrameAndCorrectsAfterTheShutterTime)
{
    auto p = configured();
    QSignalSpy closed(p.get(), &ImageProcessor::sig_close_shutter);
    QSignalSpy ffc(p.get(), &ImageProcessor::sig_ffc);
    // Stays 0 if the shutter does not close within 100 frames, which then fails the comparison
    // with 60.
    int closedAt = 0;
    for (int frame = 1; frame <= 100 && !closedAt; ++frame) {
        p->feedOverExposure(kHot.data());
        if (closed.count())
            closedAt = frame;
    }
    EXPECT_EQ(closedAt, 60) << "the first tenth frame with more than 2 s x 25 fps behind it";
    // While closed, frames are not examined.
    for (int i = 0; i < 200; ++i)
        p->feedOverExposure(kHot.data());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(ffc.count(), 0);
    // The clock starts after the shutter has closed and 200 more frames were fed, so the measured
    // time can fall a little short of 1 s; hence the limit of 900 ms. The wait also runs the event
    // loop, which the feeding loops do not.
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(ffc.wait(10000));
    EXPECT_GE(t.elapsed(), 900) << "the shutter time is 1 s";
    // Open again: the count starts afresh.
    for (int i = 0; i < 59; ++i)
        p->feedOverExposure(kHot.data());
    EXPECT_EQ(closed.count(), 1);
    p->feedOverExposure(kHot.data());
    EXPECT_EQ(closed.count(), 2);
}

TEST(OverExposure, OneClearDetectionStartsTheCountAgain)
{
    auto p = configured();
    QSignalSpy closed(p.get(), &ImageProcessor::sig_close_shutter);
    for (int i = 0; i < 39; ++i)
        p->feedOverExposure(kHot.data());
    p->feedOverExposure(kCold.data()); // frame 40, examined: clear
    int frame = 40;
    // The clear frame 40 becomes the new starting point, so closing needs another 60 hot frames:
    // 40 + 60 = 100. Without the restart it would close at 60. The bound of 300 ends the loop if
    // it does not close at all.
    while (!closed.count() && frame < 300) {
        p->feedOverExposure(kHot.data());
        ++frame;
    }
    EXPECT_EQ(frame, 100);
}

TEST(OverExposure, RefusalsAndFailuresAreLogged)
{
    DebugCapture capture;
    {
        ImageProcessor p; // gain never set
        EXPECT_FALSE(p.isOverExposureGainSet());
        EXPECT_FALSE(p.configureOverExposure(true, kConfig)) << "no size yet";
        EXPECT_TRUE(g_messages.contains("invalid parameter value!"));
        EXPECT_TRUE(p.setResolution(kWidth, kHeight));
        EXPECT_TRUE(p.setFrameRate(25));
        EXPECT_TRUE(p.configureOverExposure(true, kConfig));
        g_messages.clear();
        QSignalSpy closed(&p, &ImageProcessor::sig_close_shutter);
        // Only every tenth frame is examined, so 100 frames give 10 messages and not 100.
        for (int i = 0; i < 100; ++i)
            p.feedOverExposure(kHot.data());
        EXPECT_EQ(g_messages.count("unknown gain!"), 10);
        EXPECT_EQ(closed.count(), 0);
        // Gains 0 and 1 are accepted and 2 is refused; the flag checked below is set by the
        // accepted call.
        EXPECT_FALSE(p.setOverExposureGain(2));
        EXPECT_TRUE(p.setOverExposureGain(0));
        EXPECT_TRUE(p.isOverExposureGainSet());
        EXPECT_TRUE(p.configureOverExposure(false, kConfig)) << "disabling always succeeds";
        EXPECT_FALSE(p.setResolution(0, kHeight));
    }

    AvoidOverExposure guard;
    g_messages.clear();
    EXPECT_FALSE(guard.setEnabled(true));
    EXPECT_FALSE(guard.configure(kConfig));
    EXPECT_FALSE(guard.setFps(0));
    EXPECT_FALSE(guard.setResolution(kWidth, -1));
    // The whole list is compared, so an extra, missing or reordered message fails the test.
    EXPECT_EQ(g_messages, QStringList({"invalid resolution value!", "invalid fps value!", "invalid parameter value!",
                                       "invalid parameter value!"}));

    // A detector failure (a parameter outside 0..1) is logged with its code; nothing closes.
    ASSERT_TRUE(guard.setResolution(kWidth, kHeight) && guard.setFps(25) && guard.setGain(1));
    // The third value, 2.0, is outside 0..1. configure still accepts it, and the error shows only
    // once the detector runs.
    ASSERT_TRUE(guard.configure({100.0f, 100.0f, 2.0f, 0, 1}) && guard.setEnabled(true));
    QSignalSpy closed(&guard, &AvoidOverExposure::sig_close_shutter);
    g_messages.clear();
    // Ten frames reach exactly one examination, hence the single message below.
    for (int i = 0; i < 10; ++i)
        guard.process(kHot.data());
    EXPECT_EQ(g_messages, QStringList({"overexposure_detect() fail![error code = -3]"}));
    EXPECT_EQ(closed.count(), 0);
}

TEST(OverExposure, RawThresholdIsTheTruncatedKelvinTimesSixteen)
{
    EXPECT_EQ(AvoidOverExposure::rawThreshold(100.0f), 5970);
    // Absolute zero is the bottom of the scale. For 0 C the product is 273.15 x 16 = 4370.4, and
    // the fraction is dropped.
    EXPECT_EQ(AvoidOverExposure::rawThreshold(-273.15f), 0);
    EXPECT_EQ(AvoidOverExposure::rawThreshold(0.0f), 4370);
}

TEST(OverExposure, AGuardDestroyedWhileClosedNeverOpensTheShutter)
{
    // The counter and the listener are declared outside the inner block, so they outlive the
    // processor and could still record a late correction.
    int corrections = 0;
    QObject listener;
    {
        // 10 fps x 2 s is 20 frames. Frame 20 has only reached that count and not passed it, so
        // the next examined frame, 30, closes.
        auto p = configured(10); // 10 fps x 2 s: closes at the 30th frame
        QObject::connect(p.get(), &ImageProcessor::sig_ffc, &listener, [&] { ++corrections; });
        QSignalSpy closed(p.get(), &ImageProcessor::sig_close_shutter);
        for (int i = 0; i < 30; ++i)
            p->feedOverExposure(kHot.data());
        ASSERT_EQ(closed.count(), 1);
    }
    // Waits longer than the 1 s shutter time with the event loop running, so a timer that survived
    // the processor would fire here.
    QTest::qWait(1500);
    EXPECT_EQ(corrections, 0);
}

} // namespace

int main(int argc, char **argv)
{
    // The shutter timing needs an event loop but no window, so a core application is enough.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
