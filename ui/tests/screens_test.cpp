// The live view, the left panel and the measurement panel of the real main.qml, with the real
// measurement items (Temperature) and a settable stand-in for the camera side.

#include "imageprovider.h"
#include "leakcheck.h"
#include "qmlstubs.h"
#include "screenharness.h"
#include "temperature.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtMath>
#include <cmath>

namespace
{

// Sends one key click per character up to the terminating zero, so an empty text sends nothing.
// The keys go to whatever item holds the focus, and they are inserted rather than replacing the
// content, so the callers first force the focus onto a field and select all of its text. Return
// isn't part of it; callers that want the edit committed send that key themselves.
void typeText(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// The window's picture as the operator sees it, kept in the build tree under `name` with the scene
// graph it was drawn on.
QImage screenshot(QQuickWindow *window, const QString &name)
{
    // The grab is taken once and both stored and returned, so the file shows exactly the pixels
    // the calling test goes on to measure.
    const QImage shot = window->grabWindow();
    // The backend is asked of the window rather than assumed, because the same test can run on
    // either scene graph. Its name goes into the file name, for instance
    // screens_software_language_menu.png, so a run on one backend doesn't overwrite the picture of
    // the other.
    const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(dir);
    shot.save(dir + "/screens_" + (software ? "software_" : "opengl_") + name + ".png");
    return shot;
}

// Pixels in a rectangle of the window's picture whose red, green and blue all exceed `level`.
int brightPixels(const QImage &shot, const QRect &r, int level)
{
    // Both loops include their end, because QRect's right() and bottom() are the last column and
    // row inside the rectangle, not one past it. A rectangle 3 wide starting at x = 10 covers 10,
    // 11 and 12. The rectangle has to lie inside the picture, since pixel() is defined for valid
    // coordinates only.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // The comparison gives 0 or 1, which is added directly. It is strict: with a level of
            // 160 a pixel of 160, 160, 160 doesn't count and one of 161, 161, 161 does. Asking it
            // of all three channels keeps saturated colours out, so pure red at 255 isn't bright.
            n += qRed(p) > level && qGreen(p) > level && qBlue(p) > level;
        }
    return n;
}

// The first shown item below `item` made from the QML type `type`.
QQuickItem *shownItemOfType(QQuickItem *item, const char *type)
{
    // isVisible() gives the effective visibility, which includes the parents, so a hidden item can
    // be dropped together with its whole subtree. The same test ends the recursion for a null
    // item.
    if (!item || !item->isVisible())
        return nullptr;
    // The QML engine names the class of a type defined in a QML file after the type, with
    // "_QMLTYPE_" and a running number behind it. The number isn't stable, so only the part before
    // it is compared; including the separator keeps a type whose name merely begins with the same
    // letters from matching.
    if (QByteArray(item->metaObject()->className()).startsWith(QByteArray(type) + "_QMLTYPE_"))
        return item;
    // Depth first in the order of childItems(): a match deep inside the first child wins over a
    // later sibling.
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownItemOfType(child, type))
            return found;
    return nullptr;
}

// Base of all tests here. GoogleTest makes a new fixture object for each test, so each one starts
// with its own temporary directory, its own loaded QML scene and its own stub controller. Tests
// drive the scene by evaluating QML expressions through the harness, and change the camera side by
// writing the stub's properties and emitting its signals.
class ScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The harness works in the fixture's temporary directory. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so the tests can use the harness and the controller
        // without checking them again.
        w = std::make_unique<ScreenHarness>(dir.path());
        ASSERT_TRUE(w->ready()) << w->errors();
        // The object is taken out of the QML scene, so the pointer belongs to this harness. A test
        // that replaces the harness has to look the controller up again before using it.
        controller = qobject_cast<StubController *>(w->eval("controller").value<QObject *>());
        ASSERT_NE(controller, nullptr);
    }

    // A 256x192 picture in the live view, as the pipeline leaves it.
    void showPicture(int width = 256, int height = 192)
    {
        // The order matters: the picture is stored first, because setting the source makes the QML
        // image ask the provider for it. The temperature resolution is set to the picture's size,
        // which makes one picture pixel one temperature pixel unless a test overrides it
        // afterwards.
        QImage frame(width, height, QImage::Format_RGB888);
        frame.fill(QColor(90, 20, 10));
        ImageProvider::addImage("main", frame);
        w->eval(QString("global.tempResolute = [%1, %2]").arg(width).arg(height));
        // The random part gives a URL that differs from the previous one. Without it, setting the
        // same source again would be no change, and the QML image would keep what it had loaded.
        w->eval("centralModule.imageSource = 'image://ImageProvider/main/' + Math.random()");
        // Loading is waited for because tests read the painted size next. A fatal failure here
        // leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(waitFor([&] { return w->eval("centralModule.pictureLoaded").toBool(); }));
    }

    // Replaces the whole map rather than adding to it, keyed by device name: a repeated name gives
    // one entry, and an empty list stands for the loss of every camera. The signal is emitted
    // explicitly, so the bindings read the map again.
    void setDevices(const QStringList &names, const QString &product = "W6")
    {
        QVariantMap map;
        for (const QString &n : names) {
            DeviceInfo info;
            info.deviceName = n;
            info.productName = product;
            info.pid = "4281";
            info.vid = "3474";
            map.insert(n, QVariant::fromValue(info));
        }
        controller->setProperty("deviceInfoMap", map);
        emit controller->deviceInfoMapChanged();
    }
    // The shown camera's device record, as the camera side hands it over.
    void showDeviceInfo(const QString &product)
    {
        DeviceInfo info;
        info.productName = product;
        controller->setProperty("deviceInfo", QVariant::fromValue(info));
        emit controller->deviceInfoChanged();
    }
    // The three values are written before the three signals are emitted by hand, so a handler of
    // any of these emits reads the complete new state and not, say, a new connection flag with the
    // old device name.
    void setState(bool connected, const QString &device, bool streaming)
    {
        controller->setProperty("isConnected", connected);
        controller->setProperty("connectedDevice", device);
        controller->setProperty("isStreaming", streaming);
        emit controller->isConnectedChanged();
        emit controller->connectedDeviceChanged();
        emit controller->isStreamingChanged(streaming);
    }

    // Declared before the harness on purpose: members are destroyed in reverse order, so the scene
    // is gone before the directory it works in is removed.
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> w;
    // Not owned here; it is found in SetUp.
    StubController *controller = nullptr;
};

// The painted width follows the step count n as viewWidth * (8 + n) / 8. A step of -2 therefore
// gives 6/8 of the view, the fitted size, and -4 gives 4/8, the smallest size reached by zooming
// out.
TEST_F(ScreensTest, ZoomStepsAndLimits)
{
    w->showAndWait();
    showPicture();
    const double viewWidth = w->eval("centralModule.width").toDouble();
    ASSERT_GT(viewWidth, 0);
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), -2);
    EXPECT_DOUBLE_EQ(w->eval("centralModule.displayImage.width").toDouble(), viewWidth * 6 / 8);

    // Six notches out: stays at -4, half the view width.
    for (int i = 0; i < 6; ++i)
        w->eval("centralModule.zoom(0.5, false)");
    // From -2 two of the six calls already reach -4; the other four must leave it there.
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), -4);
    EXPECT_DOUBLE_EQ(w->eval("centralModule.displayImage.width").toDouble(), viewWidth / 2);

    // Negative steps change nothing; 0 fits.
    w->eval("centralModule.zoom(-0.5, false)");
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), -4);
    w->eval("centralModule.zoom(0, false)");
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), -2);

    // Zooming in stops once the painted width reaches 4 x 768.
    for (int i = 0; i < 60; ++i)
        w->eval("centralModule.zoom(2.5, false)");
    // 60 calls are more than enough to run into the limit, so the width read here is the final
    // one.
    const double width = w->eval("centralModule.displayImage.width").toDouble();
    EXPECT_GE(width, 3072);
    // Zooming moves in whole steps of viewWidth / 8, so the width can't be expected to land on
    // 3072 exactly. It may overshoot, but by less than one step, as one more step from a width
    // that had already reached the limit would show up here.
    EXPECT_LT(width, 3072 + viewWidth / 8);
    EXPECT_GE(w->eval("centralModule.realScaled").toDouble(), 4.0);

    // 100 %: the picture's own pixel width, to a step.
    w->eval("centralModule.zoom(1, false)");
    const double xStep = viewWidth / 8;
    const double yStep = w->eval("centralModule.height").toDouble() / 8;
    // Solves width = view + n * step for n on both axes and takes the larger. For a view of 1000
    // by 700 the steps are 125 and 87.5, which gives -5.95 and -5.81; the larger is -5.81, and
    // truncation toward zero makes it -5. The picture thus ends slightly larger than its own
    // pixels rather than smaller.
    const int expected = int(std::trunc(
        std::max((256 - viewWidth) / xStep, (192 - w->eval("centralModule.height").toDouble()) / yStep)));
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), expected);

    // The notice names the scale.
    w->eval("centralModule.zoom(0, false), centralModule.zoom(2.5)");
    // The first zoom only goes back to the fit without a notice, so the notice read here comes
    // from the second. The scale is shown with one decimal, which is why the expected text is
    // formatted from realScaled and not written out.
    EXPECT_EQ(w->str("toast.text"),
              "X " + QString::number(w->eval("centralModule.realScaled").toDouble(), 'f', 1));
}

// Covers the accumulation of small wheel deltas, where 120 units make one notch, first through the
// QML function and then with a real event.
TEST_F(ScreensTest, WheelZoomsInWholeNotchesOnly)
{
    w->showAndWait();
    showPicture();
    struct Case {
        // Wheel angle of this one event; positive is away from the user and zooms in.
        int delta;
        // The step count after this event, including what earlier rows left behind.
        int xScaleAfter;
        const char *what;
    };
    // From the fit (-2): small deltas add up to a notch; half a notch toward the user never
    // jumps to 100 %, a tiny delta never zooms in.
    const Case cases[] = {
        {0, -2, "a zero delta does nothing"},
        {40, -2, "a third of a notch away waits"},
        {40, -2, "two thirds wait"},
        {40, -1, "the full notch zooms in once"},
        {-60, -1, "half a notch toward the user does nothing"},
        {-60, -2, "the other half zooms out once"},
        {-120, -3, "a whole notch toward the user zooms out"},
        {-240, -3, "two notches toward the user in one event do nothing"},
        {120, -2, "a whole notch away zooms in"},
    };
    // The rows depend on their order, because the remainder is carried from one call to the next:
    // 40 + 40 + 40 reaches 120 and zooms once, and -60 - 60 reaches -120. The row of -240 must
    // leave no remainder either, or the +120 after it wouldn't zoom in at once. Moving or
    // inserting a row changes the expectations of those below it.
    for (const Case &c : cases) {
        w->eval(QString("centralModule.wheelZoom(%1)").arg(c.delta));
        EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), c.xScaleAfter) << c.what;
    }

    // A real wheel event over the picture.
    const QPoint at = w->centreOf("centralModule");
    // The event carries an empty pixel delta and an angle delta of 120, one notch away from the
    // user. It must lie over the picture to be delivered there. sendEvent() handles it before
    // returning, so the step count can be read without waiting; it goes from the table's last
    // value, -2, to -1.
    QWheelEvent wheel(at, w->view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(w->view.get(), &wheel);
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), -1);
}

// Needs neither a shown window nor a picture, because the results are read from the controller's
// properties and the notice's text.
TEST_F(ScreensTest, RotateAndMirrorWithTheirNotices)
{
    w->eval("centralModule.rotate(1)");
    EXPECT_EQ(controller->property("rotate").toInt(), 90);
    EXPECT_EQ(w->str("toast.text"), QString::fromUtf8("Rotated 90° clockwise"));
    // Three more quarter turns after the first: 90 + 270 = 360, which has to wrap to 0 instead of
    // growing on.
    for (int i = 0; i < 3; ++i)
        w->eval("centralModule.rotate(1, false)");
    EXPECT_EQ(controller->property("rotate").toInt(), 0);
    // One turn forward and one back, in one expression; the comma operator runs them from left to
    // right.
    w->eval("centralModule.rotate(1, false), centralModule.rotate(0, false)");
    EXPECT_EQ(controller->property("rotate").toInt(), 0);

    // The flip value is made of two independent bits: mirror(1) toggles 1 and mirror(-1) toggles
    // 2. The calls here go 0 to 1, then 1 + 2 = 3, and the repeated mirror(1) takes the 1 out
    // again and leaves 2.
    w->eval("centralModule.mirror(1)");
    EXPECT_EQ(controller->property("flip").toInt(), 1);
    EXPECT_EQ(w->str("toast.text"), "Current mirror:Horizontal");
    w->eval("centralModule.mirror(-1, false)");
    EXPECT_EQ(controller->property("flip").toInt(), 3);
    w->eval("centralModule.mirror(1, false)");
    EXPECT_EQ(controller->property("flip").toInt(), 2);
    // At this point flip is 2 and the turn is 90, so the reset has something to undo in both.
    w->eval("centralModule.rotate(1, false), centralModule.resetTransform(false)");
    EXPECT_EQ(controller->property("flip").toInt(), 0);
    EXPECT_EQ(controller->property("rotate").toInt(), 0);
    EXPECT_EQ(w->eval("centralModule.x_scale").toInt(), -2);
}

// Checks the start and the end of the flight only; the path between them is left to the animation.
// The thumbnail picture is put into the provider before the refresh, since the refresh makes the
// thumbnail load it.
TEST_F(ScreensTest, SavedPhotoThumbnailFliesFromThePictureToTheCorner)
{
    w->showAndWait();
    showPicture();
    QImage thumb(64, 48, QImage::Format_RGB888);
    thumb.fill(Qt::white);
    ImageProvider::addImage("mainThumnail", thumb);
    controller->setProperty("rotate", 90);
    emit controller->rotateChanged();
    // A quarter turn swaps the painted size.
    EXPECT_DOUBLE_EQ(w->eval("thumbnail.width").toDouble(),
                     w->eval("centralModule.displayImage.height").toDouble());
    EXPECT_DOUBLE_EQ(w->eval("thumbnail.height").toDouble(),
                     w->eval("centralModule.displayImage.width").toDouble());

    auto *recording = w->eval("recording").value<QObject *>();
    ASSERT_NE(recording, nullptr);
    // Called by name through the meta object, as the recording object is known here only as a
    // QObject. The animation is expected to be running as soon as the call returns, hence the
    // check without a wait.
    QMetaObject::invokeMethod(recording, "qmlRefreshImage");
    ASSERT_TRUE(w->eval("thumbnail.animation.running").toBool());
    EXPECT_TRUE(
        w->str("thumbnail.source").startsWith("image://ImageProvider/mainThumnail/", Qt::CaseInsensitive))
        << w->str("thumbnail.source").toStdString();
    // It starts over the painted picture, at 80 %, and ends in the corner at 10 %, faded out.
    const QPointF centre =
        w->eval("centralModule.displayImage.mapToItem(null, centralModule.displayImage.width / 2,"
                "centralModule.displayImage.height / 2)")
            .toPointF();
    // An item scales about its centre by default, so the thumbnail lies over the picture when its
    // unscaled box is centred there: x is the centre minus half the full width, whatever the scale
    // is. The two pixels of tolerance allow for the animation having begun.
    EXPECT_NEAR(w->eval("thumbnail.x").toDouble(), centre.x() - w->eval("thumbnail.width").toDouble() / 2,
                2.0);
    EXPECT_NEAR(w->eval("thumbnail.y").toDouble(), centre.y() - w->eval("thumbnail.height").toDouble() / 2,
                2.0);
    EXPECT_NEAR(w->eval("thumbnail.scale").toDouble(), 0.8, 0.01);
    EXPECT_TRUE(w->eval("thumbnail.visible").toBool());
    // Waits for the end of the animation, after which the exact final values can be compared.
    ASSERT_TRUE(waitFor([&] { return !w->eval("thumbnail.animation.running").toBool(); }));
    EXPECT_DOUBLE_EQ(w->eval("thumbnail.x").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(w->eval("thumbnail.y").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(w->eval("thumbnail.scale").toDouble(), 0.1);
    EXPECT_FALSE(w->eval("thumbnail.visible").toBool());
}

// Follows a position through both conversions: window position to picture pixel by the display
// scale, and picture pixel to temperature pixel by the sensor ratio.
TEST_F(ScreensTest, CanvasMapsPicturePixelsToTemperaturePixels)
{
    w->showAndWait();
    // A dual-sensor picture twice the temperature image's size.
    showPicture(512, 384);
    // showPicture() has just set the temperature resolution to the picture's 512 by 384, so it is
    // put back to the sensor's 256 by 192 here, with 2 as the ratio on both axes.
    w->eval("global.tempResolute = [256, 192], global.vlTempImageRate = [2, 2]");
    // The rectangle of the example: picture pixels (100, 50) to (300, 250).
    w->eval("centralModule.canvasLayer.startShape(3, 100, 50), centralModule.canvasLayer.moveShape(300, 250),"
            "centralModule.canvasLayer.finishShape()");
    // Entry 0 is the whole image, which is there from the start, so the first drawn shape is entry
    // 1. The corners are halved: (100, 50) becomes (50, 25) and (300, 250) becomes (150, 125).
    ASSERT_EQ(w->eval("temperature.tempItems.length").toInt(), 2);
    EXPECT_EQ(w->eval("temperature.tempItems[1].points[0]").toPoint(), QPoint(50, 25));
    EXPECT_EQ(w->eval("temperature.tempItems[1].points[1]").toPoint(), QPoint(150, 125));
    EXPECT_EQ(w->eval("temperature.tempItems[1].shapeType").toInt(), int(DataType::ShapeRectangle));

    // Mouse positions: floored after the scale division, then after the sensor ratio.
    w->eval("centralModule.canvasLayer.realScale = 1.5");
    EXPECT_EQ(w->eval("centralModule.canvasLayer.toPicturePixel(151.9, 76.4)").toPoint(), QPoint(101, 50));
    EXPECT_EQ(w->eval("centralModule.canvasLayer.toTempPixel(101)").toInt(), 50);
    EXPECT_EQ(w->eval("centralModule.canvasLayer.toPicturePixel(-3, 1e6)").toPoint().x(), 0) << "clamped";
}

// The same rectangle path as the canvas functions, but driven by mouse events through the window,
// including the question of who gets a press: the canvas when a shape is armed, the picture when
// none is.
TEST_F(ScreensTest, DrawingWithTheMouseAddsAnItemAndKeepsTheShapeArmed)
{
    w->showAndWait();
    showPicture();
    w->eval("window.shapeType = 3");
    const double scale = w->eval("centralModule.canvasLayer.realScale").toDouble();
    ASSERT_GT(scale, 0);
    // Aims at the middle of a picture pixel, so rounding to a whole window position doesn't slip
    // into the neighbour. With a scale of 3, 20.5 * 3 is 61.5; whether it becomes 61 or 62,
    // dividing by 3 and flooring gives 20.
    const QPoint a = w->windowPos("centralModule.canvasLayer", 20.5 * scale, 30.5 * scale);
    const QPoint b = w->windowPos("centralModule.canvasLayer", 60.5 * scale, 70.5 * scale);
    QTest::mousePress(w->view.get(), Qt::LeftButton, {}, a);
    // A move halfway before the final one makes this a drag with intermediate positions; the item
    // must still hold only the press and release points.
    QTest::mouseMove(w->view.get(), (a + b) / 2);
    QTest::mouseMove(w->view.get(), b);
    QTest::mouseRelease(w->view.get(), Qt::LeftButton, {}, b);
    ASSERT_EQ(w->eval("temperature.tempItems.length").toInt(), 2);
    EXPECT_EQ(w->eval("temperature.tempItems[1].points[0]").toPoint(), QPoint(20, 30));
    EXPECT_EQ(w->eval("temperature.tempItems[1].points[1]").toPoint(), QPoint(60, 70));
    EXPECT_EQ(w->eval("window.shapeType").toInt(), 3) << "the shape stays armed";
    EXPECT_TRUE(w->eval("centralModule.canvasLayer.shape === null").toBool()) << "the drawn shape is cleared";

    // With nothing armed a press drags the picture instead.
    w->eval("window.shapeType = 0");
    // The start position is remembered because the check is relative: the picture has to move to
    // the right, by an amount that isn't pinned to the 50 pixels of the mouse.
    const double x0 = w->eval("centralModule.displayImage.x").toDouble();
    QTest::mousePress(w->view.get(), Qt::LeftButton, {}, a);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(w->view.get(), a + QPoint(10 * i, 0));
    QTest::mouseRelease(w->view.get(), Qt::LeftButton, {}, a + QPoint(50, 0));
    EXPECT_GT(w->eval("centralModule.displayImage.x").toDouble(), x0);
    // The drag with nothing armed must not have added a measurement; the count is the one from the
    // first half.
    EXPECT_EQ(w->eval("temperature.tempItems.length").toInt(), 2);
}

// The circle's centre is (20, 30), so the left edge limits its radius to 20. While it is drawn,
// the shape's x1 holds the radius, not a coordinate. A move that would make the circle too large
// is ignored and isn't cut down to the limit.
TEST_F(ScreensTest, CircleKeepsItsLastRadiusInsideThePicture)
{
    w->showAndWait();
    showPicture();
    w->eval("centralModule.canvasLayer.startShape(4, 20, 30)");
    EXPECT_EQ(w->eval("centralModule.canvasLayer.shape.x1").toInt(), 0) << "starts with radius 0";
    w->eval("centralModule.canvasLayer.moveShape(26, 38)");
    // The pointer is 6 right of and 8 below the centre: the square root of 36 + 64 is 10.
    EXPECT_EQ(w->eval("centralModule.canvasLayer.shape.x1").toInt(), 10);
    w->eval("centralModule.canvasLayer.moveShape(45, 30)"); // 25 > 20: crosses the left edge
    EXPECT_EQ(w->eval("centralModule.canvasLayer.shape.x1").toInt(), 10);
    w->eval("centralModule.canvasLayer.moveShape(20, 49)");
    // 49 - 30 is 19, just inside the limit of 20, so the radius changes again after the refused
    // move.
    EXPECT_EQ(w->eval("centralModule.canvasLayer.shape.x1").toInt(), 19);
    w->eval("centralModule.canvasLayer.finishShape()");
    ASSERT_EQ(w->eval("temperature.tempItems.length").toInt(), 2);
    EXPECT_EQ(w->eval("temperature.tempItems[1].points[0]").toPoint(), QPoint(20, 30));
    // A stored circle keeps its centre as the first point and its radius in the x of the second,
    // whose y is 0.
    EXPECT_EQ(w->eval("temperature.tempItems[1].points[1]").toPoint(), QPoint(19, 0));
}

// The span is a list read by position: the low and high ends as fractions from 0 to 1, then
// whether the band is on, then whether it is locked.
TEST_F(ScreensTest, IsothermBandSendsTheLastPositionOncePerInterval)
{
    controller->setProperty("isoColorSpan", QVariantList{0.2, 0.8, true, false});
    emit controller->isoColorSpanChanged();
    const QString iso = "centralModule.isoSlider";
    ASSERT_TRUE(w->eval(iso + ".visible").toBool());
    EXPECT_NEAR(w->eval(iso + ".lowFraction").toDouble(), 0.2, 1e-9);
    EXPECT_NEAR(w->eval(iso + ".highFraction").toDouble(), 0.8, 1e-9);

    // A drag of both handles: one update, with the last position.
    QSignalSpy sent(controller, &StubController::isoColorSpanChanged);
    // Setting a slider's value from code doesn't emit moved(), which Qt reserves for moves by the
    // user, so each step emits it by hand. The low handle is moved twice, to 0.3 and then 0.4, so
    // that the later check can tell the last position from the first.
    for (const char *move :
         {"first.value = 0.3, %1.slider.first.moved()", "first.value = 0.4, %1.slider.first.moved()",
          "second.value = 0.9, %1.slider.second.moved()"})
        w->eval(QString(iso + ".slider." + move).arg(iso));
    EXPECT_EQ(sent.count(), 0) << "nothing is sent during the interval";
    // The Controller repeats its span with each measurement update meanwhile: the move stays.
    emit controller->isoColorSpanChanged();
    EXPECT_NEAR(w->eval(iso + ".highFraction").toDouble(), 0.9, 1e-9);
    // The hand-made emit above was counted by the spy too. Clearing it leaves only the update sent
    // when the interval ends.
    sent.clear();
    ASSERT_TRUE(sent.wait(1000));
    // Three moves have to come out as a single update, with 0.4 and 0.9 in it.
    EXPECT_EQ(sent.count(), 1);
    QVariantList span = controller->property("isoColorSpan").toList();
    ASSERT_EQ(span.size(), 4);
    EXPECT_NEAR(span[0].toDouble(), 0.4, 1e-9);
    EXPECT_NEAR(span[1].toDouble(), 0.9, 1e-9);
    EXPECT_TRUE(span[2].toBool());
    EXPECT_FALSE(span[3].toBool());

    // The lock keeps the range of the moment and disables the handles (a measured range: the
    // whole frame from 20 to 60 °C).
    auto *t = qobject_cast<Temperature *>(w->eval("temperature").value<QObject *>());
    ASSERT_NE(t, nullptr);
    // The buffer below holds 8 * 8 = 64 values and its size is passed in bytes, so dimensions,
    // element type and byte count have to be changed together.
    t->setSize(8, 8, 16);
    std::vector<quint16> frame(64, quint16(293));
    // Values are in kelvin: 293 - 273.15 is 19.85 °C for 63 pixels, and 333 - 273.15 is 59.85 °C
    // for the last one. One differing pixel is enough to give the range two ends.
    frame.back() = 333;
    t->setTempData(frame.data(), frame.size() * sizeof(quint16));
    // The ends are read back from the measured item and not computed here, since the environment
    // correction may move them. They are taken before locking, to compare with the range the lock
    // keeps.
    const double low = w->eval("temperature.tempItems[0].minTemp").toDouble();
    const double high = w->eval("temperature.tempItems[0].maxTemp").toDouble();
    w->eval(iso + ".toggleLock()");
    ASSERT_TRUE(sent.wait(1000));
    EXPECT_TRUE(controller->property("isoColorSpan").toList().value(3).toBool());
    EXPECT_FALSE(w->eval(iso + ".slider.enabled").toBool());
    EXPECT_DOUBLE_EQ(w->eval(iso + ".rangeMin").toDouble(), low);
    EXPECT_DOUBLE_EQ(w->eval(iso + ".rangeMax").toDouble(), high);

    // An update due while the centre turns to another page keeps the band switched on.
    w->eval(iso + ".toggleLock(), centralModule.displayMode = BasicData.DisplayVideo");
    // Unlocking and leaving the page happened in one expression, so the update falls due when the
    // other page is already chosen. The band's visibility on the page must not leak into the third
    // entry, which says whether it is switched on.
    ASSERT_TRUE(sent.wait(1000));
    EXPECT_TRUE(controller->property("isoColorSpan").toList().value(2).toBool());
}

// The colour depends on the labelled extreme alone: above the upper limit red, below the lower one
// blue, otherwise white, and white whenever the alarm is off. Both limits belong to the allowed
// range, as the row with exactly 30 and 20 shows.
TEST_F(ScreensTest, AlarmColoursOfTheExtremeLabels)
{
    struct Case {
        // A JavaScript object literal pasted into the call. labelColor() needs just these fields,
        // so no measurement has to be set up. alarmTemp holds the lower limit, the upper limit and
        // the switch.
        const char *item;
        bool isMax;
        const char *colour;
    };
    const Case cases[] = {
        {"{alarmTemp: [20, 30, true], maxTemp: 35, minTemp: 25}", true, "red"},
        {"{alarmTemp: [20, 30, true], maxTemp: 35, minTemp: 25}", false, "white"},
        {"{alarmTemp: [20, 30, true], maxTemp: 15, minTemp: 10}", true, "blue"},
        {"{alarmTemp: [20, 30, true], maxTemp: 15, minTemp: 10}", false, "blue"},
        {"{alarmTemp: [20, 30, true], maxTemp: 40, minTemp: 35}", false, "red"},
        {"{alarmTemp: [20, 30, true], maxTemp: 30, minTemp: 20}", true, "white"},
        {"{alarmTemp: [20, 30, false], maxTemp: 35, minTemp: 10}", true, "white"},
        {"{alarmTemp: [20, 30, false], maxTemp: 35, minTemp: 10}", false, "white"},
    };
    // The flag reaches QML as 1 or 0, which serves as true or false there.
    for (const Case &c : cases)
        EXPECT_EQ(w->str(QString("centralModule.canvasLayer.labelColor(%1, %2)").arg(c.item).arg(c.isMax)),
                  c.colour)
            << c.item << (c.isMax ? " max" : " min");
}

// Limits and values are converted with F = C * 9 / 5 + 32. The slider's -20 to 60 °C becomes -4 to
// 140, and the default 25 °C becomes 77. The expected texts also fix the decimals, two for values
// and none for gain ranges.
TEST_F(ScreensTest, FahrenheitLabelsAndRanges)
{
    w->eval("window.tempUnitIndex = 1");
    // Environment box: the ambient-temperature slider runs from -4 to 140 in °F.
    const QString row = "leftMenu.envSetting.rows.itemAt(3)";
    EXPECT_DOUBLE_EQ(w->eval(row + ".slider.from").toDouble(), -4.0);
    EXPECT_DOUBLE_EQ(w->eval(row + ".slider.to").toDouble(), 140.0);
    EXPECT_TRUE(w->str(row + ".label").endsWith(QString::fromUtf8("(°F)")));
    EXPECT_EQ(w->str(row + ".valueText"), "77.00") << "25 °C";
    // Measurement panel: the same label and accepted range.
    EXPECT_EQ(w->str("rightMenu.envFields.itemAt(3).label"),
              QString::fromUtf8("Atmospheric Temperature(°F)"));
    // The panel must agree with the environment box in value as well as label, and its validator
    // has to be converted too; with a Celsius range left in place, valid Fahrenheit entries would
    // be refused.
    EXPECT_EQ(w->str("rightMenu.envFields.itemAt(3).field.text"), "77.00");
    EXPECT_DOUBLE_EQ(w->eval("rightMenu.envFields.itemAt(3).field.validator.bottom").toDouble(), -4.0);
    // Isotherm labels of a band from 20 to 40 °C.
    EXPECT_EQ(w->str("centralModule.isoSlider.labelText(20)"), QString::fromUtf8("68.00°F"));
    EXPECT_EQ(w->str("centralModule.isoSlider.labelText(40)"), QString::fromUtf8("104.00°F"));
    // The gain ranges, without decimals.
    EXPECT_EQ(w->str("centralModule.gainRangeText(1)"), QString::fromUtf8("-4°F~302°F"));
    // 100 °C is 212 °F and 600 °C is 1112 °F, the low-gain range of a camera that isn't a W5. For
    // the W5 the same range starts at 150 °C, as the last check of this test shows.
    EXPECT_EQ(w->str("centralModule.gainRangeText(0)"), QString::fromUtf8("212°F~1112°F"));
    w->eval("window.tempUnitIndex = 0");
    EXPECT_EQ(w->str("centralModule.gainRangeText(1)"), QString::fromUtf8("-20°C~150°C"));
    EXPECT_EQ(w->str("centralModule.gainRangeText(2)"), "Auto");
    showDeviceInfo("W5");
    EXPECT_EQ(w->str("centralModule.gainRangeText(0)"), QString::fromUtf8("150°C~600°C"));
}

// The flag window.isW5 means more than the product name: it is true only while a W5 is in low
// gain. In that state readings under 150 °C are shown as a limit and not as a number.
TEST_F(ScreensTest, LowGainW5ShowsBelow150AsALimit)
{
    showDeviceInfo("W5");
    // The camera's own gain decides, not the switching mode: automatic in high gain reads gain 3,
    // manual with no gain read yet reads 2.
    struct Case {
        // gain is the chosen mode and cameraGain what the camera reports; the flag and the
        // correction table depend on the second.
        int gain, cameraGain;
        bool isW5;
    };
    // The product is W5 in every row, so the rows differ by gain alone. The last row has the mode
    // at 2 but the camera at 0 and must still give true.
    for (const Case &k : {Case{3, 1, false}, Case{2, 2, false}, Case{4, 2, false}, Case{2, 0, true}}) {
        controller->setProperty("gain", k.gain);
        controller->setProperty("cameraGain", k.cameraGain);
        emit controller->gainChanged();
        EXPECT_EQ(w->eval("window.isW5").toBool(), k.isW5) << k.gain << " " << k.cameraGain;
        EXPECT_EQ(w->eval("temperature.gain").toInt(), k.cameraGain)
            << "the correction table follows the camera";
    }
    controller->setProperty("gain", 0);
    controller->setProperty("cameraGain", 0);
    emit controller->gainChanged();
    ASSERT_TRUE(w->eval("window.isW5").toBool());
    // 120 lies below 150 and is replaced by the limit, while 200 is shown as measured.
    EXPECT_EQ(w->str("rightMenu.tempText(120)"), QString::fromUtf8("<150.0°C"));
    EXPECT_EQ(w->str("rightMenu.tempText(200)"), QString::fromUtf8("200.0°C"));
    EXPECT_EQ(w->str("centralModule.canvasLayer.tempText(120)"), QString::fromUtf8("<150.0°C"));
    // The comparison stays in Celsius and only the text is converted: 150 °C is 302 °F, so 120 °C
    // reads "<302.0°F" in the panel and with two decimals at the isotherm band.
    w->eval("window.tempUnitIndex = 1");
    EXPECT_EQ(w->str("rightMenu.tempText(120)"), QString::fromUtf8("<302.0°F"));
    EXPECT_EQ(w->str("centralModule.isoSlider.labelText(120)"), QString::fromUtf8("<302.00°F"));
    controller->setProperty("gain", 1);
    controller->setProperty("cameraGain", 1);
    emit controller->gainChanged();
    // In high gain the limit no longer applies, and 120 °C is shown as 120 * 9 / 5 + 32 = 248 °F.
    EXPECT_EQ(w->str("rightMenu.tempText(120)"), QString::fromUtf8("248.0°F"));
}

// Runs the two cards through three states, disconnected, connected and streaming, with W6-1 as the
// connected camera, and then tries the actions. The stub records the calls it receives, so the
// actions are judged by that list.
TEST_F(ScreensTest, DeviceCardsFollowTheConnectionState)
{
    setDevices({"W6-1", "W6-2"});
    EXPECT_FALSE(w->eval("leftMenu.deviceList.emptyLabel.visible").toBool());
    struct Case {
        bool connected;
        const char *device;
        bool streaming;
        // For card W6-1 and card W6-2: button text, dot colour.
        const char *button1, *button2;
        // Whether the card's dot has the accent colour, which also stands for the connected status
        // text.
        bool accent1, accent2;
        // Menu items active for W6-1, in order connect, start, stop, disconnect, info.
        const char *menu1;
        // The same string for W6-2. While the other camera is connected, it reads 00001:
        // information stays available, everything else is off.
        const char *menu2;
    };
    const Case cases[] = {
        {false, "", false, "Start", "Start", false, false, "10001", "10001"},
        {true, "W6-1", false, "Start", "Start", true, false, "01011", "00001"},
        {true, "W6-1", true, "Stop", "Start", true, false, "00111", "00001"},
    };
    const char *items[] = {"connect", "start", "stop", "disconnect", "info"};
    for (const Case &c : cases) {
        // Each row sets the complete state, so the rows don't depend on each other; the last one,
        // with W6-1 streaming, stays in force for the actions below the loop.
        setState(c.connected, c.device, c.streaming);
        const QString tag = QString("%1/%2/%3").arg(c.connected).arg(c.device).arg(c.streaming);
        EXPECT_EQ(w->str("leftMenu.deviceList.cardState('W6-1').buttonText"), c.button1) << tag.toStdString();
        EXPECT_EQ(w->str("leftMenu.deviceList.cardState('W6-2').buttonText"), c.button2) << tag.toStdString();
        EXPECT_EQ(w->eval("leftMenu.deviceList.cardState('W6-1').dotColor").value<QColor>() ==
                      QColor("#F8B616"),
                  c.accent1);
        EXPECT_EQ(w->eval("leftMenu.deviceList.cardState('W6-2').dotColor").value<QColor>() ==
                      QColor("#F8B616"),
                  c.accent2);
        EXPECT_EQ(w->str("leftMenu.deviceList.cardState('W6-1').statusText"),
                  QString::fromUtf8(c.accent1 ? "Connected·" : "Unconnected·"));
        QString m1, m2;
        // The strings are built in the order of the items array, so its order and the digits in
        // the table must be kept in step.
        for (const char *item : items) {
            m1 += w->eval(QString("leftMenu.deviceList.menuItemActive('%1', 'W6-1')").arg(item)).toBool()
                      ? "1"
                      : "0";
            m2 += w->eval(QString("leftMenu.deviceList.menuItemActive('%1', 'W6-2')").arg(item)).toBool()
                      ? "1"
                      : "0";
        }
        EXPECT_EQ(m1, c.menu1) << tag.toStdString();
        EXPECT_EQ(m2, c.menu2) << tag.toStdString();
    }

    // While W6-1 streams, the other card's Start and its menu do nothing.
    controller->calls.clear();
    w->eval("leftMenu.deviceList.startStop('W6-2')");
    w->eval("leftMenu.deviceList.selectedDevice = 'W6-2', leftMenu.deviceList.menuAction('connect'),"
            "leftMenu.deviceList.menuAction('stop'), leftMenu.deviceList.menuAction('disconnect')");
    EXPECT_TRUE(controller->calls.isEmpty()) << controller->calls.join(",").toStdString();
    // For the streaming card the same function stops the stream, and does so with a single call
    // that leaves the connection alone.
    w->eval("leftMenu.deviceList.startStop('W6-1')");
    EXPECT_EQ(controller->calls, QStringList{"stopStreaming()"});

    // Double click: the connected card disconnects; with nothing connected another connects and streams.
    controller->calls.clear();
    // A double click on the other card does nothing while a camera is connected; it neither
    // switches over nor disconnects.
    w->eval("leftMenu.deviceList.doubleClicked('W6-2')");
    EXPECT_TRUE(controller->calls.isEmpty());
    w->eval("leftMenu.deviceList.doubleClicked('W6-1')");
    EXPECT_EQ(controller->calls, QStringList{"disConnectDevice()"});
    setState(false, "", false);
    // The changed flag is cleared first, because unsaved measurements would bring up the question
    // about saving instead of connecting. The call list still holds the earlier disconnect, hence
    // the look at its last entry.
    w->eval("temperature.isChanged = false, leftMenu.deviceList.doubleClicked('W6-2')");
    EXPECT_EQ(controller->calls.last(), "connectAndStream(W6-2)");
    EXPECT_TRUE(w->eval("centralModule.busyIndicatorVisible").toBool());

    // Losing every device brings back the label.
    setDevices({});
    EXPECT_TRUE(w->eval("leftMenu.deviceList.emptyLabel.visible").toBool());
    EXPECT_EQ(w->str("leftMenu.deviceList.emptyLabel.text"), "No device detected");
}

// The popup keeps the postponed action in two functions, one for each answer. Both end in
// connecting; they differ in whether a save comes first.
TEST_F(ScreensTest, ConnectingAsksToSaveChangedMeasurementsFirst)
{
    setDevices({"W6-1"});
    w->eval("temperature.isChanged = true, centralModule.imageSource = 'image://ImageProvider/main/1'");
    w->eval("leftMenu.deviceList.startStop('W6-1')");
    // Either property will do, since a popup is visible as soon as it starts to open but counts as
    // opened only when its transition has finished.
    ASSERT_TRUE(w->eval("msgPopup.opened || msgPopup.visible").toBool());
    EXPECT_EQ(w->str("msgPopup.message"), "Save the changes?");
    EXPECT_TRUE(controller->calls.isEmpty()) << "nothing happens before the answer";
    // Declining connects without a save, and the old picture is taken off the screen.
    w->eval("msgPopup.runAndClose(msgPopup.cancleFun)");
    EXPECT_EQ(controller->calls, QStringList{"connectAndStream(W6-1)"});
    EXPECT_EQ(w->str("centralModule.imageSource"), "");

    // Saving first: a live picture gets an automatic name, an opened photo goes back to its own file.
    w->showAndWait();
    struct Case {
        bool photo;
        const char *expected;
    };
    // The name is empty for a live picture, which leaves the naming to the save. For a photo it is
    // the shown name, "a.b", whose dot must not be taken for the start of a suffix.
    for (const Case &k : {Case{false, "saveOneFrame(/captures,)"}, Case{true, "saveOneFrame(/photos,a.b)"}}) {
        controller->calls.clear();
        controller->setProperty("isRapho", k.photo);
        controller->setProperty("connectedDevice", k.photo ? "a.b" : "W6-1");
        w->eval("recording.capturePath = '/captures', window.openedPhotoFolder = '/photos'");
        w->eval("temperature.isChanged = true, centralModule.imageSource = 'image://ImageProvider/main/1'");
        w->eval("leftMenu.deviceList.startStop('W6-1')");
        ASSERT_TRUE(w->eval("msgPopup.opened || msgPopup.visible").toBool());
        w->eval("msgPopup.runAndClose(msgPopup.confirmFun)");
        // Two calls are awaited, as the connection has to follow the save. Looking at the first
        // entry proves the order: connecting first would replace the picture and measurements that
        // are to be saved.
        ASSERT_TRUE(waitFor([&] { return controller->calls.size() >= 2; }, 5000));
        EXPECT_EQ(controller->calls.first(), k.expected);
    }
}

// The tool bar's enable table by tab and state, and the strip's shape, fusion and palette choices.
TEST_F(ScreensTest, ToolBarEnableTableAndStripChoices)
{
    struct Case {
        bool album, connected, streaming, dual, recording;
        int displayMode;
        // One digit per button. In the row with a connected camera that isn't streaming, "1101001"
        // means that buttons 0, 1, 3 and 6 are enabled.
        const char *enabled;     // buttons 0..6, '1' enabled
        bool photoShown = false; // an opened photo's picture on screen
    };
    // Values of centralModule.displayMode as used in the table and in the check of the report
    // below.
    const int stream = 1, photo = 2, report = 4;
    auto *recording = w->eval("recording").value<QObject *>();
    ASSERT_NE(recording, nullptr);
    // Buttons 4 and 5 depend on a picture being there, and 2 needs the dual-sensor interface
    // besides. The report disables everything except button 5 during a recording, or button 6 on
    // the album tab. The two photo rows differ only in the picture shown, which proves that the
    // page alone isn't enough.
    for (const Case &k :
         {Case{false, false, false, false, false, stream, "1101000"},
          Case{false, true, false, false, false, stream, "1101001"},
          Case{false, true, true, true, false, stream, "1111111"},
          Case{false, true, true, true, false, report, "0000000"},
          Case{false, true, true, false, true, report, "0000010"},
          Case{true, false, false, false, false, stream, "1101000"},
          Case{true, false, false, false, false, photo, "1101111", true},
          // The photo page without a photo on it (an open that failed after the picture went).
          Case{true, false, false, false, false, photo, "1101000"},
          Case{true, false, false, true, false, report, "0000001"}}) {
        // Every input of the table is written in each round, including those at their default, so
        // nothing is carried over from the row before.
        setState(k.connected, k.connected ? "W6-1" : "", k.streaming);
        recording->setProperty("isRecording", k.recording);
        controller->setProperty("isRapho", k.photoShown);
        w->eval(QString("centralModule.imageSource = '%1'")
                    .arg(k.photoShown ? "image://ImageProvider/main/1" : ""));
        w->eval(
            QString("leftMenu.showMode = %1, window.isDoubleInterface = %2, centralModule.displayMode = %3")
                .arg(k.album ? 1 : 0)
                .arg(k.dual ? "true" : "false")
                .arg(k.displayMode));
        QString enabled;
        for (int i = 0; i < 7; ++i)
            enabled += w->eval(QString("bottomMenu.buttonEnabled(%1)").arg(i)).toBool() ? '1' : '0';
        EXPECT_EQ(enabled, k.enabled)
            << "album " << k.album << " mode " << k.displayMode << " recording " << k.recording;
    }
    // "Report" keeps the report open; "Cancel" of the export bar goes back to the photo.
    w->eval("leftMenu.showMode = 1, centralModule.displayMode = 2, bottomMenu.menuPageIndex = 1");
    w->eval("bottomMenu.clicked(6)");
    EXPECT_EQ(w->eval("centralModule.displayMode").toInt(), report);
    // Opening the report also closes the tool page that was open; -1 stands for no page.
    EXPECT_EQ(w->eval("bottomMenu.menuPageIndex").toInt(), -1);
    EXPECT_TRUE(w->eval("bottomMenu.buttonSelected(6)").toBool());
    w->eval("leftMenu.showMode = 0");

    // Shapes: a second click disarms, another shape replaces; the eraser goes.
    w->eval("window.wipeType = 1, displaySubMenu.armShape(2)");
    // Eraser and shapes exclude each other: arming a shape sets wipeType back to 0, where
    // otherwise a press could mean two things.
    EXPECT_EQ(w->eval("window.wipeType").toInt(), 0);
    EXPECT_EQ(w->eval("window.shapeType").toInt(), 2);
    w->eval("displaySubMenu.armShape(2)");
    EXPECT_EQ(w->eval("window.shapeType").toInt(), 0);
    w->eval("displaySubMenu.armShape(2), displaySubMenu.armShape(3)");
    EXPECT_EQ(w->eval("window.shapeType").toInt(), 3);
    // Fusion: the mode on twice goes back to the infrared picture.
    w->eval("displaySubMenu.chooseFusion(1)");
    EXPECT_EQ(w->eval("controller.fusionMode").toInt(), 1);
    w->eval("displaySubMenu.chooseFusion(1)");
    EXPECT_EQ(w->eval("controller.fusionMode").toInt(), 0);
    // Palettes are written only when they differ.
    QSignalSpy palette(controller, SIGNAL(paletteColorChanged()));
    // The same palette chosen twice must give one change signal, so the second choice isn't
    // written to the controller.
    w->eval("displaySubMenu.choosePalette(1300), displaySubMenu.choosePalette(1300)");
    EXPECT_EQ(w->eval("controller.paletteColor").toInt(), 1300);
    EXPECT_EQ(palette.count(), 1);
    // Page buttons open and close their page; the display tool resets with the page.
    w->eval("bottomMenu.clicked(3), displaySubMenu.chooseDisplay(1)");
    // The display tool chosen inside the page has its own index. Closing the page by a second
    // click on its button resets both to -1, so a tool can't stay active without its page.
    EXPECT_EQ(w->eval("displaySubMenu.currentDisplayMenu").toInt(), 1);
    w->eval("bottomMenu.clicked(3)");
    EXPECT_EQ(w->eval("bottomMenu.menuPageIndex").toInt(), -1);
    EXPECT_EQ(w->eval("displaySubMenu.currentDisplayMenu").toInt(), -1);
}

// Only a ".jpg" at the very end is removed, in either case. "a.jpg.b" keeps its full name, and
// percent codes are decoded, so "my%20shots" becomes "my shots" in the folder.
TEST_F(ScreensTest, SaveAsTakesTheFolderAndTheNameWithoutJpg)
{
    struct Case {
        const char *url, *name;
    };
    for (const Case &k : {Case{"file:///home/u/a.jpg", "a"}, Case{"file:///home/u/a.JPG", "a"},
                          Case{"file:///home/u/a.jpg.b", "a.jpg.b"}, Case{"file:///home/u/a", "a"},
                          Case{"file:///home/u/my%20shots/b.jpg", "b"}})
        EXPECT_EQ(w->str(QString("bottomMenu.saveAsName('%1')").arg(k.url)), k.name) << k.url;
    w->showAndWait();
    controller->calls.clear();
    w->eval("bottomMenu.saveAs('file:///tmp/my%20shots/copy.jpg')");
    // The save isn't done when saveAs() returns, so the first recorded call is waited for. The
    // folder arrives without its trailing slash and the name without its suffix.
    ASSERT_TRUE(waitFor([&] { return !controller->calls.isEmpty(); }, 5000));
    EXPECT_EQ(controller->calls.first(), "saveOneFrame(/tmp/my shots,copy)");
}

// The current language's check mark in the language menu, read from the screen: the software
// scene graph draws no shader effect, so a mark drawn by one is missing there.
TEST_F(ScreensTest, LanguageMenuShowsTheCheckMarkOfTheCurrentLanguage)
{
    w->showAndWait();
    ASSERT_TRUE(w->clickNamed("btn_basicSetting"));
    ASSERT_TRUE(waitFor([&] { return w->eval("leftMenu.settingMenu.opened").toBool(); }));
    w->clickOn("leftMenu.settingMenu.itemAt(0)");
    const int current = w->eval("window.currentLanguageIndex").toInt();
    // Any entry but the current one serves for the comparison; 5 is taken unless it is the current
    // language itself, then 6.
    const int other = current == 5 ? 6 : 5;
    QQuickItem *checked = nullptr, *unchecked = nullptr;
    // The entries can be found and the menu opened at different moments, so all three conditions
    // are repeated until they hold together. The pointers are fetched anew in each round.
    ASSERT_TRUE(waitFor([&] {
        checked =
            qobject_cast<QQuickItem *>(w->findByAccessibleName(QString("menu_item_language%1").arg(current)));
        unchecked =
            qobject_cast<QQuickItem *>(w->findByAccessibleName(QString("menu_item_language%1").arg(other)));
        return checked && unchecked && w->eval("leftMenu.settingMenu.languageMenu.opened").toBool();
    })) << "the language menu did not open";
    // Lets the window come to rest, so that the grab doesn't catch the menu half faded in.
    w->settle();
    const QImage shot = screenshot(w->view.get(), "language_menu");
    // Gives the indicator's box in scene coordinates. toAlignedRect() rounds outward, which keeps
    // pixels at a fractional edge inside the count.
    const auto markBox = [](QQuickItem *entry) {
        auto *indicator = entry->property("indicator").value<QQuickItem *>();
        return indicator->mapRectToScene(QRectF(0, 0, indicator->width(), indicator->height()))
            .toAlignedRect();
    };
    // A white tick: bright pixels along its strokes, among them the bend at its bottom.
    EXPECT_GE(brightPixels(shot, markBox(checked), 160), 12) << "no check mark beside the current language";
    auto *indicator = checked->property("indicator").value<QQuickItem *>();
    // The bend's position is given in the indicator's own coordinates and follows the drawn mark;
    // if the mark's shape changes, this point has to change with it. The check takes the 3 by 3
    // pixels around it, to allow for rounding and smoothing.
    const QPoint bend = indicator->mapToScene(QPointF(6.5, 12)).toPoint();
    EXPECT_GE(brightPixels(shot, QRect(bend - QPoint(1, 1), QSize(3, 3)), 160), 1)
        << "no bend of the check mark";
    // The entry without a mark is the counter-check: it must have no bright pixel at all, or the
    // count for the current language could come from something other than the mark.
    EXPECT_EQ(brightPixels(shot, markBox(unchecked), 160), 0) << "a check mark beside another language";
    QTest::keyClick(w->view.get(), Qt::Key_Escape);
}

// The busy indicator while a camera connects: its whole ring, not only its head, read from the
// screen around the circle, on whichever scene graph draws the window.
TEST_F(ScreensTest, BusyIndicatorShowsItsWholeRing)
{
    setDevices({"W6-1"});
    // Without this the click could open the question about saving and no connection would begin.
    w->eval("temperature.isChanged = false");
    w->showAndWait();
    // The device list creates its cards from the map, so the button is waited for before it is
    // clicked.
    ASSERT_TRUE(waitFor([&] { return w->findByAccessibleName("btn_device_start0") != nullptr; }));
    ASSERT_TRUE(w->clickNamed("btn_device_start0"));
    ASSERT_EQ(controller->calls, QStringList{"connectAndStream(W6-1)"});
    // The camera is connected; its stream has not started yet.
    controller->setProperty("isConnected", true);
    controller->setProperty("connectedDevice", "W6-1");
    emit controller->isConnectedChanged();
    emit controller->connectedDeviceChanged();
    // The "Connect:" notice shows in the middle of the window; the ring is read once it has gone.
    ASSERT_TRUE(waitFor([&] { return w->eval("toast.visible").toBool(); }, 10000)) << "no notice";
    // The notice has to be seen first and then seen gone. Waiting just for its absence would
    // succeed before it had appeared, and the notice would cover the ring in the picture.
    ASSERT_TRUE(waitFor([&] { return !w->eval("toast.visible").toBool(); }, 10000)) << "the notice stays";
    QQuickItem *busy = shownItemOfType(w->view->contentItem(), "BusyIndicator");
    ASSERT_NE(busy, nullptr) << "no busy indicator";
    w->settle();
    const QImage shot = screenshot(w->view.get(), "busy_indicator");
    const QPointF centre = busy->mapToScene(QPointF(busy->width() / 2, busy->height() / 2));
    // For an indicator 60 wide the outer radius is 30 and the sample radius 30 - 5 = 25. The
    // comparison points lie at 36, six pixels beyond the edge.
    const double ring = busy->width() / 2 - busy->width() / 12; // the middle of the ring's width
    const double outside = busy->width() / 2 + 6;
    int drawn = 0;
    QStringList missing;
    // Steps of 5 degrees give 360 / 5 = 72 places around the circle.
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const double a = qDegreesToRadians(double(degrees));
        const QPointF dir(std::cos(a), std::sin(a));
        const QRgb on = shot.pixel((centre + dir * ring).toPoint());
        const QRgb off = shot.pixel((centre + dir * outside).toPoint());
        // The ring's grey runs from #282828 to #383838, set off from what lies around it.
        const bool ringGrey = qGray(on) >= 0x24 && qGray(on) <= 0x3C && std::abs(qGray(on) - qGray(off)) >= 6;
        // The accepted greys go from 36 to 60, four levels beyond the ring's own 40 to 56 on
        // either side. A dark surround could fall into that window as well, so the place must also
        // differ by at least 6 from the point outside it.
        drawn += ringGrey;
        if (!ringGrey)
            missing << QString("%1°:%2").arg(degrees).arg(QColor(on).name());
    }
    // In integer arithmetic 72 * 9 / 10 is 64, so up to eight places may fail, for instance at
    // smoothed edges. A head alone covers far fewer. The message lists the angles and colours that
    // failed.
    EXPECT_GE(drawn, 72 * 9 / 10) << "the ring shows only at " << drawn << " of 72 places; not at "
                                  << missing.join(' ').toStdString();
}

// The stub never starts a stream by itself, so the indicator stays on until the failure signal is
// emitted. It must go off within that emit, without a wait.
TEST_F(ScreensTest, FailedStreamStartClearsTheBusyIndicator)
{
    setDevices({"W6-1"});
    w->eval("temperature.isChanged = false, leftMenu.deviceList.startStop('W6-1')");
    ASSERT_TRUE(w->eval("centralModule.busyIndicatorVisible").toBool());
    emit controller->streamStartFailed();
    EXPECT_FALSE(w->eval("centralModule.busyIndicatorVisible").toBool());
}

// Row 0 has no environment of its own to edit: its fields write to the controller, and the item
// follows. Any other row writes to its own item and leaves the controller untouched.
TEST_F(ScreensTest, GlobalRowEditsTheGlobalEnvironmentOtherRowsTheirOwn)
{
    w->showAndWait();
    w->eval("rightMenu.contentVisible = true");
    // No row selected: row 0 is shown and its distance is the Controller's.
    const QString dist = "rightMenu.envFields.itemAt(0).field";
    EXPECT_EQ(w->str(dist + ".text"), "0.25");
    // Focus and selection come first, so that the typed text replaces the "0.25" instead of being
    // added to it.
    w->eval(dist + ".forceActiveFocus()");
    w->eval(dist + ".selectAll()");
    typeText(w->view.get(), "2.5");
    QTest::keyClick(w->view.get(), Qt::Key_Return);
    EXPECT_FLOAT_EQ(w->eval("controller.envParams.dist").toFloat(), 2.5f);
    EXPECT_FLOAT_EQ(w->eval("temperature.tempItems[0].envParams.dist").toFloat(), 2.5f) << "row 0 follows";
    EXPECT_EQ(w->str(dist + ".text"), "2.50") << "shown at once";

    // Another row keeps its own environment.
    w->eval("temperature.addTempItem(1, [Qt.point(3, 4)], controller.envParams)");
    w->eval("rightMenu.selectedLine = 1");
    w->eval("rightMenu.commitEnv('ems', 0.5)");
    EXPECT_FLOAT_EQ(w->eval("temperature.tempItems[1].envParams.ems").toFloat(), 0.5f);
    // The controller keeps its 0.95 while row 1 has 0.5, which shows that the row holds a copy and
    // not a reference.
    EXPECT_FLOAT_EQ(w->eval("controller.envParams.ems").toFloat(), 0.95f);
    EXPECT_EQ(w->str("rightMenu.envFields.itemAt(1).field.text"), "0.50");
    // Temperatures are entered in the display unit and stored in Celsius.
    w->eval("window.tempUnitIndex = 1, rightMenu.commitEnv('ta', 212)");
    // (212 - 32) * 5 / 9 is 100, so the stored value is Celsius although the entry was in
    // Fahrenheit.
    EXPECT_FLOAT_EQ(w->eval("temperature.tempItems[1].envParams.ta").toFloat(), 100.0f);
    // An emissivity of 0 is not taken.
    const QString ems = "rightMenu.envFields.itemAt(1).field";
    w->eval(ems + ".forceActiveFocus()");
    w->eval(ems + ".selectAll()");
    typeText(w->view.get(), "0");
    QTest::keyClick(w->view.get(), Qt::Key_Return);
    // The value of 0.5 committed earlier in this test must survive the refused entry.
    EXPECT_FLOAT_EQ(w->eval("temperature.tempItems[1].envParams.ems").toFloat(), 0.5f);
}

// A photo sends its frame once: a row-0 edit must show its new values without a next frame.
TEST_F(ScreensTest, GlobalEnvironmentEditRecomputesAShownPhotoAtOnce)
{
    w->showAndWait();
    w->eval("rightMenu.contentVisible = true, centralModule.displayMode = BasicData.DisplayPhoto");
    // envParams is a value type, so QML works on a copy that has to be assigned back to take
    // effect. An emissivity of 1 and a distance of 0 leave the reading uncorrected, which is why
    // the table can be expected to show 99.85 °C first.
    w->eval(
        "(function() { var p = controller.envParams; p.ems = 1; p.dist = 0; controller.envParams = p })()");
    auto *t = qobject_cast<Temperature *>(w->eval("temperature").value<QObject *>());
    ASSERT_NE(t, nullptr);
    t->setSize(8, 8, 16);
    const std::vector<quint16> photo(64, quint16(373)); // 99.85 °C everywhere
    t->setTempData(photo.data(), photo.size() * sizeof(quint16));
    const QString max = "rightMenu.table.rows.itemAt(0).cells[1]";
    // The first value is waited for, so that the later change is known to come from the edit and
    // not from the frame arriving late.
    ASSERT_TRUE(waitFor([&] { return w->str(max) == w->str("rightMenu.tempText(99.85)"); }))
        << w->str(max).toStdString();

    const QString ems = "rightMenu.envFields.itemAt(1).field";
    w->eval(ems + ".forceActiveFocus(), " + ems + ".selectAll()");
    typeText(w->view.get(), "0.5");
    QTest::keyClick(w->view.get(), Qt::Key_Return);
    RAPHO_Env_Params env = w->eval("controller.envParams").value<RAPHO_Env_Params>();
    ASSERT_FLOAT_EQ(env.ems, 0.5f);
    // The expectation starts from the raw 99.85 °C and the new environment. Correcting the value
    // already shown would apply a correction twice as soon as the first one isn't neutral.
    const float expected = t->pixelTemp(float(373 - 273.15), &env);
    EXPECT_FLOAT_EQ(w->eval("temperature.tempItems[0].maxTemp").toFloat(), expected);
    // Nine significant digits are enough to carry a float through text without loss, so QML
    // formats the same number that the table was given.
    EXPECT_EQ(w->str(max), w->str(QString("rightMenu.tempText(%1)").arg(double(expected), 0, 'g', 9)));
    // Guards against a check that passes without a change: the new text must differ from the one
    // shown before the edit.
    EXPECT_NE(w->str(max), w->str("rightMenu.tempText(99.85)"));
}

// Rows follow the order of tempItems, with the whole image as row 0. Names count per kind of
// shape, so the rectangle in row 2 is R1, the first of its kind.
TEST_F(ScreensTest, TableRowsSelectionAndDeletion)
{
    w->eval("temperature.addTempItem(1, [Qt.point(3, 4)], controller.envParams)");
    w->eval("temperature.addTempItem(3, [Qt.point(1, 1), Qt.point(5, 5)], controller.envParams)");
    EXPECT_EQ(w->str("rightMenu.rowName(0)"), "Global");
    EXPECT_EQ(w->str("rightMenu.rowName(1)"), "P1");
    EXPECT_EQ(w->str("rightMenu.rowName(2)"), "R1");
    EXPECT_FALSE(w->eval("rightMenu.deleteButton.enabled").toBool()) << "nothing selected";
    w->eval("rightMenu.selectedLine = 0");
    EXPECT_FALSE(w->eval("rightMenu.deleteButton.enabled").toBool()) << "the whole image stays";
    w->eval("rightMenu.selectedLine = 2");
    ASSERT_TRUE(w->eval("rightMenu.deleteButton.enabled").toBool());
    // Emitting clicked() from code reaches the handler even when a button is disabled, so the
    // enabled state has to be asserted separately before it.
    w->eval("rightMenu.deleteButton.clicked()");
    EXPECT_EQ(w->eval("temperature.tempItems.length").toInt(), 2);
    // The selection is cleared with the row; a kept index of 2 would point past the two items that
    // are left.
    EXPECT_EQ(w->eval("rightMenu.selectedLine").toInt(), -1);
}

// With no row selected the alarm controls act on item 0. The limits start at 20 and 30, and
// alarmTemp carries them together with the switch, so a change to one has to pass the other two on
// unchanged.
TEST_F(ScreensTest, AlarmSwitchAndLimitRejection)
{
    w->showAndWait();
    w->eval("rightMenu.contentVisible = true");
    w->eval("rightMenu.toggleAlarm()");
    ASSERT_TRUE(w->eval("temperature.tempItems[0].alarmTemp[2]").toBool());
    EXPECT_TRUE(w->eval("rightMenu.lowerField.visible").toBool());
    EXPECT_EQ(w->str("rightMenu.lowerField.text"), "20.0");
    EXPECT_EQ(w->str("rightMenu.upperField.text"), "30.0");

    // A lower limit above the upper one is refused and the field shows the old value again.
    w->eval("rightMenu.lowerField.forceActiveFocus(), rightMenu.lowerField.selectAll()");
    typeText(w->view.get(), "35");
    QTest::keyClick(w->view.get(), Qt::Key_Return);
    // 35 lies above the upper limit of 30. Return must leave the field in editing, and only the
    // loss of focus on the next line brings the old text back.
    EXPECT_TRUE(w->eval("rightMenu.lowerField.activeFocus").toBool()) << "Enter does not end a refused edit";
    w->eval("window.forceActiveFocus()");
    EXPECT_EQ(w->str("rightMenu.lowerField.text"), "20.0");
    EXPECT_EQ(w->eval("temperature.tempItems[0].alarmTemp[0]").toDouble(), 20.0);

    // An accepted upper limit goes to Temperature with the lower one and the unchanged switch.
    w->eval("rightMenu.upperField.forceActiveFocus(), rightMenu.upperField.selectAll()");
    typeText(w->view.get(), "45.5");
    QTest::keyClick(w->view.get(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(w->eval("temperature.tempItems[0].alarmTemp[1]").toDouble(), 45.5);
    EXPECT_TRUE(w->eval("temperature.tempItems[0].alarmTemp[2]").toBool());

    // The alarm section belongs to the camera tab.
    w->eval("leftMenu.showMode = 1");
    EXPECT_FALSE(w->eval("rightMenu.alarmSwitch.parent.visible").toBool());
}

// Percent codes are decoded, a localhost part is dropped, and another host becomes a leading "//".
// A drive letter loses the slash before it, while other absolute paths must keep theirs. Text that
// is no URL passes unchanged.
TEST_F(ScreensTest, CaptureFolderChoiceKeepsAbsolutePaths)
{
    struct Case {
        const char *url;
        const char *path;
    };
    const Case cases[] = {
        {"file:///home/op/Thermal Photos", "/home/op/Thermal Photos"},
        {"file:///home/op/Thermal%20Photos/%C3%A9t%C3%A9", "/home/op/Thermal Photos/été"},
        {"file://localhost/srv/album", "/srv/album"},
        {"file:///C:/Users/op/Pictures", "C:/Users/op/Pictures"},
        {"file://nas/share/album", "//nas/share/album"},
        {"file:/tmp/album", "/tmp/album"},
        {"/already/a/path", "/already/a/path"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(w->str(QString("leftMenu.urlToLocalPath('%1')").arg(c.url)), QString::fromUtf8(c.path))
            << c.url;
    // There and back again has to give the same path. The "#" must be encoded on the way out,
    // since in a URL it would start a fragment and cut the path to "/tmp/a b".
    EXPECT_EQ(w->str("leftMenu.urlToLocalPath(leftMenu.pathToUrl('/tmp/a b#c'))"), "/tmp/a b#c");
    // The dialog opens at the stored folder, even one whose name holds "#" or "?".
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString odd = tmp.path() + "/a b#c?d";
    ASSERT_TRUE(QDir().mkpath(odd));
    w->eval(QString("leftMenu.folderDialog.openAt('%1')").arg(odd));
    // Read back as a URL and converted by Qt, independently of the QML conversion tested above.
    // The folder really exists, so the dialog is given a place it can open.
    EXPECT_EQ(w->eval("leftMenu.folderDialog.dialog.folder").toUrl().toLocalFile(), odd);
    // Accepting the dialog stores the local path.
    w->eval("leftMenu.folderDialog.finish('file:///tmp/velquor%20album')");
    EXPECT_EQ(w->str("recording.capturePath"), "/tmp/velquor album");
}

TEST_F(ScreensTest, SettingsMenuOpensItsBoxes)
{
    w->showAndWait();
    w->clickOn("leftMenu.footArea");
    ASSERT_TRUE(waitFor([&] { return w->eval("leftMenu.settingMenu.opened").toBool(); }));
    // Qt builds its accessibility information only on demand; switching it on makes the names
    // available to the lookups below.
    QAccessible::setActive(true);
    for (const char *name :
         {"menu_env_setting", "menu_driver", "menu_about", "btn_camera", "btn_album", "btn_basicSetting"})
        EXPECT_NE(w->findByAccessibleName(name), nullptr) << name;
    w->eval("leftMenu.settingMenu.close()");
    for (const char *box : {"envSetting", "driverBox", "aboutBox"}) {
        const QString b = QString("leftMenu.") + box;
        w->eval(b + ".open()");
        EXPECT_TRUE(waitFor([&] { return w->eval(b + ".opened").toBool(); })) << box;
        w->eval(b + ".closeButton.clicked()");
        // Waits for visible and not for opened, because a closing box stays on the screen until
        // its transition ends and could overlap the next one.
        EXPECT_TRUE(waitFor([&] { return !w->eval(b + ".visible").toBool(); })) << box;
    }
    EXPECT_EQ(w->eval("leftMenu.driverBox.height").toInt(), 170);
    // Without cameras the driver page shows its title and the refresh button only.
    w->eval("leftMenu.driverBox.open()");
    EXPECT_TRUE(waitFor([&] { return w->findByAccessibleName("btn_refresh_devices") != nullptr; }))
        << "the driver page did not load";
    // With no device in the map there must be no install button, not even the first, which would
    // carry index 0.
    EXPECT_EQ(w->findByAccessibleName("btn_install_driver0"), nullptr);
    w->eval("leftMenu.driverBox.close()");

    // The language items switch the catalogue and remember the choice; a palette swatch's tool
    // tip, whose text comes from a table, follows too.
    w->eval("bottomMenu.menuPageIndex = 1");
    // The pointer is fetched once and used for both languages, so the tool tip has to change on
    // the living swatch; text taken from the table only at creation would stay as it was.
    QObject *ironbow = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ironbow = w->findByAccessibleName("btn_palette_301")) != nullptr; }));
    // The index of the menu item is also the language index, 5 being the German texts and 1 the
    // English ones. Emitting triggered() stands for the click.
    w->eval("leftMenu.settingMenu.languageMenu.itemAt(5).triggered()");
    EXPECT_EQ(w->eval("window.currentLanguageIndex").toInt(), 5);
    EXPECT_EQ(w->str("msgPopup.btnCancle.text"), "Abbrechen");
    EXPECT_EQ(ironbow->property("tip").toString(), "Eisen");
    w->eval("leftMenu.settingMenu.languageMenu.itemAt(1).triggered()");
    EXPECT_EQ(w->str("msgPopup.btnCancle.text"), "Cancel");
    EXPECT_EQ(ironbow->property("tip").toString(), "Ironbow");
}

// The panel shows its values with a point (toFixed) and reads them back with Number(): its fields
// must accept that form under a locale whose decimal mark is a comma.
TEST_F(ScreensTest, PanelFieldsTakeAPointUnderACommaLocale)
{
    // A default-constructed QLocale is a copy of the current default, kept to restore it below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The scene from SetUp was built under the earlier locale, so a new one is made while German
    // is the default. The controller member still refers to the first scene, and this test
    // therefore reaches everything through eval().
    w = std::make_unique<ScreenHarness>(dir.path());
    // Restored before the first assertion, so that a failure can't leave the comma locale behind
    // for the tests that follow.
    QLocale::setDefault(before);
    ASSERT_TRUE(w->ready()) << w->errors();
    w->showAndWait();
    w->eval("rightMenu.contentVisible = true, rightMenu.toggleAlarm()");
    const struct {
        const char *field;
        const char *typed;
        const char *stored;
        double value;
    } cases[] = {
        {"rightMenu.envFields.itemAt(0).field", "2.5", "controller.envParams.dist", 2.5},
        {"rightMenu.upperField", "45.5", "temperature.tempItems[0].alarmTemp[1]", 45.5},
    };
    for (const auto &c : cases) {
        // Checked before typing: the value the field shows by itself must already pass its
        // validator.
        EXPECT_TRUE(w->eval(QString(c.field) + ".acceptableInput").toBool())
            << c.field << " refuses its own value";
        w->eval(QString("%1.forceActiveFocus(), %1.selectAll()").arg(c.field));
        typeText(w->view.get(), c.typed);
        QTest::keyClick(w->view.get(), Qt::Key_Return);
        // 2.5 and 45.5 are exact in binary, so the comparison holds even where the value is stored
        // as a float. A point read as a German thousands separator would give 25 or 455.
        EXPECT_DOUBLE_EQ(w->eval(c.stored).toDouble(), c.value) << c.field;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // QTest's event helpers cast the application object to QApplication.
    QApplication app(argc, argv);
    // Registers the QML types with the real Temperature among the stubs. It has to happen before
    // the first harness loads the QML, which is in a fixture's SetUp during the test run.
    registerQmlStubs<Temperature>();
    ::testing::InitGoogleTest(&argc, argv);
    // The result is kept, so that the leak check can run after the last fixture is gone but while
    // the application object still exists.
    const int result = RUN_ALL_TESTS();
    checkLeaksNow();
    return result;
}
