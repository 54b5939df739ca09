// The 3-D point view: the renderer's grid and camera maths, and the item in a window drawing a
// known picture, on whichever scene graph and render loop the environment selects
// (QT_QUICK_BACKEND, QSG_RENDER_LOOP); with VELQUOR_VIEW3D_EXPECT_UNSUPPORTED the context is
// limited below OpenGL 4.5 and the view must say so instead of drawing.

#include "drawwindow.h"
#include "leakcheck.h"
#include "openglrender.h"

#include "qt_message_capture.h"
#include "waitfor.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QOpenGLFunctions>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

constexpr int kWait = 20000;

bool expectUnsupported() { return qEnvironmentVariableIsSet("VELQUOR_VIEW3D_EXPECT_UNSUPPORTED"); }

// A renderer whose initialisation ran (the arrays and matrices) without drawing anything.
class Initialised : public DrawWindow
{
public:
    Initialised(int w, int h, int f, QMutex *lock) : DrawWindow(w, h, f, lock) {}
    bool init()
    {
        if (!initializeOpenGLFunctions())
            return false;
        initialize();
        return true;
    }
};

// A context to initialise renderers in.
struct Context {
    Context()
    {
        surface.create();
        context.create();
        context.makeCurrent(&surface);
    }
    QOffscreenSurface surface;
    QOpenGLContext context;
};

TEST(DrawWindow, GridPointsDepthAndColourFollowTheGreyAndColourImages)
{
    if (expectUnsupported())
        return; // the maths needs a 4.5 context; covered by the runs without the limit
    Context c;
    QMutex lock;
    Initialised r(640, 512, 4, &lock);
    ASSERT_TRUE(r.init());
    const auto &pos = r.positions();
    ASSERT_EQ(pos.size(), size_t(640 * 512 * 3));
    // x = j*2/width - 1, y = i*2/height - 1.
    EXPECT_FLOAT_EQ(pos[0], -1.0f);
    EXPECT_FLOAT_EQ(pos[1], -1.0f);
    const size_t last = (size_t(511) * 640 + 639) * 3;
    EXPECT_FLOAT_EQ(pos[last], 639.0f * 2 / 640 - 1);
    EXPECT_FLOAT_EQ(pos[last + 1], 511.0f * 2 / 512 - 1);

    // Factor 4: a 160 x 128 grey image, each grey pixel lifting a 4 x 4 block.
    QByteArray grey(160 * 128, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x)
            grey[y * 160 + x] = char((x + y) % 256);
    QByteArray colour(640 * 512 * 3 - 3, char(128)); // one pixel short: its bytes read 0
    r.setData(grey, colour, 3);
    for (const QPoint p : {QPoint(0, 0), QPoint(3, 3), QPoint(4, 0), QPoint(639, 511), QPoint(517, 222)}) {
        const size_t k = size_t(p.y()) * 640 + size_t(p.x());
        const int g = (p.x() / 4 + p.y() / 4) % 256;
        EXPECT_FLOAT_EQ(pos[3 * k + 2], -float(g) / 256 / 3) << p.x() << "," << p.y();
    }
    EXPECT_FLOAT_EQ(r.colours()[0], 0.5f);
    EXPECT_FLOAT_EQ(r.colours()[last + 2], 0.0f) << "past the end reads 0";

    // Four bytes per pixel take the first three.
    QByteArray rgba(640 * 512 * 4, 0);
    rgba[4 * 5 + 0] = char(255);
    rgba[4 * 5 + 1] = char(64);
    rgba[4 * 5 + 3] = char(200);
    r.setData(grey, rgba, 4);
    EXPECT_FLOAT_EQ(r.colours()[15], 255.0f / 256);
    EXPECT_FLOAT_EQ(r.colours()[16], 0.25f);
    EXPECT_FLOAT_EQ(r.colours()[17], 0.0f);
    r.releaseGl();
}

TEST(DrawWindow, ViewpointsZoomLimitAndEmptyGrid)
{
    if (expectUnsupported())
        return;
    Context c;
    QMutex lock;
    Initialised r(256, 192, 1, &lock);
    ASSERT_TRUE(r.init());
    EXPECT_EQ(r.eye(), QVector3D(2.5f, -2.5f, 2.5f));
    const QMatrix4x4 initialProjection = r.projection();

    struct Case {
        DataType::Viewpoint v;
        QVector3D eye;
    };
    for (const Case &k : {Case{DataType::BACK, {0, 0, -2.5f}}, Case{DataType::FRONT, {0, 0, 2.5f}},
                          Case{DataType::UP, {0, 2.5f, 0.5f}}, Case{DataType::DOWN, {0, -2.5f, 0.5f}},
                          Case{DataType::LEFT, {-2.5f, 0, 0}}, Case{DataType::RIGHT, {2.5f, 0, 0}},
                          Case{DataType::INIT, {2.5f, -2.5f, 2.5f}}}) {
        r.changeDirection(k.v);
        EXPECT_EQ(r.eye(), k.eye) << k.v;
        // The turn about x comes first: the camera sits at the eye mirrored in y and z.
        EXPECT_LT((r.view().map(QVector3D(k.eye.x(), -k.eye.y(), -k.eye.z()))).length(), 1e-4f) << k.v;
    }
    EXPECT_EQ(r.projection(), initialProjection) << "INIT flattens the depth again";
    // Main view: the picture upright, its first rows (grid y < 0) at the top of the screen.
    r.changeDirection(DataType::BACK);
    const QVector4D top = r.projection() * r.view() * QVector4D(0, -0.5f, 0, 1);
    EXPECT_GT(top.y() / top.w(), 0);

    // 25 steps toward the viewer: 20 change the projection; one step back applies at once.
    r.changeDirection(DataType::INIT);
    int changes = 0;
    for (int i = 0; i < 25; ++i) {
        const QMatrix4x4 before = r.projection();
        r.cameraZoom(5);
        changes += r.projection() != before;
    }
    EXPECT_EQ(changes, 20);
    EXPECT_EQ(r.zoomSteps(), 21);
    QMatrix4x4 before = r.projection();
    r.cameraZoom(-5);
    EXPECT_NE(r.projection(), before);
    EXPECT_EQ(r.zoomSteps(), 20);
    r.changeDirection(DataType::UP);
    EXPECT_EQ(r.zoomSteps(), 20) << "a new viewpoint keeps the steps";
    before = r.view();
    r.cameraRotate(10, 20, 0.5f);
    EXPECT_NE(r.view(), before);
    r.releaseGl();

    // The grid of a disconnected camera: nothing allocated, data ignored.
    Initialised empty(0, 0, 1, &lock);
    ASSERT_TRUE(empty.init());
    EXPECT_TRUE(empty.positions().empty());
    empty.setData(QByteArray(10, 1), QByteArray(30, 1), 3);
    EXPECT_TRUE(empty.positions().empty());
    empty.releaseGl();
}

// The view in a window, fed a picture: a red left half and a blue right half, with a hot column
// (grey 255) in the blue half.
class ViewInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setColor(Qt::black);
        QQmlComponent *component = new QQmlComponent(view.engine(), &view);
        component->setData("import QtQuick 2.15\nimport OpenGlRender 1.0\nOpenGlRender { width: 400; height: 300 }\n",
                           QUrl());
        ASSERT_TRUE(component->isReady()) << component->errorString().toStdString();
        QObject *item = component->create();
        view.setContent(QUrl(), component, item);
        render = qobject_cast<OpenGlRender *>(item);
        ASSERT_NE(render, nullptr);
        view.resize(400, 300);
    }
    QByteArray grey() const
    {
        QByteArray g(kW * kH, char(40));
        for (int y = 0; y < kH; ++y)
            g[y * kW + kHotX] = char(255);
        return g;
    }
    QByteArray colour() const
    {
        QByteArray c(kW * kH * 3, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                char *p = c.data() + (y * kW + x) * 3;
                if (x == kHotX) {
                    p[0] = char(255), p[1] = char(255), p[2] = 0; // yellow: the hot column
                } else if (x < kW / 2) {
                    p[0] = char(255); // red
                } else {
                    p[2] = char(255); // blue
                }
            }
        return c;
    }
    // Shows the window and feeds the picture until a grab shows more than `minPoints` lit pixels.
    QImage drawn()
    {
        QImage shot;
        waitFor(
            [&] {
                render->setData(grey(), colour(), 3);
                view.update();
                QTest::qWait(50);
                shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
                return count(shot, [](QColor c) { return c.red() > 100 || c.blue() > 100; }) > 200;
            },
            15000);
        return shot;
    }
    static int count(const QImage &img, const std::function<bool(QColor)> &match)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += match(img.pixelColor(x, y));
        return n;
    }
    static bool yellow(QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() < 100; }

    static constexpr int kW = 64, kH = 48, kHotX = 50;
    QQuickView view;
    OpenGlRender *render = nullptr;
};

TEST_F(ViewInWindow, DrawsThePictureTurnsAndRebuildsOnResize)
{
    QSignalSpy initialised(render, &OpenGlRender::initialized);
    // Calls before the first synchronisation do nothing.
    render->cameraZoom(5);
    render->changeDirection(DataType::UP);
    render->setData(grey(), colour(), 3);
    EXPECT_FALSE(render->withRenderer([](DrawWindow &) {}));
    render->setImageSize(kW, kH, 1);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] { return initialised.count() >= 1; }, kWait)) << "no renderer was made";

    if (expectUnsupported()) {
        ASSERT_TRUE(waitFor([&] {
            view.update();
            return render->glUnsupported();
        }, kWait)) << "a context below 4.5 went unnoticed";
        return;
    }

    const QImage three = drawn();
    EXPECT_FALSE(render->glUnsupported());
    EXPECT_GT(count(three, [](QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }), 50)
        << "the red half";
    EXPECT_GT(count(three, [](QColor c) { return c.blue() > 150 && c.red() < 80; }), 50) << "the blue half";
    three.save(QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/view3d_3d.png");

    // Top view differs from the 3-D view.
    render->changeDirection(DataType::UP);
    const QImage top = drawn();
    int differ = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            differ += top.pixel(x, y) != three.pixel(x, y);
    EXPECT_GT(differ, 500) << "the top view looks like the 3-D view";

    // Seen from the left, the depth runs across the screen: the hot column's points, lifted
    // furthest toward the viewer, form the extreme edge of the drawn points on that side.
    render->changeDirection(DataType::LEFT);
    const QImage left = drawn();
    left.save(QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/view3d_left.png");
    int minX = left.width(), maxX = -1;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (qGray(left.pixel(x, y)) > 30) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_LT(minX, maxX);
    bool edgeIsYellow = false;
    for (int x : {minX, minX + 1, maxX, maxX - 1})
        for (int y = 0; y < left.height(); ++y)
            edgeIsYellow |= yellow(left.pixelColor(x, y));
    EXPECT_TRUE(edgeIsYellow) << "the farthest points along the depth carry the hot column's colour";

    // A new size rebuilds the renderer (once), with its GL objects freed on the render thread.
    DebugCapture capture;
    render->setImageSize(kW * 2, kH * 2, 2);
    ASSERT_TRUE(waitFor([&] {
        view.update();
        return initialised.count() >= 2;
    }, kWait));
    ASSERT_TRUE(waitFor([&] { return g_messages.contains("~DrawWindow"); }, kWait));
    EXPECT_TRUE(g_messages.contains("OpenGlRender::cleanup"));
    EXPECT_TRUE(g_messages.contains("DrawWindow:128,96"));
    EXPECT_TRUE(render->withRenderer([](DrawWindow &r) { EXPECT_EQ(r.factor(), 2); }));
    const QImage rebuilt = drawn();
    EXPECT_GT(count(rebuilt, [](QColor c) { return c.blue() > 150; }), 50);
    // A disconnected camera's size: the next renderer draws nothing.
    render->setImageSize(0, 0, 1);
    ASSERT_TRUE(waitFor([&] {
        view.update();
        return initialised.count() >= 3;
    }, kWait));
    QTest::qWait(200);
    const QImage empty = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(count(empty, [](QColor c) { return c.red() > 100 || c.blue() > 100; }), 0);
}

} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat format;
    format.setOption(QSurfaceFormat::DebugContext);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    qmlRegisterType<OpenGlRender>("OpenGlRender", 1, 0, "OpenGlRender");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    checkLeaksNow();
    return result;
}
