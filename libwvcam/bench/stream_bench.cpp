// Streams the simulated W6 and W8 through libwvcam's exports and prints, per interface: latency from
// the device's end of frame to wvcam_camera_frame_get returning (p50, p99), CPU time per frame and
// frames lost. Runs against the simulated bus (this program links it as libusb-1.0.so.0).
//
//   wvcam_stream_bench [seconds per model, default 60] [models..., default w6 w8]
#include "velquor_sim.h"
#include "wvcam.h"
#include "wvsensor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Counts the CPU time of the calling thread alone, so the thread being measured must call it
// itself, once before and once after its work, and subtract.
double thread_cpu_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU seconds of the library's own threads (event thread and per-stream frame threads).
double library_threads_cpu_seconds()
{
    // Threads that have already ended are gone from /proc, so the sum covers only those alive at
    // this moment and callers must read it before the streams stop.
    double total = 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return 0;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::string base = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(base + "/comm");
        std::string name;
        std::getline(comm, name);
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test.
        if (name.rfind("wvcam-", 0) != 0)
            continue;
        std::ifstream stat(base + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or a parenthesis, so
        // splitting starts after the last closing one.
        size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // Fields after the command: state is field 3; utime and stime are fields 14 and 15.
        std::vector<std::string> fields;
        // Skipping the parenthesis and the space puts field 3 at fields[0]; field 14 is then
        // fields[11] and field 15 fields[12].
        size_t pos = close + 2;
        while (pos < line.size()) {
            size_t next = line.find(' ', pos);
            fields.push_back(line.substr(pos, next - pos));
            if (next == std::string::npos)
                break;
            pos = next + 1;
        }
        if (fields.size() > 12)
            total += double(std::stoull(fields[11]) + std::stoull(fields[12])) / double(ticks);
    }
    closedir(dir);
    return total;
}

// The watcher thread appends to eof while a consumer reads it, both under mutex. The counters and
// consumer_cpu are written by one thread and read after its join. The mutex makes the type
// immovable, so the vector holding it is built at full size.
struct Interface {
    int vc = 0;
    std::vector<uint8_t> buffer;
    std::vector<Clock::time_point> eof; // eof[n]: when frames_sent reached n (watcher's view)
    std::vector<double> latency_ms;
    uint64_t received = 0, sent_at_start = 0, sent_at_end = 0;
    double consumer_cpu = 0;
    std::mutex mutex;
};

void run_model(const char *model, double seconds)
{
    if (velquor_sim_reset(model) != 0) {
        std::printf("%s: unknown simulator model\n", model);
        return;
    }
    velquor_sim_set_pace("paced");
    int dev = 0;
    velquor_sim_device_ids(&dev, 1);
    const bool dual = std::strcmp(model, "w8") == 0;
    const uint32_t pid = dual ? 0x42A1 : 0x4281;

    ir_control_handle *control = nullptr;
    ir_video_handle *video = nullptr;
    ir_control_handle_create(&control);
    // Creating the handle also fills the control table, which is why control->device_open can be
    // called next; the video table is later filled for the same handle.
    wvcam_handle *h = wvcam_usb_handle_create(control);
    dev_param param{pid, 0x3474, 0};
    if (control->device_open(h, &param) != 0) {
        std::printf("%s: open failed\n", model);
        return;
    }
    ir_video_handle_create(&video);
    wvcam_camera_handle_create_with_exist_instance(video, h);

    // Zeroed records leave callback null, so frames are kept for frame_get instead of being handed
    // to a function.
    camera_stream_param req[2] = {};
    req[0].format = "YUY2";
    req[0].width = 256;
    req[0].height = 386;
    req[0].frame_bytes = 256 * 386 * 2;
    req[0].fps = dual ? 15 : 25;
    // If frames stop coming, a consumer notices the end of the run only after this wait, up to 2
    // seconds late.
    req[0].frame_wait_count = 2000;
    req[0].interface_count = dual ? 2 : 1;
    if (dual) {
        req[1] = req[0];
        req[1].format = "MJPEG";
        req[1].width = 1280;
        req[1].height = 960;
        req[1].frame_bytes = 1280 * 960 * 4;
        req[1].fps = 15;
    }
    const int count = dual ? 2 : 1;
    std::vector<Interface> ifs(count);
    for (int i = 0; i < count; ++i) {
        ifs[i].vc = i;
        ifs[i].buffer.resize(req[i].frame_bytes);
    }

    std::atomic<bool> done{false};
    double watcher_cpu = 0;
    std::thread watcher([&] {
        // The slack belongs to the calling thread, so it has to be set in here; the default would
        // stretch the 20 microsecond sleeps below.
        prctl(PR_SET_TIMERSLACK, 1UL);
        const double c0 = thread_cpu_seconds();
        while (!done.load()) {
            for (auto &itf : ifs) {
                uint64_t sent = velquor_sim_frames_sent(dev, itf.vc);
                std::lock_guard<std::mutex> lock(itf.mutex);
                // When the count jumps, each new number gets the same time: with 5 entries and
                // sent at 6, entries 5 and 6 are both stamped now.
                while (itf.eof.size() <= sent)
                    itf.eof.push_back(Clock::now());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        watcher_cpu = thread_cpu_seconds() - c0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // The baseline is read before the start, so the first frame of the stream already counts as
    // sent.
    for (auto &itf : ifs)
        itf.sent_at_start = velquor_sim_frames_sent(dev, itf.vc);
    const double lib0 = library_threads_cpu_seconds();
    if (video->start_stream(h, req) != 0) {
        std::printf("%s: start failed\n", model);
        done = true;
        // A thread that is still joinable when destroyed ends the program, so this early return
        // joins it too.
        watcher.join();
        return;
    }

    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> consumers;
    for (auto &itf : ifs) {
        consumers.emplace_back([&, p = &itf] {
            const double c0 = thread_cpu_seconds();
            int32_t index = p->vc;
            while (Clock::now() < end) {
                int rc = video->frame_get(h, &index, p->buffer.data(), int32_t(p->buffer.size()));
                // The time is taken before the lock below, so waiting for the watcher does not
                // count as latency.
                const auto t = Clock::now();
                if (rc != 0)
                    continue;
                ++p->received;
                // The newest ended frame stands for the one just returned: if eof[7] is 100.0 ms
                // and t is 100.4 ms, the sample is 0.4 ms.
                const uint64_t sent = velquor_sim_frames_sent(dev, p->vc);
                std::lock_guard<std::mutex> lock(p->mutex);
                // A frame the watcher has not stamped yet gives no latency sample but still counts
                // as received.
                if (sent < p->eof.size() && sent > p->sent_at_start)
                    p->latency_ms.push_back(
                        std::chrono::duration<double, std::milli>(t - p->eof[sent]).count());
            }
            p->consumer_cpu = thread_cpu_seconds() - c0;
        });
    }
    for (auto &c : consumers)
        c.join();
    for (auto &itf : ifs)
        itf.sent_at_end = velquor_sim_frames_sent(dev, itf.vc);
    // Read before stop_stream, while the library's threads still show up in /proc.
    const double lib_cpu = library_threads_cpu_seconds() - lib0;
    int32_t zero = 0;
    video->stop_stream(h, &zero);
    done = true;
    watcher.join();
    // This closes the device, so the USB close after it finds nothing open and just succeeds. The
    // two tables share one handle, which is deleted once.
    video->camera_close(h);
    wvcam_usb_device_close(h);
    wvcam_usb_handle_delete(h);
    ir_video_handle_delete(&video);
    ir_control_handle_delete(&control);

    uint64_t frames_all = 0;
    for (auto &itf : ifs)
        frames_all += itf.received;
    for (auto &itf : ifs) {
        auto &l = itf.latency_ms;
        std::sort(l.begin(), l.end());
        // With 200 sorted samples p50 is l[100]; the min keeps the index inside the vector when q
        // is close to 1.
        auto pct = [&](double q) {
            return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(q * double(l.size())))];
        };
        const uint64_t sent = itf.sent_at_end - itf.sent_at_start;
        // The counts are unsigned: 100 sent and 101 received must give 0, not a huge number.
        const uint64_t lost = sent > itf.received ? sent - itf.received : 0;
        std::printf("%-3s interface %d: %llu frames sent, %llu received, %llu lost; latency EOF->frame_get "
                    "p50 %.3f ms, "
                    "p99 %.3f ms, max %.3f ms; caller CPU per frame %.4f ms\n",
                    model, itf.vc, (unsigned long long)sent, (unsigned long long)itf.received,
                    (unsigned long long)lost, pct(0.50), pct(0.99), l.empty() ? 0.0 : l.back(),
                    itf.received ? itf.consumer_cpu * 1e3 / double(itf.received) : 0.0);
    }
    std::printf(
        "%-3s library threads (event thread incl. the simulator's transfer filling, frame threads): "
        "CPU per frame %.4f ms over %llu frames; watcher resolution ~%.0f us, its CPU %.2f s excluded\n",
        model, frames_all ? lib_cpu * 1e3 / double(frames_all) : 0.0, (unsigned long long)frames_all,
        20.0 + 50.0, watcher_cpu);
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    std::vector<const char *> models;
    // Models start at the second argument, so naming one requires giving the seconds first.
    for (int i = 2; i < argc; ++i)
        models.push_back(argv[i]);
    if (models.empty())
        models = {"w6", "w8"};
    std::printf("libwvcam stream benchmark on the simulated bus, %.0f s per model\n", seconds);
    for (const char *m : models)
        run_model(m, seconds);
    return 0;
}
