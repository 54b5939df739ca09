// Photos and automatic gain end to end on the simulated bus, through the program's controls: a
// simulated W6 is measured, turned, mirrored and captured; the photo is read back by the independent
// reader and exiftool, reopened from the album, saved again, and bad files are refused while the
// photo stays shown. The scene is then driven hot and cold through the control socket while the
// gain switches itself.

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
    // Saves the shown picture with the tool bar's Capture (live) or Save (a photo shown) button; the
    // photo file once it is written.
    QString save(const QString &folder, const QString &button)
    {
        const QStringList before = QDir(folder).entryList({"*.jpg"}, QDir::Files);
        SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
        if (!press(button) || !waitFor([&] { return saved.count > 0; }, 20000))
            return {};
        const QStringList after = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Time);
        for (const QString &name : after)
            if (!before.contains(name))
                return folder + "/" + name;
        return after.isEmpty() ? QString() : folder + "/" + after.first();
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
    // Chooses a gain range in the list the selector over the live picture opens.
    bool chooseGain(int value)
    {
        QQuickItem *label = nullptr;
        for (const char *text : {"Auto", "-20°C~150°C", "100°C~600°C", "150°C~600°C"})
            if (!label)
                label = itemShowing(QString::fromUtf8(text));
        if (!label) {
            ADD_FAILURE() << "no gain selector";
            return false;
        }
        click(label->parentItem());
        return press(QString("gain_%1").arg(value)) &&
               waitFor([&] { return byName(QString("gain_%1").arg(value)) == nullptr; }, 5000);
    }
};

TEST_F(PhotoEndToEnd, W6PhotoKeepsEverySettingAndBadFilesAreRefused)
{
    ASSERT_TRUE(streamFirstCamera());
    const QString device = str("window.connectedDevice");
    const QString serial = str(QString("window.deviceInfoMap['%1'].sn").arg(device));
    ASSERT_FALSE(serial.isEmpty());

    ASSERT_TRUE(drawShape("btn_point", {100, 50}, {100, 50}));
    ASSERT_TRUE(drawShape("btn_rect", {10, 10}, {60, 40}));
    // The environment box's sliders at their upper ends: emissivity 1, distance 5 m.
    ASSERT_TRUE(environmentToEnd("Emissivity", true));
    ASSERT_TRUE(environmentToEnd("Distance(m)", true));
    ASSERT_TRUE(choosePalette(500));
    ASSERT_TRUE(rotateTo(90));
    ASSERT_TRUE(mirror(true));
    ASSERT_TRUE(freshFrames());

    const QString folder = str("recording.capturePath");
    const QString photo = save(folder, "btn_capture");
    ASSERT_FALSE(photo.isEmpty()) << "no photo in " << folder.toStdString();
    const QJsonObject read = raphoRead(photo);
    EXPECT_EQ(read["camera"].toObject()["ir_sn"].toString(), serial);
    EXPECT_EQ(read["image_info"].toObject()["cur_color"].toInt(), 500);
    EXPECT_NEAR(read["user"].toObject()["ems"].toDouble(), 1.0, 1e-6);
    EXPECT_NEAR(read["user"].toObject()["dist"].toDouble(), 5.0, 1e-6);
    EXPECT_EQ(read["measure_nodes"].toArray().size(), 3) << "the whole frame, the point and the rectangle";
    EXPECT_EQ(exiftool("FileType", photo), "JPEG");
    EXPECT_EQ(exiftool("ImageSize", photo), "384x512") << "turned by a quarter";

    // Settings changed live come back from the photo.
    ASSERT_TRUE(choosePalette(301));
    ASSERT_TRUE(rotateTo(0));
    ASSERT_TRUE(mirror(false));
    SignalCount opened(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
    ASSERT_TRUE(openFromAlbum(QFileInfo(photo).fileName()));
    ASSERT_TRUE(waitFor([&] { return opened.count > 0; }, 20000));
    const QString base = QFileInfo(photo).completeBaseName();
    EXPECT_TRUE(eval("controller.isRapho").toBool());
    EXPECT_EQ(str("controller.connectedDevice"), base);
    EXPECT_EQ(eval("controller.paletteColor").toInt(), 500);
    EXPECT_EQ(eval("controller.rotate").toInt(), 90);
    EXPECT_EQ(eval("controller.flip").toInt(), 1);
    EXPECT_NEAR(eval("controller.envParams.dist").toDouble(), 5.0, 1e-6);
    EXPECT_EQ(eval("temperature.tempItems.length").toInt(), 3);
    EXPECT_EQ(str("controller.deviceInfo.sn"), serial);

    // Saved again while shown: the same file, the camera kept.
    const QString again = save(folder, "btn_save");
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
    ASSERT_TRUE(openFromAlbum("truncated.jpg"));
    ASSERT_TRUE(waitFor([&] { return messageShown(); }, 10000));
    EXPECT_EQ(messageText(), "Open file failed:" + truncated);
    EXPECT_EQ(str("controller.connectedDevice"), base);
    ASSERT_TRUE(answerMessage());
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
    ASSERT_TRUE(press("btn_camera"));
    ASSERT_TRUE(disconnectCamera());
    ASSERT_TRUE(streamFirstCamera());

    const QString cold = R"({"base_k":300,"gradient_x_k":0,"gradient_y_k":0,"hot_k":300,"hot_radius":0})";
    const QString hot = R"({"base_k":460,"gradient_x_k":0,"gradient_y_k":0,"hot_k":460,"hot_radius":0})";
    simctl({"scene", id, cold});
    ASSERT_TRUE(chooseGain(1));
    ASSERT_TRUE(waitFor([&] { return eval("controller.cameraGain").toInt() == 1; }, 5000));
    ASSERT_TRUE(chooseGain(2)); // automatic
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
    ASSERT_TRUE(press("btn_camera"));
    if (!eval("window.isStreaming").toBool()) {
        ASSERT_TRUE(disconnectCamera());
        ASSERT_TRUE(streamFirstCamera());
    }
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
