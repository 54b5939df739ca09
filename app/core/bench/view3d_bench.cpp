// The 3-D view renderer's per-frame costs: DrawWindow::setData (median and 99th percentile, and
// heap allocations per call, counted through operator new) at the W6's 256 x 192 grid with factor 1
// and the W8's 1280 x 960 grid with factor 5, and the time of one drawn frame (render, finished)
// into an offscreen framebuffer of the machine's OpenGL (llvmpipe without a GPU).
//   view3d_bench [calls per size]      (needs a display: scripts/with-display)

#include "drawwindow.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<long> g_allocations{0};
}

void *operator new(std::size_t n)
{
    ++g_allocations;
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace
{
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
struct Stats {
    double p50, p99;
};
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))]};
}

// Exposes the renderer's initialisation and one frame for timing.
class Bench : public DrawWindow
{
public:
    using DrawWindow::DrawWindow;
    bool init()
    {
        if (!initializeOpenGLFunctions())
            return false;
        initialize();
        return true;
    }
    void frame()
    {
        render();
        glFinish();
    }
};
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QSurfaceFormat format;
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "view3d_bench: no OpenGL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)));
    std::printf("%-22s %9s %9s %12s %14s\n", "grid", "p50 ms", "p99 ms", "allocs/call", "render ms p50");

    const struct {
        const char *name;
        int width, height, factor, greyWidth, greyHeight, bytesPerPixel;
    } sizes[] = {{"256x192 factor 1 (W6)", 256, 192, 1, 256, 192, 3}, {"1280x960 factor 5 (W8)", 1280, 960, 5, 256, 192, 4}};
    for (const auto &s : sizes) {
        QMutex lock;
        Bench r(s.width, s.height, s.factor, &lock);
        if (!r.init()) {
            std::fprintf(stderr, "view3d_bench: no OpenGL 4.5\n");
            return 1;
        }
        QByteArray grey(s.greyWidth * s.greyHeight, 0), colour(s.width * s.height * s.bytesPerPixel, 0);
        for (int i = 0; i < grey.size(); ++i)
            grey[i] = char(i * 7);
        for (int i = 0; i < colour.size(); ++i)
            colour[i] = char(i * 13);
        std::vector<double> times(static_cast<size_t>(calls));
        std::vector<double> frames(static_cast<size_t>(std::max(10, calls / 10)));
        r.setData(grey, colour, s.bytesPerPixel); // warm
        const long before = g_allocations.load();
        for (double &t : times) {
            const double t0 = nowMs();
            r.setData(grey, colour, s.bytesPerPixel);
            t = nowMs() - t0;
        }
        const long allocations = g_allocations.load() - before;
        r.setViewportSize(QSize(1024, 768));
        for (double &t : frames) {
            const double t0 = nowMs();
            r.frame();
            t = nowMs() - t0;
        }
        const Stats set = stats(times), draw = stats(frames);
        std::printf("%-22s %9.3f %9.3f %12.2f %14.3f\n", s.name, set.p50, set.p99, double(allocations) / calls, draw.p50);
        r.releaseGl();
    }
    return 0;
}
