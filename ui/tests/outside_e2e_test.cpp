// What reaches the program from outside in a bad state, end to end on a simulated W8: a camera left
// in its update mode, damaged calibration caches, cut-off videos in the album and damaged settings
// files. Each is refused or worked around with a clear word to the operator, and nothing good is
// lost: the other cameras' calibration records, the album's files, the stored settings.

#include "appdirs.h"
#include "ffmpegdecoder.h"
#include "file_bytes.h"
#include "programtest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlProperty>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace
{

const char kUpdateModeNotice[] =
    "A camera is in its update mode: its last firmware write did not finish. "
    "Reconnect it; if it stays in update mode, its firmware must be written again.";

// The texts the player may show for a video it cannot play.
const QStringList kVideoErrors{"Unable to open video",   "Unable to obtain stream information",
                               "Video stream not found", "Unable to find decoder",
                               "Unable to open decoder", "Unable to decode video"};

// One calibration-cache record as the file holds it: the name, zero-filled to 64 bytes, then 24
// little-endian doubles.
QByteArray calibRecord(const QByteArray &name, const double *values)
{
    QByteArray r(256, '\0');
    std::memcpy(r.data(), name.constData(), size_t(qMin(name.size(), 64)));
    for (int i = 0; i < 24; ++i) {
        quint64 bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        qToLittleEndian<quint64>(bits, r.data() + 64 + i * 8);
    }
    return r;
}

// What the simulated W8 answers to the calibration reads.
std::vector<double> simulatedCalibration()
{
    const double builtin[24] = {0.999587,   -0.0224941, 0.0178888, 0.0231102, 0.99912,      -0.035014,
                                -0.0170855, 0.035413,   0.999227,  0.0129643, 0.0000774649, 0.00105048,
                                218.579,    267.488,    0,         -0.319077, 127.5,        95.5,
                                120.573,    105.722,    256,       192,       256,          192};
    std::vector<double> v(24);
    for (int i = 0; i < 24; ++i)
        v[size_t(i)] = builtin[i] + 0.001 * (i + 1);
    return v;
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Offset of the first top-level MP4 box of that type, -1 when there is none.
qint64 boxOffset(const QByteArray &mp4, const char *type, qint64 from = 0)
{
    qint64 at = 0;
    while (at + 8 <= mp4.size()) {
        const qint64 size = qFromBigEndian<quint32>(mp4.constData() + at);
        if (at >= from && std::memcmp(mp4.constData() + at + 4, type, 4) == 0)
            return at;
        if (size < 8)
            return -1;
        at += size;
    }
    return -1;
}

class OutsideEndToEnd : public ProgramTest
{
protected:
    QString w8Name()
    {
        QString name;
        EXPECT_TRUE(waitFor(
            [&] {
                const QStringList names = eval("leftMenu.deviceList.deviceNames").toStringList();
                name = names.value(0);
                return names.size() == 1;
            },
            20000));
        return name;
    }
    bool streaming() { return eval("window.isConnected && window.isStreaming").toBool(); }
    // Starts the stream from the device card (connecting first when needed).
    bool startStream()
    {
        if (!streaming())
            clickNamed("btn_device_start0");
        return waitFor([&] { return streaming(); }, 30000) &&
               waitFor([&] { return eval("centralModule.pictureLoaded").toBool(); }, 30000);
    }
    bool stopStream()
    {
        if (streaming())
            clickNamed("btn_device_start0");
        return waitFor([&] { return !eval("window.isStreaming").toBool(); }, 20000);
    }

    // The album and its player.
    QString capture() { return str("recording.capturePath"); }
    bool openInAlbum(const QString &name)
    {
        if (!waitFor([&] { return albumNames().contains(name); }, 10000)) {
            ADD_FAILURE() << name.toStdString() << " not listed";
            return false;
        }
        // Scrolled with the wheel until the whole row shows in the list.
        auto *list = eval("leftMenu.album.list").value<QQuickItem *>();
        QQuickItem *item = nullptr;
        for (int turn = 0; turn < 40; ++turn) {
            settle();
            item = byName(QString("btn_image%1").arg(albumNames().indexOf(name)));
            if (!item || !list)
                break;
            const QRectF shown = sceneRect(list), row = sceneRect(item);
            if (row.top() >= shown.top() && row.bottom() <= shown.bottom())
                break;
            const QPointF at = shown.center();
            QWheelEvent wheel(at, view->mapToGlobal(at.toPoint()), QPoint(),
                              QPoint(0, row.top() < shown.top() ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view, &wheel);
        }
        if (!item) {
            ADD_FAILURE() << "no row for " << name.toStdString();
            return false;
        }
        const QPoint at = windowPos(item, item->width() / 2, item->height() / 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        return true;
    }
    QQuickItem *player() { return eval("centralModule.videoPlayer.videoitem").value<QQuickItem *>(); }
    int playState() { return eval("centralModule.videoPlayer.videoitem.playState").toInt(); }
    QString timeText()
    {
        QQuickItem *label = byName("text_video_time");
        return label ? label->property("text").toString() : QString();
    }
    QImage grabPlayer()
    {
        settle();
        const QImage whole = view->grabWindow();
        QQuickItem *item = player();
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const qreal dpr = whole.devicePixelRatio();
        return whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
    }
};

// A camera left in its firmware loader lists as no camera; the operator is told once each time
// one appears, and the cameras that work stay listed.
TEST_F(OutsideEndToEnd, ACameraInItsUpdateModeIsNamedInANotice)
{
    const QString camera = w8Name();
    ASSERT_FALSE(camera.isEmpty());
    MessageBoxLog boxes(eval("msgPopup").value<QObject *>());

    const QJsonObject loader = simctl({"plug", "dfu"}).object();
    const QString loaderId = QString::number(loader.value("id").toInt());
    ASSERT_NE(loaderId, "0") << QJsonDocument(loader).toJson().toStdString();
    ASSERT_TRUE(waitFor([&] { return !boxes.texts.isEmpty(); }, 20000)) << "nothing told";
    EXPECT_EQ(boxes.texts, QStringList{kUpdateModeNotice});
    EXPECT_EQ(eval("leftMenu.deviceList.deviceNames").toStringList(), QStringList{camera});
    ASSERT_TRUE(clickNamed("message_btn_confirm"));
    ASSERT_TRUE(waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000));

    // Told once while it stays; its leaving is noted; a new appearance is told again.
    simctl({"unplug", loaderId});
    ASSERT_TRUE(waitFor([&] { return logText().contains("camera in update mode gone"); }, 20000));
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
    EXPECT_EQ(logText().count("camera in update mode found"), 1);
    simctl({"plug", "dfu"});
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 2; }, 20000));
    EXPECT_EQ(boxes.texts.last(), kUpdateModeNotice);
    EXPECT_EQ(eval("leftMenu.deviceList.deviceNames").toStringList(), QStringList{camera});
    ASSERT_TRUE(clickNamed("message_btn_confirm"));
    ASSERT_TRUE(waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000));

    // The camera itself still works with the loader beside it.
    ASSERT_TRUE(startStream());
    ASSERT_TRUE(stopStream());
    for (const QJsonValue &device : simctl({"list"}).array())
        if (device.toObject().value("model").toString() == "dfu")
            simctl({"unplug", QString::number(device.toObject().value("id").toInt())});
}

// Every stream start of the W8 reads its calibration through "calic.bin". A damaged cache never
// stops the stream and is never reported (the camera is read instead); the records of other
// cameras stay, and a good record of this camera is used as it is.
TEST_F(OutsideEndToEnd, DamagedCalibrationCachesAreWorkedAround)
{
    const QString camera = w8Name();
    ASSERT_FALSE(camera.isEmpty());
    const QByteArray name = camera.toLatin1();
    const QString path = appConfigDir() + "calic.bin";
    ASSERT_TRUE(QDir().mkpath(appConfigDir()));
    const std::vector<double> fromCamera = simulatedCalibration();
    const QByteArray read = calibRecord(name, fromCamera.data());
    std::vector<double> other(24, 1.5), nan(fromCamera), stored(fromCamera);
    nan[3] = std::nan("");
    stored[12] = 300.25;
    const QByteArray otherRecord = calibRecord("W8_OTHER0001", other.data());
    const QByteArray garbage = randomBytes(3 * 256);

    struct Case {
        const char *what;
        bool folder; // calic.bin is a folder
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"no cache yet", false, QByteArray(), read},
        {"garbage with a partial record at the end", false, garbage + randomBytes(100), garbage + read},
        {"another camera's record and 44 bytes more", false, otherRecord + randomBytes(44),
         otherRecord + read},
        {"this camera's record holding NaN", false, calibRecord(name, nan.data()) + otherRecord,
         otherRecord + read},
        {"this camera's good record", false, otherRecord + calibRecord(name, stored.data()),
         otherRecord + calibRecord(name, stored.data())},
        {"an empty file", false, QByteArray(""), read},
        {"a folder in its place", true, QByteArray(), QByteArray()},
    };
    MessageBoxLog boxes(eval("msgPopup").value<QObject *>());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(stopStream());
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (!c.before.isNull()) {
            ASSERT_TRUE(writeFile(path, c.before));
        }
        ASSERT_TRUE(startStream()) << "no picture";
        if (c.folder) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            const QByteArray after = fileBytes(path);
            EXPECT_EQ(after.size(), c.after.size());
            EXPECT_TRUE(after == c.after) << "the cache holds other bytes than expected";
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
    }
    ASSERT_TRUE(stopStream());
    QDir(path).removeRecursively();
}

// Cut-off copies of a recorded video in the album: each one either plays what it holds or says
// why it cannot, and none leaves the video played before on screen (its picture and its time).
// The files stay as they are, and the whole video still plays afterwards.
TEST_F(OutsideEndToEnd, CutOffVideosInTheAlbumAreRefusedAndClearThePlayer)
{
    ASSERT_TRUE(startStream());
    const QStringList before = QDir(capture()).entryList({"*.mp4"}, QDir::Files);
    ASSERT_TRUE(press("btn_recording"));
    ASSERT_TRUE(waitFor([&] { return eval("window.isRecording").toBool(); }, 10000));
    QQuickItem *stop = nullptr;
    ASSERT_TRUE(waitFor([&] { return (stop = byName("btn_record_stop")) != nullptr; }, 5000));
    QQuickItem *clock = stop->parentItem()->childItems().value(1)->childItems().value(0);
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(waitFor([&] { return clock->property("text").toString() == "00:00:03"; }, 30000));
    click(stop);
    ASSERT_TRUE(waitFor([&] { return !eval("window.isRecording").toBool(); }, 20000));
    QStringList added = QDir(capture()).entryList({"*.mp4"}, QDir::Files);
    for (const QString &n : before)
        added.removeAll(n);
    ASSERT_EQ(added.size(), 1);
    const QString good = added.first();
    const QByteArray whole = fileBytes(capture() + "/" + good);
    const qint64 firstFragment = boxOffset(whole, "moof");
    ASSERT_GT(firstFragment, 0) << "not a fragmented recording";
    const qint64 secondFragment = boxOffset(whole, "moof", firstFragment + 1);
    ASSERT_GT(secondFragment, firstFragment);

    struct Case {
        const char *file;
        qint64 length;
        bool plays; // shows frames of its own rather than an error
    };
    const Case cases[] = {
        {"cut_empty.mp4", 0, false},
        {"cut_inside_header.mp4", 100, false},
        {"cut_after_header.mp4", firstFragment, false},
        {"cut_inside_first_fragment.mp4", firstFragment + 200, false},
        {"cut_after_first_fragment.mp4", secondFragment, true},
        {"cut_in_half.mp4", whole.size() / 2, true},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(writeFile(capture() + "/" + c.file, whole.left(c.length)));
    click(byName("btn_album"));
    // The rows are rebuilt as the files appear; a click lands on the list once it holds them all.
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList listed = albumNames();
            for (const Case &c : cases)
                if (!listed.contains(c.file))
                    return false;
            return listed.contains(good);
        },
        15000))
        << albumNames().join(',').toStdString();

    QString endTime;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The whole video to its end: its last picture and time stay on screen.
        ASSERT_TRUE(openInAlbum(good));
        ASSERT_TRUE(waitFor([&] { return playState() == 0; }, 15000))
            << "display mode " << eval("centralModule.displayMode").toInt() << ", source "
            << str("centralModule.videoPlayer.videoitem.source").toStdString() << ", box "
            << str("msgPopup.opened ? msgPopup.message : ''").toStdString() << ", show mode "
            << str("leftMenu.showMode").toStdString() << ", selected "
            << str("leftMenu.album.selectedFileName").toStdString() << ", busy "
            << str("centralModule.busyIndicatorVisible").toStdString() << ", names "
            << albumNames().join(',').toStdString();
        ASSERT_TRUE(waitFor([&] { return playState() == 2; }, 20000));
        ASSERT_TRUE(waitFor([&] { return !timeText().startsWith("00:00:00"); }, 5000))
            << timeText().toStdString();
        endTime = timeText();
        ASSERT_LT(darkShare(grabPlayer()), 0.5) << "the whole video shows no picture";

        NoticeLog notices(eval("toast").value<QObject *>());
        auto *decoder = player()->findChild<FFmpegDecoder *>();
        ASSERT_NE(decoder, nullptr);
        QSignalSpy shown(decoder, &FFmpegDecoder::frameReady);
        ASSERT_TRUE(openInAlbum(c.file));
        if (c.plays) {
            ASSERT_TRUE(waitFor([&] { return shown.count() > 0 && playState() == 2; }, 20000))
                << notices.texts.join(" | ").toStdString();
            for (const QString &t : notices.texts)
                EXPECT_FALSE(kVideoErrors.contains(t)) << t.toStdString();
        } else {
            QString error;
            ASSERT_TRUE(waitFor(
                [&] {
                    for (const QString &t : notices.texts)
                        if (kVideoErrors.contains(t))
                            error = t;
                    return !error.isEmpty();
                },
                15000))
                << notices.texts.join(" | ").toStdString();
            ASSERT_TRUE(waitFor([&] { return playState() == 2; }, 10000));
            EXPECT_EQ(shown.count(), 0);
            EXPECT_EQ(timeText(), "00:00:00/00:00:00");
            EXPECT_GT(darkShare(grabPlayer()), 0.95) << "the picture of the video before stayed";
        }
        EXPECT_EQ(fileBytes(capture() + "/" + c.file), whole.left(c.length)) << "the file changed";
    }

    // Everything is still there, and the whole video still plays to its end.
    for (const Case &c : cases)
        EXPECT_TRUE(albumNames().contains(c.file)) << c.file;
    ASSERT_TRUE(openInAlbum(good));
    ASSERT_TRUE(waitFor([&] { return playState() == 0; }, 15000));
    ASSERT_TRUE(waitFor([&] { return playState() == 2; }, 20000));
    EXPECT_EQ(timeText(), endTime);
    EXPECT_EQ(fileBytes(capture() + "/" + good), whole);
}

// ---- settings files, each given to a start of the program of its own ----------------------------

const char kSettingsChild[] = "VELQUOR_TEST_SETTINGS_CHILD";

// The second program of DamagedSettingsFilesStartWithDefaultsAndKeepTheRest: starts, reports what
// the screens took from the settings file on standard output, and ends.
struct ReportSettings : OutsideEndToEnd {
    void TestBody() override {}
    int run()
    {
        SetUp();
        if (!view)
            return 1;
        QJsonObject state;
        state["language"] = eval("window.currentLanguageIndex").toInt();
        state["cancel"] = str("msgPopup.btnCancle.text");
        state["capturePath"] = str("recording.capturePath");
        state["irEraser"] = eval("controller.irEraserEnable").toBool();
        state["eraserBox"] = eval("window.eraserMessageBox").toBool();
        std::printf("STATE %s\n", QJsonDocument(state).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return 0;
    }
};

TEST_F(OutsideEndToEnd, DamagedSettingsFilesStartWithDefaultsAndKeepTheRest)
{
    struct Case {
        const char *what;
        QByteArray text;
        int language;       // the index in effect (-1: any, the language shown is what counts)
        const char *cancel; // the message box's cancel button in that language
        bool customCapture; // the stored capture folder is taken
        const char *kept;   // a line the file still holds afterwards ("" for none)
    };
    const QByteArray folder = (QStringLiteral(VELQUOR_BINARY_DIR) + "/test-home/outside_e2e_folder").toUtf8();
    const Case cases[] = {
        {"binary garbage", randomBytes(4096).replace('\n', ' ').replace('[', ' ') + "\n", 1, "Cancel", false,
         ""},
        {"typed values", "[General]\ncurrentLanguage=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x18QVariant)\n", 1,
         "Cancel", false, ""},
        {"a language that is no number", "[General]\ncurrentLanguage=german\n", 1, "Cancel", false, ""},
        {"a language out of range", "[General]\ncurrentLanguage=99\n", -1, "Cancel", false,
         "currentLanguage=99"},
        {"a relative capture folder", "[General]\ncapturePath=stray\ncurrentLanguage=5\n", 5, "Abbrechen",
         false, "currentLanguage=5"},
        {"good keys among garbage lines",
         "\x01\x02garbage\n[General]\n=novalue\ncurrentLanguage=5\ncapturePath=" + folder + "\n\xff\xfe\n", 5,
         "Abbrechen", true, "currentLanguage=5"},
    };
    const QDir program(QStringLiteral(VELQUOR_RUNTIME_DIR));
    QDir(program.filePath("stray")).removeRecursively();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-home/outside_e2e_settings_" +
                             QString(c.what).replace(' ', '_');
        QDir(home).removeRecursively();
        const QString settings = home + "/.config/Calvenda/settings.ini";
        ASSERT_TRUE(QDir().mkpath(home + "/.config/Calvenda"));
        ASSERT_TRUE(writeFile(settings, c.text));

        QProcess child;
        child.setProcessEnvironment(childProgramEnvironment(home, kSettingsChild));
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        ASSERT_TRUE(child.waitForFinished(120000)) << "the program did not end";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        QJsonObject state;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("STATE "))
                state = QJsonDocument::fromJson(line.mid(6)).object();
        ASSERT_FALSE(state.isEmpty()) << "the program reported nothing";
        if (c.language >= 0) {
            EXPECT_EQ(state["language"].toInt(), c.language);
        }
        EXPECT_EQ(state["cancel"].toString(), c.cancel);
        const QString capture = state["capturePath"].toString();
        if (c.customCapture) {
            EXPECT_EQ(capture, QString::fromUtf8(folder));
        } else {
            EXPECT_TRUE(QDir::isAbsolutePath(capture) && capture.startsWith(home)) << capture.toStdString();
        }
        EXPECT_TRUE(state["eraserBox"].toBool());
        EXPECT_FALSE(program.exists("stray")) << "a folder was made in the program's folder";
        if (*c.kept) {
            EXPECT_TRUE(fileBytes(settings).contains(c.kept)) << fileBytes(settings).toStdString();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The second program's home holds the settings file it is given.
    if (qEnvironmentVariableIsSet(kSettingsChild))
        return runProgramWith(argc, argv, [] { return ReportSettings().run(); });
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}

#include "outside_e2e_test.moc"
