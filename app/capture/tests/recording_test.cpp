// The recorder through the interface QML uses: starts and their refusals, the recorder thread's
// endings, photo saves on their own threads, bursts, and the album's file operations.

#include "file_bytes.h"
#include "guardedbuffer.h"
#include "qt_message_capture.h"
#include "recording.h"
#include "recordingframe.h"
#include "uiinteration.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// The products with this constant are computed in 64 bits, which they need: 4096 * kMiB is 2^32
// and does not fit an int.
constexpr qint64 kMiB = 1 << 20;

// A live frame as the controller hands it to a photo: infrared YUYV and temperature words.
struct Frame {
    // f holds raw pointers into the two vectors below, so a copied Frame would still point at the
    // original's pixels. Keep the original in place for as long as f is used.
    FrameParams_t f{};
    std::vector<uint8_t> image;
    std::vector<uint16_t> temp;
    Frame(int w = 32, int h = 24)
    {
        f.width = uint16_t(w);
        f.height = uint16_t(h);
        f.format = DataType::YUYV;
        f.bitDepth = 12;
        // YUYV takes two bytes per pixel, so the default 32 x 24 frame has 1536 bytes. With 0x80
        // in each byte, luma and chroma sit in the middle, which is plain grey.
        image.assign(size_t(w) * h * 2, 0x80);
        temp.resize(size_t(w) * h);
        // The words repeat a ramp of 50 values, from 293 << 4 = 4688 to 342 << 4 = 5472. The
        // lowest four bits stay zero.
        for (size_t i = 0; i < temp.size(); ++i)
            temp[i] = uint16_t((293 + i % 50) << 4);
        f.image = image.data();
        f.imageBytes = image.size();
        f.temp = temp.data();
        // The size is in bytes, not words: 768 words make 1536 bytes.
        f.tempBytes = temp.size() * 2;
    }
};

QRapho photo()
{
    // Static, so the pixel and temperature pointers handed to setImageData stay valid until the
    // process ends, on whatever thread the photo is used later.
    static Frame frame;
    QRapho p;
    p.setImageData(frame.f);
    return p;
}

// The seed shifts red by 7 and green by 1 per step, modulo 256, so neighbouring seeds give
// different pictures: pixel (0, 0) is (0, 0, 90) for seed 0 and (7, 1, 90) for seed 1.
QImage picture(int w, int h, int seed = 0)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x + seed * 7) & 255, (y * 2 + seed) & 255, 90));
    return img;
}

// Runs a command-line tool to its end and returns its trimmed standard output. A non-zero exit
// code does not fail the test here; a caller that cares passes exitCode and judges it.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // A tool that does not start or runs longer than a minute is a non-fatal failure, so the
    // caller still gets whatever text was read.
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool raphoReadable(const QString &path)
{
    // The verdict is the script's exit code; what it prints is dropped.
    int code = -1;
    run("python3", {QString(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py", path}, &code);
    return code == 0;
}

// Signals from the recorder and photo threads, collected on this thread as QML receives them.
struct Heard : QObject {
    // The entries are in order of arrival: the running flag, then the text told with it. Tests
    // compare the whole list, so an extra or missing signal fails them too.
    QList<QPair<bool, QString>> states;
    QList<QPair<int, QVariant>> notices;
    int refreshes = 0;
    explicit Heard(Recording &r)
    {
        // Queued with this object as receiver, the lambda runs on this object's thread when its
        // event loop turns. The lists therefore need no lock, but they stay empty until a test
        // waits through QTest::qWait or qWaitFor.
        connect(
            &r, &Recording::isRecordingChanged, this,
            [this](bool on, const QVariant &text) {
                states.append({on, text.toString()});
            },
            Qt::QueuedConnection);
        connect(
            &r, &Recording::qmlRefreshImage, this, [this] { ++refreshes; }, Qt::QueuedConnection);
        connect(
            UiInteration::instance(), &UiInteration::signal_message, this,
            [this](DataType::UiSigType_e type, const QVariant &v) {
                // The type is kept as an int so that a notice list compares directly with a list
                // written from the enum's constants.
                notices.append({int(type), v});
            },
            Qt::QueuedConnection);
    }
    // Runs the event loop until the last state told is "not recording", or returns false after ms.
    // An end left over from an earlier recording satisfies it at once, so a test that waits for a
    // second end has to clear states first.
    bool ended(int ms = 15000)
    {
        return QTest::qWaitFor([&] { return !states.isEmpty() && !states.last().first; }, ms);
    }
    QString lastText() const { return states.isEmpty() ? QString("<none>") : states.last().second; }
};

class RecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rec = std::make_unique<Recording>();
        // The clock stands still, which makes automatic names predictable (VQ2026_0301_213147_163)
        // and makes two saves ask for the same name.
        rec->setTimeSource([] { return QDateTime(QDate(2026, 3, 1), QTime(21, 31, 47, 163)); });
        // The lambda reads freeBytes at each call, so a test changes the free space simply by
        // setting the member before a start.
        rec->setFreeSpaceSource([this](const QString &) { return freeBytes; });
        ASSERT_TRUE(rec->setCapturePath(dir.path()));
        heard = std::make_unique<Heard>(*rec);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Lists plain files, sorted by name, so the thumbnail folder does not show up in the list of
    // its parent. A folder that does not exist gives an empty list as well.
    QStringList files(const QString &sub = ".") const
    {
        return QDir(path(sub)).entryList(QDir::Files, QDir::Name);
    }
    // Feeds frames to addOneFrame every 10 ms (faster than any rate used here) until the recording ends.
    void feedUntilEnd(int ms = 15000)
    {
        // The timer fires only while heard->ended() runs the event loop, and it stops when it
        // leaves this scope, so no frame is fed after the return.
        QTimer feeder;
        int seed = 0;
        QObject::connect(&feeder, &QTimer::timeout,
                         [&] { rec->addOneFrame(picture(160, 120, seed++), 0, 0); });
        feeder.start(10);
        EXPECT_TRUE(heard->ended(ms)) << heard->lastText().toStdString();
    }

    // Members are destroyed in reverse order: the recorder goes first, then the listener, and the
    // folder last, when no recorder thread writes into it. freeBytes outlives the recorder too,
    // whose free-space source reads it.
    QTemporaryDir dir;
    qint64 freeBytes = 4096 * kMiB;
    // The listener is declared first so that it goes last, after the recorder has joined its
    // threads: Qt 5 loses the slot object of a queued lambda whose receiver is destroyed while
    // another thread is posting a call to it (a leak in the sanitizer run).
    std::unique_ptr<Heard> heard;
    std::unique_ptr<Recording> rec;
};

// Each row must leave the recorder idle, tell exactly one {false, text} without a preceding {true,
// ""}, and create no file. The taken.mp4 written first serves both as the name collision and as
// proof that a refused start does not truncate an existing video.
TEST_F(RecordingTest, BadStartsAreRefusedWithTheirReason)
{
    ASSERT_TRUE(writeFile(path("taken.mp4"), "not to be touched"));
    struct Case {
        QString name;
        int fps;
        int maxSeconds;
        // Below zero means the source itself gives -1, as if the space could not be found out;
        // this is refused like 499 MiB, with the same text.
        qint64 freeMiB;
        QString text;
        QString log;
    };
    const Case cases[] = {
        {"", 0, 10, 4096, "Start recording failed, param invalid", ""},
        {"", 25, 1, 4096, "Start recording failed, param invalid", ""},
        {"", 25, 10, 499, "Folder is inValid", "No enough room for save photos!"},
        {"", 25, 10, -1, "Folder is inValid", "No enough room for save photos!"},
        {"taken", 25, 10, 4096, "Video name is inValid", "rec_file open fail"},
        {"../escape", 25, 10, 4096, "Video name is inValid", "rec_file open fail"},
        {"a/b", 25, 10, 4096, "Video name is inValid", "rec_file open fail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.name.toStdString());
        // -1 is passed on as it is; multiplied it would become -1048576. The 499 row gives
        // 523239424 bytes.
        freeBytes = c.freeMiB < 0 ? -1 : c.freeMiB * kMiB;
        heard->states.clear();
        DebugCapture log;
        EXPECT_FALSE(rec->startRecording(dir.path(), c.name, QSize(160, 120), c.fps, c.maxSeconds));
        EXPECT_FALSE(rec->isRunning());
        EXPECT_FALSE(rec->isRecording());
        // startRecording has already returned false, but its signal is still queued and reaches
        // the list only while this wait runs the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !heard->states.isEmpty(); }, 2000));
        EXPECT_EQ(heard->states, (QList<QPair<bool, QString>>{{false, c.text}}));
        if (!c.log.isEmpty()) {
            EXPECT_FALSE(g_messages.filter(c.log).isEmpty()) << g_messages.join(" | ").toStdString();
        }
    }
    EXPECT_EQ(fileBytes(path("taken.mp4")), "not to be touched");
    EXPECT_EQ(files(), QStringList{"taken.mp4"});
    // "../escape" would land beside the temporary folder, where files() does not look.
    EXPECT_FALSE(QFile::exists(dir.path() + "/../escape.mp4"));
}

// Frames come faster than the rate: the newest replaces the waiting one without a "lost frame",
// the video holds one frame per 142 ms tick, and the recording ends by itself on time. An
// automatic name that exists moves on to a free one.
TEST_F(RecordingTest, ARecordingEndsOnTimeWithOneFramePerTick)
{
    // This takes the name the fixed clock produces, so the recorder has to move on to the one
    // ending in _1.
    ASSERT_TRUE(writeFile(path("VQ2026_0301_213147_163.mp4"), "older video"));
    DebugCapture log;
    ASSERT_TRUE(rec->startRecording(dir.path(), "", QSize(160, 120), 7, 2));
    EXPECT_TRUE(rec->isRecording());
    feedUntilEnd();
    EXPECT_EQ(heard->states, (QList<QPair<bool, QString>>{{true, ""}, {false, "Exceeded maximum time"}}));
    // The elapsed seconds can still be read after the end.
    EXPECT_EQ(rec->recordingTime(), 2);
    EXPECT_TRUE(g_messages.filter("lost frame").isEmpty());
    EXPECT_EQ(fileBytes(path("VQ2026_0301_213147_163.mp4")), "older video");

    const QString video = path("VQ2026_0301_213147_163_1.mp4");
    ASSERT_TRUE(QFile::exists(video));
    // The video is counted only after wait() has returned, so ffprobe does not read it while the
    // recorder thread is still at work.
    rec->wait();
    const QStringList stream =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=avg_frame_rate,nb_read_frames", "-of", "csv=p=0", video})
            .split(',');
    ASSERT_EQ(stream.size(), 2);
    const QStringList rate = stream[0].split('/'); // 90000/12857: the steps are truncated
    ASSERT_EQ(rate.size(), 2);
    // 90000 / 12857 is 7.0001. A rate taken from the 142 ms tick instead would be 1000 / 142 =
    // 7.042 and fall outside the 0.01.
    EXPECT_NEAR(rate[0].toDouble() / rate[1].toDouble(), 7.0, 0.01) << stream[0].toStdString();
    // 2000 ms / 142 ms gives 14 full ticks, 15 frames with both ends counted. The range leaves
    // room for timer jitter but not for the roughly 200 frames offered.
    EXPECT_GE(stream[1].toInt(), 12);
    EXPECT_LE(stream[1].toInt(), 16); // one per 142 ms tick over 2 s from the first frame, both ends counted
    // The thumbnail takes the name finally chosen for the video, with its _1, not the one first
    // tried.
    const QImage thumb(path("thumbnail/thumbnail_VQ2026_0301_213147_163_1.jpg"));
    EXPECT_EQ(thumb.size(), QSize(160, 120));
}

// The shown picture arrives in a buffer of exactly its size (a grabbed image owns no more), here
// followed by an unreadable page: the recording reads nothing past the picture's last row.
TEST_F(RecordingTest, AFrameInAnExactlySizedBufferIsReadNoFurtherThanItsEnd)
{
    // Four bytes per pixel make rows of 3072 bytes and 1769472 bytes in all, with no padding after
    // a row or at the end.
    const int w = 768, h = 576;
    GuardedBuffer pixels(size_t(w) * h * 4);
    ASSERT_NE(pixels.data(), nullptr);
    const QImage source = picture(w, h, 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + size_t(y) * w * 4, source.constScanLine(y), size_t(w) * 4);
    // A QImage built over given memory neither copies nor owns it. The pixels must therefore
    // outlive their use by the recording, which is why the test waits for the end before they go
    // out of scope.
    const QImage shown(pixels.data(), w, h, w * 4, QImage::Format_RGB32);
    // The limit of 60 seconds is far away, so the end comes from stopRecording and carries an
    // empty text.
    ASSERT_TRUE(rec->startRecording(dir.path(), "guarded", QSize(w, h), 25, 60));
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] { rec->addOneFrame(shown, 0, 0); });
    feeder.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec->recordingTime() >= 1; }, 30000));
    feeder.stop();
    rec->stopRecording();
    ASSERT_TRUE(heard->ended()) << heard->lastText().toStdString();
    EXPECT_EQ(heard->lastText(), "");
    const int frames =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames", "-of", "csv=p=0", path("guarded.mp4")})
            .trimmed()
            .toInt();
    // At least one second was recorded at 25 frames per second.
    EXPECT_GE(frames, 25);
}

// The first frame of a video as 24-bit RGB rows, decoded by ffmpeg.
QByteArray firstFrameRgb(const QString &video)
{
    // Does not go through run(), which decodes the output as UTF-8 and trims it; both would damage
    // raw pixels. The result has no header and no row padding, so callers check that its size is
    // width * height * 3.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-i", video, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000));
    return ffmpeg.readAllStandardOutput();
}

QRgb rgbAt(const QByteArray &rgb, int width, int x, int y)
{
    // Three bytes per pixel: (30, 30) in a picture 160 wide starts at 3 * (30 * 160 + 30) = 14490.
    const int i = 3 * (y * width + x);
    // Data that is too short gives 0 instead of a read past the end. The uchar casts matter where
    // char is signed: a stored 200 would otherwise arrive as -56.
    return rgb.size() > i + 2 ? qRgb(uchar(rgb[i]), uchar(rgb[i + 1]), uchar(rgb[i + 2])) : 0;
}

// Compares each channel by itself, since blending rounds and video encoding loses a little; exact
// equality would fail on correct pictures.
void expectNear(QRgb seen, QRgb expected, int tolerance)
{
    EXPECT_NEAR(qRed(seen), qRed(expected), tolerance) << std::hex << seen << " vs " << expected;
    EXPECT_NEAR(qGreen(seen), qGreen(expected), tolerance) << std::hex << seen << " vs " << expected;
    EXPECT_NEAR(qBlue(seen), qBlue(expected), tolerance) << std::hex << seen << " vs " << expected;
}

// The picture is stretched without smoothing, as the view draws it; the overlay goes over it where
// it is drawn (blended where it is partly transparent), whatever its own size.
TEST(RecordingFrame, ThePictureIsStretchedAndTheOverlayDrawnOverIt)
{
    // 4 x 3 stretched to 12 x 9 turns each source pixel into a 3 x 3 block, and each has its own
    // colour, so a smoothed or shifted stretch shows up.
    QImage picture(4, 3, QImage::Format_RGB888); // a single-sensor camera's packed RGB
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, qRgb(60 * x, 80 * y, 200));
    // At twice the video's size, each 2 x 2 block of the grab falls on one video pixel: (10..11,
    // 8..9) on (5, 4) and (0..1, 0..1) on (0, 0). Whole blocks are set, so averaging or picking
    // one of the four gives the same colour.
    QImage grab(24, 18, QImage::Format_ARGB32_Premultiplied); // twice the video's size
    grab.fill(Qt::transparent);
    grab.setPixel(10, 8, qRgb(255, 255, 255));
    grab.setPixel(11, 8, qRgb(255, 255, 255));
    grab.setPixel(10, 9, qRgb(255, 255, 255));
    grab.setPixel(11, 9, qRgb(255, 255, 255));
    // The format stores colours already multiplied by alpha, so half-transparent red has to be
    // written as (128, 0, 0, 128).
    grab.setPixel(0, 0, qPremultiply(qRgba(255, 0, 0, 128)));
    grab.setPixel(1, 0, qPremultiply(qRgba(255, 0, 0, 128)));
    grab.setPixel(0, 1, qPremultiply(qRgba(255, 0, 0, 128)));
    grab.setPixel(1, 1, qPremultiply(qRgba(255, 0, 0, 128)));
    const QSize size(12, 9);
    const RecordingOverlay overlay(grab, size);
    EXPECT_FALSE(overlay.isEmpty());
    QImage frame;
    composeRecordingFrame(frame, size, picture, overlay);
    ASSERT_EQ(frame.size(), size);
    ASSERT_EQ(frame.format(), QImage::Format_RGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            // These two pixels are covered by the overlay and are checked on their own below.
            if ((x == 5 && y == 4) || (x == 0 && y == 0))
                continue;
            EXPECT_EQ(frame.pixel(x, y), picture.pixel(x / 3, y / 3)) << x << "," << y;
        }
    EXPECT_EQ(frame.pixel(5, 4), qRgb(255, 255, 255));
    // Alpha 128 leaves 127 / 255 of the picture: blue 200 becomes 99.6, and red comes out at 128.
    // The tolerance of 2 takes up the rounding.
    expectNear(frame.pixel(0, 0), qRgb(128, 0, 100), 2); // half red over (0, 0, 200)

    // The next frame is drawn into the same pixels; a frame someone still holds is left alone.
    const uchar *pixels = frame.constBits();
    // An empty overlay over the same buffer must bring the picture back at (5, 4), where the white
    // was: nothing of the previous frame may shine through.
    composeRecordingFrame(frame, size, picture, RecordingOverlay());
    EXPECT_EQ(frame.constBits(), pixels);
    EXPECT_EQ(frame.pixel(5, 4), picture.pixel(1, 1));
    // Copying a QImage shares its pixels. The next compose must therefore write to new memory;
    // otherwise the held frame, perhaps still waiting to be encoded, would change.
    const QImage held = frame;
    composeRecordingFrame(frame, size, QImage(), overlay);
    EXPECT_NE(frame.constBits(), pixels);
    EXPECT_EQ(held.pixel(5, 4), picture.pixel(1, 1));
    // Pixel (3, 3) lies outside the overlay's marks, so it shows the bare background.
    EXPECT_EQ(frame.pixel(3, 3), qRgb(0, 0, 0)) << "no picture: black";

    // Nothing drawn, or no grab at all: an empty overlay.
    QImage clear(12, 9, QImage::Format_ARGB32_Premultiplied);
    // A grab that is fully transparent counts as empty, the same as a null image.
    clear.fill(Qt::transparent);
    EXPECT_TRUE(RecordingOverlay(clear, size).isEmpty());
    EXPECT_TRUE(RecordingOverlay(QImage(), size).isEmpty());
}

// Pictures handed on while recording become the video's frames once the recording's overlay is
// known, with the overlay over them.
TEST_F(RecordingTest, RecordedPicturesWaitForTheOverlayAndCarryIt)
{
    const QSize size(160, 120);
    ASSERT_TRUE(rec->startRecording(dir.path(), "pictures", size, 25, 2));
    // The one-coloured picture is stretched to 160 x 120, so any point outside the overlay's white
    // block has the same expected colour.
    QImage shown(4, 3, QImage::Format_RGB32);
    shown.fill(qRgb(40, 120, 200));
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] { rec->recordPicture(shown); });
    feeder.start(10);
    // About twenty pictures are offered in this time. Since a recorded frame brings a thumbnail,
    // an empty thumbnail folder shows that they are held back.
    QTest::qWait(200);
    EXPECT_TRUE(files("thumbnail").isEmpty()) << "a frame was recorded before the overlay came";
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QImage white(40, 30, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    // Copies a white block of 40 x 30 into columns 80 to 119 and rows 60 to 89; a pixel takes four
    // bytes, so each row starts 320 bytes in. The point (100, 75) checked below lies inside it and
    // (30, 30) outside.
    for (int y = 0; y < 30; ++y)
        std::memcpy(overlay.scanLine(60 + y) + 4 * 80, white.constScanLine(y), 4 * 40);
    rec->setOverlay(QVariant(overlay));
    EXPECT_TRUE(heard->ended()) << heard->lastText().toStdString();
    feeder.stop();
    EXPECT_EQ(heard->lastText(), "Exceeded maximum time");
    rec->wait();
    const QByteArray rgb = firstFrameRgb(path("pictures.mp4"));
    ASSERT_EQ(rgb.size(), 160 * 120 * 3);
    // The tolerance of 8 allows for the loss in colour conversion and encoding.
    expectNear(rgbAt(rgb, 160, 30, 30), qRgb(40, 120, 200), 8);
    expectNear(rgbAt(rgb, 160, 100, 75), qRgb(255, 255, 255), 8);
    EXPECT_EQ(files("thumbnail"), QStringList{"thumbnail_pictures.jpg"});
}

// The recording ends when the count passes 25, so 26 failures are logged, not 25. The maximum of
// 60 seconds is too far off to be what ends it.
TEST_F(RecordingTest, WithoutFramesTheRecordingStopsAfterTheTwentySixthFailure)
{
    DebugCapture log;
    ASSERT_TRUE(rec->startRecording(dir.path(), "empty", QSize(160, 120), 25, 60));
    ASSERT_TRUE(heard->ended());
    EXPECT_EQ(heard->lastText(), "Recording error: fail count > 25");
    EXPECT_EQ(g_messages.filter("recording frame write fail").size(), 26);
    EXPECT_FALSE(rec->isRecording());
}

TEST_F(RecordingTest, StopEndsARecordingOnceAndIdleStopsSayNothing)
{
    // A stop while idle must stay silent: the first state in the list below is the start that
    // follows.
    rec->stopRecording();
    ASSERT_TRUE(rec->startRecording(dir.path(), "stopped", QSize(160, 120), 25, 60));
    for (int i = 0; i < 10; ++i) {
        // The pictures are twice the video's size in each direction; the recorder has to accept
        // and scale them.
        rec->addOneFrame(picture(320, 240, i), 0, 0);
        QTest::qWait(20);
    }
    rec->stopRecording();
    rec->stopRecording();
    // Gives a second, unwanted end message time to arrive before the list is compared.
    QTest::qWait(100);
    EXPECT_EQ(heard->states, (QList<QPair<bool, QString>>{{true, ""}, {false, ""}}));
    const QString frames =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames", "-of", "csv=p=0", path("stopped.mp4")});
    EXPECT_GT(frames.toInt(), 0);
    // The same object records again.
    ASSERT_TRUE(rec->startRecording(dir.path(), "again", QSize(160, 120), 25, 60));
    // Called on the recorder's own thread, the stop has done its work when it returns, so the file
    // is checked without any further waiting.
    rec->stopRecording();
    EXPECT_TRUE(QFile::exists(path("again.mp4")));
}

// The stream's stop reaches the recorder on Transfer's thread. It is carried out on the recorder
// object's own thread, in order with the starts: it never races a start for the end message, and
// a late "stopped" never follows a recording that started after it.
TEST_F(RecordingTest, AStopFromAnotherThreadRunsInOrderWithTheStarts)
{
    ASSERT_TRUE(rec->startRecording(dir.path(), "first", QSize(160, 120), 25, 60));
    rec->addOneFrame(picture(160, 120, 1), 0, 0);
    QThread *stoppedOn = nullptr;
    // Without a receiver object the lambda runs directly on the thread that emits the signal,
    // which is what stoppedOn is meant to catch. Heard's queued connections would hide it.
    QObject::connect(rec.get(), &Recording::isRecordingChanged, [&](bool on, const QVariant &) {
        if (!on)
            stoppedOn = QThread::currentThread();
    });
    std::thread transfer([&] { rec->stopRecording(); });
    // The event loop has not run between the stop and this join, so a stop handed to the
    // recorder's own thread is still pending, and isRecording() must still be true.
    transfer.join();
    EXPECT_TRUE(rec->isRecording()) << "the stop ran on the caller's thread";
    // This wait runs the event loop, and with it the posted stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec->isRecording(); }, 10000));
    EXPECT_EQ(stoppedOn, QThread::currentThread());
    ASSERT_TRUE(rec->startRecording(dir.path(), "second", QSize(160, 120), 25, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard->states.size() >= 3; }, 10000));
    // The end of the first recording must be told before the start of the second. A late {false,
    // ""} after the last entry would make QML show a running recording as stopped.
    EXPECT_EQ(heard->states, (QList<QPair<bool, QString>>{{true, ""}, {false, ""}, {true, ""}}));
    EXPECT_TRUE(rec->isRecording());
    rec->stopRecording();
}

TEST_F(RecordingTest, CapturePathChangesOnlyToANewFolder)
{
    QList<QString> changes;
    // Connected directly, so the list is filled before setCapturePath returns and no event loop is
    // needed.
    QObject::connect(rec.get(), &Recording::capturePathChanged, [&](const QString &p) { changes << p; });
    EXPECT_FALSE(rec->setCapturePath(""));
    EXPECT_FALSE(rec->setCapturePath(dir.path()));
    EXPECT_TRUE(changes.isEmpty());
    // Neither "new" nor "album" exists yet; the call creates the whole path and the thumbnail
    // folder in it, and tells the new path once.
    EXPECT_TRUE(rec->setCapturePath(path("new/album")));
    EXPECT_EQ(changes, QList<QString>{path("new/album")});
    EXPECT_EQ(rec->capturePath(), path("new/album"));
    EXPECT_TRUE(QDir(path("new/album/thumbnail")).exists());
}

// Two photos in the same millisecond keep both files; each is a photo other readers accept.
TEST_F(RecordingTest, PhotosSaveOnTheirOwnThreadsWithoutOverwriting)
{
    // Both saves ask for the name of the same fixed millisecond, and the second starts while the
    // first may still be writing. Whichever comes later has to take the _1 name.
    ASSERT_TRUE(rec->saveOnePhoto(dir.path(), "", picture(512, 384), photo()));
    ASSERT_TRUE(rec->saveOnePhoto(dir.path(), "", picture(512, 384, 1), photo()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard->refreshes == 2; }, 20000));
    EXPECT_EQ(files(), (QStringList{"VQ2026_0301_213147_163.jpg", "VQ2026_0301_213147_163_1.jpg"}));
    for (const QString &name : files()) {
        EXPECT_TRUE(raphoReadable(path(name))) << name.toStdString();
        // With -s3, exiftool prints bare values, one per line, in the order asked for.
        EXPECT_EQ(run("exiftool", {"-s3", "-FileType", "-ImageWidth", "-ImageHeight", path(name)}),
                  "JPEG\n512\n384");
    }
    // The refresh and the notice are separate signals, so a notice may still be on its way when
    // the second refresh has been counted.
    QTest::qWait(50);
    const QVariant ok = QVariantList{true, "Save image successfully"};
    EXPECT_EQ(heard->notices,
              (QList<QPair<int, QVariant>>{{DataType::UI_SIG_CAPTURE, ok}, {DataType::UI_SIG_CAPTURE, ok}}));
}

TEST_F(RecordingTest, PhotoSavesRefuseBadInputAndReportFailures)
{
    // A null picture, a photo without data and a name that leaves the folder are refused by the
    // return value, with no file and no refresh.
    EXPECT_FALSE(rec->saveOnePhoto(dir.path(), "", QImage(), photo()));
    EXPECT_FALSE(rec->saveOnePhoto(dir.path(), "", picture(64, 48), QRapho()));
    EXPECT_FALSE(rec->saveOnePhoto(dir.path(), "../out", picture(64, 48), photo()));
    QTest::qWait(50);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(heard->refreshes, 0);

    // A folder that cannot exist: the save fails on its thread and says so.
    ASSERT_TRUE(writeFile(path("plainfile"), "x"));
    // "plainfile" is a file, so no folder can be made at that path. The call still returns true,
    // because the failure shows up later on the save thread; the refresh comes all the same.
    ASSERT_TRUE(rec->saveOnePhoto(path("plainfile"), "p", picture(64, 48), photo()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard->refreshes == 1; }, 20000));
    QTest::qWait(50);
    // The refused name is told first.
    EXPECT_EQ(heard->notices,
              (QList<QPair<int, QVariant>>{
                  {DataType::UI_SIG_TOAST, QString("Save image failed: invalid file name")},
                  {DataType::UI_SIG_MSG, QString("Save this rapho file failed")}}));
}

TEST_F(RecordingTest, TheRecorderWaitsForItsPhotoThreads)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rec->saveOnePhoto(dir.path(), QString("p%1").arg(i), picture(512, 384, i), photo()));
    // Destroying the recorder must block until the three saves are done, because the files are
    // checked right after it without running the event loop.
    rec.reset();
    EXPECT_EQ(files(), (QStringList{"p0.jpg", "p1.jpg", "p2.jpg"}));
    EXPECT_TRUE(raphoReadable(path("p2.jpg")));
}

QImage burstFrame(int id)
{
    QImage img = picture(256, 192, id);
    // The two texts become parts of the file name: id 2 with "timeStample" 1002 is saved as
    // Cap_2_1002.jpg. The key has to be spelled exactly like this.
    img.setText("id", QString::number(id));
    img.setText("timeStample", QString::number(1000 + id));
    return img;
}

TEST_F(RecordingTest, BurstByNumberSavesEveryIntervalthFrame)
{
    // With an interval of 2 and a count of 5, ids 0, 2, 4, 6 and 8 are saved and the odd ones
    // skipped. The burst then ends by itself although the feeder goes on.
    ASSERT_TRUE(rec->savePhotosByNum(dir.path(), "burst", 2, 5, "jpg", 32));
    int id = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] { rec->enqueueCapture(burstFrame(id++), photo()); });
    feeder.start(20);
    ASSERT_TRUE(heard->ended(30000));
    EXPECT_EQ(heard->lastText(), "Exceeded maximum number");
    const QStringList expected{"Cap_0_1000.jpg", "Cap_2_1002.jpg", "Cap_4_1004.jpg", "Cap_6_1006.jpg",
                               "Cap_8_1008.jpg"};
    EXPECT_EQ(files("burst"), expected);
    for (const QString &name : expected)
        EXPECT_TRUE(raphoReadable(path("burst/" + name))) << name.toStdString();
    EXPECT_TRUE(QDir(path("burst/thumbnail")).exists());
}

TEST_F(RecordingTest, BurstFramesWithoutNamesGetACounter)
{
    // An empty folder name gives Photos_ with date and time. Frames without texts all ask for
    // "Cap__", so the second and third get _1 and _2 added.
    ASSERT_TRUE(rec->savePhotosByNum(dir.path(), "", 1, 3, "jpg", 32));
    // The frames are queued in one go; the ring of 32 holds them until the burst thread takes
    // them.
    for (int i = 0; i < 3; ++i)
        rec->enqueueCapture(picture(256, 192, i), photo());
    ASSERT_TRUE(heard->ended());
    EXPECT_EQ(heard->lastText(), "Exceeded maximum number");
    const QStringList bursts = QDir(dir.path()).entryList({"Photos_*"}, QDir::Dirs);
    ASSERT_EQ(bursts, QStringList{"Photos_20260301_213147_163"});
    EXPECT_EQ(files(bursts[0]), (QStringList{"Cap__.jpg", "Cap___1.jpg", "Cap___2.jpg"}));
}

TEST_F(RecordingTest, BurstByTimeEndsOnTimeWithoutFrames)
{
    // No frame is offered, so the 2 second limit has to work without one waking the burst.
    ASSERT_TRUE(rec->savePhotosByTime(dir.path(), "quiet", 100, 2, "jpg", 32));
    ASSERT_TRUE(heard->ended(10000));
    EXPECT_EQ(heard->lastText(), "Exceeded maximum time");
    EXPECT_TRUE(files("quiet").isEmpty());
}

TEST_F(RecordingTest, BurstEndsAfterTheEleventhFailedSave)
{
    ASSERT_TRUE(rec->savePhotosByNum(dir.path(), "gone", 1, 100, "jpg", 32));
    // The folder goes after the start has accepted it, so each save fails on its own. The limit of
    // 100 photos is not reached; the failures end the burst.
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    QTimer feeder;
    int id = 0;
    QObject::connect(&feeder, &QTimer::timeout, [&] { rec->enqueueCapture(burstFrame(id++), photo()); });
    feeder.start(10);
    // Set up before the first failure can be logged: the feeder delivers its frames only once
    // ended() runs the event loop.
    DebugCapture log;
    ASSERT_TRUE(heard->ended(30000));
    EXPECT_EQ(heard->lastText(), "Save rapho error: fail count");
    EXPECT_EQ(g_messages.filter("cap_photos save fail").size(), 11);
}

TEST_F(RecordingTest, ARingOfOneLosesEveryBurstFrame)
{
    // A ring of size 1 counts as full from the start, so each of the four frames is reported lost
    // and no photo is written.
    ASSERT_TRUE(rec->savePhotosByNum(dir.path(), "one", 1, 3, "jpg", 1));
    DebugCapture log;
    for (int i = 0; i < 4; ++i)
        rec->enqueueCapture(burstFrame(i), photo());
    EXPECT_EQ(g_messages.filter("lost frame, recording frame array is full").size(), 4);
    rec->stopRecording();
    EXPECT_TRUE(files("one").isEmpty());
}

TEST_F(RecordingTest, RemovingAndRenamingStayInsideTheCaptureFolder)
{
    QDir(dir.path()).mkpath("thumbnail");
    // Each file holds its own name as content, so after a rename the content tells which file it
    // was.
    for (const char *name : {"a.mp4", "thumbnail/thumbnail_a.jpg", "b.jpg", "y.jpg", "c.mp4",
                             "thumbnail/thumbnail_c.jpg", "taken.mp4"})
        ASSERT_TRUE(writeFile(path(name), name));
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath("victim.jpg"), "keep"));
    // Both temporary folders lie side by side, so this relative name really reaches the victim
    // from the capture folder. A check that let it through would delete or move an existing file.
    const QString escape = "../" + QFileInfo(outside.path()).fileName() + "/victim.jpg";

    struct Remove {
        QStringList names;
        bool result;
        QStringList toasts;
    };
    // A failing name does not stop the rest: x.jpg is missing, yet y.jpg is removed and only x.jpg
    // is reported. Removing a.mp4 takes its thumbnail along, b.jpg has none and still succeeds,
    // and an empty list is a success.
    for (const Remove &r :
         {Remove{{"a.mp4"}, true, {}}, Remove{{"b.jpg"}, true, {}},
          Remove{{"x.jpg", "y.jpg"}, false, {"Remove file:x.jpg failed"}},
          Remove{{escape}, false, {"Remove file:" + escape + " failed"}}, Remove{{}, true, {}}}) {
        SCOPED_TRACE(r.names.join(',').toStdString());
        heard->notices.clear();
        EXPECT_EQ(rec->removeFiles(r.names), r.result);
        QTest::qWait(20);
        QStringList toasts;
        for (const auto &n : heard->notices)
            if (n.first == DataType::UI_SIG_TOAST)
                toasts << n.second.toString();
        EXPECT_EQ(toasts, r.toasts);
    }
    EXPECT_EQ(files(), (QStringList{"c.mp4", "taken.mp4"}));
    EXPECT_EQ(files("thumbnail"), QStringList{"thumbnail_c.jpg"});
    EXPECT_EQ(fileBytes(outside.filePath("victim.jpg")), "keep");

    struct Rename {
        QString from, to;
        bool result;
    };
    // The rows build on one another: the first makes d.mp4 out of c.mp4, and the later refusals
    // must leave d.mp4 in place. An existing target is refused rather than overwritten, and so is
    // a control character in the new name.
    for (const Rename &r :
         {Rename{"c.mp4", "d.mp4", true}, Rename{"d.mp4", "taken.mp4", false},
          Rename{"d.mp4", "../d.mp4", false}, Rename{"d.mp4", "sub/d.mp4", false}, Rename{"d.mp4", "", false},
          Rename{escape, "v.jpg", false}, Rename{"d.mp4", QString("e\x01.mp4"), false}}) {
        SCOPED_TRACE((r.from + " -> " + r.to).toStdString());
        EXPECT_EQ(rec->renameFile(r.from, r.to), r.result);
    }
    EXPECT_EQ(files(), (QStringList{"d.mp4", "taken.mp4"}));
    EXPECT_EQ(files("thumbnail"), QStringList{"thumbnail_d.jpg"});
    EXPECT_EQ(fileBytes(path("taken.mp4")), "taken.mp4");
    // The content still names thumbnail_c.jpg, so the thumbnail was moved along with its video and
    // not made anew.
    EXPECT_EQ(fileBytes(path("thumbnail/thumbnail_d.jpg")), "thumbnail/thumbnail_c.jpg");
    EXPECT_EQ(fileBytes(outside.filePath("victim.jpg")), "keep");
}

// Dots inside a name keep it in the folder: such a photo is saved, renamed and removed; "." and
// ".." themselves are refused.
TEST_F(RecordingTest, NamesWithDotsInsideAreTheFoldersOwn)
{
    ASSERT_TRUE(rec->saveOnePhoto(dir.path(), "v1..2", picture(64, 48), photo()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard->refreshes == 1; }, 20000));
    EXPECT_EQ(files(), QStringList{"v1..2.jpg"});
    // The check must look at whole path parts: searching the name for ".." would refuse this file
    // of the folder's own.
    EXPECT_TRUE(rec->renameFile("v1..2.jpg", "w..3.jpg"));
    EXPECT_FALSE(rec->renameFile("w..3.jpg", ".."));
    EXPECT_FALSE(rec->saveOnePhoto(dir.path(), "..", picture(64, 48), photo()));
    EXPECT_FALSE(rec->removeFiles({"."}));
    EXPECT_TRUE(rec->removeFiles({"w..3.jpg"}));
    EXPECT_TRUE(files().isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object and the first Recording exist, so that folders derived
    // from the home directory are made in the temporary one. It is declared before app and so
    // removed after it.
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DOCUMENTS_DIR");
    QGuiApplication app(argc, argv);
    // Qt delivers a queued signal only if its argument types are registered; Heard gets
    // DataType::UiSigType_e that way.
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
