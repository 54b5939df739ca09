// The simulated W8 (infrared + visible) streamed through Transfer and the Controller: the live
// picture in the image store is the renderer's fused output, it follows the fusion mode, and the
// renderer is released on Transfer's thread at the end. Needs the simulated bus and a display.
#include "controller.h"
#include "imagestore.h"
#include "transfer.h"
#include "wvblend_opengl.h"

#include "velquor_sim.h"

#include "ci_skip.h"
#include "imageprovider.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

bool simulatedBus()
{
    if (!QLibrary(QStringLiteral("QB428/libwvorder")).load())
        return false;
    velquor_sim_set_pace("paced");
    // The gradient scene with its hot spot, which the checks below look for.
    return velquor_sim_reset(R"([{"model":"w8","serial":"S8","scene":{}}])") == 0;
}

int luminance(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// Waits (processing events) until the Controller has shown `count` more pictures.
bool waitForPictures(QSignalSpy &spy, int count, int ms = 10000)
{
    const int target = spy.count() + count;
    QElapsedTimer t;
    t.start();
    while (spy.count() < target && t.elapsed() < ms)
        spy.wait(50);
    return spy.count() >= target;
}

TEST(FusionBridgeSim, W8LiveViewShowsTheFusedPicture)
{
    if (!simulatedBus())
        VELQUOR_SKIP_UNLESS_CI("QB428/libwvorder is not in the run-time tree");
    wvblend_opengl_log_register(1);
    auto c = std::make_unique<Controller>();
    ASSERT_EQ(c->transfer()->scan(), 1);
    QSignalSpy pictures(c.get(), &Controller::qmlRefreshImage);
    c->connectAndStream(QStringLiteral("W8_S8"));
    ASSERT_TRUE(waitForPictures(pictures, 3));
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);

    // Infrared only (the default after a stream start), palette "ZQ0301" -> renderer table 2.
    QImage ir = imageStore::get(QStringLiteral("main"));
    ASSERT_EQ(ir.size(), QSize(1280, 960));
    ASSERT_EQ(ir.format(), QImage::Format_RGB32);
    // The scene's hot spot, at 3/4 width and 1/3 height of the infrared image, is the brightest.
    const QRgb hot = ir.pixel(960 + 2, 320 + 2);
    const QRgb cool = ir.pixel(100, 100);
    EXPECT_GT(luminance(hot), luminance(cool) + 60)
        << std::hex << "hot " << hot << " cool " << cool << " (the infrared image is not in the picture)";
    EXPECT_EQ(qAlpha(hot), 255);

    // Visible only: the camera's visible picture, not the infrared one.
    c->setFusionMode(DataType::VL_ONLY_e);
    ASSERT_TRUE(waitForPictures(pictures, 3));
    const QImage vl = imageStore::get(QStringLiteral("main"));
    ASSERT_EQ(vl.size(), QSize(1280, 960));
    int differing = 0;
    for (int y = 0; y < 960; y += 40)
        for (int x = 0; x < 1280; x += 40)
            differing += std::abs(luminance(vl.pixel(x, y)) - luminance(ir.pixel(x, y))) > 8;
    EXPECT_GT(differing, 100) << "the visible-only picture looks like the infrared one";

    QThread *transferThread = c->transfer()->thread();
    ASSERT_TRUE(transferThread->isRunning());
    testing::internal::CaptureStdout();
    c.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_NO_MODULE);
    EXPECT_EQ(out.find("not current"), std::string::npos) << out;
    velquor_sim_counters counters{};
    velquor_sim_get_counters(&counters);
    EXPECT_EQ(counters.handles, 0) << "the camera was left open";
}

// The live view's road: qmlRefreshImage makes a Qt Quick image reload "main" from the image
// provider, in a window whose scene graph renders with GL while the renderer's own context lives on
// Transfer's thread.
TEST(FusionBridgeSim, W8PictureReachesAQtQuickView)
{
    if (!simulatedBus())
        VELQUOR_SKIP_UNLESS_CI("QB428/libwvorder is not in the run-time tree");
    auto c = std::make_unique<Controller>();
    ASSERT_EQ(c->transfer()->scan(), 1);
    {
        QQuickView view;
        view.engine()->addImageProvider(QStringLiteral("ImageProvider"), new ImageProvider());
        view.rootContext()->setContextProperty(QStringLiteral("controller"), c.get());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile qml(dir.filePath(QStringLiteral("live.qml")));
        ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
        qml.write(R"(
import QtQuick 2.15
Image {
    id: live
    width: 640; height: 480
    cache: false
    property int loads: 0
    onStatusChanged: if (status === Image.Ready) loads++
    Connections {
        target: controller
        function onQmlRefreshImage(info) { live.source = "image://ImageProvider/main/" + Math.random() }
    }
})");
        qml.close();
        view.setSource(QUrl::fromLocalFile(qml.fileName()));
        ASSERT_EQ(view.status(), QQuickView::Ready);
        view.resize(640, 480);
        view.show();
        QSignalSpy pictures(c.get(), &Controller::qmlRefreshImage);
        c->connectAndStream(QStringLiteral("W8_S8"));
        ASSERT_TRUE(waitForPictures(pictures, 5));
        QElapsedTimer t;
        t.start();
        while (view.rootObject()->property("loads").toInt() < 3 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_GE(view.rootObject()->property("loads").toInt(), 3);
        const QImage shown = view.grabWindow();
        ASSERT_EQ(shown.size(), QSize(640, 480));
        // The hot spot at 3/4 width, 1/3 height stands out from the cool top-left corner.
        const QRgb hot = shown.pixel(480 + 1, 160 + 1);
        const QRgb cool = shown.pixel(50, 50);
        EXPECT_GT(luminance(hot), luminance(cool) + 60) << std::hex << "hot " << hot << " cool " << cool;
        c->disConnectDevice();
    }
    c.reset();
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_NO_MODULE);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
