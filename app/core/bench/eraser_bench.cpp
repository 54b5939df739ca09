// The eraser on a W8-sized picture (1280 x 960): the mask step of a frame with 30 % of the pixels
// erased, one 20-pixel stroke segment at the view's brush radius 25 (the GUI thread holds the frame
// mutex for it), and an undo over 50 finished strokes. Prints median and 99th percentile in ms.
//   eraser_bench [repetitions]

#include "eraser.h"
#include "framepipeline.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

struct Stats {
    double median, p99;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))]};
}

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

template <typename F> Stats timed(int repetitions, F &&run)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double t0 = nowMs();
        run(i);
        times.push_back(nowMs() - t0);
    }
    return stats(times);
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const int w = 1280, h = 960;

    FramePipeline pipeline;
    pipeline.setSize(256, 192, w, h, true);
    Eraser eraser;
    eraser.setSize(w, h);
    // 30 % of the picture: horizontal pen strokes over the top 30 % of the rows.
    for (int y = 25; y < h * 3 / 10; y += 51) {
        eraser.segment(0, y, w - 1, y, 25, Eraser::Pen);
        eraser.finishStroke();
    }
    std::printf("masked: %.1f %%\n", 100.0 * eraser.maskCount() / (w * h));
    QImage picture(w, h, QImage::Format_RGBA8888);
    picture.fill(Qt::darkRed);
    const Stats mask = timed(repetitions, [&](int) { pipeline.applyMask(picture, 0, eraser); });

    Eraser strokes;
    strokes.setSize(w, h);
    const Stats segment = timed(repetitions, [&](int i) {
        const int x = 40 + (i * 37) % (w - 80), y = 40 + (i * 53) % (h - 80);
        strokes.segment(x, y, x + 20, y, 25, Eraser::Pen);
        if (i % 10 == 9)
            strokes.finishStroke();
    });

    // Undo over 50 strokes of 20 segments each, redone before the next measurement.
    Eraser history;
    history.setSize(w, h);
    for (int s = 0; s < 50; ++s) {
        for (int k = 0; k < 20; ++k) {
            const int x = (s * 97 + k * 20) % (w - 40), y = (s * 61) % (h - 40) + 20;
            history.segment(x, y, x + 20, y, 25, s % 5 == 4 ? Eraser::Rubber : Eraser::Pen);
        }
        history.finishStroke();
    }
    const Stats undo = timed(repetitions, [&](int) {
        history.undo();
        history.redo();
    });

    std::printf("%-28s %10s %10s %10s\n", "", "median ms", "p99 ms", "goal p99");
    std::printf("%-28s %10.3f %10.3f %10s\n", "mask step (30 % masked)", mask.median, mask.p99, "5");
    std::printf("%-28s %10.3f %10.3f %10s\n", "segment 20 px, radius 25", segment.median, segment.p99, "2");
    std::printf("%-28s %10.3f %10.3f %10s\n", "undo + redo over 50 strokes", undo.median, undo.p99, "-");
    return 0;
}
