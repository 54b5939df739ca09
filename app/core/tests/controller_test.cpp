#include "controller.h"

#include "imagestore.h"
#include "openglrender.h"
#include "palette.h"
#include "qrapho.h"
#include "temperature.h"
#include "transfer.h"
#include "uiinteration.h"

#include "qt_message_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Reaches the pipeline state the screens cannot set directly.
class ControllerTestAccess
{
public:
    static void setIsoRaw(Controller &c, int low, int high)
    {
        c.m_isoLowRaw.store(low);
        c.m_isoHighRaw.store(high);
    }
    static void setRapho(Controller &c, bool on) { c.m_isRapho.store(on); }
    static FrameParams_t frame(Controller &c)
    {
        QMutexLocker lock(&c.m_frameMutex);
        return c.m_frame;
    }
    static void setFrame(Controller &c, const FrameParams_t &f)
    {
        QMutexLocker lock(&c.m_frameMutex);
        c.m_frame = f;
    }
    static const FrameParams_t *framePointer(Controller &c) { return &c.m_frame; }
    static std::pair<int, int> isoRaw(Controller &c, float low, float high)
    {
        c.updateIsothermRange(low, high, true, false);
        return {c.m_isoLowRaw.load(), c.m_isoHighRaw.load()};
    }
    static QSet<int> mask(Controller &c)
    {
        QMutexLocker lock(&c.m_frameMutex);
        return c.m_eraser.mask();
    }
};

// Stands in for Recording: writes the photo at once on the calling thread.
class PhotoWriter : public QObject, public PhotoSink
{
    Q_OBJECT
public:
    int started = 0;
    QString lastPath;
    // Pictures handed on for a video, with the thread that handed each.
    QList<QPair<QImage, QThread *>> recorded;
    bool saveOnePhoto(const QString &folder, const QString &name, const QImage &picture,
                      const QRapho &photo) override
    {
        if (picture.isNull() || photo.isEmpty())
            return false;
        ++started;
        lastPath = folder + "/" + (name.isEmpty() ? QStringLiteral("auto") : name) + ".jpg";
        return photo.saveToFile(lastPath, picture);
    }
    void recordPicture(const QImage &picture) override
    {
        recorded.append({picture, QThread::currentThread()});
    }
    void stopRecording() override {}
};

namespace
{

// One single-sensor frame with its own buffers: grey levels (the Y of YUYV) and temperature words.
struct TestFrame {
    TestFrame(int w, int h, uint16_t bitDepth = 14) : yuyv(size_t(w) * h * 2, 128), temp(size_t(w) * h, 20000)
    {
        std::memset(&rec, 0, sizeof rec);
        rec.valid = 1;
        rec.width = uint16_t(w);
        rec.height = uint16_t(h);
        rec.bitDepth = bitDepth;
        rec.imageBytes = yuyv.size();
        rec.tempBytes = temp.size() * 2;
        rec.image = yuyv.data();
        rec.temp = temp.data();
    }
    void setGrey(int i, uint8_t g) { yuyv[2 * size_t(i)] = g; }
    int pixels() const { return rec.width * rec.height; }
    std::vector<uint8_t> yuyv;
    std::vector<uint16_t> temp;
    FrameParams_t rec;
};

// Frames sized for the controller, with pixel 0 coldest (grey 0) and pixel 1 hottest (grey 255), so
// the grey-span stretch is the identity and the output is the palette entry of each grey level.
TestFrame identityFrame(int w, int h)
{
    TestFrame f(w, h);
    for (int i = 0; i < f.pixels(); ++i)
        f.setGrey(i, uint8_t(i * 7));
    f.setGrey(0, 0);
    f.temp[0] = 100;
    f.setGrey(1, 255);
    f.temp[1] = 50000;
    return f;
}

// Makes f a dual-sensor frame whose visible image is `visible`.
void withVisible(TestFrame &f, std::vector<uint8_t> &visible, int w, int h, DataType::FrameFormat_e format)
{
    f.rec.is_doubleInterface = 1;
    f.rec.vlWidth = uint16_t(w);
    f.rec.vlHeight = uint16_t(h);
    f.rec.vl = visible.data();
    f.rec.vlBytes = visible.size();
    f.rec.vlFormat = format;
}

// The signal may already have come from Transfer's thread before the wait starts.
bool waitForCount(QSignalSpy &spy, int count)
{
    for (int i = 0; i < 200 && spy.count() < count; ++i)
        spy.wait(10);
    return spy.count() >= count;
}

QImage mainImage()
{
    return imageStore::get(QStringLiteral("main"));
}

QRgb expectedColour(const char *code, uint8_t grey)
{
    uint8_t rgb[3];
    initPaletteTables();
    EXPECT_EQ(applyPalette(code, 1, &grey, rgb), 0);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { c = std::make_unique<Controller>(); }
    // A new size resets the isotherm band through Transfer's thread: the reset is done before the
    // test goes on, or it could land over a band the test sets next.
    void sizeFor(int w, int h)
    {
        c->newSize(w, h, 14, 0, 0, false);
        settleTransfer();
    }
    // Handlers already queued on Transfer's thread have run.
    void settleTransfer()
    {
        QMetaObject::invokeMethod(
            c->transfer(), [] {}, Qt::BlockingQueuedConnection);
    }
    // Before a test's Temperature goes: handlers already queued on Transfer's thread (the isotherm
    // band reads the items) finish first.
    void detachTemperature()
    {
        c->setTemperature(nullptr);
        settleTransfer();
    }
    std::unique_ptr<Controller> c;
};

TEST_F(ControllerTest, Defaults)
{
    const QVariantMap expected = {
        {"isConnected", false},
        {"isStreaming", false},
        {"connectedDevice", QString()},
        {"isRapho", false},
        {"paletteColor", 301},
        {"fusionMode", 0},
        {"brightness", 128},
        {"contrast", 128},
        {"gain", 2},
        {"dualPipAxis", 0},
        {"colorBarSpan", QVariantList()},
        {"isoColorSpan", QVariantList{0.0f, 1.0f, false, false}},
        {"dualFusionDist", 0.5},
        {"dualFusionStrength", 0.5},
        {"deviceInfoMap", QVariantMap()},
        {"rotate", 0},
        {"flip", 0},
        {"isFwUprading", false},
        {"wipeWindowIndex", 0},
        {"alignOffset", 0},
        {"irEraserEnable", true},
        {"rgbEraserEnable", true},
    };
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const QVariant value = c->property(it.key().toLatin1().constData());
        ASSERT_TRUE(value.isValid()) << it.key().toStdString();
        if (it.value().type() == QVariant::List) {
            EXPECT_EQ(value.toList(), it.value().toList()) << it.key().toStdString();
        } else if (it.value().type() == QVariant::Int) {
            EXPECT_EQ(value.toInt(), it.value().toInt()) << it.key().toStdString();
        } else {
            EXPECT_EQ(value.toString(), it.value().toString()) << it.key().toStdString();
        }
    }
    EXPECT_TRUE(c->envParams() == RAPHO_Env_Params());
    EXPECT_EQ(c->recording(), nullptr);
    EXPECT_EQ(c->temperature(), nullptr);
    // Write-only properties read nothing back.
    const QMetaObject *mo = c->metaObject();
    EXPECT_FALSE(mo->property(mo->indexOfProperty("appVersion")).isReadable());
    EXPECT_FALSE(mo->property(mo->indexOfProperty("openglRender")).isReadable());
}

// The 3-D view's renderer coming up reaches the Controller once, however often the view is handed over.
TEST_F(ControllerTest, ThreeDViewsRendererIsLoggedOnce)
{
    OpenGlRender render;
    DebugCapture capture;
    c->setOpenglRender(&render);
    c->setOpenglRender(nullptr);
    c->setOpenglRender(&render);
    emit render.initialized();
    EXPECT_EQ(g_messages.count(QStringLiteral("controller initialized")), 1)
        << g_messages.join('|').toStdString();
    c->setOpenglRender(nullptr);
}

TEST_F(ControllerTest, SignalOrderIsPartOfTheInterface)
{
    const char *order[] = {"deviceInfoMapChanged",
                           "isConnectedChanged",
                           "connectedDeviceChanged",
                           "isStreamingChanged",
                           "isRaphoChanged",
                           "isDoubleInterfaceChanged",
                           "envParamsChanged",
                           "frameSizeChanged",
                           "paletteColorChanged",
                           "fusionModeChanged",
                           "brightnessChanged",
                           "contrastChanged",
                           "gainChanged",
                           "dualPipAxisChanged",
                           "isoColorSpanChanged",
                           "dualFusionDistChanged",
                           "dualFusionStrengthChanged",
                           "rotateChanged",
                           "flipChanged",
                           "deviceInfoChanged",
                           "irEraserEnableChanged",
                           "rgbEraserEnableChanged",
                           "downloadProcess",
                           "downloadFinished",
                           "fwProgressChanged",
                           "qmlRefreshImage",
                           "fwUpgrade",
                           "fileNameChanged",
                           "isFwUpradingChanged",
                           "wipeWindowIndexChanged",
                           "alignOffsetChanged",
                           "streamStartFailed"};
    const QMetaObject *mo = c->metaObject();
    int k = 0;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Signal)
            continue;
        ASSERT_LT(k, int(std::size(order)));
        EXPECT_EQ(m.name(), QByteArray(order[k])) << k;
        ++k;
    }
    EXPECT_EQ(k, int(std::size(order)));
}

// Writing a property twice with the same value: how many change notifications each write sends.
TEST_F(ControllerTest, SameValueTwiceSignalRules)
{
    RAPHO_Env_Params env;
    env.ems = 0.5f;
    RAPHO_Env_Params nearlySame = env;
    nearlySame.ems += 5e-7f;
    struct Case {
        const char *property;
        QVariant value;
        int first, second; // notifications after the first and the second write
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"paletteColor", 500, 1, 0},
        {"fusionMode", 2, 1, 0},
        {"brightness", 140, 1, 1},
        {"contrast", 140, 1, 1},
        {"rotate", 90, 1, 0},
        {"flip", 1, 1, 0},
        {"alignOffset", 30, 1, 0},
        {"irEraserEnable", false, 1, 0},
        {"rgbEraserEnable", false, 1, 0},
        {"dualFusionDist", 0.25, 1, 0},
        {"dualFusionStrength", 0.75, 1, 0},
        {"dualFusionDist", nan, 1, 1},
        {"isoColorSpan", QVariantList{0.2, 0.8, false, false}, 1, 1},
        {"gain", 3, 1, 1},
        {"envParams", QVariant::fromValue(env), 1, 0},
        {"envParams", QVariant::fromValue(nearlySame), 0, 0},
        {"paletteColor", 301, 1, 0},
    };
    const QMetaObject *mo = c->metaObject();
    for (const Case &k : cases) {
        const QMetaProperty p = mo->property(mo->indexOfProperty(k.property));
        ASSERT_TRUE(p.hasNotifySignal()) << k.property;
        QSignalSpy spy(c.get(), p.notifySignal());
        ASSERT_TRUE(p.write(c.get(), k.value)) << k.property;
        EXPECT_EQ(spy.count(), k.first) << k.property << " first write";
        ASSERT_TRUE(p.write(c.get(), k.value)) << k.property;
        EXPECT_EQ(spy.count(), k.first + k.second) << k.property << " second write";
    }
    // Brightness and contrast keep the low byte; gain above 1 turns automatic switching on.
    c->setBrightness(256 + 7);
    EXPECT_EQ(c->brightness(), 7);
    c->setGain(2);
    EXPECT_EQ(c->gain(), 4) << "automatic, no state read yet";
    // The ignored ones.
    c->setDualPipAxis(5);
    c->setColorBarSpan({1, 2});
    c->setAppVersion("9.9.9");
    EXPECT_EQ(c->dualPipAxis(), 0);
    EXPECT_TRUE(c->colorBarSpan().isEmpty());
}

TEST_F(ControllerTest, PaletteValueChoosesTheSingleSensorCode)
{
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    struct Case {
        int value;
        const char *code;
    };
    for (const Case &k : {Case{150, "ZQ0100"}, Case{300, "ZQ0301"}, Case{301, "ZQ0301"}, Case{1900, "ZQ0100"},
                          Case{2000, "ZQ0100"}, Case{1300, "ZQ1300"}, Case{200, "ZQ0200"}}) {
        c->setPaletteColor(DataType::palette_mode_e(k.value));
        c->processFrame(&f.rec);
        const QImage img = mainImage();
        ASSERT_EQ(img.format(), QImage::Format_RGB888);
        ASSERT_EQ(img.size(), QSize(8, 4));
        for (int i = 0; i < f.pixels(); ++i) {
            const uint8_t grey = f.yuyv[2 * i];
            ASSERT_EQ(img.pixel(i % 8, i / 8), expectedColour(k.code, grey)) << k.value << " pixel " << i;
        }
    }
}

// The stretch seen through the grey ramp palette: output red = stretched grey.
std::vector<int> stretched(Controller &c, TestFrame &f)
{
    c.setPaletteColor(DataType::PALETTE_COLOR1);
    c.processFrame(&f.rec);
    const QImage img = mainImage();
    std::vector<int> out;
    for (int i = 0; i < f.pixels(); ++i)
        out.push_back(qRed(img.pixel(i % f.rec.width, i / f.rec.width)));
    return out;
}

TEST_F(ControllerTest, GreySpanStretchGoldenCases)
{
    sizeFor(4, 1);
    {
        // Equal words: both references are pixel 0 (grey 100): up to 100 -> 0, above -> 255.
        TestFrame f(4, 1);
        const uint8_t g[4] = {100, 50, 101, 200};
        for (int i = 0; i < 4; ++i)
            f.setGrey(i, g[i]);
        EXPECT_EQ(stretched(*c, f), (std::vector<int>{0, 0, 255, 255}));
    }
    {
        // Equal words and pixel 0 at 255: only 255 stays.
        TestFrame f(4, 1);
        const uint8_t g[4] = {255, 254, 0, 255};
        for (int i = 0; i < 4; ++i)
            f.setGrey(i, g[i]);
        EXPECT_EQ(stretched(*c, f), (std::vector<int>{255, 0, 0, 255}));
    }
    {
        // Every word above 55882: the hot reference is pixel 0; the cold one the first smallest word.
        TestFrame f(4, 1);
        const uint8_t g[4] = {200, 40, 100, 220};
        const uint16_t w[4] = {60000, 56000, 58000, 56000};
        for (int i = 0; i < 4; ++i) {
            f.setGrey(i, g[i]);
            f.temp[i] = w[i];
        }
        // lo = 40 (pixel 1), hi = 200 (pixel 0): (v - 40) * 255 / 160.
        EXPECT_EQ(stretched(*c, f), (std::vector<int>{255, 0, (100 - 40) * 255 / 160, 255}));
    }
    {
        // Ordinary frame: coldest and hottest qualifying pixels set the span, ties take the first.
        TestFrame f(4, 1);
        const uint8_t g[4] = {10, 90, 60, 30};
        const uint16_t w[4] = {300, 900, 100, 900};
        for (int i = 0; i < 4; ++i) {
            f.setGrey(i, g[i]);
            f.temp[i] = w[i];
        }
        // lo = 60 (pixel 2), hi = 90 (pixel 1).
        EXPECT_EQ(stretched(*c, f), (std::vector<int>{0, 255, 0, 0}));
        f.setGrey(0, 75);
        EXPECT_EQ(stretched(*c, f)[0], (75 - 60) * 255 / 30);
    }
}

TEST_F(ControllerTest, ContrastThenBrightnessBeforeThePalette)
{
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    f.setGrey(2, 130);
    c->setContrast(255);   // 130 -> 131, 0 -> 0, 255 -> 255
    c->setBrightness(138); // +10
    c->setPaletteColor(DataType::PALETTE_COLOR1);
    c->processFrame(&f.rec);
    // References: grey 0 -> 10 and 255 -> 255, so the stretch maps v to (v - 10) * 255 / 245.
    EXPECT_EQ(qRed(mainImage().pixel(2, 0)), (141 - 10) * 255 / 245);
}

TEST_F(ControllerTest, IsothermGreysOutsideTheBandOnly)
{
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    for (int i = 2; i < f.pixels(); ++i)
        f.temp[i] = uint16_t(1000 + 1000 * (i % 4)); // 1000, 2000, 3000, 4000
    c->setPaletteColor(DataType::PALETTE_COLOR301);
    c->setIsoColorSpan({0.0, 1.0, true, false});
    QCoreApplication::processEvents();
    c->processFrame(&f.rec);
    const QImage plain = mainImage();
    for (int i = 0; i < f.pixels(); ++i)
        ASSERT_EQ(plain.pixel(i % 8, i / 8), expectedColour("ZQ0301", f.yuyv[2 * i])) << "band [0, 55882]";

    ControllerTestAccess::setIsoRaw(*c, 2000, 3000); // inclusive
    c->processFrame(&f.rec);
    const QImage banded = mainImage();
    for (int i = 2; i < f.pixels(); ++i) {
        const uint8_t grey = f.yuyv[2 * i];
        const bool inside = f.temp[i] >= 2000 && f.temp[i] <= 3000;
        EXPECT_EQ(banded.pixel(i % 8, i / 8),
                  inside ? expectedColour("ZQ0301", grey) : qRgb(grey, grey, grey))
            << i;
    }
}

// Without correction tables the band is laid over the uncorrected readings instead of collapsing
// to one word.
TEST_F(ControllerTest, IsothermBandWithoutCorrectionTables)
{
    const QString workDir = QDir::currentPath();
    QTemporaryDir empty;
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    Temperature temperature;
    ASSERT_TRUE(QDir::setCurrent(workDir));
    c->setTemperature(&temperature);
    sizeFor(8, 4);
    temperature.setSize(8, 4, 14);
    std::vector<uint16_t> words(32, uint16_t(300 << 2));
    words[5] = uint16_t(283 << 2); // 9.85 °C
    words[9] = uint16_t(323 << 2); // 49.85 °C
    temperature.setTempData(words.data(), words.size() * 2);
    // A quarter into the span 9.85 .. 49.85 °C is 19.85 °C (293 K), three quarters 39.85 °C
    // (313 K): both kelvins lie inside, the upper one with every word below the bit depth.
    EXPECT_EQ(ControllerTestAccess::isoRaw(*c, 0.25f, 0.75f), std::make_pair(293 << 2, (313 << 2) | 3));
    detachTemperature();
}

TEST_F(ControllerTest, FramesRunOnTransfersThreadAndRefreshQml)
{
    TestFrame f = identityFrame(16, 8);
    PhotoWriter recorder;
    c->setRecording(&recorder);
    QSignalSpy sized(c.get(), &Controller::frameSizeChanged);
    QThread *ranOn = nullptr;
    QObject::connect(
        c.get(), &Controller::qmlRefreshImage, c.get(), [&](QVariant) { ranOn = QThread::currentThread(); },
        Qt::DirectConnection);
    QSignalSpy refreshed(c.get(), &Controller::qmlRefreshImage);
    emit c->transfer()->frameSizeChanged(16, 8, 14, 0, 0, false);
    ASSERT_TRUE(waitForCount(sized, 1));
    EXPECT_EQ(sized.first(), (QVariantList{16, 8, 0, 0, false}));
    emit c->transfer()->newFrame(&f.rec);
    ASSERT_TRUE(waitForCount(refreshed, 1));
    EXPECT_EQ(ranOn, c->transfer()->thread());
    EXPECT_NE(ranOn, QThread::currentThread());
    const QVariantMap info = refreshed.first().first().toMap();
    ASSERT_TRUE(info.contains("displayFps"));
    EXPECT_EQ(info.value("displayFps").userType(), int(QMetaType::Float));
    EXPECT_EQ(mainImage().size(), QSize(16, 8));
    // The recorder gets the shown picture itself (shared, not a copy), on the same thread.
    ASSERT_EQ(recorder.recorded.size(), 1);
    EXPECT_EQ(recorder.recorded[0].first.constBits(), mainImage().constBits());
    EXPECT_EQ(recorder.recorded[0].second, ranOn);
    c->setRecording(nullptr);
}

TEST_F(ControllerTest, DisplayRateReadsZeroThenAboutTheFrameRate)
{
    sizeFor(16, 8);
    TestFrame f = identityFrame(16, 8);
    emit c->transfer()->streamStatusChanged(true); // starts the rate window
    QSignalSpy refreshed(c.get(), &Controller::qmlRefreshImage);
    QElapsedTimer clock;
    clock.start();
    int frames = 0;
    while (clock.elapsed() < 1400) {
        const qint64 due = 40 * frames;
        if (clock.elapsed() < due)
            QThread::msleep(unsigned(due - clock.elapsed()));
        c->processFrame(&f.rec);
        const float fps = refreshed.last().first().toMap().value("displayFps").toFloat();
        if (clock.elapsed() < 950) {
            ASSERT_EQ(fps, 0.0f) << "frame " << frames;
        }
        ++frames;
    }
    const float fps = refreshed.last().first().toMap().value("displayFps").toFloat();
    EXPECT_GT(fps, 20.0f);
    EXPECT_LT(fps, 27.0f);
}

TEST_F(ControllerTest, TemperatureGetsEveryTwentiethLiveFrameOnly)
{
    Temperature temperature;
    c->setTemperature(&temperature);
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    QSignalSpy updates(&temperature, &Temperature::tempItemsChanged);
    for (int i = 0; i < 60; ++i)
        c->processFrame(&f.rec);
    EXPECT_EQ(updates.count(), 3) << "60 consecutive frames hold three multiples of 20";

    // Frames of a shown photo count but feed nothing.
    ControllerTestAccess::setFrame(*c, f.rec);
    ControllerTestAccess::setRapho(*c, true);
    updates.clear();
    for (int i = 0; i < 40; ++i)
        c->processFrame(ControllerTestAccess::framePointer(*c));
    EXPECT_EQ(updates.count(), 0);
    detachTemperature();
}

TEST_F(ControllerTest, LiveFramesAreDroppedWhileAPhotoIsShown)
{
    sizeFor(8, 4);
    TestFrame photo = identityFrame(8, 4);
    TestFrame live(16, 16); // bigger than the photo's buffers
    ControllerTestAccess::setFrame(*c, photo.rec);
    ControllerTestAccess::setRapho(*c, true);
    QSignalSpy refreshed(c.get(), &Controller::qmlRefreshImage);
    c->processFrame(&live.rec);
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_EQ(ControllerTestAccess::frame(*c).image, photo.rec.image) << "the photo record stays";
    // The photo itself is drawn (the refresh path hands m_frame back in).
    c->setPaletteColor(DataType::PALETTE_COLOR2);
    ASSERT_TRUE(waitForCount(refreshed, 1));
    EXPECT_EQ(mainImage().size(), QSize(8, 4));
}

TEST_F(ControllerTest, FramesThatDoNotFitTheBuffersAreDropped)
{
    sizeFor(8, 4);
    QSignalSpy refreshed(c.get(), &Controller::qmlRefreshImage);
    TestFrame bigger(16, 16);
    c->processFrame(&bigger.rec);
    TestFrame shortImage(8, 4);
    shortImage.rec.imageBytes = 8 * 4; // half of what 8 x 4 YUYV pixels need
    c->processFrame(&shortImage.rec);
    TestFrame noImage(8, 4);
    noImage.rec.image = nullptr;
    c->processFrame(&noImage.rec);
    TestFrame dual(8, 4);
    dual.rec.is_doubleInterface = 1; // buffers were sized for a single-sensor stream
    c->processFrame(&dual.rec);
    EXPECT_EQ(refreshed.count(), 0);
    // A frame without temperature part is still shown (no stretch, no isotherm).
    TestFrame noTemp = identityFrame(8, 4);
    noTemp.rec.temp = nullptr;
    noTemp.rec.tempBytes = 0;
    c->processFrame(&noTemp.rec);
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(ControllerTest, PixelTemperatureIsBoundedAndForgetsAFreedRing)
{
    Temperature temperature;
    c->setTemperature(&temperature);
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    f.temp[2 * 8 + 3] = uint16_t((300 + 0) << 2); // 300 K at 14 bits
    c->processFrame(&f.rec);
    for (auto xy : {std::pair<int, int>{-1, 0}, {8, 0}, {0, -1}, {0, 4}, {100000, 100000}})
        EXPECT_EQ(c->getPixelTemp(xy.first, xy.second), 0.0f) << xy.first << "," << xy.second;
    // Inside: the word of (3, 2) converted the same way Temperature corrects any reading.
    const RAPHO_Env_Params env = c->envParams();
    EXPECT_FLOAT_EQ(c->getPixelTemp(3, 2), temperature.pixelTemp(float(300 - 273.15), &env));
    // The frame thread refilling the ring slot does not change the kept frame.
    f.temp[2 * 8 + 3] = uint16_t(400 << 2);
    EXPECT_FLOAT_EQ(c->getPixelTemp(3, 2), temperature.pixelTemp(float(300 - 273.15), &env));
    // A stream stop: the ring's buffers may be freed by the next start; nothing reads them any more.
    emit c->transfer()->streamStatusChanged(false);
    EXPECT_EQ(ControllerTestAccess::frame(*c).temp, nullptr);
    EXPECT_EQ(c->getPixelTemp(3, 2), 0.0f);
    detachTemperature();
}

TEST_F(ControllerTest, ShutdownCutsFrameDeliveryAndHandlers)
{
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    c->shutdown();
    QSignalSpy refreshed(c.get(), &Controller::qmlRefreshImage);
    QSignalSpy connected(c.get(), &Controller::isConnectedChanged);
    emit c->transfer()->newFrame(&f.rec);
    emit c->transfer()->connectStatusChanged(true, "W6", {});
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_EQ(connected.count(), 0);
    EXPECT_FALSE(c->isConnected());
    c->shutdown(); // idempotent
}

TEST_F(ControllerTest, ConnectAndCloseRestoreDefaults)
{
    c->setPaletteColor(DataType::PALETTE_COLOR5);
    c->setRotate(90);
    c->setBrightness(10);
    QSignalSpy order(c.get(), &Controller::connectedDeviceChanged);
    emit c->transfer()->connectStatusChanged(true, "W6 #1", {});
    EXPECT_TRUE(c->isConnected());
    EXPECT_EQ(c->connectedDevice(), "W6 #1");
    EXPECT_EQ(c->paletteColor(), DataType::PALETTE_COLOR301);
    EXPECT_EQ(c->rotate(), 0);
    EXPECT_EQ(c->brightness(), 128);
    c->setGain(3);
    emit c->transfer()->connectStatusChanged(false, QString(), {});
    EXPECT_FALSE(c->isConnected());
    EXPECT_TRUE(c->connectedDevice().isEmpty());
    EXPECT_FALSE(c->isRapho());
    EXPECT_EQ(c->gain(), 4) << "automatic switching left on, no state";
    EXPECT_EQ(order.count(), 2);
}

// A start that fails on Transfer's thread is reported, so the screens stop waiting for a stream.
TEST_F(ControllerTest, FailedStreamStartIsReported)
{
    // Counted on this thread: the signal comes from Transfer's, possibly before a wait would start.
    int failed = 0;
    QObject here;
    QObject::connect(c.get(), &Controller::streamStartFailed, &here, [&] { ++failed; }, Qt::QueuedConnection);
    c->connectAndStream(QStringLiteral("no such device"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed == 1; }, 5000));
    c->startStreaming(); // nothing is connected
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed == 2; }, 5000));
    EXPECT_EQ(failed, 2);
}

// The policy's frame counting is its own test; here the Controller's side: switching only in automatic
// mode, on live frames, and a switch the camera does not take reads the gain back.
TEST_F(ControllerTest, AutomaticGainSwitchOnlyInAutomaticModeAndReadsBackARefusal)
{
    sizeFor(4, 4); // the thresholds are 443 K for this device type, 1772 at 14 bits
    TestFrame cold(4, 4);
    std::fill(cold.temp.begin(), cold.temp.end(), uint16_t(1000));
    QSignalSpy changed(c.get(), &Controller::gainChanged);
    const auto feed = [&](int count) {
        for (int i = 0; i < count; ++i)
            c->processFrame(&cold.rec);
    };
    feed(300); // manual: frames are not evaluated
    EXPECT_EQ(c->gain(), 2) << "manual, no state read";
    EXPECT_EQ(changed.count(), 0);
    c->setGain(3); // automatic on (2 would equal the unread state and change nothing)
    EXPECT_EQ(c->gain(), 4);
    feed(GainPolicy::kFramesToSwitch);
    // Nothing is connected: the command fails and the read-back too, so the gain is not known.
    EXPECT_EQ(c->cameraGain(), 2);
    EXPECT_EQ(c->gain(), 4);
    EXPECT_EQ(changed.count(), 1) << "only the mode change";
}

TEST_F(ControllerTest, DualSensorFramesShowRgbaPictures)
{
    c->newSize(4, 2, 14, 8, 4, true);
    TestFrame f = identityFrame(4, 2);
    std::vector<uint8_t> rgb(8 * 4 * 3, 77);
    withVisible(f, rgb, 8, 4, DataType::RGB); // packed RGB is expanded before fusion
    QSignalSpy refreshed(c.get(), &Controller::qmlRefreshImage);
    c->processFrame(&f.rec);
    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_EQ(mainImage().format(), QImage::Format_RGB32);
    EXPECT_EQ(mainImage().size(), QSize(8, 4));
    f.rec.vlFormat = DataType::RGBA; // an RGBA frame needs 4 bytes per pixel: this buffer is short
    c->processFrame(&f.rec);
    EXPECT_EQ(refreshed.count(), 1) << "dropped";
    c->setFusionMode(DataType::VL_ONLY_e);
    f.rec.vlFormat = DataType::RGB;
    c->processFrame(&f.rec);
    EXPECT_EQ(refreshed.count(), 2);
    EXPECT_EQ(mainImage().size(), QSize(8, 4));
}

// Photos: saved through the recorder, opened on Transfer's thread.
class PhotoTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        c->setRecording(&writer);
        c->setTemperature(&temperature);
        QObject::connect(UiInteration::instance(), &UiInteration::signal_message, c.get(),
                         [this](DataType::UiSigType_e type, QVariant value) {
                             notices << QStringLiteral("%1 %2").arg(int(type)).arg(value.toString());
                         });
    }
    void TearDown() override
    {
        c->setTemperature(nullptr);
        c.reset();
    }
    // A live single-sensor frame shown, then saved under name; the file's path.
    QString saveLive(TestFrame &f, const QString &name)
    {
        c->processFrame(&f.rec);
        EXPECT_TRUE(c->saveOneFrame(picture(), dir.path(), name));
        return writer.lastPath;
    }
    static QImage picture()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    // Opens a photo and waits for the outcome: true once it is shown, false on the failure notice.
    bool open(const QString &path)
    {
        const int before = notices.size();
        c->openRphxFile(path);
        for (int i = 0; i < 500 && notices.size() == before; ++i)
            QTest::qWait(10);
        return notices.size() > before && notices.last().startsWith("6 Open file:");
    }
    QTemporaryDir dir;
    PhotoWriter writer;
    Temperature temperature;
    QStringList notices;
};

TEST_F(PhotoTest, SavedSettingsComeBackWhenOpened)
{
    // The connected camera's record goes into a live photo.
    DeviceInfo camera;
    camera.productName = "W6";
    camera.sn = "SN0042";
    emit c->transfer()->deviceInfoChanged(DeviceInfoMap{{"W6_SN0042", camera}});
    emit c->transfer()->connectStatusChanged(true, "W6_SN0042", {});
    sizeFor(16, 8);
    TestFrame f = identityFrame(16, 8);
    temperature.addTempItem(DataType::ShapePoint, {QPoint(3, 2)}, RAPHO_Env_Params());
    temperature.addTempItem(DataType::ShapeRectangle, {QPoint(1, 1), QPoint(6, 5)}, RAPHO_Env_Params());
    RAPHO_Env_Params env;
    env.ems = 0.5f;
    env.dist = 2.0f;
    c->setEnvParams(env);
    c->setPaletteColor(DataType::palette_mode_e(700));
    c->setRotate(90);
    c->setFlip(1);
    c->setBrightness(140);
    c->setIsoColorSpan({0.25, 0.75, true, true});
    const QString path = saveLive(f, "a.b");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(writer.started, 1);

    // Changed afterwards; the photo brings its own back.
    c->setPaletteColor(DataType::PALETTE_COLOR301);
    c->setRotate(0);
    c->setFlip(0);
    c->setEnvParams(RAPHO_Env_Params());
    QSignalSpy named(c.get(), &Controller::fileNameChanged);
    ASSERT_TRUE(open(path)) << notices.join(" | ").toStdString();
    EXPECT_TRUE(c->isRapho());
    EXPECT_EQ(c->connectedDevice(), "a.b") << "only the last suffix goes";
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named.first().at(0).toString(), "a.b");
    const QVariantMap info = named.first().at(1).toMap();
    EXPECT_EQ(info.value("fileSize").toLongLong(), QFileInfo(path).size());
    EXPECT_EQ(info.value("fileModified").toString(),
              QFileInfo(path).lastModified().toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(notices.last(), "6 Open file:a.b");
    EXPECT_EQ(int(c->paletteColor()), 700);
    EXPECT_EQ(c->rotate(), 90);
    EXPECT_EQ(c->flip(), 1);
    EXPECT_EQ(c->brightness(), 140);
    EXPECT_FLOAT_EQ(c->envParams().ems, 0.5f);
    EXPECT_FLOAT_EQ(c->envParams().dist, 2.0f);
    EXPECT_EQ(c->isoColorSpan(), (QVariantList{0.25f, 0.75f, true, false})) << "a locked band opens unlocked";
    EXPECT_EQ(c->deviceInfo().sn, "SN0042");
    EXPECT_EQ(temperature.tempItems().size(), 3) << "the whole frame, the point and the rectangle";
    EXPECT_EQ(c->wipeWindowIndex(), 0) << "a single-sensor photo has no mask";
    EXPECT_EQ(mainImage().size(), QSize(16, 8));

    // Saved again while shown: the camera stays the photo's.
    emit c->transfer()->deviceInfoChanged(DeviceInfoMap{});
    ASSERT_TRUE(c->saveOneFrame(picture(), dir.path(), "again"));
    QRapho again;
    FrameParams_t frame;
    QList<TempItem> items;
    RAPHO_Env_Params loadedEnv;
    ASSERT_TRUE(again.loadFromFile(writer.lastPath, frame, items, loadedEnv));
    EXPECT_EQ(again.cameraInfo().sn, "SN0042");
}

TEST_F(PhotoTest, ThumbnailIsMirroredThenTurnedAndNothingIsSavedBeforeAFrame)
{
    EXPECT_FALSE(c->saveOneFrame(picture(), dir.path(), "empty")) << "no frame yet";
    EXPECT_EQ(writer.started, 0);

    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    c->processFrame(&f.rec);
    c->setFlip(3);
    c->setRotate(90);
    QImage view(64, 48, QImage::Format_RGB32);
    view.fill(Qt::black);
    view.setPixel(0, 0, qRgb(255, 0, 0)); // top-left
    ASSERT_TRUE(c->saveOneFrame(view, dir.path(), "turned"));
    const QImage thumb = imageStore::get(QStringLiteral("mainThumnail"));
    ASSERT_EQ(thumb.size(), QSize(384, 512));
    // Mirrored both ways the red corner is bottom-right; a quarter turn clockwise puts it bottom-left.
    EXPECT_EQ(QColor(thumb.pixel(0, 511)).red(), 255);
    EXPECT_EQ(QColor(thumb.pixel(383, 0)).red(), 0);
}

TEST_F(PhotoTest, AFailedOpenChangesNothing)
{
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    const QString good = saveLive(f, "good");
    ASSERT_TRUE(open(good));
    const QImage shown = mainImage();
    const FrameParams_t record = ControllerTestAccess::frame(*c);

    // Photos the view cannot take, made with the record's own setters.
    const auto variant = [&](const char *name, auto change) {
        QRapho photo;
        FrameParams_t frame;
        QList<TempItem> items;
        RAPHO_Env_Params env;
        EXPECT_TRUE(photo.loadFromFile(good, frame, items, env));
        QRapho copy = photo.copyData();
        change(copy);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(copy.saveToFile(path, picture()));
        return path;
    };
    QByteArray bytes;
    {
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    const QString truncated = dir.filePath("truncated.jpg");
    {
        QFile file(truncated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(bytes.size() / 2));
    }
    const QStringList bad = {
        truncated,
        dir.filePath("missing.jpg"),
        variant("flip4.jpg", [](QRapho &p) { p.setRotateFlip(0, 4); }),
    };
    QSignalSpy raphoChanged(c.get(), &Controller::isRaphoChanged);
    for (const QString &path : bad) {
        EXPECT_FALSE(open(path)) << path.toStdString();
        EXPECT_EQ(notices.last(), "8 Open file failed:" + path);
        EXPECT_TRUE(c->isRapho());
        EXPECT_EQ(c->connectedDevice(), "good");
        EXPECT_EQ(ControllerTestAccess::frame(*c).temp, record.temp) << "the shown photo's record stays";
    }
    EXPECT_EQ(raphoChanged.count(), 0);
    // Redrawn after the failures, the photo is what it was.
    c->setBrightness(c->brightness());
    QTest::qWait(200);
    EXPECT_EQ(mainImage(), shown);
}

TEST_F(PhotoTest, EnvironmentOutsideTheBoxIsBroughtIntoIt)
{
    sizeFor(8, 4);
    TestFrame f = identityFrame(8, 4);
    RAPHO_Env_Params env;
    env.ems = 0.0f;
    env.dist = std::numeric_limits<float>::quiet_NaN();
    env.ta = std::numeric_limits<float>::infinity();
    c->setEnvParams(env);
    ASSERT_TRUE(open(saveLive(f, "odd")));
    EXPECT_FLOAT_EQ(c->envParams().ems, 0.01f);
    EXPECT_FLOAT_EQ(c->envParams().dist, 0.25f);
    EXPECT_FLOAT_EQ(c->envParams().ta, 60.0f);
}

TEST_F(PhotoTest, DualSensorPhotoBringsItsMaskAndFusionBack)
{
    c->newSize(4, 2, 14, 8, 4, true);
    TestFrame f = identityFrame(4, 2);
    std::vector<uint8_t> rgba(8 * 4 * 4, 90);
    withVisible(f, rgba, 8, 4, DataType::RGBA);
    c->processFrame(&f.rec);
    c->wipeWindow(1, 1, 1, 1, 1, DataType::WipePen);
    c->wipeWindowFinished();
    const QSet<int> mask = ControllerTestAccess::mask(*c);
    ASSERT_EQ(mask.size(), 9);
    c->setFusionMode(DataType::MIX_e);
    c->setDualFusionDist(0.25);
    const QString path = saveLive(f, "dual");

    c->wipeWindowPop();
    ASSERT_TRUE(open(path));
    EXPECT_EQ(ControllerTestAccess::mask(*c), mask);
    EXPECT_EQ(c->wipeWindowIndex(), 2);
    EXPECT_EQ(c->fusionMode(), DataType::MIX_e);
    EXPECT_DOUBLE_EQ(c->dualFusionDist(), 0.25);
    c->wipeWindowPop();
    EXPECT_TRUE(ControllerTestAccess::mask(*c).isEmpty()) << "the photo's mask is one undoable stroke";
    EXPECT_EQ(c->wipeWindowIndex(), 1);

    // A mask index beyond the visible picture or an unknown fusion mode is refused.
    QRapho photo;
    FrameParams_t frame;
    QList<TempItem> items;
    RAPHO_Env_Params env;
    ASSERT_TRUE(photo.loadFromFile(path, frame, items, env));
    QRapho mode9 = photo.copyData();
    mode9.setMixParams(9, 0.5, 0.5);
    ASSERT_TRUE(mode9.saveToFile(dir.filePath("mode9.jpg"), picture()));
    EXPECT_FALSE(open(dir.filePath("mode9.jpg")));
}

TEST_F(ControllerTest, EraserIndexFollowsUndoAndRedo)
{
    c->newSize(4, 2, 14, 40, 30, true);
    QSignalSpy index(c.get(), &Controller::wipeWindowIndexChanged);
    c->wipeWindowPop();
    EXPECT_EQ(c->wipeWindowIndex(), 0) << "nothing to undo";
    c->wipeWindow(5, 5, 15, 5, 2, DataType::WipePen);
    c->wipeWindowFinished();
    c->wipeWindow(10, 5, 20, 5, 2, DataType::WipeRubber);
    c->wipeWindowFinished();
    std::vector<int> seen;
    for (bool undo : {true, true, false, false}) {
        undo ? c->wipeWindowPop() : c->wipeWindowPush();
        seen.push_back(c->wipeWindowIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 3, 2}));
    EXPECT_EQ(index.count(), 9) << "every operation notifies";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "controller_test.moc"
