// CPU cost of the simulated bus while a host streams from it at the camera's own frame rate.
//
// usage: sim_stream_bench [seconds per case]   (default 5)
//
// The process CPU time over the window includes the host side (payload assembly in the transfer
// callbacks), so the simulator's own share is at most the figure printed.
// Goal: streaming the largest main-family frame at 25 fps costs the simulator < 5% of one core.
#include "uvc_host.h"
#include "velquor_sim.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace
{

double cpuSeconds(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Case {
    const char *name;
    const char *config;
    uint16_t vid, pid;
    bool both; // also stream the visible function
};

bool run(const Case &c, double seconds)
{
    if (velquor_sim_reset(c.config) < 0)
        return false;
    velquor_sim_set_pace("paced");
    libusb_context *ctx;
    libusb_init(&ctx);
    libusb_device **list;
    ssize_t n = libusb_get_device_list(ctx, &list);
    libusb_device_handle *h = nullptr;
    for (ssize_t i = 0; i < n && !h; ++i) {
        libusb_device_descriptor d;
        libusb_get_device_descriptor(list[i], &d);
        if (d.idVendor == c.vid && d.idProduct == c.pid)
            libusb_open(list[i], &h);
    }
    libusb_free_device_list(list, 1);
    if (!h)
        return false;
    libusb_config_descriptor *cfg;
    libusb_get_active_config_descriptor(libusb_get_device(h), &cfg);
    std::string error;
    auto fns = uvcParse(cfg, &error);
    libusb_free_config_descriptor(cfg);
    std::vector<std::unique_ptr<UvcStream>> streams;
    for (size_t i = 0; i < (c.both ? fns.size() : 1); ++i) {
        auto s = std::make_unique<UvcStream>(h, fns[i], fns[i].frames[0]);
        if (s->negotiate(fns[i].frames[0].intervals[0]) < 0 || s->start(100) < 0)
            return false;
        streams.push_back(std::move(s));
    }
    std::atomic<bool> stop{false};
    std::thread events([&] {
        while (!stop.load()) {
            timeval tv{0, 100000};
            libusb_handle_events_timeout(ctx, &tv);
            for (auto &s : streams) {
                std::lock_guard<std::mutex> lock(s->mtx);
                s->frames.clear();
            }
        }
    });
    // Let the stream settle, then measure.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int id = 0;
    velquor_sim_device_ids(&id, 1);
    uint64_t framesBefore = velquor_sim_frames_sent(id, 0);
    double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    uint64_t framesAfter = velquor_sim_frames_sent(id, 0);
    stop = true;
    events.join();
    for (auto &s : streams)
        s->stop(ctx);
    streams.clear();
    libusb_close(h);
    libusb_exit(ctx);
    velquor_sim_counters live;
    velquor_sim_get_counters(&live);
    bool clean = live.contexts == 0 && live.devices == 0 && live.device_lists == 0 && live.handles == 0 &&
                 live.transfers == 0 && live.transfers_in_flight == 0 && live.config_descriptors == 0;
    if (!clean)
        printf("  objects left alive after the stream: %ld handles, %ld transfers, %ld devices\n",
               live.handles, live.transfers, live.devices);
    double share = cpu / wall * 100.0;
    printf("%-34s %6.1f fps  process CPU %5.2f%% of one core  (goal < 5%%: %s)\n", c.name,
           double(framesAfter - framesBefore) / wall, share, share < 5.0 ? "met" : "MISSED");
    return clean;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? atof(argv[1]) : 5.0;
    if (seconds <= 0)
        seconds = 5.0;
    const Case cases[] = {
        {"W6 256x386 YUY2 bulk, 25 fps", "w6", 0x3474, 0x4281, false},
        // The room scene renders every frame (walking cat, noise); the gradient scenes for comparison.
        {"W6 bulk, gradient scene, still", R"([{"model":"w6","scene":{}}])", 0x3474, 0x4281, false},
        {"W6 bulk, gradient scene, moving spot", R"([{"model":"w6","scene":{"move_dx":1}}])", 0x3474, 0x4281,
         false},
        {"W6 256x386 YUY2 isochronous, 25 fps", R"([{"model":"w6","transfer":"iso"}])", 0x3474, 0x4281,
         false},
        {"W8 infrared + MJPEG visible, 15 fps", "w8", 0x3474, 0x42A1, true},
    };
    printf("Simulator cost while a host streams (includes the host's payload assembly):\n");
    bool ok = true;
    for (const auto &c : cases)
        ok = run(c, seconds) && ok;
    return ok ? 0 : 1;
}
