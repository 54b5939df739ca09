// Command channel benchmark against the simulated bus (run from the program folder, with
// LD_LIBRARY_PATH=sim): round trip of a command while the camera streams, and flash download
// throughput with the process's CPU time against the wall time (the download must sleep, not spin).
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "wvcam.h"
#include "wvorder.h"
#include "wvsensor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace
{

// Covers all threads of the process, including any the libraries run. Only the difference between
// two readings is used.
double cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Takes a copy so that sorting leaves the caller's samples in order. For 500 samples, q 0.5 picks
// index 250 and q 0.99 index 495; the min keeps q = 1 on the last element.
double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

} // namespace

// Measures commands while frames flow, then stops the stream and times two downloads of the same
// image by different routes. Download results are printed and do not affect the exit code.
int main(int argc, char **argv)
{
    const int commands = argc > 1 ? std::atoi(argv[1]) : 500;
    const int kib = argc > 2 ? std::atoi(argv[2]) : 64;
    if (velquor_sim_reset("w6") != 0) {
        std::fprintf(stderr, "simulated bus not available\n");
        return 1;
    }
    int device = 0;
    velquor_sim_device_ids(&device, 1);
    ir_control_handle *table = nullptr;
    ir_video_handle *video = nullptr;
    ir_control_handle_create(&table);
    ir_video_handle_create(&video);
    // The camera library fills the table's slots, so this has to come before device_open is called
    // through it.
    wvcam_handle *h = wvcam_usb_handle_create(table);
    dev_param p{0x4281, 0x3474, 0};
    if (table->device_open(table->handle, &p) != 0) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    wvcam_camera_handle_create_with_exist_instance(video, h);
    // Built on the same table, so its commands share the opened camera with the stream.
    wvorder_handle *order = wvorder_create_handle(table);

    // Round trip while streaming at the camera's own rate.
    camera_stream_param req[1] = {};
    req[0].format = "YUY2";
    req[0].width = 256;
    req[0].height = 386;
    // 256 * 386 * 2 = 197632 bytes, also the size of the fetch buffer. At 25 frames a second that
    // is about 4.9 MB/s beside the commands.
    req[0].frame_bytes = 256 * 386 * 2;
    req[0].fps = 25;
    req[0].frame_wait_count = 2000;
    video->start_stream(h, req);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    // Frames are drained on their own thread so that the main thread's timings hold only the
    // commands.
    std::thread fetch([&] {
        std::vector<uint8_t> buf(req[0].frame_bytes);
        int32_t iface = 0;
        // Only fetches returning 0 are counted. The flag is read between fetches, so the join
        // below waits for the one in progress.
        while (!stop)
            frames += video->frame_get(h, &iface, buf.data(), int32_t(buf.size())) == 0;
    });
    std::vector<double> gain_ms, info_ms;
    for (int i = 0; i < commands; ++i) {
        int32_t g = 0;
        auto t0 = std::chrono::steady_clock::now();
        basic_gain_get(order, &g);
        auto t1 = std::chrono::steady_clock::now();
        char text[WVORDER_INFO_TEXT_BYTES];
        basic_device_info_get(order, WVORDER_INFO_PRODUCT_NAME, text);
        auto t2 = std::chrono::steady_clock::now();
        gain_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        info_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // The thread has to end before the stream is stopped, otherwise a fetch could still be running
    // on it.
    stop = true;
    fetch.join();
    int32_t keep = 0;
    video->stop_stream(h, &keep);
    std::printf("command round trip while streaming (%d commands, %d frames fetched meanwhile)\n", commands,
                frames.load());
    std::printf("  basic_gain_get          p50 %.3f ms  p99 %.3f ms\n", percentile(gain_ms, 0.5),
                percentile(gain_ms, 0.99));
    std::printf("  basic_device_info_get   p50 %.3f ms  p99 %.3f ms\n", percentile(info_ms, 0.5),
                percentile(info_ms, 0.99));

    // Flash download through the standard commands.
    std::vector<uint8_t> image(size_t(kib) * 1024);
    // Gives 7, 38, 69 and so on; as 31 is odd, each run of 256 bytes holds every value once.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 31 + 7);
    velquor_sim_command_set(device, "mode", 1);
    // CPU time is read first here and last below, so its interval encloses the wall interval.
    double c0 = cpu_seconds();
    auto w0 = std::chrono::steady_clock::now();
    int rc = wvbus_usb_firmware_download(h, "bench.bin", image.data(), int32_t(image.size()), nullptr);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    double cpu = cpu_seconds() - c0;
    // A CPU/wall ratio near 0 means the download mostly slept; one thread spinning throughout
    // would bring it near 1.
    std::printf("flash download of %d KiB: result %d, %.1f KiB/s, wall %.2f s, CPU %.2f s (CPU/wall %.2f)\n",
                kib, rc, kib / wall, wall, cpu, cpu / wall);

    // The command library's firmware download over the USB channel.
    c0 = cpu_seconds();
    w0 = std::chrono::steady_clock::now();
    rc = basic_firmware_download(order, "", image.data(), uint32_t(image.size()));
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    cpu = cpu_seconds() - c0;
    std::printf("libwvorder firmware download of %d KiB: result %d, %.1f KiB/s, wall %.2f s, CPU/wall %.2f\n",
                kib, rc, kib / wall, wall, cpu / wall);

    // The command handle works through the table, so it goes first and the table last.
    wvorder_delete_handle(order);
    wvcam_usb_device_close(h);
    wvcam_usb_handle_delete(h);
    ir_video_handle_delete(&video);
    ir_control_handle_delete(&table);
    return 0;
}
