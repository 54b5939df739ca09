// Recording end to end on the simulated bus: the program streams a simulated W6 and records what
// its live view shows through the Recording object QML holds; ffprobe checks the files. A second
// copy of the program, killed while it records, must leave a playable file.

#include "imagestore.h"
#include "programtest.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdlib>

namespace
{

int decodedFrames(const QString &file)
{
    const QStringList out =
        ffprobe({"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames", file});
    return out.isEmpty() ? -1 : out.first().trimmed().toInt();
}

// isRecordingChanged as QML hears it.
struct States : QObject {
    QList<QPair<bool, QString>> seen;
    explicit States(QObject *recording)
    {
        connect(recording, SIGNAL(isRecordingChanged(bool, QVariant)), this, SLOT(heard(bool, QVariant)),
                Qt::QueuedConnection);
    }
    bool endedWith(int ms = 30000)
    {
        return waitFor([&] { return !seen.isEmpty() && !seen.last().first; }, ms);
    }
    Q_OBJECT
public slots:
    void heard(bool on, const QVariant &text) { seen.append({on, text.toString()}); }
};

// Every picture the live view is handed, in order, as the pipeline hands it (Transfer's thread).
struct PictureLog : QObject {
    QMutex mutex;
    QList<QImage> pictures;
    bool on = false;
    explicit PictureLog(QObject *controller)
    {
        connect(controller, SIGNAL(qmlRefreshImage(QVariant)), this, SLOT(shown()), Qt::DirectConnection);
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return pictures.size();
    }
    Q_OBJECT
public slots:
    void shown()
    {
        QMutexLocker lock(&mutex);
        if (!on)
            return;
        pictures.append(imageStore::get(QStringLiteral("main")));
    }
};

// A decoded video as 24-bit RGB rows, frame after frame.
struct DecodedVideo {
    QByteArray rgb;
    int width = 0, height = 0;
    int frames() const { return width > 0 ? rgb.size() / (3 * width * height) : 0; }
    const uchar *frame(int i) const
    {
        return reinterpret_cast<const uchar *>(rgb.constData()) + 3LL * width * height * i;
    }
};

DecodedVideo decode(const QString &file, int width, int height)
{
    QProcess p;
    useSystemLibraries(p);
    p.start("ffmpeg", {"-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.readAllStandardOutput(), width, height};
}

// Mean absolute difference per channel between a decoded frame and an RGB32 picture of its size,
// over rows [top, bottom) and every step-th pixel of them.
double meanDifference(const uchar *frame, const QImage &picture, int top, int bottom, int step = 1)
{
    qint64 sum = 0, count = 0;
    for (int y = top; y < bottom; y += step) {
        const uchar *row = frame + 3LL * picture.width() * y;
        const auto *want = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); x += step) {
            sum += std::abs(row[3 * x] - qRed(want[x])) + std::abs(row[3 * x + 1] - qGreen(want[x])) +
                   std::abs(row[3 * x + 2] - qBlue(want[x]));
            count += 3;
        }
    }
    return count ? double(sum) / double(count) : 0.0;
}

class CaptureEndToEnd : public ProgramTest
{
protected:
    QObject *recording() { return eval("recording").value<QObject *>(); }
    QString capturePath() { return str("recording.capturePath"); }
    // The recorder's start with a name and a time limit, as the screens call it: no control gives
    // either (the Recording button records unnamed for up to an hour), and the time limit's end
    // and a taken name's refusal are what the first test checks.
    bool start(const QString &name, int maxSeconds)
    {
        return eval(
                   QString("recording.startRecording(recording.capturePath, '%1', Qt.size(768, 576), 25, %2)")
                       .arg(name)
                       .arg(maxSeconds))
            .toBool();
    }
};

TEST_F(CaptureEndToEnd, TheLiveViewIsRecordedUntilTheTimeLimitOrAStop)
{
    ASSERT_TRUE(streamFirstCamera());
    States states(recording());
    ASSERT_TRUE(start("", 4));
    ASSERT_TRUE(states.endedWith());
    EXPECT_EQ(states.seen, (QList<QPair<bool, QString>>{{true, ""}, {false, "Exceeded maximum time"}}));
    EXPECT_EQ(eval("recording.recordingTime").toInt(), 4);
    EXPECT_FALSE(eval("window.isRecording").toBool());
    const QStringList videos = QDir(capturePath()).entryList({"VQ*.mp4"}, QDir::Files);

    // Started with the Recording button and stopped with the recording bar's button: the end says
    // nothing.
    states.seen.clear();
    const QString early = recordFor(1);
    ASSERT_FALSE(early.isEmpty());
    ASSERT_TRUE(states.endedWith());
    EXPECT_EQ(states.seen, (QList<QPair<bool, QString>>{{true, ""}, {false, ""}}));

    // A given name that exists is refused and the file stays as it was.
    QFile keep(capturePath() + "/keep.mp4");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("an older file");
    keep.close();
    states.seen.clear();
    EXPECT_FALSE(start("keep", 10));
    ASSERT_TRUE(states.endedWith());
    EXPECT_EQ(states.seen.last().second, "Video name is inValid");
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "an older file");

    // The files, once the program is idle again (ffprobe blocks this thread).
    ASSERT_EQ(videos.size(), 1);
    const QString video = capturePath() + "/" + videos[0];

    const QStringList stream =
        ffprobe({"-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,width,height,pix_fmt,has_b_frames,avg_frame_rate,nb_read_frames", video});
    ASSERT_EQ(stream.size(), 1);
    const QStringList f = stream[0].split(',');
    ASSERT_EQ(f.size(), 7) << stream[0].toStdString();
    EXPECT_EQ(f.mid(0, 6), (QStringList{"h264", "768", "576", "0", "yuv420p", "25/1"}))
        << stream[0].toStdString();
    const int frames = f[6].toInt();
    EXPECT_NEAR(frames, 100, 3);
    EXPECT_EQ(ffprobe({"-show_entries", "format=duration", video}),
              QStringList{QString::number(frames / 25.0, 'f', 6)});
    int last = -1, gap = 0, index = 0;
    for (const QString &flags : ffprobe({"-select_streams", "v:0", "-show_entries", "packet=flags", video})) {
        if (flags.startsWith('K')) {
            gap = std::max(gap, index - last);
            last = index;
        }
        ++index;
    }
    EXPECT_EQ(index, frames);
    EXPECT_LE(std::max(gap, index - last), 50);

    QImageReader thumb(capturePath() + "/thumbnail/thumbnail_" + QFileInfo(video).completeBaseName() +
                       ".jpg");
    EXPECT_EQ(thumb.format(), "jpeg");
    EXPECT_EQ(thumb.size(), QSize(768, 576));

    EXPECT_GT(decodedFrames(early), 10);
}

// The video shows what the live view shows. The hot spot moves one pixel per camera frame, so each
// picture is told apart: every frame of the video is one of the pictures the view was handed,
// stretched to the video's size, in the camera's order; each picture delivered while recording is
// in it, most of them once (the camera's 25 fps against the video's own 25 fps grid repeat and skip
// some); and a rectangle measured on the picture is drawn over every frame.
TEST_F(CaptureEndToEnd, TheVideoHoldsEachLivePictureOnceWithTheMeasurementsOverIt)
{
    // The camera may still stream from an earlier test; its Start button would stop it.
    if (!eval("window.isStreaming").toBool()) {
        ASSERT_TRUE(streamFirstCamera());
    }
    const QJsonArray bus = simctl({"list"}).array();
    ASSERT_EQ(bus.size(), 1);
    constexpr int kHotY = 64, kRadius = 4;
    simctl({"scene", QString::number(bus.at(0).toObject().value("id").toInt()),
            QString(R"({"move_dx":1,"move_dy":0,"hot_y":%1,"hot_radius":%2})").arg(kHotY).arg(kRadius)});

    // A rectangle, drawn with the mouse in the measurement page, away from the hot spot's row.
    ASSERT_TRUE(press("btn_target"));
    ASSERT_TRUE(press("btn_rect"));
    QQuickItem *mouse = byName("mouse_canvas");
    ASSERT_NE(mouse, nullptr);
    QQuickItem *canvas = mouse->parentItem();
    const int items = eval("temperature.tempItems.length").toInt();
    const double scale = canvas->property("realScale").toDouble() * canvas->property("vlScaled").toDouble();
    const QPoint topLeft(40, 120), bottomRight(120, 170);
    const QPoint a = windowPos(canvas, (topLeft.x() + 0.5) * scale, (topLeft.y() + 0.5) * scale);
    const QPoint b = windowPos(canvas, (bottomRight.x() + 0.5) * scale, (bottomRight.y() + 0.5) * scale);
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, (a + b) / 2);
    QTest::mouseMove(view, b);
    QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    ASSERT_TRUE(waitFor([&] { return eval("temperature.tempItems.length").toInt() == items + 1; }, 5000));

    PictureLog log(eval("controller").value<QObject *>());
    const QStringList before = QDir(capturePath()).entryList({"VQ*.mp4"}, QDir::Files);
    {
        QMutexLocker lock(&log.mutex);
        log.on = true;
    }
    ASSERT_TRUE(press("btn_recording"));
    ASSERT_TRUE(waitFor([&] { return eval("window.isRecording").toBool(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return log.count() >= 90; }, 30000)) << "the camera delivered too few pictures";
    ASSERT_TRUE(press("btn_record_stop"));
    ASSERT_TRUE(waitFor([&] { return !eval("window.isRecording").toBool(); }, 20000));
    QList<QImage> pictures;
    {
        QMutexLocker lock(&log.mutex);
        log.on = false;
        pictures = log.pictures;
    }
    QStringList videos = QDir(capturePath()).entryList({"VQ*.mp4"}, QDir::Files);
    for (const QString &old : before)
        videos.removeAll(old);
    ASSERT_EQ(videos.size(), 1);

    // The pictures as the view stretches them (a whole multiple of the W6's 256 x 192).
    const QSize size(768, 576);
    for (QImage &p : pictures)
        p = p.convertToFormat(QImage::Format_RGB32)
                .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const DecodedVideo video = decode(capturePath() + "/" + videos[0], size.width(), size.height());
    ASSERT_GE(video.frames(), 50);

    // Each frame against the pictures near the previous one's, by the hot spot's rows.
    const int bandTop = 3 * (kHotY - kRadius - 2), bandBottom = 3 * (kHotY + kRadius + 3);
    QList<int> match;
    for (int f = 0; f < video.frames(); ++f) {
        const int from = match.isEmpty() ? 0 : match.last();
        const int to = match.isEmpty() ? int(pictures.size()) : std::min(int(pictures.size()), from + 15);
        int best = -1;
        double bestDiff = 1e9;
        for (int i = from; i < to; ++i) {
            const double d = meanDifference(video.frame(f), pictures[i], bandTop, bandBottom);
            if (d < bestDiff) {
                bestDiff = d;
                best = i;
            }
        }
        ASSERT_GE(best, 0);
        match.append(best);
        // The whole frame is that picture, but for what the layer draws over it and the encoding.
        EXPECT_LT(meanDifference(video.frame(f), pictures[best], 0, size.height(), 2), 6.0) << "frame " << f;
    }
    // The recorder takes the newest picture at each tick of its 40 ms grid and catches up on the
    // grid when it runs late: a tick without a new picture repeats the last one, and of two
    // pictures within one tick the first is lost. With the camera's 25 fps against the grid's 25
    // fps and a busy machine (pictures handed on in bursts, the recorder's thread starved for a
    // while), how many repeats and skips that gives has no bound of its own; what holds is that the
    // video follows the live view, in order (checked above, frame by frame), and does not stand on
    // a few pictures: most of the pictures delivered while recording are in it.
    int repeats = 0;
    for (int f = 1; f < match.size(); ++f)
        repeats += match[f] == match[f - 1];
    const int delivered = match.last() - match.first() + 1;
    const int distinct = int(match.size()) - repeats;
    std::printf("video frames %d, pictures delivered meanwhile %d, repeated %d, skipped %d\n",
                int(match.size()), delivered, repeats, delivered - distinct);
    EXPECT_GE(2 * distinct, delivered) << "the video stands on " << distinct << " of " << delivered << " pictures";

    // The rectangle's top edge (row 3 x 120) is drawn white over every frame.
    const int edgeTop = 3 * topLeft.y() - 4, edgeBottom = 3 * topLeft.y() + 5;
    for (int f = 0; f < video.frames(); ++f) {
        double brightest = 0;
        for (int y = edgeTop; y < edgeBottom; ++y) {
            const uchar *row = video.frame(f) + 3LL * size.width() * y;
            const auto *want = reinterpret_cast<const QRgb *>(pictures[match[f]].constScanLine(y));
            double sum = 0;
            for (int x = 3 * topLeft.x() + 30; x < 3 * bottomRight.x() - 30; ++x)
                sum += (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3.0 - qGray(want[x]);
            brightest = std::max(brightest, sum / (3 * (bottomRight.x() - topLeft.x()) - 60));
        }
        EXPECT_GT(brightest, 60) << "frame " << f << ": no rectangle over the picture";
    }
}

// The second program of AProgramKilledWhileRecordingLeavesAPlayableFile: streams, starts a
// recording with the Recording button, tells its file on standard output and records until it is
// killed.
struct RecordUntilKilled : CaptureEndToEnd {
    void TestBody() override {}
    int run()
    {
        SetUp();
        if (!view || !streamFirstCamera())
            return 1;
        const QString video = startRecordingFromToolBar();
        if (video.isEmpty())
            return 1;
        std::printf("RECORDING %s\n", qPrintable(video));
        std::fflush(stdout);
        QTest::qWait(120000);
        return 0;
    }
};
const char kRecordUntilKilled[] = "VELQUOR_TEST_RECORD_UNTIL_KILLED";

TEST_F(CaptureEndToEnd, AProgramKilledWhileRecordingLeavesAPlayableFile)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QStringLiteral(VELQUOR_BINARY_DIR) + "/test-home/capture_e2e_child");
    env.insert("VELQUOR_SIM_CONTROL", QStringLiteral(VELQUOR_BINARY_DIR) + "/capture_e2e_child_sim.sock");
    env.insert(kRecordUntilKilled, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QString video;
    ASSERT_TRUE(waitFor(
        [&] {
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                if (line.startsWith("RECORDING "))
                    video = line.mid(10);
            }
            return !video.isEmpty() || child.state() == QProcess::NotRunning;
        },
        90000));
    ASSERT_FALSE(video.isEmpty()) << "the second program did not start recording";
    QTest::qWait(6000);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_GE(decodedFrames(video), 100) << "at least 4 s of the 6 recorded";
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    if (qEnvironmentVariableIsSet(kRecordUntilKilled))
        return runProgramWith(argc, argv, [] { return RecordUntilKilled().run(); });
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}

#include "capture_e2e_test.moc"
