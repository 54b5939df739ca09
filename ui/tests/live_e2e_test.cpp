// The program end to end on the simulated bus: its own start-up builds the window, the periodic
// scan lists the simulated W6, the operator connects it, measures the scene's hot spot, changes
// the palette and the rotation, and the camera is unplugged through the simulator's control
// socket. Controls are found by their accessible names; screenshots go to the build tree.

#include "programtest.h"
#include "waitfor.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The scene of live_e2e_scene.json, in whole kelvins on the W6's 256 x 192 temperature image.
constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr int kHotX = 192;
constexpr int kHotY = 64;
constexpr int kHotK = 373;
constexpr int kBaseK = 293;
constexpr int kGradXK = 20;
constexpr int kGradYK = 10;

int sceneKelvin(int x, int y)
{
    if (std::abs(x - kHotX) <= 2 && std::abs(y - kHotY) <= 2)
        return kHotK;
    return kBaseK + kGradXK * x / (kWidth - 1) + kGradYK * y / (kHeight - 1);
}
// The temperature a raw word of the scene stands for: (kelvin << 6 >> 6) - 273.15.
double sceneCelsius(int x, int y)
{
    return sceneKelvin(x, y) - 273.15;
}

QString artefactDir()
{
    const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(dir);
    return dir;
}

class LiveEndToEnd : public ProgramTest
{
protected:
    // Each case starts with an empty bus and no connected camera, whatever the last case left.
    void TearDown() override
    {
        for (const QJsonValue &device : simctl({"list"}).array())
            simctl({"unplug", QString::number(device.toObject().value("id").toInt())});
        EXPECT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 15000))
            << "a camera stayed connected";
        ProgramTest::TearDown();
    }
    // The picture area of the centre, as the window shows it.
    QImage shot(const QString &name)
    {
        const QImage whole = view->grabWindow();
        const bool software = view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        whole.save(artefactDir() + (software ? "/live_e2e_software_" : "/live_e2e_opengl_") + name + ".png");
        auto *centre = eval("centralModule").value<QQuickItem *>();
        const QRectF r = centre->mapRectToScene(QRectF(0, 0, centre->width(), centre->height()));
        const qreal dpr = whole.devicePixelRatio();
        return whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
    }
};

TEST_F(LiveEndToEnd, ConnectMeasureTransformAndUnplug)
{
    NoticeLog notices(eval("toast").value<QObject *>());
    const QImage idle = shot("00_started");

    // The periodic scan lists the simulated W6 as one card.
    ASSERT_TRUE(waitFor([&] { return byName("btn_device0") != nullptr; }, 15000)) << "no device card";
    EXPECT_EQ(byName("btn_device1"), nullptr);
    EXPECT_FALSE(eval("leftMenu.deviceList.emptyLabel.visible").toBool());
    const QString device = str("leftMenu.deviceList.deviceNames[0]");
    EXPECT_EQ(str(QString("window.deviceInfoMap['%1'].productName").arg(device)), "W6");
    EXPECT_EQ(str(QString("leftMenu.deviceList.cardState('%1').statusText").arg(device)),
              QString::fromUtf8("Unconnected·"));

    const QJsonArray bus = simctl({"list"}).array();
    ASSERT_EQ(bus.size(), 1);
    const int id = bus.at(0).toObject().value("id").toInt(-1);
    ASSERT_GE(id, 0);

    // A start the camera refuses (its streaming interface busy once) ends the wait: no endless
    // spinner. Only the stream start claims that interface; the periodic scan, which opens the
    // camera's control interface, cannot take the refusal first.
    simctl({"fault", QString::number(id), "busy:1", "1"});
    auto *centre = eval("centralModule").value<QObject *>();
    QSignalSpy busy(centre, SIGNAL(busyIndicatorVisibleChanged()));
    ASSERT_TRUE(clickNamed("btn_device_start0"));
    EXPECT_TRUE(waitFor([&] { return busy.count() >= 2; }, 10000)) << "the wait did not start and end";
    EXPECT_FALSE(eval("centralModule.busyIndicatorVisible").toBool()) << "the busy indicator stayed";
    EXPECT_FALSE(eval("window.isStreaming").toBool());
    // The failure is told in the message box, which the operator closes.
    ASSERT_TRUE(waitFor([&] { return eval("msgPopup.opened").toBool(); }, 5000));
    EXPECT_TRUE(str("msgPopup.message").startsWith("Start stream failed"))
        << str("msgPopup.message").toStdString();
    QQuickItem *confirm = byName("message_btn_confirm");
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    ASSERT_TRUE(waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000));

    // A camera that does not answer its stream set-up at all: the start gives up after the
    // requests' time-outs (it once waited for ever, spinner and all) and says so the same way.
    ASSERT_TRUE(eval("window.isConnected").toBool());
    simctl({"fault", QString::number(id), "timeout", "-1"});
    ASSERT_TRUE(clickNamed("btn_device_start0"));
    ASSERT_TRUE(waitFor([&] { return eval("msgPopup.opened").toBool(); }, 60000)) << "the start never ended";
    EXPECT_TRUE(str("msgPopup.message").startsWith("Start stream failed"))
        << str("msgPopup.message").toStdString();
    EXPECT_TRUE(waitFor([&] { return !eval("centralModule.busyIndicatorVisible").toBool(); }, 5000));
    EXPECT_FALSE(eval("window.isStreaming").toBool());
    click(byName("message_btn_confirm"));
    ASSERT_TRUE(waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000));
    simctl({"clear", QString::number(id)});

    // The next press of its Start button connects (when still needed) and streams.
    ASSERT_TRUE(clickNamed("btn_device_start0"));
    ASSERT_TRUE(waitFor([&] { return eval("window.isConnected && window.isStreaming").toBool(); }, 15000))
        << "the camera did not start streaming; notices: " << notices.texts.join(" | ").toStdString();
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.pictureLoaded").toBool(); }, 10000));
    EXPECT_FALSE(eval("centralModule.busyIndicatorVisible").toBool());
    EXPECT_EQ(str("window.connectedDevice"), device);
    EXPECT_TRUE(notices.texts.contains("Connect:" + device)) << notices.texts.join(" | ").toStdString();
    EXPECT_EQ(eval("global.tempResolute[0]").toInt(), kWidth);
    EXPECT_EQ(eval("global.tempResolute[1]").toInt(), kHeight);
    ASSERT_TRUE(freshFrames());
    const QImage live = shot("01_live");
    EXPECT_GT(changedShare(idle, live), 0.2) << "the live picture replaced the placeholder";

    // The raw words read as they are: emissivity 1, distance 0. The environment box stops at
    // 0.25 m, where the atmosphere already takes its share, so the test sets the Controller's
    // environment itself.
    eval("(function() { var p = controller.envParams; p.ems = 1; p.dist = 0; controller.envParams = p })()");
    ASSERT_DOUBLE_EQ(eval("controller.envParams.ems").toDouble(), 1.0);

    // A point on the hot spot and a rectangle around it, drawn with the mouse on the canvas.
    QQuickItem *canvas = canvasLayer();
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->property("realScale").toDouble(), 0);
    ASSERT_TRUE(onPage("btn_target", "btn_point"));
    drawOnCanvas({kHotX, kHotY}, {kHotX, kHotY});
    // Drawn within a second of the start, before Temperature has had a frame (it gets every 20th):
    // no row may be measured on the empty frame copy; until its first frame a row has no reading.
    for (int item = 0; item < 2; ++item) {
        const double max = eval(QString("temperature.tempItems[%1].maxTemp").arg(item)).toDouble();
        EXPECT_TRUE(std::isnan(max) || max > -273.0) << "item " << item << ": " << max;
    }
    ASSERT_TRUE(press("btn_rect"));
    const QPoint topLeft(kHotX - 12, kHotY - 12), bottomRight(kHotX + 12, kHotY + 12);
    drawOnCanvas(topLeft, bottomRight);
    ASSERT_TRUE(press("btn_rect"));
    EXPECT_EQ(eval("window.shapeType").toInt(), 0) << "a second click puts the tool away";
    closePage();
    ASSERT_EQ(eval("temperature.tempItems.length").toInt(), 3);
    EXPECT_EQ(eval("temperature.tempItems[1].points[0]").toPoint(), QPoint(kHotX, kHotY));
    EXPECT_EQ(eval("temperature.tempItems[2].points[0]").toPoint(), topLeft);
    EXPECT_EQ(eval("temperature.tempItems[2].points[1]").toPoint(), bottomRight);

    // The measurement panel shows the hot spot's temperature for both shapes.
    ASSERT_TRUE(showMeasurements());
    const double hot = sceneCelsius(kHotX, kHotY);
    ASSERT_TRUE(waitFor(
        [&] {
            return std::abs(eval("temperature.tempItems[1].maxTemp").toDouble() - hot) < 0.05 &&
                   std::abs(eval("temperature.tempItems[2].maxTemp").toDouble() - hot) < 0.05;
        },
        5000))
        << "point " << eval("temperature.tempItems[1].maxTemp").toDouble() << ", rectangle "
        << eval("temperature.tempItems[2].maxTemp").toDouble() << ", expected " << hot;
    EXPECT_NEAR(eval("temperature.tempItems[2].minTemp").toDouble(), sceneCelsius(topLeft.x(), topLeft.y()),
                0.05)
        << "the rectangle's coldest pixel is its top-left corner";
    const QPoint hottest = eval("temperature.tempItems[2].maxTempPoint").toPoint();
    EXPECT_EQ(sceneKelvin(hottest.x(), hottest.y()), kHotK)
        << "the rectangle's hottest pixel lies in the hot spot";
    struct Cell {
        int row;
        int column;
        QString name;
    };
    for (const Cell &c : {Cell{0, 0, "Global"}, Cell{1, 0, "P1"}, Cell{2, 0, "R1"}})
        EXPECT_EQ(str(QString("rightMenu.table.rows.itemAt(%1).cells[%2]").arg(c.row).arg(c.column)), c.name);
    // Maximum of every row and the point's average, as the table writes them (one decimal, unit).
    const auto reads = [&](int row, int column) {
        const QString text = str(QString("rightMenu.table.rows.itemAt(%1).cells[%2]").arg(row).arg(column));
        return text.endsWith(QString::fromUtf8("°C")) && std::abs(text.chopped(2).toDouble() - hot) < 0.051;
    };
    for (const QPoint cell : {QPoint(0, 1), QPoint(1, 1), QPoint(2, 1), QPoint(1, 3)})
        EXPECT_TRUE(waitFor([&] { return reads(cell.x(), cell.y()); }, 3000))
            << "row " << cell.x() << " column " << cell.y() << ": "
            << str(QString("rightMenu.table.rows.itemAt(%1).cells[%2]").arg(cell.x()).arg(cell.y()))
                   .toStdString();
    ASSERT_TRUE(freshFrames());
    const QImage measured = shot("02_measured");

    // Another palette changes the picture.
    const int palette = eval("controller.paletteColor").toInt();
    ASSERT_TRUE(choosePalette(palette == 100 ? 1400 : 100));
    ASSERT_TRUE(freshFrames());
    const QImage repainted = shot("03_palette");
    EXPECT_GT(changedShare(measured, repainted), 0.1) << "the palette left the picture as it was";

    // A quarter turn changes it again; the measurements stay.
    ASSERT_TRUE(rotateTo(90));
    EXPECT_EQ(eval("window.rotationAngle").toInt(), 90);
    ASSERT_TRUE(freshFrames());
    const QImage rotated = shot("04_rotated");
    EXPECT_GT(changedShare(repainted, rotated), 0.1) << "the rotation left the picture as it was";
    EXPECT_EQ(eval("temperature.tempItems.length").toInt(), 3);

    // Unplugging the camera: the lost-connection notice, no card, "No device detected".
    simctl({"unplug", QString::number(id)});
    EXPECT_TRUE(waitFor([&] { return notices.texts.contains("Lost connection"); }, 15000))
        << notices.texts.join(" | ").toStdString();
    EXPECT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return byName("btn_device0") == nullptr; }, 10000)) << "the card stayed";
    EXPECT_TRUE(eval("leftMenu.deviceList.emptyLabel.visible").toBool());
    EXPECT_EQ(str("leftMenu.deviceList.emptyLabel.text"), "No device detected");
    EXPECT_FALSE(eval("window.isStreaming").toBool());
    // The screens hear of the closed device through a queued signal.
    EXPECT_TRUE(waitFor([&] { return notices.texts.contains("Disconnect"); }, 5000))
        << notices.texts.join(" | ").toStdString();
    EXPECT_EQ(str("centralModule.imageSource"), "") << "the live picture was cleared";
    QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
    view->update();
    swapped.wait(2000);
    shot("05_unplugged");
}

// The W6 MAX family through the same screens: listed by its serial, connected from its card, and
// its picture replaces the placeholder.
TEST_F(LiveEndToEnd, W6MaxStreamsIntoTheLiveView)
{
    if (!QFileInfo::exists("QB417_asic_384_640/libwvcam.so"))
        GTEST_FAIL() << "the QB417 libraries are not in the run-time tree";
    NoticeLog notices(eval("toast").value<QObject *>());
    const QImage before = shot("10_before_w6max");
    const QJsonObject plugged =
        simctl({"plug", R"({"model":"w6max-5840","serial":"LV1","scene":{}})"}).object();
    const int id = plugged.value("id").toInt(-1);
    ASSERT_GE(id, 0);
    int card = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList names = eval("leftMenu.deviceList.deviceNames").toStringList();
            card = int(names.indexOf("W6MAX_LV1"));
            return card >= 0 && byName(QString("btn_device_start%1").arg(card)) != nullptr;
        },
        15000))
        << "no W6 MAX card";
    EXPECT_EQ(str("window.deviceInfoMap['W6MAX_LV1'].productName"), "W6 MAX");
    ASSERT_TRUE(clickNamed(QString("btn_device_start%1").arg(card)));
    ASSERT_TRUE(waitFor([&] { return eval("window.isConnected && window.isStreaming").toBool(); }, 15000))
        << "notices: " << notices.texts.join(" | ").toStdString();
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.pictureLoaded").toBool(); }, 10000));
    EXPECT_EQ(str("window.connectedDevice"), "W6MAX_LV1");
    EXPECT_EQ(eval("global.tempResolute[0]").toInt(), kWidth);
    EXPECT_EQ(eval("global.tempResolute[1]").toInt(), kHeight);
    ASSERT_TRUE(freshFrames());
    const QImage live = shot("11_w6max_live");
    EXPECT_GT(changedShare(before, live), 0.2) << "the W6 MAX picture did not replace what was shown";
    simctl({"unplug", QString::number(id)});
    EXPECT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 15000));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}

#include "live_e2e_test.moc"
