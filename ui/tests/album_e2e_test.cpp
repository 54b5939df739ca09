// The album and the video player end to end on the simulated bus: a recorded video and two saved
// photos are listed newest first with thumbnails; a double click on the video disconnects the
// streaming camera and plays it; pause, seek, play after the end; a broken video's notices;
// rename and delete through the context menu; a photo opens in the picture view. Screenshots of
// the player go to the build tree.

#include "ffmpegdecoder.h"
#include "programtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QQmlProperty>
#include <QSignalSpy>

namespace
{

QString artefacts()
{
    const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(dir);
    return dir;
}

int probeFrames(const QString &file)
{
    QProcess p;
    useSystemLibraries(p);
    p.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames", "-of", "csv=p=0", file});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt();
}

// Whether an image below `item` shows the file whose URL ends in `end`, loaded.
bool showsImage(QQuickItem *item, const QString &end)
{
    for (QQuickItem *child : item->childItems())
        if ((child->inherits("QQuickImage") && child->property("status").toInt() == 1 &&
             child->property("source").toString().endsWith(end)) ||
            showsImage(child, end))
            return true;
    return false;
}

class AlbumEndToEnd : public ProgramTest
{
protected:
    // The picture area of the centre once no notice or flying thumbnail lies over it.
    QImage picture(const QString &name)
    {
        EXPECT_TRUE(waitFor(
            [&] { return !eval("toast.visible").toBool() && !eval("thumbnail.visible").toBool(); }, 10000));
        settle();
        const QImage whole = view->grabWindow();
        auto *centre = eval("centralModule").value<QQuickItem *>();
        const QRectF r = centre->mapRectToScene(QRectF(0, 0, centre->width(), centre->height()));
        const qreal dpr = whole.devicePixelRatio();
        const QImage shot = whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
        shot.save(artefacts() + "/album_e2e_" + name + ".png");
        return shot;
    }
    QString capture() { return str("recording.capturePath"); }
    QQuickItem *row(const QString &name) { return albumRow(name); }
    using ProgramTest::press;
    void press(QQuickItem *item, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(view, button, mods, windowPos(item, item->width() / 2, item->height() / 2));
    }
    // Seeks with the player's position slider: a press where the handle stands at `seconds`.
    void seek(int seconds)
    {
        QQuickItem *slider = byName("slider_video_position");
        ASSERT_NE(slider, nullptr);
        auto *handle = slider->property("handle").value<QQuickItem *>();
        ASSERT_NE(handle, nullptr);
        const double from = slider->property("from").toDouble(), to = slider->property("to").toDouble();
        ASSERT_GT(to, from);
        const double x = slider->property("leftPadding").toDouble() + handle->width() / 2 +
                         (seconds - from) / (to - from) *
                             (slider->property("availableWidth").toDouble() - handle->width());
        settle();
        QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(slider, x, slider->height() / 2));
    }
    bool toastShows(const QString &text, int ms = 10000)
    {
        return waitFor([&] { return str("toast.text") == text; }, ms);
    }
    QQuickItem *player() { return eval("centralModule.videoPlayer.videoitem").value<QQuickItem *>(); }
    QImage grabPlayer(const QString &name)
    {
        // The capture notice's flying thumbnail passes over the centre; let it land.
        EXPECT_TRUE(waitFor([&] { return !eval("thumbnail.visible").toBool(); }, 10000));
        QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
        view->update();
        swapped.wait(2000);
        const QImage whole = view->grabWindow();
        QQuickItem *item = player();
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const qreal dpr = whole.devicePixelRatio();
        const QImage shot = whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
        shot.save(artefacts() + "/album_e2e_" + name + ".png");
        return shot;
    }
};

TEST_F(AlbumEndToEnd, RecordSaveBrowsePlayRenameDeleteAndOpen)
{
    ASSERT_TRUE(streamFirstCamera());

    // A video of at least 3 s, recorded with the Recording button, then two photos.
    const QString recorded = recordFor(3);
    ASSERT_FALSE(recorded.isEmpty());
    QTest::qWait(1100); // photo names carry the time down to the millisecond; keep them apart from the video
    SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(press("btn_capture"));
        ASSERT_TRUE(waitFor([&] { return saved.count > i; }, 20000)) << "photo " << i;
        QTest::qWait(1100); // distinct modification seconds, so newest first is certain
    }
    const QStringList videos = QDir(capture()).entryList({"*.mp4"}, QDir::Files);
    const QStringList photos = QDir(capture()).entryList({"*.jpg"}, QDir::Files, QDir::Time);
    ASSERT_EQ(videos.size(), 1);
    ASSERT_EQ(photos.size(), 2);
    const QString video = videos[0];
    ASSERT_EQ(capture() + "/" + video, recorded);

    // The album lists the three, newest first, with thumbnails; the video's is its thumbnail file.
    click(byName("btn_album"));
    ASSERT_TRUE(waitFor([&] { return albumNames().size() == 3; }, 10000))
        << albumNames().join(',').toStdString();
    EXPECT_EQ(albumNames(), (QStringList{photos[0], photos[1], video}));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(byName(QString("btn_image%1").arg(i)), nullptr) << "row " << i;
    const QString stem = video.chopped(4);
    EXPECT_TRUE(eval(QString("leftMenu.album.thumbnailPath('%1')").arg(video))
                    .toString()
                    .endsWith("/thumbnail/thumbnail_" + stem + ".jpg"));
    EXPECT_TRUE(QImage(capture() + "/thumbnail/thumbnail_" + stem + ".jpg").size() == QSize(768, 576));

    // A text file named like a video: the decoder's error, then play says "Invalid video:".
    {
        QFile text(capture() + "/x.mp4");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a video\n");
    }
    ASSERT_TRUE(waitFor([&] { return albumNames().contains("x.mp4"); }, 10000));
    ASSERT_TRUE(eval("window.isStreaming").toBool());
    NoticeLog notices(eval("toast").value<QObject *>());
    doubleClick(row("x.mp4"));
    ASSERT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 15000)) << "the camera stayed";
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.displayMode").toInt() == 3; }, 5000));
    const QStringList known{"Unable to open video", "Unable to obtain stream information",
                            "Video stream not found", "Unable to find decoder", "Unable to open decoder"};
    QString error;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString &t : notices.texts)
                if (known.contains(t))
                    error = t;
            return !error.isEmpty();
        },
        10000))
        << notices.texts.join(" | ").toStdString();
    EXPECT_TRUE(waitFor([&] { return notices.texts.contains("Disconnect"); }, 5000));
    const QImage waiting = grabPlayer("00_placeholder");
    EXPECT_EQ(waiting.pixel(waiting.width() / 8, waiting.height() / 8), qRgb(0, 0, 0));
    click(byName("btn_video_play_pause"));
    EXPECT_TRUE(toastShows("Invalid video:" + error)) << str("toast.text").toStdString();

    // The video plays: every frame the file holds, the time stepping through each of its whole
    // seconds (0, 1, 2 and on, as long as it was recorded), then stopped.
    auto *decoder = player()->findChild<FFmpegDecoder *>();
    ASSERT_NE(decoder, nullptr);
    int frames = 0;
    QObject::connect(decoder, &FFmpegDecoder::frameReady, player(), [&] { ++frames; });
    QList<int> positions{eval("centralModule.videoPlayer.videoitem.position").toInt()};
    QQmlProperty position(player(), "position");
    doubleClick(row(video));
    ASSERT_TRUE(
        waitFor([&] { return eval("centralModule.videoPlayer.videoitem.playState").toInt() == 0; }, 10000));
    EXPECT_TRUE(toastShows("Open file:" + stem));
    ASSERT_TRUE(waitFor(
        [&] {
            const int p = position.read().toInt();
            if (p != positions.last())
                positions << p;
            return eval("centralModule.videoPlayer.videoitem.playState").toInt() == 2;
        },
        20000));
    QTest::qWait(200);
    const int videoFrames = probeFrames(capture() + "/" + video);
    ASSERT_GE(videoFrames, 75) << "shorter than the 3 s the recording bar showed";
    QList<int> seconds;
    for (int second = 0; second * 25 < videoFrames; ++second)
        seconds << second;
    EXPECT_EQ(positions, seconds);
    EXPECT_EQ(frames, videoFrames);

    // Play after the end starts again; pause holds the position; a seek to 1 s takes effect.
    click(byName("btn_video_play_pause"));
    ASSERT_TRUE(
        waitFor([&] { return eval("centralModule.videoPlayer.videoitem.playState").toInt() == 0; }, 5000));
    ASSERT_TRUE(waitFor([&] { return frames > 0 && position.read().toInt() == 0; }, 5000));
    click(byName("btn_video_play_pause"));
    ASSERT_TRUE(
        waitFor([&] { return eval("centralModule.videoPlayer.videoitem.playState").toInt() == 1; }, 5000));
    const int heldFrames = frames, heldPosition = position.read().toInt();
    QTest::qWait(600);
    EXPECT_EQ(frames, heldFrames);
    EXPECT_EQ(position.read().toInt(), heldPosition);
    EXPECT_EQ(str("centralModule.videoPlayer.positionSlider.value"), QString::number(heldPosition));
    seek(2);
    click(byName("btn_video_play_pause"));
    ASSERT_TRUE(waitFor([&] { return position.read().toInt() == 2; }, 5000)) << "the seek";
    ASSERT_TRUE(
        waitFor([&] { return eval("centralModule.videoPlayer.videoitem.playState").toInt() == 2; }, 10000));
    seek(1);
    click(byName("btn_video_play_pause"));
    ASSERT_TRUE(waitFor([&] { return position.read().toInt() == 1; }, 5000)) << "the seek to 1 s";

    // A portrait video is centred with black bars left and right.
    {
        QProcess ff;
        useSystemLibraries(ff);
        ff.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=288x512:rate=25", "-frames:v", "50",
                  "-pix_fmt", "yuv420p", "-c:v", "libx264", capture() + "/portrait.mp4"});
        ASSERT_TRUE(ff.waitForFinished(60000));
    }
    ASSERT_TRUE(waitFor([&] { return albumNames().contains("portrait.mp4"); }, 10000));
    // Counted by their size: frames of the video played before may still arrive after the click.
    int portraitFrames = 0;
    const QMetaObject::Connection portraitCount =
        QObject::connect(decoder, &FFmpegDecoder::frameReady, player(),
                         [&](const QImage &frame) { portraitFrames += frame.size() == QSize(288, 512); });
    doubleClick(row("portrait.mp4"));
    const bool portraitShown = waitFor([&] { return portraitFrames >= 5; }, 10000);
    QObject::disconnect(portraitCount);
    ASSERT_TRUE(portraitShown);
    click(byName("btn_video_play_pause")); // hold a frame for the picture
    // The held frame reaches the window with the next frames it draws, later on a slow machine.
    QImage portrait;
    const auto leftBar = [&] { return portrait.pixel(portrait.width() / 8, portrait.height() / 2); };
    waitFor(
        [&] {
            portrait = grabPlayer("01_portrait");
            return leftBar() == qRgb(0, 0, 0);
        },
        5000);
    const int mid = portrait.height() / 2;
    EXPECT_EQ(leftBar(), qRgb(0, 0, 0)) << "bar on the left";
    EXPECT_EQ(portrait.pixel(portrait.width() * 7 / 8, mid), qRgb(0, 0, 0)) << "bar on the right";
    EXPECT_NE(portrait.pixel(portrait.width() / 2, mid), qRgb(0, 0, 0));

    // Rename: "a b" keeps Confirm disabled; a valid name renames the video and its thumbnail.
    press(row(video), Qt::RightButton);
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.contextMenu.opened").toBool(); }, 5000));
    click(byName("menu_album_rename"));
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.renameBox.opened").toBool(); }, 5000));
    EXPECT_EQ(str("leftMenu.album.renameBox.nameField.text"), stem);
    QQuickItem *input = byName("input_rename");
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(typeInto("input_rename", "a b"));
    EXPECT_EQ(str("leftMenu.album.renameBox.nameField.text"), "a b");
    EXPECT_FALSE(eval("leftMenu.album.renameBox.btnConfirm.enabled").toBool());
    ASSERT_TRUE(typeInto("input_rename", "clip_1"));
    EXPECT_EQ(str("leftMenu.album.renameBox.nameField.text"), "clip_1");
    EXPECT_TRUE(eval("leftMenu.album.renameBox.btnConfirm.enabled").toBool());
    click(eval("leftMenu.album.renameBox.btnConfirm").value<QQuickItem *>());
    EXPECT_TRUE(toastShows("Rename successfully"));
    EXPECT_TRUE(QFile::exists(capture() + "/clip_1.mp4"));
    EXPECT_TRUE(QFile::exists(capture() + "/thumbnail/thumbnail_clip_1.jpg"));
    EXPECT_FALSE(QFile::exists(capture() + "/thumbnail/thumbnail_" + stem + ".jpg"));
    ASSERT_TRUE(waitFor([&] { return albumNames().contains("clip_1.mp4"); }, 10000));

    // Control-select two files, "Delete": both go, with the video's thumbnail.
    press(row("clip_1.mp4"), Qt::LeftButton);
    press(row("x.mp4"), Qt::LeftButton, Qt::ControlModifier);
    press(row("x.mp4"), Qt::RightButton);
    EXPECT_EQ(eval("leftMenu.album.selectedFiles").toStringList(), (QStringList{"clip_1.mp4", "x.mp4"}));
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.contextMenu.opened").toBool(); }, 5000));
    click(byName("menu_album_delete"));
    ASSERT_TRUE(waitFor([&] { return eval("msgPopup.opened").toBool(); }, 5000));
    EXPECT_EQ(str("msgPopup.message"), "Are you sure to delete this file(s)?");
    click(byName("message_btn_confirm"));
    ASSERT_TRUE(waitFor(
        [&] { return !albumNames().contains("x.mp4") && !albumNames().contains("clip_1.mp4"); }, 10000));
    EXPECT_FALSE(QFile::exists(capture() + "/clip_1.mp4"));
    EXPECT_FALSE(QFile::exists(capture() + "/thumbnail/thumbnail_clip_1.jpg"));
    EXPECT_TRUE(eval("leftMenu.album.selectedFiles").toStringList().isEmpty());

    // A photo opens in the picture view.
    doubleClick(row(photos[0]));
    ASSERT_TRUE(waitFor([&] { return eval("controller.isRapho").toBool(); }, 15000));
    EXPECT_EQ(eval("centralModule.displayMode").toInt(), 2);
}

// A photo file that cannot be opened leaves the photo shown before as it was: its picture, its
// buttons, and Save writes that photo with the picture on screen (a cleared view once made Save
// write a black picture into the good file).
TEST_F(AlbumEndToEnd, AFailedOpenLeavesTheShownPhotoAndSaveWritesItsPicture)
{
    click(byName("btn_camera"));
    if (!eval("window.isStreaming").toBool()) {
        ASSERT_TRUE(streamFirstCamera());
    }
    const QStringList before = QDir(capture()).entryList({"*.jpg"}, QDir::Files);
    QSignalSpy saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
    ASSERT_TRUE(clickNamed("btn_capture"));
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty(); }, 20000));
    QString good;
    for (const QString &name : QDir(capture()).entryList({"*.jpg"}, QDir::Files))
        if (!before.contains(name))
            good = name;
    ASSERT_FALSE(good.isEmpty());
    const QString goodPath = capture() + "/" + good;
    ASSERT_LT(darkShare(QImage(goodPath)), 0.5) << "the captured picture itself is dark";
    {
        QFile broken(capture() + "/broken.jpg");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a photo\n");
    }

    click(byName("btn_album"));
    ASSERT_TRUE(
        waitFor([&] { return albumNames().contains(good) && albumNames().contains("broken.jpg"); }, 10000));
    QSignalSpy opened(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
    doubleClick(row(good));
    ASSERT_TRUE(opened.wait(20000) || !opened.isEmpty());
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.pictureLoaded").toBool(); }, 10000));
    const QImage shown = picture("10_photo_shown");

    doubleClick(row("broken.jpg"));
    ASSERT_TRUE(waitFor([&] { return eval("msgPopup.opened").toBool(); }, 15000));
    EXPECT_TRUE(str("msgPopup.message").startsWith("Open file failed:"))
        << str("msgPopup.message").toStdString();
    ASSERT_TRUE(clickNamed("message_btn_confirm"));
    ASSERT_TRUE(waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000));

    EXPECT_EQ(changedShare(picture("11_after_failed_open"), shown), 0.0) << "the shown photo stays";
    EXPECT_EQ(str("window.connectedDevice"), QFileInfo(good).completeBaseName());
    for (const char *name : {"btn_save", "btn_save_as", "btn_report"}) {
        QQuickItem *button = byName(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name << " of the photo still shown";
    }

    saved.clear();
    ASSERT_TRUE(clickNamed("btn_save"));
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty(); }, 20000));
    const QImage written(goodPath);
    ASSERT_FALSE(written.isNull());
    written.save(artefacts() + "/album_e2e_12_saved_after_failed_open.png");
    EXPECT_LT(darkShare(written), 0.5) << "Save wrote a picture that is not the one shown";
}

// The album's Open dialog and the Save As dialog start in the capture folder; a folder typed into
// the Open dialog becomes the album's folder; nothing is made in the program's own folder.
TEST_F(AlbumEndToEnd, DialogsStartInTheCaptureFolderAndATypedFolderIsTaken)
{
    // The program runs in its own folder (the one holding its libraries).
    const QDir program = QDir::current();
    ASSERT_FALSE(program.exists("thumbnail"));
    const QString first = capture();
    const QStringList photos = QDir(first).entryList({"VQ*.jpg"}, QDir::Files);
    ASSERT_FALSE(photos.isEmpty());
    const QString other = QDir::homePath() + "/other album";
    QDir(other).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(first + "/" + photos.first(), other + "/moved.jpg"));

    click(byName("btn_album"));
    ASSERT_TRUE(clickNamed("btn_album_open"));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) << "no folder dialog";
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(first).canonicalPath())
        << "the Open dialog starts elsewhere";
    ASSERT_NE(nameBox(dialog), nullptr);
    typeInto(dialog, other);
    QTest::keyClick(nameBox(dialog), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !fileDialog(); }, 10000)) << "the dialog stayed open";
    EXPECT_TRUE(waitFor([&] { return capture() == other; }, 5000)) << capture().toStdString();
    EXPECT_TRUE(waitFor([&] { return albumNames() == QStringList{"moved.jpg"}; }, 10000))
        << albumNames().join(',').toStdString();
    EXPECT_TRUE(QFileInfo(other + "/thumbnail").isDir());

    // Save As of the photo shown starts in the capture folder too.
    QQuickItem *moved = row("moved.jpg");
    ASSERT_NE(moved, nullptr);
    doubleClick(moved);
    ASSERT_TRUE(waitFor([&] { return byName("btn_save_as") && byName("btn_save_as")->isEnabled(); }, 20000));
    ASSERT_TRUE(clickNamed("btn_save_as"));
    ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) << "no save dialog";
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(other).canonicalPath())
        << "the Save As dialog starts elsewhere";
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !fileDialog(); }, 10000));

    EXPECT_FALSE(program.exists("thumbnail"))
        << "a folder was made in " << program.absolutePath().toStdString();
}

// With the pointer resting on a photo's row long enough for its file-name tool tip, a right click
// opens the menu there: the tip closes, and "Delete" shows and takes the click.
TEST_F(AlbumEndToEnd, TheMenuOfARowClosesTheRowsToolTip)
{
    click(byName("btn_album"));
    if (albumNames().isEmpty()) {
        click(byName("btn_camera"));
        if (!eval("window.isStreaming").toBool()) {
            ASSERT_TRUE(streamFirstCamera());
        }
        ASSERT_FALSE(capturePhoto().isEmpty());
        click(byName("btn_album"));
    }
    QQuickItem *photo = nullptr;
    ASSERT_TRUE(waitFor([&] { return (photo = byName("btn_image0")) != nullptr; }, 10000));
    settle();
    QObject *tip = nullptr;
    for (QObject *child : photo->children())
        if (child->inherits("QQuickToolTip"))
            tip = child;
    ASSERT_NE(tip, nullptr) << "no tool tip on the row";
    // The pointer itself rests there: the menu opens where it is. The test has a display of its
    // own (no other test's window opens over this one); the pointer goes back where it was after.
    struct PointerBack {
        QPoint was = QCursor::pos();
        ~PointerBack() { QCursor::setPos(was); }
    } pointerBack;
    const QPoint at = windowPos(photo, photo->width() / 2, photo->height() / 2);
    QCursor::setPos(view->mapToGlobal(at));
    ASSERT_TRUE(waitFor([&] { return tip->property("opened").toBool(); }, 10000)) << "no tool tip shown";

    QTest::mouseClick(view, Qt::RightButton, {}, at);
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.contextMenu.opened").toBool(); }, 5000));
    QQuickItem *remove = byName("menu_album_delete");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(waitFor([&] { return !tip->property("visible").toBool(); }, 5000)) << "the tool tip stays";
    settle();
    const QRect entry = sceneRect(remove).toAlignedRect();
    const QImage entryShown = view->grabWindow().copy(entry);

    // The hand rests a few pixels aside: off the menu, which opened at the pointer, still on the row.
    QQuickItem *rowArea = nullptr;
    for (QQuickItem *child : photo->childItems())
        if (child->inherits("QQuickMouseArea"))
            rowArea = child;
    ASSERT_NE(rowArea, nullptr);
    QCursor::setPos(view->mapToGlobal(at - QPoint(6, 0)));
    ASSERT_TRUE(waitFor([&] { return rowArea->property("containsMouse").toBool(); }, 5000))
        << "the pointer is not back on the row";
    // A tip would open after its delay.
    EXPECT_FALSE(
        waitFor([&] { return tip->property("opened").toBool(); }, 4 * tip->property("delay").toInt()))
        << "the tool tip opens over the menu";
    ASSERT_TRUE(eval("leftMenu.album.contextMenu.opened").toBool());
    settle();
    const QImage shot = view->grabWindow();
    shot.save(artefacts() + "/album_e2e_20_row_menu.png");
    EXPECT_EQ(changedShare(shot.copy(entry), entryShown), 0.0) << "something covers \"Delete\"";
    click(remove);
    ASSERT_TRUE(waitFor([&] { return messageShown(); }, 5000)) << "\"Delete\" did not take the click";
    EXPECT_EQ(messageText(), "Are you sure to delete this file(s)?");
    ASSERT_TRUE(answerMessage("message_btn_cancle"));
}

// A photo whose name holds two dots (made outside the program) is renamed and deleted from the
// album, and Save As takes such a name; a letter the rename field cannot take says why.
TEST_F(AlbumEndToEnd, NamesWithTwoDotsInsideAreRenamedDeletedAndSaved)
{
    click(byName("btn_album"));
    if (!waitFor([&] { return !QDir(capture()).entryList({"VQ*.jpg"}, QDir::Files).isEmpty(); }, 1000)) {
        click(byName("btn_camera"));
        if (!eval("window.isStreaming").toBool()) {
            ASSERT_TRUE(streamFirstCamera());
        }
        ASSERT_FALSE(capturePhoto().isEmpty());
        click(byName("btn_album"));
    }
    const QString source = capture() + "/" + QDir(capture()).entryList({"VQ*.jpg"}, QDir::Files).first();
    for (const char *name : {"v1..2.jpg", "w..3.jpg"})
        ASSERT_TRUE(QFile::copy(source, capture() + "/" + name));
    // The album reads its folder anew when the tab is shown.
    click(byName("btn_camera"));
    click(byName("btn_album"));
    ASSERT_TRUE(waitFor([&] { return row("v1..2.jpg") && row("w..3.jpg"); }, 10000)) << albumNames().join(',').toStdString();

    NoticeLog notices(eval("toast").value<QObject *>());
    press(row("v1..2.jpg"), Qt::RightButton);
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.contextMenu.opened").toBool(); }, 5000));
    click(byName("menu_album_rename"));
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.renameBox.opened").toBool(); }, 5000));
    ASSERT_TRUE(typeInto("input_rename", "v1."));
    EXPECT_TRUE(waitFor([&] { return notices.texts.contains("A name holds only letters, digits and underscores"); }, 5000))
        << notices.texts.join('|').toStdString();
    ASSERT_TRUE(typeInto("input_rename", "v1_2"));
    click(eval("leftMenu.album.renameBox.btnConfirm").value<QQuickItem *>());
    EXPECT_TRUE(toastShows("Rename successfully")) << notices.texts.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(capture() + "/v1_2.jpg"));
    EXPECT_FALSE(QFile::exists(capture() + "/v1..2.jpg"));

    ASSERT_TRUE(waitFor([&] { return row("w..3.jpg") != nullptr; }, 10000));
    press(row("w..3.jpg"), Qt::LeftButton);
    press(row("w..3.jpg"), Qt::RightButton);
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.album.contextMenu.opened").toBool(); }, 5000));
    click(byName("menu_album_delete"));
    ASSERT_TRUE(answerMessage());
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(capture() + "/w..3.jpg"); }, 10000));
    EXPECT_FALSE(notices.texts.contains("Remove file:w..3.jpg failed")) << notices.texts.join('|').toStdString();

    // Save As under a name with two dots inside.
    ASSERT_TRUE(openFromAlbum("v1_2.jpg"));
    ASSERT_TRUE(waitFor([&] { return byName("btn_save_as") && byName("btn_save_as")->isEnabled(); }, 20000));
    ASSERT_TRUE(clickNamed("btn_save_as"));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) << "no save dialog";
    ASSERT_NE(nameBox(dialog), nullptr);
    typeInto(dialog, capture() + "/x..y.jpg");
    QTest::keyClick(nameBox(dialog), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !fileDialog(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return QFile::exists(capture() + "/x..y.jpg"); }, 20000))
        << notices.texts.join('|').toStdString();
}

// Qt's own folder and file dialogs speak the language chosen in the language menu, and English
// again after switching back.
TEST_F(AlbumEndToEnd, QtsOwnDialogsSpeakTheChosenLanguage)
{
    // The texts a dialog shows on its labels and buttons, without their shortcut marks.
    const auto texts = [](QFileDialog *dialog) {
        QStringList out;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible())
                out << label->text().remove('&');
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            if (button->isVisible())
                out << button->text().remove('&');
        return out;
    };
    const auto folderDialogTexts = [&] {
        QFileDialog *dialog = nullptr;
        if (!clickNamed("btn_album_open") ||
            !waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) {
            ADD_FAILURE() << "no folder dialog";
            return QStringList();
        }
        const QStringList shown = texts(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !fileDialog(); }, 10000));
        return shown;
    };

    ASSERT_TRUE(chooseLanguage(5)); // Deutsch
    click(byName("btn_album"));
    QStringList shown = folderDialogTexts();
    for (const char *text : {"Suchen in:", "Verzeichnis:", "Auswählen", "Abbrechen"})
        EXPECT_TRUE(shown.contains(text)) << text << " not in " << shown.join(" | ").toStdString();

    // Save As of a photo shown.
    QString photo;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString &name : albumNames())
                if (name.endsWith(".jpg") && name != "broken.jpg")
                    photo = name;
            return !photo.isEmpty();
        },
        10000))
        << "no photo in the album";
    ASSERT_TRUE(openFromAlbum(photo));
    ASSERT_TRUE(waitFor([&] { return byName("btn_save_as") && byName("btn_save_as")->isEnabled(); }, 20000));
    ASSERT_TRUE(clickNamed("btn_save_as"));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) << "no save dialog";
    shown = texts(dialog);
    for (const char *text : {"Dateiname:", "Dateien des Typs:", "Speichern", "Abbrechen"})
        EXPECT_TRUE(shown.contains(text)) << text << " not in " << shown.join(" | ").toStdString();
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !fileDialog(); }, 10000));

    ASSERT_TRUE(chooseLanguage(1)); // English
    click(byName("btn_album"));
    shown = folderDialogTexts();
    for (const char *text : {"Look in:", "Directory:", "Choose", "Cancel"})
        EXPECT_TRUE(shown.contains(text)) << text << " not in " << shown.join(" | ").toStdString();
}

// The active tab shows its icon as it shows its text, in black on the accent fill: dark pixels
// stand left of the label, where the icon is.
TEST_F(AlbumEndToEnd, TheActiveTabShowsItsIconLikeItsText)
{
    for (const char *tab : {"btn_album", "btn_camera"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(press(tab));
        QQuickItem *item = byName(tab);
        ASSERT_NE(item, nullptr);
        QQuickItem *label = nullptr;
        std::function<void(QQuickItem *)> find = [&](QQuickItem *at) {
            for (QQuickItem *child : at->childItems()) {
                if (!label && child->inherits("QQuickText") && child->isVisible())
                    label = child;
                find(child);
            }
        };
        find(item);
        ASSERT_NE(label, nullptr);
        settle();
        const QImage whole = view->grabWindow();
        const qreal dpr = whole.devicePixelRatio();
        const QRectF t = sceneRect(item), text = sceneRect(label);
        whole.copy(QRectF(t.topLeft() * dpr, t.size() * dpr).toRect())
            .save(artefacts() + "/album_e2e_tab_" + tab + ".png");
        // Where the icon stands: the 16 px square just left of the label, on the fill.
        const QRect icon = QRectF(QPointF(text.left() - 22, text.center().y() - 9),
                                  QPointF(text.left() - 2, text.center().y() + 9))
                               .toRect();
        int dark = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QRgb p = whole.pixel(QPoint(x, y) * dpr);
                dark += qRed(p) + qGreen(p) + qBlue(p) < 200;
            }
        EXPECT_GE(dark, 20) << "no icon drawn left of the label, " << icon.width() << "x" << icon.height();
    }
}

// Started with a capture folder of its own in the settings file, the album lists that folder and
// nothing of the default one (the second program's fixture checks its messages).
const char kStartChild[] = "VELQUOR_TEST_ALBUM_START_CHILD";

class AlbumStartUp : public ProgramTest
{
};

TEST_F(AlbumStartUp, ListsTheSavedFolderOnly)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kStartChild));
    ASSERT_TRUE(press("btn_album"));
    ASSERT_TRUE(waitFor([&] { return albumNames() == QStringList{"saved.jpg"}; }, 20000))
        << albumNames().join(',').toStdString();
    // Its thumbnail, shown.
    EXPECT_TRUE(waitFor(
        [&] {
            QQuickItem *row = albumRow("saved.jpg");
            return row && showsImage(row, "saved.jpg");
        },
        20000));
}

TEST_F(AlbumEndToEnd, AStartWithASavedCaptureFolderReadsNothingOfTheDefaultOne)
{
    const QString home = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-home/album_e2e_start";
    QDir(home).removeRecursively();
    // The default capture folder, at the same place under the other home.
    const QString ownHome = QString::fromLocal8Bit(qgetenv("HOME"));
    const QString defaultFolder = home + "/" + QDir(ownHome).relativeFilePath(documentsDataDir() + "album");
    ASSERT_FALSE(defaultFolder.contains("..")) << defaultFolder.toStdString();
    const QString saved = home + "/saved captures";
    ASSERT_TRUE(QDir().mkpath(defaultFolder) && QDir().mkpath(saved) &&
                QDir().mkpath(home + "/.config/Calvenda"));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    for (const char *name : {"default_a.jpg", "default_b.jpg"})
        ASSERT_TRUE(photo.save(defaultFolder + "/" + name));
    ASSERT_TRUE(photo.save(saved + "/saved.jpg"));
    QFile settings(home + "/.config/Calvenda/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\ncapturePath=" + saved.toUtf8() + "\n");
    settings.close();

    QProcess child;
    child.setProcessEnvironment(childProgramEnvironment(home, kStartChild));
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AlbumStartUp.*"});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the program did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the started program failed (its output above)";
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The second program runs the start-up case alone; this one all but it.
    if (!qEnvironmentVariableIsSet(kStartChild)) {
        std::string &filter = ::testing::GTEST_FLAG(filter);
        filter += filter.find('-') == std::string::npos ? "-AlbumStartUp.*" : ":AlbumStartUp.*";
        freshHome();
    }
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
