// Prints the recorder's costs: encodeFrame p50/p99 at 768x576 with 1, 2, 4 and 8 encoder threads,
// CPU time per second of video, and recordPicture p50/p99 on the calling (Transfer's) thread. The
// 40 ms grid of a 25 fps recording holds while encoding stays well below one core.

#include "recording.h"
#include "videoencoder.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr int kWidth = 768;
constexpr int kHeight = 576;
constexpr int kFrames = 250; // 10 s of video at 25 fps

// The process clock adds up all threads, so the work of the encoder's own threads is included and
// the result can exceed wall time.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// v must not be empty. Of 250 values, p = 0.99 gives the third largest.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A scene that moves every frame, as a live thermal picture does.
QImage scene(int w, int h, int t)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Both gradients shift with t, and the mask wraps the sum into one byte. At 768 x 576,
            // the corner x = y = 0 has 0 at t = 0 and 32 - 10 = 22 at t = 49.
            const int v = ((x + 2 * t) * 255 / w + (y - t) * 128 / h) & 255;
            row[3 * x] = uchar(v);
            row[3 * x + 1] = uchar(255 - v);
            row[3 * x + 2] = uchar((v * 3 + x / 16) & 255);
        }
    }
    return img;
}

void benchEncoder(const QString &dir, int threads)
{
    // Drawn ahead, so that the drawing counts neither in the times nor in the CPU use. The 250
    // encoded frames go through these 50 five times.
    std::vector<QImage> frames;
    for (int i = 0; i < 50; ++i)
        frames.push_back(scene(kWidth, kHeight, i));
    const QString file = dir + QString("/bench%1.mp4").arg(threads);
    VideoEncoder enc;
    if (!enc.init(file.toUtf8().constData(), kWidth, kHeight, 25, threads)) {
        std::printf("encoder init failed\n");
        return;
    }
    std::vector<double> times;
    const double cpu0 = cpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
        const double t0 = nowMs();
        // A row takes 768 * 3 = 2304 bytes, a multiple of 4, so QImage adds no padding and the
        // pixels lie packed.
        enc.encodeFrame(frames[size_t(i) % frames.size()].constBits());
        times.push_back(nowMs() - t0);
    }
    // Closing falls inside the CPU span and before the file size is read, so work left until the
    // end counts too.
    enc.close();
    const double cpu = cpuSeconds() - cpu0;
    // 250 / 25 = 10 s; 1.5 s of CPU then prints as 15.0% of one core, and a file of 5 MB as 4
    // Mbit/s.
    const double videoSeconds = kFrames / 25.0;
    std::printf(
        "encodeFrame %dx%d threads %d: p50 %.2f ms  p99 %.2f ms  CPU per second of video %.1f%% of one core"
        "  (%.2f Mbit/s)\n",
        kWidth, kHeight, threads, percentile(times, 0.5), percentile(times, 0.99), 100.0 * cpu / videoSeconds,
        QFileInfo(file).size() * 8.0 / videoSeconds / 1e6);
}

// What the pipeline hands over while recording (on Transfer's thread): the shown picture, drawn
// into the video frame with a measurement overlay over it.
void benchRecordPicture(const QString &dir, const QImage &picture, const char *what)
{
    Recording rec;
    rec.setCapturePath(dir + "/album");
    // picture lends its size and format, and its pixels are not read. Converting here keeps the
    // conversion out of the timed call.
    std::vector<QImage> pictures;
    for (int i = 0; i < 25; ++i)
        pictures.push_back(scene(picture.width(), picture.height(), i).convertToFormat(picture.format()));
    QImage overlay(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        // The inner block ends the painter before the overlay is handed on; an image should not be
        // used elsewhere while it is being painted.
        QPainter painter(&overlay);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(120, 300, 240, 150);
        painter.drawText(QPoint(500, 100), QStringLiteral("36.6 C"));
    }
    if (!rec.startRecording(rec.capturePath(), "", QSize(kWidth, kHeight), 25, 3600)) {
        std::printf("recording did not start\n");
        return;
    }
    rec.setOverlay(overlay);
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        const double t0 = nowMs();
        rec.recordPicture(pictures[size_t(i) % pictures.size()]);
        times.push_back(nowMs() - t0);
        // Outside the timed span. It spaces the pictures as a 25 fps source would, so the loop
        // takes a little over 10 s.
        QThread::msleep(40);
    }
    rec.stopRecording();
    std::printf("recordPicture %s %dx%d -> %dx%d with an overlay: p50 %.2f ms  p99 %.2f ms\n", what,
                picture.width(), picture.height(), kWidth, kHeight, percentile(times, 0.5),
                percentile(times, 0.99));
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application starts, so that paths derived from the home folder land in the
    // temporary one. The offscreen platform needs no display.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QGuiApplication app(argc, argv);
    for (int threads : {1, 2, 4, 8})
        benchEncoder(home.path(), threads);
    // One source is smaller than the video frame (768 / 256 = 3) and one larger (768 / 1280 =
    // 0.6); both have its 4:3 shape.
    benchRecordPicture(home.path(), QImage(256, 192, QImage::Format_RGB888), "W6");
    benchRecordPicture(home.path(), QImage(1280, 960, QImage::Format_RGB32), "W8");
    return 0;
}
