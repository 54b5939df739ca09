// Photos and automatic gain end to end on the simulated bus, through the Controller's QML interface:
// a simulated W6 is measured, turned, mirrored and saved; the photo is read back by the independent
// reader and exiftool, reopened, saved again, and bad files are refused while the photo stays shown.
// The scene is then driven hot and cold through the control socket while the gain switches itself.

#include "programtest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace
{

QString exiftool(const QString &tag, const QString &path)
{
    QProcess p;
    p.start("exiftool", {"-s3", "-" + tag, path});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class PhotoEndToEnd : public ProgramTest
{
protected:
    // Saves the shown picture through the screens' helper; the photo file once it is written.
    QString save(const QString &folder)
    {
        const QStringList before = QDir(folder).entryList({"*.jpg"}, QDir::Files);
        SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
        eval("global.savePicture()");
        if (!waitFor([&] { return saved.count > 0; }, 20000))
            return {};
        const QStringList after = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Time);
        for (const QString &name : after)
            if (!before.contains(name))
                return folder + "/" + name;
        return after.isEmpty() ? QString() : folder + "/" + after.first();
    }
    bool freshFrames(int count = 3)
    {
        SignalCount refreshed(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
        if (!waitFor([&] { return refreshed.count >= count; }, 5000))
            return false;
        QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
        view->update();
        return swapped.wait(2000);
    }
    // The picture area of the centre, once no short notice lies over it.
    QImage picture()
    {
        waitFor(
            [&] { return !eval("toast.visible").toBool() && !eval("thumbnail.animation.running").toBool(); },
            10000);
        QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
        view->update();
        swapped.wait(2000);
        const QImage whole = view->grabWindow();
        auto *centre = eval("centralModule").value<QQuickItem *>();
        const QRectF r = centre->mapRectToScene(QRectF(0, 0, centre->width(), centre->height()));
        const qreal dpr = whole.devicePixelRatio();
        return whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
    }
};

TEST_F(PhotoEndToEnd, W6PhotoKeepsEverySettingAndBadFilesAreRefused)
{
    ASSERT_TRUE(streamFirstCamera());
    const QString device = str("window.connectedDevice");
    const QString serial = str(QString("window.deviceInfoMap['%1'].sn").arg(device));
    ASSERT_FALSE(serial.isEmpty());

    eval("temperature.addTempItem(1, [Qt.point(100, 50)], controller.envParams)");
    eval("temperature.addTempItem(3, [Qt.point(10, 10), Qt.point(60, 40)], controller.envParams)");
    eval("(function() { var p = controller.envParams; p.ems = 0.95; p.dist = 1.5; controller.envParams = p "
         "})()");
    eval("controller.paletteColor = 500");
    eval("controller.rotate = 90");
    eval("controller.flip = 1");
    ASSERT_TRUE(freshFrames());

    const QString folder = str("recording.capturePath");
    const QString photo = save(folder);
    ASSERT_FALSE(photo.isEmpty()) << "no photo in " << folder.toStdString();
    const QJsonObject read = raphoRead(photo);
    EXPECT_EQ(read["camera"].toObject()["ir_sn"].toString(), serial);
    EXPECT_EQ(read["image_info"].toObject()["cur_color"].toInt(), 500);
    EXPECT_NEAR(read["user"].toObject()["ems"].toDouble(), 0.95, 1e-6);
    EXPECT_NEAR(read["user"].toObject()["dist"].toDouble(), 1.5, 1e-6);
    EXPECT_EQ(read["measure_nodes"].toArray().size(), 3) << "the whole frame, the point and the rectangle";
    EXPECT_EQ(exiftool("FileType", photo), "JPEG");
    EXPECT_EQ(exiftool("ImageSize", photo), "384x512") << "turned by a quarter";

    // Settings changed live come back from the photo.
    eval("controller.paletteColor = 301");
    eval("controller.rotate = 0");
    eval("controller.flip = 0");
    SignalCount opened(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
    eval(QString("global.openPhoto('%1')").arg(photo));
    ASSERT_TRUE(waitFor([&] { return opened.count > 0; }, 20000));
    const QString base = QFileInfo(photo).completeBaseName();
    EXPECT_TRUE(eval("controller.isRapho").toBool());
    EXPECT_EQ(str("controller.connectedDevice"), base);
    EXPECT_EQ(eval("controller.paletteColor").toInt(), 500);
    EXPECT_EQ(eval("controller.rotate").toInt(), 90);
    EXPECT_EQ(eval("controller.flip").toInt(), 1);
    EXPECT_NEAR(eval("controller.envParams.dist").toDouble(), 1.5, 1e-6);
    EXPECT_EQ(eval("temperature.tempItems.length").toInt(), 3);
    EXPECT_EQ(str("controller.deviceInfo.sn"), serial);

    // Saved again while shown: the same file, the camera kept.
    const QString again = save(folder);
    EXPECT_EQ(again, photo);
    EXPECT_EQ(raphoRead(photo)["camera"].toObject()["ir_sn"].toString(), serial);

    // A truncated file is refused and the shown photo stays.
    QFile source(photo);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString truncated = folder + "/truncated.jpg";
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    const QImage before = picture();
    eval(QString("global.openPhoto('%1')").arg(truncated));
    ASSERT_TRUE(waitFor([&] { return eval("msgPopup.opened").toBool(); }, 10000));
    EXPECT_EQ(str("msgPopup.message"), "Open file failed:" + truncated);
    EXPECT_EQ(str("controller.connectedDevice"), base);
    eval("msgPopup.close()");
    ASSERT_TRUE(waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000));
    const QImage after = picture();
    before.save(QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/photo_e2e_before_bad_open.png");
    after.save(QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/photo_e2e_after_bad_open.png");
    EXPECT_EQ(after, before) << "the shown photo stays";
}

TEST_F(PhotoEndToEnd, AutomaticGainFollowsTheScene)
{
    const QJsonArray bus = simctl({"list"}).array();
    ASSERT_FALSE(bus.isEmpty());
    const QString id = QString::number(bus.at(0).toObject().value("id").toInt());
    // A fresh connection: live frames, not a photo shown before, feed the pipeline.
    if (eval("window.isConnected").toBool()) {
        eval("controller.disConnectDevice()");
        ASSERT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 10000));
    }
    ASSERT_TRUE(streamFirstCamera());

    const QString cold = R"({"base_k":300,"gradient_x_k":0,"gradient_y_k":0,"hot_k":300,"hot_radius":0})";
    const QString hot = R"({"base_k":460,"gradient_x_k":0,"gradient_y_k":0,"hot_k":460,"hot_radius":0})";
    simctl({"scene", id, cold});
    eval("controller.gain = 1");
    ASSERT_TRUE(waitFor([&] { return eval("controller.cameraGain").toInt() == 1; }, 5000));
    eval("controller.gain = 2"); // automatic
    EXPECT_EQ(eval("controller.gain").toInt(), 3);

    simctl({"scene", id, hot});
    ASSERT_TRUE(waitFor([&] { return eval("controller.cameraGain").toInt() == 0; }, 60000))
        << "still in high gain";
    EXPECT_EQ(eval("controller.gain").toInt(), 2) << "automatic, low gain";
    EXPECT_TRUE(waitFor([&] { return eval("temperature.gain").toInt() == 0; }, 5000)) << "the low-gain table";

    simctl({"scene", id, cold});
    ASSERT_TRUE(waitFor([&] { return eval("controller.cameraGain").toInt() == 1; }, 90000))
        << "still in low gain";
    EXPECT_TRUE(waitFor([&] { return eval("temperature.gain").toInt() == 1; }, 5000));
}

// The tool bar and the strip, by their accessible names, on the live camera.
TEST_F(PhotoEndToEnd, ToolBarCapturesAndTheStripChoosesPaletteAndShapes)
{
    if (!eval("window.isStreaming").toBool()) {
        if (eval("window.isConnected").toBool()) {
            eval("controller.disConnectDevice()");
            ASSERT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 10000));
        }
        ASSERT_TRUE(streamFirstCamera());
    }
    eval("leftMenu.showMode = 0");
    const QString folder = str("recording.capturePath");
    const QStringList before = QDir(folder).entryList({"VQ*.jpg"}, QDir::Files);
    SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
    ASSERT_TRUE(waitFor([&] { return byName("btn_capture") != nullptr; }, 5000));
    click(byName("btn_capture"));
    ASSERT_TRUE(waitFor([&] { return saved.count > 0; }, 20000));
    QStringList added = QDir(folder).entryList({"VQ*.jpg"}, QDir::Files);
    for (const QString &name : before)
        added.removeAll(name);
    ASSERT_EQ(added.size(), 1) << "one photo under an automatic name";
    EXPECT_FALSE(raphoRead(folder + "/" + added.first())["camera"].toObject()["ir_sn"].toString().isEmpty());

    click(byName("btn_palette"));
    ASSERT_TRUE(waitFor([&] { return byName("btn_palette_1300") != nullptr; }, 5000));
    click(byName("btn_palette_1300"));
    EXPECT_EQ(eval("controller.paletteColor").toInt(), 1300);
    click(byName("btn_target"));
    ASSERT_TRUE(waitFor([&] { return byName("btn_line") != nullptr; }, 5000));
    click(byName("btn_line"));
    EXPECT_EQ(eval("window.shapeType").toInt(), 2);
    click(byName("btn_line"));
    EXPECT_EQ(eval("window.shapeType").toInt(), 0) << "a second click arms nothing";
    click(byName("btn_target"));
    EXPECT_EQ(eval("bottomMenu.menuPageIndex").toInt(), -1);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
