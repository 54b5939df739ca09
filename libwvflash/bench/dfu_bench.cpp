// DFU download cost against the simulated loader: host CPU per MiB with a zero-latency device, and
// throughput with modelled erase/program times next to dfu-util on the same device model.
// Run with LD_LIBRARY_PATH=<build>/bin/sim. Prints figures; not a test.
#include "velquor_sim.h"
#include "wvflash.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Times a 1 MiB firmware download through the library and through an external dfu-util process,
// and prints CPU and throughput figures. Each run reads the wall clock and a CPU counter before
// and after the transfer and returns the differences in a Run. The library works on the calling
// thread, so its cost shows in this process's own usage, while dfu-util's cost shows only in the
// usage of child processes. main makes one untimed-device run, then one run of each kind with the
// same modelled flash times.
double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Covers only children that have ended and been waited for; std::system waits, so the difference
// around it holds the finished command.
double children_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Run {
    double wall, cpu;
};

Run library_download(const std::string &loader, const std::vector<uint8_t> &image)
{
    velquor_sim_reset("none");
    velquor_sim_plug(loader.c_str());
    double w = now(), c = cpu_seconds();
    int rc = wvflash_firmware_download(nullptr, "bench.bin", image.data(), uint32_t(image.size()), nullptr, nullptr);
    Run r{now() - w, cpu_seconds() - c};
    if (rc != 0)
        fprintf(stderr, "library download failed: %d\n", rc);
    return r;
}

// `keys` is spliced in after the model entry, so it must start with a comma, and it sits inside
// shell single quotes, so it must contain none.
Run dfu_util_download(const std::string &keys, const std::vector<uint8_t> &image)
{
    std::string path = "/tmp/dfu_bench_" + std::to_string(getpid()) + ".bin";
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);
    std::string cmd = "VELQUOR_SIM='{\"devices\":[{\"model\":\"dfu\"" + keys +
                      "}]}' dfu-util -a 0 -s 0x00000000 -D " + path + " >/dev/null 2>&1";
    double w = now(), c = children_cpu_seconds();
    int rc = std::system(cmd.c_str());
    Run r{now() - w, children_cpu_seconds() - c};
    unlink(path.c_str());
    if (rc != 0)
        fprintf(stderr, "dfu-util failed (is it installed?)\n");
    return r;
}

} // namespace

int main()
{
    std::vector<uint8_t> image(1u << 20);
    // The shift adds one per KiB, so neighbouring KiB blocks differ: byte 0 is 0, byte 1024 is
    // 7169 mod 256 = 1.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + (i >> 10));
    const double mib = double(image.size()) / (1 << 20);

    Run fast = library_download(R"({"model":"dfu"})", image);
    printf("zero-latency loader, 1 MiB: wall %.3f s, host CPU %.3f s per MiB (CPU/wall %.2f)\n", fast.wall,
           fast.cpu / mib, fast.cpu / fast.wall);

    const std::string timed = R"(,"erase_ms":2,"program_ms":1)";
    Run lib = library_download(R"({"model":"dfu")" + timed + "}", image);
    Run host = dfu_util_download(timed, image);
    double lib_kib = double(image.size()) / 1024 / lib.wall, host_kib = double(image.size()) / 1024 / host.wall;
    printf("modelled flash (erase 2 ms, program 1 ms): libwvflash %.0f KiB/s (CPU/wall %.2f), dfu-util %.0f KiB/s "
           "(CPU/wall %.2f); ratio %.2f (goal >= 1)\n",
           lib_kib, lib.cpu / lib.wall, host_kib, host.cpu / host.wall, lib_kib / host_kib);
    return 0;
}
