// Transfer frame road on the simulated bus, for the W6 (infrared only), the W6 MAX (its camera
// library's frame hand-off, the split and the 14-bit conversion) and the W8 (infrared plus MJPEG
// visible, decoded to RGBA):
//  - latency: the simulator is stepped one frame at a time; the time from granting the frame (the
//    device then sends it at once, so this bounds end-of-frame from above) to Transfer::newFrame
//    being delivered on Transfer's thread, p50 / p99 over the run;
//  - CPU: paced at the camera's rate for a few seconds, process CPU time (simulator included) per
//    delivered frame, and as a share of one core.
// Run from the run-time tree with the simulated libusb: cd build/bin && LD_LIBRARY_PATH=sim
// ../bench/transfer_bench
#include "transfer.h"

#include "velquor_sim.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Waiter {
    std::mutex mutex;
    std::condition_variable cv;
    int frames = 0;
    Clock::time_point last;
};

bool call(Transfer *t, const char *method, const QString &arg)
{
    bool r = false;
    QMetaObject::invokeMethod(t, method, Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, r),
                              Q_ARG(QString, arg));
    return r;
}

int run(const char *model, const char *name, int steps, double pacedSeconds, double periodMs)
{
    velquor_sim_reset((std::string(R"([{"model":")") + model + R"(","serial":"B1"}])").c_str());
    int ids[4];
    velquor_sim_device_ids(ids, 4);
    Transfer transfer;
    Waiter w;
    QObject::connect(&transfer, &Transfer::newFrame, &transfer, [&](const FrameParams_t *) {
        std::lock_guard<std::mutex> lock(w.mutex);
        ++w.frames;
        w.last = Clock::now();
        w.cv.notify_all();
    });
    auto frames = [&] {
        std::lock_guard<std::mutex> lock(w.mutex);
        return w.frames;
    };
    if (transfer.scan() != 1) {
        std::fprintf(stderr, "%s: the simulated camera is not listed\n", model);
        return 1;
    }

    // CPU at the camera's own pace.
    velquor_sim_set_pace("paced");
    if (!call(&transfer, "openAndStream", QString::fromLatin1(name))) {
        std::fprintf(stderr, "%s: cannot open the simulated camera\n", model);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int startFrames = frames();
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(pacedSeconds));
    const double cpu = cpuSeconds() - c0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const int pacedFrames = frames() - startFrames;
    QMetaObject::invokeMethod(&transfer, "closeDevice", Qt::BlockingQueuedConnection);

    // Latency, one granted frame at a time.
    velquor_sim_set_pace("step");
    if (!call(&transfer, "openAndStream", QString::fromLatin1(name)))
        return 1;
    std::vector<double> latencies;
    for (int i = 0; i < steps; ++i) {
        const int before = frames();
        const auto s0 = Clock::now();
        velquor_sim_step(ids[0], 1);
        std::unique_lock<std::mutex> lock(w.mutex);
        if (!w.cv.wait_for(lock, std::chrono::seconds(2), [&] { return w.frames > before; }))
            continue;
        latencies.push_back(std::chrono::duration<double, std::milli>(w.last - s0).count());
    }
    QMetaObject::invokeMethod(&transfer, "closeDevice", Qt::BlockingQueuedConnection);
    velquor_sim_set_pace("paced");

    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double p) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))];
    };
    const double cpuPerFrame = pacedFrames ? cpu / pacedFrames * 1000.0 : 0.0;
    std::printf(
        "%-5s latency (frame granted -> newFrame on Transfer's thread), %zu frames: p50 %.2f ms, p99 %.2f "
        "ms, max %.2f ms\n",
        model, latencies.size(), pct(0.50), pct(0.99), latencies.empty() ? 0.0 : latencies.back());
    std::printf("%-5s paced %.1f s: %d frames, CPU %.2f ms/frame (%.1f %% of the %.1f ms period), %.1f %% of "
                "one core, dropped %llu\n",
                model, wall, pacedFrames, cpuPerFrame, cpuPerFrame / periodMs * 100.0, periodMs,
                cpu / wall * 100.0, static_cast<unsigned long long>(transfer.droppedFrames()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 300;
    int rc = run("w6", "W6_B1", steps, 4.0, 40.0);
    rc |= run("w6max", "W6MAX_B1", steps, 4.0, 40.0);
    rc |= run("w8", "W8_B1", steps / 2, 4.0, 66.7);
    std::printf("goals: W6 and W6 MAX p99 below 5 ms; W8 decode within a quarter (16.7 ms) of its 66 ms period on one "
                "core\n");
    return rc;
}
