// The bottom tool bar and the sub-menu strip end to end on the simulated bus, every control found
// by its accessible name: a simulated W6 is recorded through the Recording button; its photo is
// opened, saved, saved as a copy through the file dialog and shown as a report; the palette,
// brightness, mirror and rotate tools change the live picture; a W8 switches its image mode.

#include "programtest.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>

#include <cmath>

namespace
{

class ToolBarEndToEnd : public ProgramTest
{
protected:
    // Streams the first camera on the camera tab, unless it already does.
    bool streaming()
    {
        if (!press("btn_camera"))
            return false;
        if (eval("window.isStreaming").toBool())
            return true;
        return disconnectCamera() && streamFirstCamera();
    }
    // The picture area of the centre once fresh frames are drawn and no notice lies over it.
    QImage picture()
    {
        SignalCount refreshed(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
        waitFor([&] { return refreshed.count >= 3 || !eval("window.isStreaming").toBool(); }, 5000);
        waitFor([&] { return !eval("toast.visible").toBool(); }, 10000);
        settle();
        const QImage whole = view->grabWindow();
        auto *centre = eval("centralModule").value<QQuickItem *>();
        const QRectF r = centre->mapRectToScene(QRectF(0, 0, centre->width(), centre->height()));
        const qreal dpr = whole.devicePixelRatio();
        return whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
    }
    // The file name of the icon a tool bar button shows.
    QString iconOf(const QString &name)
    {
        QList<QQuickItem *> items{byName(name)};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (!item)
                continue;
            if (item->inherits("QQuickImage"))
                return item->property("source").toUrl().fileName();
            items += item->childItems();
        }
        return QString();
    }
};

TEST_F(ToolBarEndToEnd, RecordingButtonRecordsUntilTheStopButton)
{
    ASSERT_TRUE(streaming());
    const QString folder = str("recording.capturePath");
    const QStringList before = QDir(folder).entryList({"*.mp4"}, QDir::Files);
    // Action buttons show their plain icon, hovered or not; a page button its "_d" icon.
    QTest::mouseMove(view, byName("btn_recording")->mapToScene(QPointF(40, 20)).toPoint());
    settle();
    EXPECT_EQ("recording.svg", iconOf("btn_recording"));
    EXPECT_EQ("capture.svg", iconOf("btn_capture"));
    EXPECT_EQ("palette_d.svg", iconOf("btn_palette"));
    ASSERT_TRUE(press("btn_recording"));
    ASSERT_TRUE(waitFor([&] { return eval("window.isRecording").toBool(); }, 10000));
    EXPECT_TRUE(eval("bottomMenu.buttonSelected(5)").toBool()) << "drawn selected while recording";
    EXPECT_EQ("recording_l.svg", iconOf("btn_recording")) << "the active variant while recording";
    EXPECT_EQ("capture.svg", iconOf("btn_capture"));

    // The red box beside the stop button shows the recorded time.
    QQuickItem *stop = nullptr;
    ASSERT_TRUE(waitFor([&] { return (stop = byName("btn_record_stop")) != nullptr; }, 5000));
    QQuickItem *box = stop->parentItem()->childItems().value(1);
    ASSERT_NE(box, nullptr);
    QQuickItem *clock = box->childItems().value(0);
    ASSERT_NE(clock, nullptr);
    NoticeLog shown(clock);
    // The Recording button stays clickable; a click while recording starts nothing new.
    ASSERT_TRUE(waitFor([&] { return shown.texts.contains("00:00:01"); }, 30000));
    QQuickItem *recordingButton = byName("btn_recording");
    ASSERT_NE(recordingButton, nullptr);
    EXPECT_TRUE(recordingButton->isEnabled()) << "Recording stays clickable while recording";
    ASSERT_TRUE(press("btn_recording"));
    EXPECT_TRUE(eval("window.isRecording").toBool());
    ASSERT_TRUE(waitFor([&] { return shown.texts.contains("00:00:03"); }, 30000))
        << shown.texts.join(" | ").toStdString();
    click(stop);
    ASSERT_TRUE(waitFor([&] { return !eval("window.isRecording").toBool(); }, 20000));
    EXPECT_EQ(byName("btn_record_stop"), nullptr) << "the recording bar stayed";
    EXPECT_EQ("recording.svg", iconOf("btn_recording"));
    EXPECT_EQ(shown.texts.mid(0, 3), (QStringList{"00:00:01", "00:00:02", "00:00:03"}))
        << shown.texts.join(" | ").toStdString();

    QStringList added = QDir(folder).entryList({"*.mp4"}, QDir::Files);
    for (const QString &name : before)
        added.removeAll(name);
    ASSERT_EQ(added.size(), 1);
    const QString video = folder + "/" + added.first();
    const QStringList stream =
        ffprobe({"-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,width,height,avg_frame_rate,nb_read_frames", video});
    ASSERT_EQ(stream.size(), 1);
    const QStringList f = stream[0].split(',');
    ASSERT_EQ(f.size(), 5) << stream[0].toStdString();
    EXPECT_EQ(f.mid(0, 4), (QStringList{"h264", "768", "576", "25/1"})) << stream[0].toStdString();
    EXPECT_GE(f[4].toInt(), 75) << "three seconds at 25 frames";
    EXPECT_LE(f[4].toInt(), 100) << "stopped after three seconds";
    EXPECT_EQ(QImageReader(folder + "/thumbnail/thumbnail_" + QFileInfo(video).completeBaseName() + ".jpg")
                  .format(),
              "jpeg");
}

TEST_F(ToolBarEndToEnd, AnOpenedPhotoIsSavedSavedAsACopyAndReported)
{
    ASSERT_TRUE(streaming());
    const QString serial = str(QString("window.deviceInfoMap['%1'].sn").arg(str("window.connectedDevice")));
    ASSERT_FALSE(serial.isEmpty());
    ASSERT_TRUE(choosePalette(301));
    const QString photo = capturePhoto();
    ASSERT_FALSE(photo.isEmpty());
    const QString folder = QFileInfo(photo).absolutePath();

    SignalCount opened(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
    ASSERT_TRUE(openFromAlbum(QFileInfo(photo).fileName()));
    ASSERT_TRUE(waitFor([&] { return opened.count > 0; }, 20000));
    ASSERT_TRUE(waitFor([&] { return byName("btn_save") != nullptr; }, 5000));

    // Save writes the shown photo, repainted, back to its own file.
    ASSERT_TRUE(press("btn_palette"));
    ASSERT_TRUE(press("btn_palette_1300"));
    ASSERT_TRUE(press("btn_palette"));
    const QStringList files = QDir(folder).entryList({"*.jpg"}, QDir::Files);
    SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
    ASSERT_TRUE(press("btn_save"));
    ASSERT_TRUE(waitFor([&] { return saved.count > 0; }, 20000));
    EXPECT_EQ(QDir(folder).entryList({"*.jpg"}, QDir::Files), files) << "no other file";
    const QJsonObject rewritten = raphoRead(photo);
    EXPECT_EQ(rewritten["camera"].toObject()["ir_sn"].toString(), serial);
    EXPECT_EQ(rewritten["image_info"].toObject()["cur_color"].toInt(), 1300);

    // Save As: the desktop's dialog, answered with a name in another folder.
    const QString other = QDir::homePath() + "/other folder";
    QDir().mkpath(other);
    QFile::remove(other + "/copy.jpg");
    ASSERT_TRUE(press("btn_save_as"));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) << "no file dialog";
    EXPECT_EQ(dialog->windowTitle(), "Save file");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"image files(*.jpg )"});
    QLineEdit *name = nameBox(dialog);
    ASSERT_NE(name, nullptr);
    typeInto(dialog, other + "/copy.jpg");
    const int savedBefore = saved.count;
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return saved.count > savedBefore; }, 20000));
    EXPECT_EQ(QDir(other).entryList(QDir::Files), QStringList{"copy.jpg"});
    EXPECT_EQ(raphoRead(other + "/copy.jpg")["camera"].toObject()["ir_sn"].toString(), serial);
    EXPECT_EQ(QDir(folder).entryList({"*.jpg"}, QDir::Files), files) << "the opened photo stays";

    // The report: every tool bar button but Report is disabled, the export bar shows.
    ASSERT_TRUE(press("btn_report"));
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.zoReport.visible").toBool(); }, 5000));
    for (const char *button : {"btn_target", "btn_palette", "btn_image_mode", "btn_settings", "btn_save",
                               "btn_save_as", "btn_report"}) {
        QQuickItem *item = byName(button);
        ASSERT_NE(item, nullptr) << button;
        EXPECT_EQ(item->isEnabled(), qstrcmp(button, "btn_report") == 0) << button;
    }
    ASSERT_TRUE(waitFor([&] { return byName("btn_export_pdf") && byName("btn_export_cancel"); }, 5000));
    ASSERT_TRUE(press("btn_report"));
    EXPECT_EQ(eval("centralModule.displayMode").toInt(), 4) << "Report keeps the report open";
    ASSERT_TRUE(press("btn_export_cancel"));
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.displayMode").toInt() == 2; }, 5000));
    EXPECT_EQ(byName("btn_export_pdf"), nullptr);
    EXPECT_TRUE(byName("btn_save")->isEnabled());
}

TEST_F(ToolBarEndToEnd, StripToolsChangeTheLivePicture)
{
    ASSERT_TRUE(streaming());
    // Connecting showed the picture unzoomed; the palette, turn and mirror as a fresh start.
    ASSERT_TRUE(choosePalette(301));
    ASSERT_TRUE(rotateTo(0));
    ASSERT_TRUE(mirror(false));
    const QImage first = picture();
    const QImage still = picture();
    ASSERT_LT(changedShare(first, still), 0.02) << "the scene itself moves";

    ASSERT_TRUE(press("btn_palette"));
    ASSERT_TRUE(press("btn_palette_1300"));
    EXPECT_EQ(eval("controller.paletteColor").toInt(), 1300);
    const QImage repainted = picture();
    EXPECT_GT(changedShare(still, repainted), 0.1) << "the palette left the picture as it was";

    // Brightness: the slider moves under the mouse, the camera gets the value on release.
    ASSERT_TRUE(press("btn_settings"));
    ASSERT_TRUE(press("btn_brightness"));
    QQuickItem *slider = nullptr;
    ASSERT_TRUE(waitFor([&] { return (slider = byName("slider_brightness")) != nullptr; }, 5000));
    settle();
    const int brightness = eval("controller.brightness").toInt();
    const double target = brightness > 128 ? 0.2 : 0.8;
    const QPoint from = windowPos(slider, slider->width() * 0.5, slider->height() / 2);
    const QPoint to = windowPos(slider, slider->width() * target, slider->height() / 2);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(view, from + (to - from) * i / 4);
    QTest::qWait(200);
    const int dragged = qRound(slider->property("value").toDouble());
    EXPECT_NE(dragged, brightness) << "the handle did not move";
    EXPECT_EQ(eval("controller.brightness").toInt(), brightness) << "written before the release";
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QTest::qWait(300);
    EXPECT_TRUE(waitFor([&] { return eval("controller.brightness").toInt() == dragged; }, 5000))
        << eval("controller.brightness").toInt() << " instead of " << dragged;
    // Dragged back to where it stood, for the pictures below.
    const double back = (brightness - slider->property("from").toDouble()) /
                        (slider->property("to").toDouble() - slider->property("from").toDouble());
    const QPoint home = windowPos(slider, slider->width() * back, slider->height() / 2);
    QTest::mousePress(view, Qt::LeftButton, {}, to);
    QTest::mouseMove(view, (to + home) / 2);
    QTest::mouseMove(view, home);
    QTest::mouseRelease(view, Qt::LeftButton, {}, home);
    EXPECT_TRUE(waitFor([&] { return std::abs(eval("controller.brightness").toInt() - brightness) <= 3; }, 5000))
        << eval("controller.brightness").toInt() << " instead of " << brightness;
    ASSERT_TRUE(press("btn_brightness"));
    EXPECT_EQ(byName("slider_brightness"), nullptr);

    // Mirror and rotate: each changes the picture; the rotate button shows the angle.
    const QImage unmirrored = picture();
    ASSERT_TRUE(press("btn_mirror"));
    EXPECT_EQ(eval("controller.flip").toInt(), 1);
    QImage last = picture();
    EXPECT_GT(changedShare(unmirrored, last), 0.1) << "the mirror left the picture as it was";
    // Clicked again without moving the mouse, as a user turns twice: the button's tool tip has
    // come up by then and must not lie over it.
    QQuickItem *rotate = byName("btn_rotate");
    ASSERT_NE(rotate, nullptr);
    for (const char *step : {"btn_rotate_90", "btn_rotate_180", "btn_rotate_270", "btn_rotate"}) {
        click(rotate);
        ASSERT_TRUE(waitFor([&] { return (rotate = byName(step)) != nullptr; }, 5000))
            << step << ": turned to " << eval("controller.rotate").toInt();
        auto *icon = rotate->childItems().value(0);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(int(icon->rotation()), eval("controller.rotate").toInt()) << step;
        const QImage turned = picture();
        EXPECT_GT(changedShare(last, turned), 0.1) << step << " left the picture as it was";
        last = turned;
        // The tool tip shows after its delay under the resting mouse.
        QTest::qWait(800);
    }
    ASSERT_TRUE(press("btn_settings"));
}

// The shapes page's Global toggle and Clear All, and the display page's isotherm band.
TEST_F(ToolBarEndToEnd, GlobalClearAllAndIsothermFromTheStrip)
{
    ASSERT_TRUE(streaming());
    NoticeLog notices(eval("toast").value<QObject *>());
    ASSERT_TRUE(press("btn_target"));
    QQuickItem *clean = nullptr;
    ASSERT_TRUE(waitFor([&] { return (clean = byName("btn_clean")) != nullptr; }, 5000));
    if (clean->isEnabled()) // shapes left by an earlier test
        click(clean);
    EXPECT_TRUE(waitFor([&] { return !clean->isEnabled(); }, 5000)) << "only the whole-frame item";

    const bool global = eval("window.enableGlobal").toBool();
    for (bool on : {!global, global}) {
        ASSERT_TRUE(press("btn_tempmeasure_all"));
        EXPECT_EQ(eval("window.enableGlobal").toBool(), on);
        EXPECT_EQ(notices.texts.value(notices.texts.size() - 1),
                  on ? "Enable global temperature measurement" : "Disable global temperature measurement");
    }

    ASSERT_TRUE(drawShape("btn_point", {100, 50}, {100, 50}));
    ASSERT_TRUE(waitFor([&] { return clean->isEnabled(); }, 5000));
    ASSERT_TRUE(press("btn_clean"));
    EXPECT_TRUE(waitFor([&] { return eval("temperature.tempItems.length").toInt() == 1; }, 5000));
    EXPECT_TRUE(waitFor([&] { return !clean->isEnabled(); }, 5000));
    ASSERT_TRUE(press("btn_target"));

    // Isothermal shows and hides the band, keeping its bounds.
    ASSERT_TRUE(press("btn_settings"));
    const QVariantList span = eval("controller.isoColorSpan").toList();
    ASSERT_EQ(span.size(), 4);
    for (bool shown : {!span[2].toBool(), span[2].toBool()}) {
        ASSERT_TRUE(press("btn_isothermal"));
        const QVariantList now = eval("controller.isoColorSpan").toList();
        ASSERT_EQ(now.size(), 4);
        EXPECT_EQ(now[2].toBool(), shown);
        EXPECT_EQ(now.mid(0, 2), span.mid(0, 2));
        EXPECT_TRUE(waitFor([&] { return eval("centralModule.isoSlider.shown").toBool() == shown; }, 5000));
    }
    ASSERT_TRUE(press("btn_settings"));
}

TEST_F(ToolBarEndToEnd, AW8ChoosesItsImageMode)
{
    ASSERT_TRUE(streaming());
    QQuickItem *imageMode = byName("btn_image_mode");
    ASSERT_NE(imageMode, nullptr);
    EXPECT_FALSE(imageMode->isEnabled()) << "a single-sensor camera has no image modes";

    ASSERT_TRUE(replaceCamera("w8", "W8"));
    ASSERT_TRUE(streamFirstCamera());
    ASSERT_TRUE(eval("window.isDoubleInterface").toBool());

    ASSERT_TRUE(press("btn_image_mode"));
    ASSERT_TRUE(press("btn_rgb"));
    EXPECT_TRUE(waitFor([&] { return eval("controller.fusionMode").toInt() == 1; }, 5000));
    ASSERT_TRUE(press("btn_rgb"));
    EXPECT_TRUE(waitFor([&] { return eval("controller.fusionMode").toInt() == 0; }, 5000))
        << "a second click returns to the infrared picture";
    eval("window.wipeType = 1");
    ASSERT_TRUE(press("btn_mix"));
    EXPECT_TRUE(waitFor([&] { return eval("controller.fusionMode").toInt() == 2; }, 5000));
    EXPECT_EQ(eval("window.wipeType").toInt(), 0) << "MIX puts the eraser away";
    ASSERT_TRUE(press("btn_ir"));
    EXPECT_TRUE(waitFor([&] { return eval("controller.fusionMode").toInt() == 0; }, 5000));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
