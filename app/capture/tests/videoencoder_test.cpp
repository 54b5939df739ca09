// The video writer against ffprobe: time stamps, durations, key frames, drained encoder, and a file
// that stays playable while it is still being written.

#include "guardedbuffer.h"
#include "qt_message_capture.h"
#include "videoencoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Rows are packed without padding, and values wrap at 256. The seed shifts the channels by
// different amounts, so successive frames differ: pixel (1, 2) with seed 5 is 1 + 15 = 16, 4 + 5 =
// 9 and 3 + 25 = 28.
std::vector<uint8_t> rgbFrame(int w, int h, int seed)
{
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x + seed * 3);
            p[1] = uint8_t(y * 2 + seed);
            p[2] = uint8_t((x ^ y) + seed * 5);
        }
    return rgb;
}

// ffprobe's csv output for the given arguments, one line per entry.
QStringList probe(const QStringList &args)
{
    // Needs ffprobe on the search path. The checks here do not stop the test, so after a failure
    // the caller still gets whatever was printed, perhaps an empty list.
    QProcess p;
    p.start(QStringLiteral("ffprobe"), QStringList{"-v", "error", "-of", "csv=p=0"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Times are in the stream's ticks, 90000 to the second, so a frame at 25 fps lasts 3600.
struct Packet {
    qint64 pts;
    qint64 duration;
    bool key;
};
std::vector<Packet> packets(const QString &file)
{
    std::vector<Packet> out;
    for (const QString &line :
         probe({"-select_streams", "v:0", "-show_entries", "packet=pts,duration,flags", file})) {
        // A line such as 3600,3600,K__ becomes {3600, 3600, true}. A line with fewer than three
        // fields is dropped and shows up as a wrong packet count in the caller.
        const QStringList f = line.split(',');
        if (f.size() >= 3)
            out.push_back({f[0].toLongLong(), f[1].toLongLong(), f[2].startsWith('K')});
    }
    return out;
}

// Counts by decoding, where packets reads the container's entries, so damaged pictures matter
// here. The -1 for no output cannot be mistaken for an expected count.
int decodedFrames(const QString &file)
{
    const QStringList out =
        probe({"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames", file});
    return out.isEmpty() ? -1 : out.first().trimmed().toInt();
}

class VideoEncoderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // The frame number is the seed, so the pictures change from frame to frame. Each buffer dies
    // at the end of its turn, so encodeFrame must be done with the pixels when it returns. Closing
    // is left to the caller, since some tests look at the file before that.
    bool encode(VideoEncoder &enc, int frames, int w, int h, int first = 0)
    {
        for (int i = first; i < first + frames; ++i) {
            const std::vector<uint8_t> rgb = rgbFrame(w, h, i);
            if (!enc.encodeFrame(rgb.data()))
                return false;
        }
        return true;
    }
    // A fresh directory for each test, removed with the fixture, so file names cannot clash
    // between tests.
    QTemporaryDir dir;
};

// Each frame's time stamp steps by the integer part of (previous + 90000 / fps); each packet lasts
// one step, so N frames last exactly their time stamps' span plus one step.
TEST_F(VideoEncoderTest, TimestampsStepByTheFrameRateAndEveryPacketCarriesItsDuration)
{
    struct Case {
        int fps;
        int frames;
    };
    // 25 and 30 divide 90000 evenly (3600 and 3000 ticks); 7 does not (12857.14), which brings the
    // rounding into play.
    for (const Case c : {Case{25, 25}, Case{30, 12}, Case{7, 9}}) {
        SCOPED_TRACE(c.fps);
        const QString file = path(QString("ts%1.mp4").arg(c.fps));
        VideoEncoder enc;
        ASSERT_TRUE(enc.init(file.toUtf8().constData(), 96, 64, c.fps));
        ASSERT_TRUE(encode(enc, c.frames, 96, 64));
        ASSERT_TRUE(enc.close());

        std::vector<qint64> expected;
        qint64 next = 0;
        // One stamp more than there are frames: the extra one is the end of the last frame, needed
        // for its duration and for the length of the stream.
        for (int i = 0; i <= c.frames; ++i) {
            expected.push_back(next);
            // The fraction is dropped at every step and does not add up. At 7 fps the stamps run
            // 0, 12857, 25714, and the eighth is 89999 where exact arithmetic would give 90000.
            next = qint64(double(next) + 90000.0 / c.fps);
        }
        const std::vector<Packet> got = packets(file);
        // Must stop the test on a mismatch, because the loop below indexes got by frame number.
        ASSERT_EQ(got.size(), size_t(c.frames)) << "the encoder was drained";
        for (int i = 0; i < c.frames; ++i) {
            EXPECT_EQ(got[i].pts, expected[i]) << "frame " << i;
            EXPECT_EQ(got[i].duration, expected[i + 1] - expected[i]) << "frame " << i;
        }
        const QStringList stream =
            probe({"-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,pix_fmt,width,height,has_b_frames,duration_ts", file});
        ASSERT_EQ(stream.size(), 1);
        // ffprobe prints the fields in its own order, not in the order asked for. At 25 fps the
        // last one is 25 * 3600 = 90000.
        EXPECT_EQ(stream[0], QString("h264,96,64,0,yuv420p,%1").arg(expected[c.frames]));
    }
    // Fixed numbers, so that a mistake in the formula above cannot confirm itself: 24 * 3600 =
    // 86400, and 2 * 12857 = 25714.
    EXPECT_EQ(packets(path("ts25.mp4")).back().pts, 86400);
    EXPECT_EQ(packets(path("ts7.mp4"))[2].pts, 25714);
}

// 120 frames span two full groups of 50 and part of a third. Without B-frames packets are stored
// in display order, so a packet's index is its frame number.
TEST_F(VideoEncoderTest, KeyFramesComeEveryFiftyFramesWithoutBFrames)
{
    VideoEncoder enc;
    ASSERT_TRUE(enc.init(path("gop.mp4").toUtf8().constData(), 128, 96, 25));
    ASSERT_TRUE(encode(enc, 120, 128, 96));
    ASSERT_TRUE(enc.close());
    const std::vector<Packet> got = packets(path("gop.mp4"));
    ASSERT_EQ(got.size(), 120u);
    std::vector<int> keys;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].key)
            keys.push_back(int(i));
    EXPECT_EQ(keys, (std::vector<int>{0, 50, 100}));
    // 120 frames at 25 fps last 4.8 seconds, which also shows that the last frame's duration is
    // counted.
    EXPECT_EQ(probe({"-show_entries", "format=duration", path("gop.mp4")}), QStringList{"4.800000"});
}

// Fragments are flushed at key frames: a copy taken while the writer is still open (as a killed
// program leaves it) plays up to its last complete fragment.
TEST_F(VideoEncoderTest, AnUnfinishedFilePlaysUpToItsLastFragment)
{
    VideoEncoder enc;
    ASSERT_TRUE(enc.init(path("open.mp4").toUtf8().constData(), 128, 96, 25));
    // Key frames fall at 0, 50 and 100. The fragment that starts at 100 is still open after 130
    // frames, so the copy is sure of the first 100 only; the rest arrives with close. The copy
    // therefore has to be taken before it.
    ASSERT_TRUE(encode(enc, 130, 128, 96));
    ASSERT_TRUE(QFile::copy(path("open.mp4"), path("copy.mp4")));
    EXPECT_GE(decodedFrames(path("copy.mp4")), 100);
    ASSERT_TRUE(enc.close());
    EXPECT_EQ(decodedFrames(path("open.mp4")), 130);
}

TEST_F(VideoEncoderTest, FailuresLeaveTheWriterClosedAndReusable)
{
    // One object goes through every state here: never opened, failed to open, then opened and
    // used, so anything left over from the failure would spoil the last file.
    VideoEncoder enc;
    const std::vector<uint8_t> rgb = rgbFrame(64, 48, 0);
    EXPECT_FALSE(enc.encodeFrame(rgb.data())) << "a closed writer takes no frame";
    EXPECT_TRUE(enc.close()) << "closing a closed writer does nothing";
    {
        DebugCapture log;
        // The parent directories do not exist, so the output cannot be opened. The logged text
        // shows that init got as far as that step and did not fail for another reason.
        EXPECT_FALSE(enc.init(path("missing/dir/x.mp4").toUtf8().constData(), 64, 48, 25));
        EXPECT_TRUE(g_messages.contains("avio_open failed!")) << g_messages.join(" | ").toStdString();
    }
    EXPECT_FALSE(enc.isOpen());
    EXPECT_FALSE(enc.encodeFrame(rgb.data()));

    ASSERT_TRUE(enc.init(path("again.mp4").toUtf8().constData(), 64, 48, 25));
    // Sent before the real frames: had it been counted, the file would hold four frames, not
    // three.
    EXPECT_FALSE(enc.encodeFrame(nullptr));
    ASSERT_TRUE(encode(enc, 3, 64, 48));
    ASSERT_TRUE(enc.close());
    EXPECT_EQ(decodedFrames(path("again.mp4")), 3) << "the null frame changed nothing";
}

// The shown picture's 32-bit words (0xffRRGGBB, rows padded) come out in the same colours as packed
// RGB rows; a stride shorter than a row is refused.
TEST_F(VideoEncoderTest, WordRowsEncodeAsTheirColours)
{
    // A row is 256 bytes of pixels and 16 of padding, 272 in all. A converter that ignored the
    // stride would take padding for pixels and slant the picture.
    const int w = 64, h = 48, stride = 4 * w + 16;
    // Red and blue differ widely in both colours, so swapped channels could not pass the tolerance
    // below.
    const struct {
        int r, g, b;
    } colours[] = {{200, 40, 90}, {20, 180, 230}};
    for (const auto &c : colours) {
        SCOPED_TRACE(c.r);
        std::vector<uint8_t> words(size_t(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The word 0xffRRGGBB lies in memory lowest byte first: blue, green, red, 0xFF.
                uint8_t *p = &words[size_t(y) * stride + 4 * size_t(x)];
                p[0] = uint8_t(c.b);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.r);
                p[3] = 0xFF;
            }
        const QString file = path(QString("words%1.mp4").arg(c.r));
        VideoEncoder enc;
        ASSERT_TRUE(enc.init(file.toUtf8().constData(), w, h, 25));
        // 252 bytes is one pixel short of a row. The refused call must not add a frame, so the
        // count below stays at three.
        EXPECT_FALSE(enc.encodeFrame32(words.data(), 4 * w - 4));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(enc.encodeFrame32(words.data(), stride));
        ASSERT_TRUE(enc.close());
        EXPECT_EQ(decodedFrames(file), 3);

        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-frames:v", "1", "-f", "rawvideo",
                                                 "-pix_fmt", "rgb24", "-"});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        const QByteArray rgb = ffmpeg.readAllStandardOutput();
        ASSERT_EQ(rgb.size(), w * h * 3);
        // The centre pixel, at byte (24 * 64 + 32) * 3 = 4704, lies well away from the picture's
        // edges.
        const int centre = ((h / 2) * w + w / 2) * 3;
        // The colour has been through yuv420p and lossy compression, so it comes back close to the
        // original, not equal.
        EXPECT_NEAR(uint8_t(rgb[centre]), c.r, 6);
        EXPECT_NEAR(uint8_t(rgb[centre + 1]), c.g, 6);
        EXPECT_NEAR(uint8_t(rgb[centre + 2]), c.b, 6);
    }
}

// Frames handed over in buffers of exactly their size, followed by an unreadable page: the colour
// conversion reads nothing past them, whatever the width (the recorder's 768 x 576, widths that
// are no multiple of the converter's SIMD step) and for both the packed and the word rows.
TEST_F(VideoEncoderTest, ExactlySizedFramesAreReadNoFurtherThanTheirLastByte)
{
    // 250 and 66 leave remainders of 10 and 2 when divided by 16, so their rows end in a partial
    // step. All sides are even, as yuv420p halves both for its colour planes.
    const struct {
        int w, h;
    } sizes[] = {{768, 576}, {640, 512}, {250, 42}, {66, 34}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.w);
        const std::vector<uint8_t> rgb = rgbFrame(size.w, size.h, 5);
        GuardedBuffer packed(rgb.size());
        ASSERT_NE(packed.data(), nullptr);
        std::copy(rgb.begin(), rgb.end(), packed.data());
        GuardedBuffer words(size_t(4 * size.w) * size_t(size.h));
        ASSERT_NE(words.data(), nullptr);
        for (size_t i = 0; i < size_t(size.w) * size_t(size.h); ++i) {
            // The same picture with red and blue exchanged and a filler byte, so both buffers
            // describe equal frames of 3 and 4 bytes a pixel.
            words.data()[4 * i] = rgb[3 * i + 2];
            words.data()[4 * i + 1] = rgb[3 * i + 1];
            words.data()[4 * i + 2] = rgb[3 * i];
            words.data()[4 * i + 3] = 0xFF;
        }
        const QString file = path(QString("guarded%1.mp4").arg(size.w));
        VideoEncoder enc;
        ASSERT_TRUE(enc.init(file.toUtf8().constData(), size.w, size.h, 25));
        // Both layouts go to one writer in turn, two frames a round, six in all. A read past
        // either buffer would hit the unreadable page and end the program.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(enc.encodeFrame(packed.data()));
            ASSERT_TRUE(enc.encodeFrame32(words.data(), 4 * size.w));
        }
        ASSERT_TRUE(enc.close());
        EXPECT_EQ(decodedFrames(file), 6);
    }
}

// The inner block ends the writer's life before the file is probed. Ten frames never reach the
// second key frame at 50, so their fragment is completed by the destructor alone.
TEST_F(VideoEncoderTest, TheDestructorFinishesAnOpenFile)
{
    {
        VideoEncoder enc;
        ASSERT_TRUE(enc.init(path("dtor.mp4").toUtf8().constData(), 64, 48, 25));
        ASSERT_TRUE(encode(enc, 10, 64, 48));
    }
    EXPECT_EQ(decodedFrames(path("dtor.mp4")), 10);
}

} // namespace

int main(int argc, char **argv)
{
    // HOME is redirected before the application object exists, so code that looks up the home
    // directory from then on gets the temporary one. Declared first, the directory outlives the
    // tests.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
