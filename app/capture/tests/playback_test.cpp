// Video playback on small FFmpeg-made files: every frame reaches the screen on a grid of whole
// periods (checked with an injected clock), the end rewinds, pause and seek, size changes
// mid-stream, open failures, and the player item's notices and painting.

#include "framepacer.h"
#include "uiinteration.h"
#include "videoframeprovider.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// Points at the QTemporaryDir on main's stack, set just before the tests run. It owns nothing, so
// fixture() can be called only from inside a test.
QTemporaryDir *g_dir = nullptr;

// Makes a media file with the ffmpeg program on first request and returns its path. The name alone
// decides whether the file is there already: a later call with the same name and other arguments
// gets the old file, so the name must tell the variants apart.
QString fixture(const QString &name, const QStringList &ffmpegArgs)
{
    const QString path = g_dir->filePath(name);
    if (!QFile::exists(path)) {
        QProcess p;
        p.start("ffmpeg", QStringList{"-v", "error", "-y"} + ffmpegArgs + QStringList{path});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a QString.
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    return path;
}

// 25 fps, 64x48, `frames` frames of a moving test picture.
QString clip(int frames, const QString &size = "64x48", const QString &ext = "mp4")
{
    // Frame count, size and extension all go into the name: clip(30, "48x96") becomes
    // clip_30_48x96.mp4, and the tests that ask for clip(100) share one encoding.
    return fixture(QString("clip_%1_%2.%3").arg(frames).arg(size, ext),
                   {"-f", "lavfi", "-i", QString("testsrc=size=%1:rate=25").arg(size), "-frames:v",
                    QString::number(frames), "-pix_fmt", "yuv420p", "-c:v", "libx264"});
}

// The decoder's signals, collected on this thread.
struct Watch : QObject {
    std::vector<QImage> frames;
    QList<qint64> times;
    QList<int> states;
    QStringList errors;
    explicit Watch(FFmpegDecoder &d)
    {
        connect(&d, &FFmpegDecoder::frameReady, this, [this](const QImage &i) { frames.push_back(i); });
        connect(&d, &FFmpegDecoder::currentTimeChanged, this, [this](qint64 t) { times << t; });
        // Queued whichever thread emits, so a state waits in the same event queue as the frames
        // sent by the decoding thread and is seen in its turn behind them.
        connect(
            &d, &FFmpegDecoder::playStateChanged, this, [this](int s) { states << s; }, Qt::QueuedConnection);
        connect(&d, &FFmpegDecoder::error, this, [this](const QString &e) { errors << e; });
    }
    // Runs the event loop until the newest state is Stopped, which also delivers queued frames. An
    // old Stopped satisfies it at once, so states must be cleared before a second run.
    bool stopped(int ms = 20000)
    {
        return QTest::qWaitFor([&] { return !states.isEmpty() && states.last() == FFmpegDecoder::Stopped; },
                               ms);
    }
};

// A clock that moves only when the decoder sleeps: the sleeps are the pacing, exactly.
struct FakeClock {
    std::atomic<int64_t> now{1000000};
    std::mutex m;
    std::vector<int64_t> sleeps;
    void install(FFmpegDecoder &d)
    {
        // The lambdas keep a plain pointer to this struct, so it has to live as long as a decoding
        // thread can still call them. A sleep returns at once after adding its length to now;
        // decoding itself therefore takes no time on this clock.
        d.setClock([this] { return now.load(); },
                   [this](int64_t us) {
                       {
                           std::lock_guard<std::mutex> l(m);
                           sleeps.push_back(us);
                       }
                       now += us;
                   });
    }
};

TEST(FramePacer, DeadlinesAdvanceByWholePeriodsAndRestartAfterAPause)
{
    // With a period of 40000 the expected waits fit deadlines at 40000, 80000, 120000, 160000 and
    // 200000. At 130000 the third deadline has passed, so the wait is 0; the next call at the same
    // time waits the 30000 left until 160000.
    FramePacer pacer(40000);
    struct Step {
        int64_t now;
        int64_t wait;
    };
    // On time, late by 50 ms (no sleep, then back on the grid), then a restart.
    for (const Step s :
         {Step{0, 40000}, Step{40000, 40000}, Step{130000, 0}, Step{130000, 30000}, Step{160000, 40000}}) {
        EXPECT_EQ(pacer.next(s.now), s.wait) << s.now;
    }
    pacer.restart();
    // Without the restart the next deadline would be 240000, long past at 900000, and many frames
    // would go out with no wait until the grid caught up.
    EXPECT_EQ(pacer.next(900000), 40000) << "no catch-up burst after a restart";
}

TEST(FFmpegDecoder, EveryFrameIsShownOnTheGridAndTheEndRewinds)
{
    FFmpegDecoder decoder;
    FakeClock clock;
    clock.install(decoder);
    Watch watch(decoder);
    ASSERT_TRUE(decoder.open(clip(30)));
    EXPECT_EQ(decoder.framePeriodUs(), 40000);
    // 30 frames at 25 per second last 1.2 s; the duration is given in whole seconds.
    EXPECT_EQ(decoder.duration(), 1);
    decoder.play();
    ASSERT_TRUE(watch.stopped());
    ASSERT_EQ(watch.frames.size(), 30u) << "frames held by frame threading come out at the end";
    EXPECT_EQ(watch.frames.front().size(), QSize(64, 48));
    EXPECT_EQ(watch.frames.front().format(), QImage::Format_RGBA8888);
    EXPECT_EQ(watch.times, (QList<qint64>{1})) << "the time steps to 1 s at frame 25";
    {
        std::lock_guard<std::mutex> l(clock.m);
        // One sleep of a full period per frame, the last one included. Since the clock moves only
        // by these sleeps, a deadline off the grid would show up as a value other than 40000.
        EXPECT_EQ(clock.sleeps, std::vector<int64_t>(30, 40000));
    }

    // Play after the end starts again from the first frame.
    const QImage first = watch.frames.front();
    watch.frames.clear();
    // The Stopped of the first run must go, or the next stopped() would return before the replay
    // has begun.
    watch.states.clear();
    decoder.play();
    ASSERT_TRUE(watch.stopped());
    ASSERT_EQ(watch.frames.size(), 30u);
    EXPECT_EQ(watch.frames.front(), first);
    EXPECT_EQ(watch.states, (QList<int>{FFmpegDecoder::Playing, FFmpegDecoder::Stopped}));
}

// Runs on the real clock, because the pause has to land while frames are still coming.
TEST(FFmpegDecoder, PauseHoldsAndSeekMovesTheTime)
{
    FFmpegDecoder decoder;
    Watch watch(decoder);
    ASSERT_TRUE(decoder.open(clip(100)));
    EXPECT_EQ(decoder.duration(), 4);
    decoder.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames.size() >= 3; }, 10000));
    decoder.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.states.contains(FFmpegDecoder::Paused); }, 5000));
    // Counted after Paused has arrived through the queue, so frames sent before that state are
    // already in the number.
    const size_t held = watch.frames.size();
    // 300 ms is more than seven periods of 40 ms, and qWait keeps delivering events, so a decoder
    // that had not paused would add frames here.
    QTest::qWait(300);
    EXPECT_EQ(watch.frames.size(), held) << "paused";

    decoder.seek(3);
    decoder.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.times.contains(3); }, 10000));
    EXPECT_FALSE(watch.times.contains(2)) << "the seek skipped the second second";
    decoder.stop();
    // No event loop runs between stop() and these checks: the state and the end of the thread must
    // both hold when stop() returns.
    EXPECT_EQ(decoder.playState(), FFmpegDecoder::Stopped);
    EXPECT_FALSE(decoder.isRunning());
}

// Lets the decoding thread past its pacing sleep one frame at a time; the clock stands still, so
// it sleeps after every frame.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    // Permits not yet used. A pass given before the thread arrives is kept, so the two sides may
    // come in either order.
    int passes = 0;
    // Total arrivals at the sleep, never lowered, so parked(n) waits for the n-th arrival and not
    // for the thread being parked at this moment.
    int parks = 0;
    void install(FFmpegDecoder &d)
    {
        d.setClock([] { return int64_t(0); },
                   [this](int64_t) {
                       std::unique_lock<std::mutex> l(m);
                       ++parks;
                       cv.notify_all();
                       cv.wait(l, [this] { return passes > 0; });
                       --passes;
                   });
    }
    bool parked(int count)
    {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(20), [&] { return parks >= count; });
    }
    void pass(int count = 1)
    {
        std::lock_guard<std::mutex> l(m);
        passes += count;
        cv.notify_all();
    }
};

TEST(FFmpegDecoder, NothingIsShownAfterPauseReturnsAndPlayShowsTheHeldFrame)
{
    // Large frames take a while to decode and convert; each pause comes a little after the thread
    // set off for the next frame, so it mostly lands while that frame is on its way.
    const int total = 40;
    FFmpegDecoder decoder;
    Gate gate;
    gate.install(decoder);
    std::atomic<int> shown{0};
    // A direct connection counts in the thread that emits, at the moment of the signal. Through
    // the event queue a frame shown after the pause would go unnoticed here, as this loop runs no
    // events.
    QObject::connect(
        &decoder, &FFmpegDecoder::frameReady, &decoder, [&] { ++shown; }, Qt::DirectConnection);
    ASSERT_TRUE(decoder.open(clip(total, "1280x720")));
    decoder.play();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(gate.parked(i + 1)) << "cycle " << i;
        gate.pass();
        // The delay steps through 0, 200, 400, 600 and 800 microseconds, so the pauses hit
        // different stages of the next frame's decoding and conversion.
        QThread::usleep(unsigned(200 * (i % 5)));
        decoder.pause();
        const int held = shown.load();
        QThread::msleep(50);
        EXPECT_EQ(shown.load(), held) << "a frame after the pause, cycle " << i;
        decoder.play();
    }
    // Together with the 20 permits of the loop this is more than the 40 frames need, so the thread
    // runs to the end without parking for good.
    gate.pass(total);
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoder.playState() == FFmpegDecoder::Stopped; }, 20000));
    // Joins the thread, so the count below is final.
    EXPECT_TRUE(decoder.wait(20000));
    EXPECT_EQ(shown.load(), total) << "every frame once: those a pause held came with the next play";
}

TEST(FFmpegDecoder, ASizeChangeMidStreamGetsANewScaler)
{
    const QString small =
        fixture("small.h264", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "5",
                               "-pix_fmt", "yuv420p", "-c:v", "libx264", "-f", "h264"});
    const QString large =
        fixture("large.h264", {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=25", "-frames:v", "5",
                               "-pix_fmt", "yuv420p", "-c:v", "libx264", "-f", "h264"});
    // Raw H.264 streams can be joined byte by byte because each part carries its own parameter
    // sets, picture size included. MP4 files could not be joined like this.
    QFile both(g_dir->filePath("both.h264"));
    ASSERT_TRUE(both.open(QIODevice::WriteOnly));
    for (const QString &part : {small, large}) {
        QFile f(part);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        both.write(f.readAll());
    }
    both.close();

    FFmpegDecoder decoder;
    FakeClock clock;
    clock.install(decoder);
    Watch watch(decoder);
    ASSERT_TRUE(decoder.open(both.fileName()));
    decoder.play();
    ASSERT_TRUE(watch.stopped());
    ASSERT_EQ(watch.frames.size(), 10u);
    EXPECT_EQ(watch.frames.front().size(), QSize(64, 48));
    EXPECT_EQ(watch.frames.back().size(), QSize(96, 64));
}

TEST(FFmpegDecoder, OpenFailuresSayWhy)
{
    // Which step rejects a text file depends on FFmpeg's probing, so that case accepts any of the
    // known messages; the other two have a fixed one.
    QFile text(g_dir->filePath("x.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a video\n");
    text.close();
    const QString audio = fixture("tone.m4a", {"-f", "lavfi", "-i", "sine=duration=0.5"});
    const QStringList known{"Unable to open video", "Unable to obtain stream information",
                            "Video stream not found", "Unable to find decoder", "Unable to open decoder"};
    struct Case {
        QString path;
        QString error; // empty: any of the known texts
    };
    FFmpegDecoder decoder;
    Watch watch(decoder);
    for (const Case &c : {Case{g_dir->filePath("missing.mp4"), "Unable to open video"},
                          Case{text.fileName(), ""}, Case{audio, "Video stream not found"}}) {
        SCOPED_TRACE(c.path.toStdString());
        // The check below wants exactly one message per failed open, so those of the previous case
        // must go.
        watch.errors.clear();
        EXPECT_FALSE(decoder.open(c.path));
        ASSERT_EQ(watch.errors.size(), 1);
        if (c.error.isEmpty())
            EXPECT_TRUE(known.contains(watch.errors[0])) << watch.errors[0].toStdString();
        else
            EXPECT_EQ(watch.errors[0], c.error);
        EXPECT_FALSE(decoder.isOpen());
        decoder.play();
        EXPECT_EQ(decoder.playState(), FFmpegDecoder::Stopped);
    }
}

TEST(FFmpegDecoder, OpeningAnotherFileWhilePlayingJoinsTheThreadFirst)
{
    FFmpegDecoder decoder;
    Watch watch(decoder);
    ASSERT_TRUE(decoder.open(clip(100)));
    decoder.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames.size() >= 2; }, 10000));
    ASSERT_TRUE(decoder.open(clip(30, "48x96")));
    EXPECT_FALSE(decoder.isRunning());
    // Installed only now: the first clip has to play in real time, or it could be over before the
    // second open interrupts it.
    FakeClock clock;
    clock.install(decoder);
    // Frames still queued from the old file are delivered now and thrown away by the clear below;
    // later they would be counted with the 30 new ones.
    QCoreApplication::sendPostedEvents(); // frames the old file sent before it stopped
    watch.frames.clear();
    watch.states.clear();
    decoder.play();
    ASSERT_TRUE(watch.stopped());
    EXPECT_EQ(watch.frames.size(), 30u);
    EXPECT_EQ(watch.frames.back().size(), QSize(48, 96));
}

// Collects the toast texts in the order they were sent. Messages of other types are ignored. It
// must exist before the call whose toast is expected.
struct Toasts : QObject {
    QStringList texts;
    Toasts()
    {
        connect(UiInteration::instance(), &UiInteration::signal_message, this,
                [this](DataType::UiSigType_e type, const QVariant &v) {
                    if (type == DataType::UI_SIG_TOAST)
                        texts << v.toString();
                });
    }
};

QImage render(VideoFrameProvider &item, int w, int h)
{
    item.setSize(QSizeF(w, h));
    QImage out(w, h, QImage::Format_RGB32);
    // Red shows through wherever the item paints nothing, so a black pixel in the result proves
    // that the item painted it.
    out.fill(Qt::red);
    QPainter p(&out);
    item.paint(&p);
    return out;
}

TEST(VideoFrameProvider, WithoutAFileEveryControlSaysWhy)
{
    Toasts toasts;
    VideoFrameProvider item;
    item.setSource(g_dir->filePath("missing.mp4"));
    item.play();
    item.setPosition(1);
    // The failed open reports its reason once; play() and setPosition() then each repeat it behind
    // a prefix, so three calls give three texts.
    EXPECT_EQ(toasts.texts, (QStringList{"Unable to open video", "Invalid video:Unable to open video",
                                         "Invalid video:Unable to open video"}));
    item.setPlaybackRate(2.0);
    EXPECT_EQ(item.playbackRate(), 1.0);
    EXPECT_EQ(item.playState(), FFmpegDecoder::Stopped);
}

TEST(VideoFrameProvider, PlaysASourceAndIgnoresPositionsOutsideIt)
{
    Toasts toasts;
    VideoFrameProvider item;
    const QString file = clip(100);
    item.setSource(file);
    EXPECT_EQ(toasts.texts, QStringList{"Open file:clip_100_64x48"});
    // setSource() starts playing by itself; play() has not been called yet. The toast names the
    // file without its folder and extension.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.playState() == FFmpegDecoder::Playing; }, 5000));
    EXPECT_EQ(item.duration(), 4);
    QList<qint64> seeks;
    QObject::connect(item.decoder(), &FFmpegDecoder::currentTimeChanged, [&](qint64 t) { seeks << t; });
    item.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.playState() == FFmpegDecoder::Paused; }, 5000));
    // The clip lasts 4 s, so -1 and 5 lie outside it and must leave the position alone; playback
    // then goes on and reaches 1 s by itself.
    item.setPosition(-1);
    item.setPosition(5);
    item.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.position() >= 1; }, 10000));
    EXPECT_FALSE(seeks.contains(5));
    item.stop();
    EXPECT_EQ(item.source(), file);
}

// An item destroyed mid-play: its decoding thread has ended before QObject's teardown of the item
// begins (that teardown drops the decoder's queued calls to it).
TEST(VideoFrameProvider, ADestroyedItemStopsDecodingFirst)
{
    auto item = std::make_unique<VideoFrameProvider>();
    item->setSource(clip(100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->playState() == FFmpegDecoder::Playing; }, 5000));
    const QPointer<FFmpegDecoder> decoder = item->decoder();
    // Starts as true, so the test also fails if the destroyed signal never comes.
    bool decodingAtTeardown = true;
    // QObject's destructor emits destroyed, after the item's own destructor has run. The QPointer
    // is null by then if the decoder is gone already, which counts as not decoding.
    QObject::connect(item.get(), &QObject::destroyed,
                     [&] { decodingAtTeardown = decoder && decoder->isRunning(); });
    item.reset();
    EXPECT_FALSE(decodingAtTeardown);
}

TEST(VideoFrameProvider, PaintsAPlaceholderThenTheFrameLetterboxed)
{
    VideoFrameProvider item;
    const QImage waiting = render(item, 200, 100);
    EXPECT_EQ(waiting.pixel(2, 2), qRgb(0, 0, 0));
    int white = 0;
    for (int x = 0; x < 200; ++x)
        white += waiting.pixel(x, 50) == qRgb(255, 255, 255) || qGray(waiting.pixel(x, 48)) > 200;
    EXPECT_GT(white, 0) << "the placeholder text is drawn in the middle";

    QImage portrait(50, 100, QImage::Format_RGBA8888);
    portrait.fill(qRgb(0, 200, 0));
    item.setCurrentFrame(portrait);
    const QImage shown = render(item, 200, 100);
    shown.save(QString(VELQUOR_BINARY_DIR) + "/test-artifacts/playback_portrait.png");
    EXPECT_EQ(shown.pixel(10, 50), qRgb(0, 0, 0)) << "bar on the left";
    EXPECT_EQ(shown.pixel(190, 50), qRgb(0, 0, 0)) << "bar on the right";
    EXPECT_EQ(shown.pixel(100, 50), qRgb(0, 200, 0));
    // A 50 x 100 frame in a 200 x 100 item keeps scale 1 and covers x from 75 up to 125. So x = 76
    // is inside the frame, while 73 lies in the left bar.
    EXPECT_EQ(shown.pixel(76, 2), qRgb(0, 200, 0)) << "the frame spans the height, centred";
    EXPECT_EQ(shown.pixel(73, 50), qRgb(0, 0, 0));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object exists, so that whatever Qt or the program looks up under
    // the home folder lands in a temporary one.
    qputenv("HOME", QFile::encodeName(home.path()));
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir().mkpath(QString(VELQUOR_BINARY_DIR) + "/test-artifacts");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
