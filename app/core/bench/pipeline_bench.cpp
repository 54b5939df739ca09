// Time per frame of the single-sensor live pipeline (grey, contrast, brightness, stretch, palette,
// isotherm, image store, refresh signal), next to a plain memcpy of the same frame's raw bytes.
//   pipeline_bench [frames per size]

#include "controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// Sets the isotherm band in raw words, as the band computation would.
class ControllerTestAccess
{
public:
    static void setIsoRaw(Controller &c, int low, int high)
    {
        c.m_isoLowRaw.store(low);
        c.m_isoHighRaw.store(high);
    }
};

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const int sizes[][2] = {{160, 120}, {256, 192}, {384, 288}, {640, 512}};

    Controller controller; // the isotherm pass runs too, with a band that greys part of the frame
    std::printf("%-9s %10s %10s %12s %8s\n", "size", "median ms", "p99 ms", "memcpy ms", "ratio");
    for (const auto &s : sizes) {
        const int w = s[0], h = s[1], n = w * h;
        // A generated scene: a warm gradient with noise, words on the 14-bit scale.
        std::mt19937 rng(42);
        std::vector<uint8_t> yuyv(size_t(n) * 2);
        std::vector<uint16_t> temp(n);
        for (int i = 0; i < n; ++i) {
            const int x = i % w, y = i / w;
            yuyv[2 * i] = uint8_t((x * 255 / w + y * 64 / h + int(rng() % 16)) & 0xFF);
            yuyv[2 * i + 1] = 128;
            temp[i] = uint16_t((290 + x * 40 / w + y * 10 / h) << 2 | (rng() & 3));
        }
        FrameParams_t f;
        std::memset(&f, 0, sizeof f);
        f.valid = 1;
        f.width = uint16_t(w);
        f.height = uint16_t(h);
        f.bitDepth = 14;
        f.imageBytes = yuyv.size();
        f.tempBytes = temp.size() * 2;
        f.image = yuyv.data();
        f.temp = temp.data();
        controller.newSize(w, h, 14, 0, 0, false);
        controller.setIsoColorSpan({0.0, 1.0, true, false});
        QCoreApplication::processEvents();
        ControllerTestAccess::setIsoRaw(controller, 1200, 1280); // about half the pixels outside

        std::vector<uint8_t> raw(f.imageBytes + f.tempBytes), copy(raw.size());
        std::vector<double> pipe, mem;
        for (int i = 0; i < frames + 10; ++i) {
            const double t0 = nowMs();
            controller.processFrame(&f);
            const double t1 = nowMs();
            std::memcpy(copy.data(), raw.data(), raw.size());
            const double t2 = nowMs();
            if (i >= 10) { // warm-up
                pipe.push_back(t1 - t0);
                mem.push_back(t2 - t1);
            }
            raw[size_t(i) % raw.size()] = copy[size_t(i * 7) % copy.size()]; // keep the copy alive
        }
        const Stats p = stats(pipe), m = stats(mem);
        char label[16];
        std::snprintf(label, sizeof label, "%dx%d", w, h);
        std::printf("%-9s %10.3f %10.3f %12.4f %8.1f\n", label, p.median, p.p99, m.median,
                    m.median > 0 ? p.median / m.median : 0.0);
    }
    std::printf("goal: 640x512 median below 1.5 ms\n");
    return 0;
}
