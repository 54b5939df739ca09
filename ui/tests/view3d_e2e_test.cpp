// The 3-D view in the program on the simulated bus: the window shown through its test hook
// (openglModule.show(), no control of the screens shows it) is fed by the Controller from the live
// W6; its views and zoom answer the buttons and the wheel; unplugging the W6 and streaming a W8
// rebuilds the renderer at the W8's size, dropping the old one.

#include "drawwindow.h"
#include "imageprovider.h"
#include "openglrender.h"
#include "programtest.h"
#include "qt_message_capture.h"
#include "waitfor.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <set>

namespace
{

constexpr int kHotX = 192, kHotY = 64; // the scene's 373 K spot, the hottest pixel
constexpr int kWait = 20000;

class View3dEndToEnd : public ProgramTest
{
protected:
    void clickIn(QQuickWindow *w, QQuickItem *item)
    {
        QTest::mouseClick(w, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // The 3-D window's picture once it has been drawn with the current state.
    QImage shot3d(const QString &name)
    {
        QTest::qWait(300);
        const QImage img = module->grabWindow().convertToFormat(QImage::Format_RGB32);
        const bool software = module->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
        QDir().mkpath(dir);
        img.save(dir + (software ? "/view3d_e2e_software_" : "/view3d_e2e_opengl_") + name + ".png");
        // The points' area only: right of the button column, above the help text.
        return img.copy(QRect(90, 50, img.width() - 100, img.height() - 100));
    }
    // Coloured points (the palette's purples and oranges) and the white peak, against the black or
    // window-grey background.
    static bool isPoint(QColor c) { return (c.saturation() > 60 && c.value() > 40) || c.value() > 100; }

    QQuickWindow *module = nullptr;
    OpenGlRender *render = nullptr;
};

TEST_F(View3dEndToEnd, FedByTheControllerTurnsZoomsAndRebuildsForANewCamera)
{
    ASSERT_TRUE(streamFirstCamera());
    module = eval("openglModule").value<QQuickWindow *>();
    render = eval("openglModule.openglRender").value<OpenGlRender *>();
    ASSERT_TRUE(module && render);
    EXPECT_FALSE(module->isVisible()) << "created hidden";

    DebugCapture capture;
    QSignalSpy initialised(render, &OpenGlRender::initialized);
    eval("openglModule.show()");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(module, kWait));
    ASSERT_TRUE(waitFor([&] { return initialised.count() >= 1; }, kWait)) << "no renderer";
    EXPECT_TRUE(render->withRenderer([](DrawWindow &r) {
        EXPECT_EQ(r.gridWidth(), 256);
        EXPECT_EQ(r.gridHeight(), 192);
    }));

    // The live picture's colours: every drawn point carries one of them.
    const QImage live = ImageProvider::storedImage("main").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(live.isNull());
    std::set<QRgb> palette;
    for (int y = 0; y < live.height(); ++y)
        for (int x = 0; x < live.width(); ++x)
            palette.insert(live.pixel(x, y) & 0xF0F0F0);
    const QColor hot = live.pixelColor(kHotX, kHotY);

    QImage three;
    ASSERT_TRUE(waitFor(
        [&] {
            three = shot3d("3d");
            int n = 0;
            for (int y = 0; y < three.height(); ++y)
                for (int x = 0; x < three.width(); ++x)
                    n += isPoint(three.pixelColor(x, y));
            return n > 2000;
        },
        kWait))
        << "the Controller did not feed the view";
    int points = 0, inPalette = 0;
    for (int y = 0; y < three.height(); ++y)
        for (int x = 0; x < three.width(); ++x)
            if (isPoint(three.pixelColor(x, y))) {
                ++points;
                // Point smoothing blends edges with the background: compare the solid ones only.
                const QRgb p = three.pixel(x, y);
                bool found = false;
                for (int d : {0, 0x101010, -0x101010})
                    found |= palette.count((p + QRgb(d)) & 0xF0F0F0) > 0;
                inPalette += found;
            }
    EXPECT_GT(double(inPalette) / points, 0.6) << inPalette << " of " << points;

    // Top view and 3D differ; in the left view the depth runs across the screen and the points
    // lifted furthest (the hot spot, the scene's peak) form its far edge.
    auto button = [&](const char *name) { return itemByAccessibleName(module->contentItem(), name); };
    ASSERT_NE(button("Top view"), nullptr);
    clickIn(module, button("Top view"));
    const QImage top = shot3d("top");
    int differ = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            differ += top.pixel(x, y) != three.pixel(x, y);
    EXPECT_GT(differ, 2000);

    clickIn(module, button("Left view"));
    const QImage left = shot3d("left");
    int minX = left.width(), maxX = -1;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (isPoint(left.pixelColor(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_LT(minX, maxX);
    auto nearHot = [&](QColor c) {
        return std::abs(c.red() - hot.red()) < 60 && std::abs(c.green() - hot.green()) < 60
               && std::abs(c.blue() - hot.blue()) < 60;
    };
    bool hotAtEdge = false;
    for (int x : {minX, minX + 1, minX + 2, maxX - 2, maxX - 1, maxX})
        for (int y = 0; y < left.height(); ++y)
            hotAtEdge |= nearHot(left.pixelColor(x, y));
    EXPECT_TRUE(hotAtEdge) << "hot spot colour " << hot.name().toStdString();

    // 25 wheel steps toward the viewer change the projection 20 times; one back applies at once.
    clickIn(module, button("3D"));
    QQuickItem *mouse = itemByAccessibleName(module->contentItem(), "mouse_3d_display");
    ASSERT_NE(mouse, nullptr);
    const QPointF at = mouse->mapToScene(QPointF(mouse->width() / 2, mouse->height() / 2));
    auto wheel = [&](int delta) {
        QWheelEvent e(at, module->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(module, &e);
    };
    auto projection = [&] {
        QMatrix4x4 m;
        render->withRenderer([&](DrawWindow &r) { m = r.projection(); });
        return m;
    };
    int changes = 0;
    for (int i = 0; i < 25; ++i) {
        const QMatrix4x4 before = projection();
        wheel(120);
        changes += projection() != before;
    }
    EXPECT_EQ(changes, 20);
    const QMatrix4x4 before = projection();
    wheel(-120);
    EXPECT_NE(projection(), before);

    // Unplug the W6, plug a W8 and stream it: the renderer is rebuilt at the visible size with the
    // factor visible width / infrared width, the earlier renderers all destroyed.
    // The W6's card may still be listed once it shows disconnected: the W8's card is the one clicked.
    ASSERT_TRUE(replaceCamera("w8", "W8"));
    ASSERT_TRUE(streamFirstCamera());
    ASSERT_TRUE(waitFor(
        [&] {
            module->update();
            bool w8 = false;
            render->withRenderer([&](DrawWindow &r) { w8 = r.gridWidth() == 1280 && r.factor() == 5; });
            return w8;
        },
        kWait));
    const int made = g_messages.filter(QRegularExpression("^DrawWindow:\\d+,\\d+$")).size();
    ASSERT_TRUE(waitFor([&] { return g_messages.count("~DrawWindow") == made - 1; }, kWait))
        << made << " renderers made, " << g_messages.count("~DrawWindow") << " destroyed";
    EXPECT_FALSE(render->glUnsupported());
    shot3d("w8");
    EXPECT_TRUE(close3d(module));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
