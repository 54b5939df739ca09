// Prints the player's costs on a 768x576, 25 fps, 250-frame file: decode + convert + copy per
// frame (p50/p99, pacing switched off) and the pacing itself (mean interval between frames and
// p99 deviation from 40 ms, real clock).

#include "ffmpegdecoder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <vector>

namespace
{
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Times at which frames left the decoder, taken on its own thread.
std::vector<double> playTimes(const QString &file, bool paced)
{
    FFmpegDecoder decoder;
    // The clock stands still and the sleep returns at once, so whatever wait the pacer works out
    // costs no time.
    if (!paced)
        decoder.setClock([] { return int64_t(0); }, [](int64_t) {});
    std::mutex m;
    std::vector<double> times;
    // The direct connection takes the time at the moment of the emit; a queued one would measure
    // the main thread's event loop instead.
    QObject::connect(
        &decoder, &FFmpegDecoder::frameReady, &decoder,
        [&](const QImage &) {
            std::lock_guard<std::mutex> l(m);
            times.push_back(nowMs());
        },
        Qt::DirectConnection);
    if (!decoder.open(file))
        return {};
    const double start = nowMs();
    decoder.play();
    // Both are asked because the decoder reports Stopped before its thread has finished rewinding.
    while (decoder.isRunning() || decoder.playState() == FFmpegDecoder::Playing) {
        QCoreApplication::processEvents();
        if (nowMs() - start > 60000)
            break;
    }
    // Once the thread has ended, times can be used without the lock.
    decoder.wait();
    // With the start at index 0, frame k sits at index k, and the first frame's cost includes
    // starting the thread.
    times.insert(times.begin(), start);
    return times;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.mp4");
    QProcess ff;
    // 250 frames at 25 fps are 10 s of video, which the paced pass plays in real time.
    ff.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=768x576:rate=25", "-frames:v",
                        "250", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-g", "50", file});
    if (!ff.waitForFinished(120000) || ff.exitCode() != 0) {
        std::printf("ffmpeg failed\n");
        return 1;
    }
    std::vector<double> t = playTimes(file, false);
    std::vector<double> cost;
    for (size_t i = 1; i < t.size(); ++i)
        cost.push_back(t[i] - t[i - 1]);
    std::printf("decode+convert+copy 768x576: %zu frames, p50 %.2f ms, p99 %.2f ms\n", cost.size(),
                percentile(cost, 0.5), percentile(cost, 0.99));

    t = playTimes(file, true);
    std::vector<double> gaps, deviation;
    for (size_t i = 2; i < t.size(); ++i) { // from the first shown frame on
        gaps.push_back(t[i] - t[i - 1]);
        // 40 ms is 1000 / 25. Early and late count alike: gaps of 37 and 43 ms both deviate by 3.
        deviation.push_back(std::fabs(t[i] - t[i - 1] - 40.0));
    }
    const double mean =
        gaps.empty() ? 0 : std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size());
    std::printf("pacing 25 fps: %zu frames, mean interval %.2f ms, p99 deviation %.2f ms\n", t.size() - 1,
                mean, percentile(deviation, 0.99));
    return 0;
}
