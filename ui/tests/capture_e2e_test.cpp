// Recording end to end on the simulated bus: the program streams a simulated W6 and records what
// its live view shows through the Recording object QML holds; ffprobe checks the files. A second
// copy of the program, killed while it records, must leave a playable file.

#include "programtest.h"

#include <QFile>
#include <QImageReader>
#include <QProcessEnvironment>

#include <csignal>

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

class CaptureEndToEnd : public ProgramTest
{
protected:
    QObject *recording() { return eval("recording").value<QObject *>(); }
    QString capturePath() { return str("recording.capturePath"); }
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

    // Stopped early: the end says nothing.
    states.seen.clear();
    ASSERT_TRUE(start("early", 60));
    QTest::qWait(1500);
    QMetaObject::invokeMethod(recording(), "stopRecording");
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

    EXPECT_GT(decodedFrames(capturePath() + "/early.mp4"), 10);
}

// The second program of AProgramKilledWhileRecordingLeavesAPlayableFile: streams, starts a
// recording, tells its file on standard output and records until it is killed.
struct RecordUntilKilled : CaptureEndToEnd {
    void TestBody() override {}
    int run()
    {
        SetUp();
        if (!view || !streamFirstCamera() || !start("killed", 3600))
            return 1;
        std::printf("RECORDING %s/killed.mp4\n", qPrintable(capturePath()));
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
