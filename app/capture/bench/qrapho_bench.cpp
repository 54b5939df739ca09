// Save and load times and heap peaks of the two largest photos the cameras make: a 640 x 512
// infrared photo with temperatures, and a W8 photo with its 1280 x 960 visible image.
// Usage: qrapho_bench [rounds]. Goal: each call under 100 ms, heap growth under 3 x the data.
#include "qrapho.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

// Heap accounting: every allocation of the process, the Qt and coder libraries' included.
extern "C" void *__libc_malloc(size_t);
// The functions below replace malloc and its relatives for the whole process; these glibc entry
// points let them reach the real allocator without calling themselves.
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

namespace
{
// Bytes now allocated, as far as booked; atomic because any thread may allocate.
std::atomic<long long> g_current{0};
// Highest g_current since measure() last reset it.
std::atomic<long long> g_peak{0};

// Books a change and lifts the peak if needed. A failed exchange loads the newer peak into the
// local, so the loop ends once another thread has stored a higher one. It runs inside malloc and
// must not allocate.
void account(long long delta)
{
    const long long now = g_current += delta;
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

extern "C" {
// Books the usable size instead of n: free() gets no size and can ask only for the usable one, so
// both sides have to use it for the total to balance.
void *malloc(size_t n)
{
    void *p = __libc_malloc(n);
    if (p)
        account(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void *calloc(size_t n, size_t m)
{
    void *p = __libc_calloc(n, m);
    if (p)
        account(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void *realloc(void *old, size_t n)
{
    // Asked before the call, because old may be gone after it. Growing from 100 to 160 usable
    // bytes books 60. A failed call leaves the old block and the total alone, except for n == 0,
    // where null means that the block was freed.
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void *p = __libc_realloc(old, n);
    if (p)
        account(static_cast<long long>(malloc_usable_size(p)) - before);
    else if (n == 0)
        account(-before);
    return p;
}
void free(void *p)
{
    // The size has to be read while the block still exists.
    if (p)
        account(-static_cast<long long>(malloc_usable_size(p)));
    __libc_free(p);
}
}

namespace
{

struct Result {
    // Starts high so that the first round replaces it.
    double ms = 1e9;
    long long heap = 0;
};

// Keeps the fastest time, since disturbances only add to it, and the highest heap growth. A failed
// call ends the program, as its time would mean nothing.
template <typename F> Result measure(int rounds, F &&call)
{
    Result r;
    for (int i = 0; i < rounds; ++i) {
        const long long base = g_current.load();
        // Puts the peak back to the present level, so memory held from before cancels out: base 50
        // MB and peak 62 MB count as 12 MB.
        g_peak = base;
        QElapsedTimer t;
        t.start();
        if (!call()) {
            std::fprintf(stderr, "call failed\n");
            std::exit(1);
        }
        r.ms = std::min(r.ms, t.nsecsElapsed() / 1e6);
        r.heap = std::max(r.heap, g_peak.load() - base);
    }
    return r;
}

// Builds one photo and measures saving and loading it. vw = 0 stands for a photo without a visible
// image.
void run(const char *name, int w, int h, int vw, int vh, int rounds, const QString &dir)
{
    std::vector<uint8_t> image(size_t(w) * h * 2), vl(size_t(vw) * vh * 4);
    std::vector<uint16_t> temp(size_t(w) * h);
    for (size_t i = 0; i < temp.size(); ++i) {
        // Values run from 293 << 4 = 4688 to 492 << 4 = 7872, well within 16 bits.
        temp[i] = uint16_t((273 + 20 + (i % 200)) << 4);
        image[2 * i] = uint8_t(i);
        image[2 * i + 1] = 128;
    }
    for (size_t i = 0; i < vl.size(); ++i)
        vl[i] = uint8_t(i * 7);
    FrameParams_t f{};
    f.width = uint16_t(w);
    f.height = uint16_t(h);
    f.format = 2;
    f.bitDepth = 12;
    // f holds bare pointers into the vectors, so these must not be resized from here on.
    f.image = image.data();
    f.imageBytes = image.size();
    f.temp = temp.data();
    f.tempBytes = temp.size() * 2;
    if (vw) {
        f.is_doubleInterface = 1;
        f.vlWidth = uint16_t(vw);
        f.vlHeight = uint16_t(vh);
        f.vlFormat = 10;
        f.vl = vl.data();
        f.vlBytes = vl.size();
    }
    QRapho photo;
    photo.setImageData(f);
    QSet<int> wiped;
    // The largest entry is 4999 * 37 = 184963, below the 1228800 pixels of a 1280 x 960 image.
    for (int i = 0; i < 5000; ++i)
        wiped.insert(i * 37);
    if (vw)
        photo.setWipeMask(wiped);
    // The picture is what the operator saw: the visible size for dual-sensor photos.
    QImage picture(vw ? vw : w, vw ? vh : h, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));

    // The raw bytes that heap growth is compared with: 640 x 512 has 655360 for the image and as
    // many for temperatures, 1.31 MB, so its goal allows about 3.9 MB.
    const double data = double(f.imageBytes + f.tempBytes + f.vlBytes);
    const QString path = dir + "/bench.jpg";
    photo.saveToFile(path, picture); // warm-up: image plugins load once
    const Result save = measure(rounds, [&] { return photo.saveToFile(path, picture); });
    QRapho loaded;
    FrameParams_t out{};
    QList<TempItem> items;
    RAPHO_Env_Params env;
    // The targets are reused, so from the second round on, what the previous load left in them is
    // part of the base.
    const Result load = measure(rounds, [&] { return loaded.loadFromFile(path, out, items, env); });
    std::printf("%-28s data %6.2f MB  save %6.1f ms heap %5.2f x  load %6.1f ms heap %5.2f x  %s\n", name,
                data / 1e6, save.ms, save.heap / data, load.ms, load.heap / data,
                save.ms < 100 && load.ms < 100 && save.heap < 3 * data && load.heap < 3 * data ? "ok"
                                                                                               : "OVER GOAL");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    // Drops Qt's messages, which would otherwise mix with the table and cost time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    run("640x512 infrared + temp", 640, 512, 0, 0, rounds, dir.path());
    run("W8 256x192 + 1280x960 vis", 256, 192, 1280, 960, rounds, dir.path());
    return 0;
}
