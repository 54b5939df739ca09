// Host cost of applying a whole package with an 8 MiB data member to a simulated W8 (run from the
// program folder with LD_LIBRARY_PATH=sim): process CPU time per MiB of package with the engine's
// waits replaced, and the heap in use while the data member is written (it is streamed in pieces,
// so the engine's share stays near one piece, not the member's size).
#include "engine_scenarios.h"
#include "sleep.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

using namespace scenario;

namespace
{

double cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

size_t heap_in_use()
{
    return mallinfo2().uordblks;
}

struct Sample {
    size_t base = 0, peak = 0;
    static void on_progress(float *, void *user)
    {
        auto *s = static_cast<Sample *>(user);
        velquor_sim_command_log_clear(); // the simulator's packet log is not the engine's memory
        s->peak = std::max(s->peak, heap_in_use());
    }
};

void no_wait(uint32_t) {}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    constexpr size_t kData = 8u << 20;
    wvupdate::set_sleep_function(no_wait);
    wvupdate_log_register(2, nullptr, nullptr);
    velquor_sim_set_pace("step");
    const fs::path dir = fs::temp_directory_path() / ("wvupdate_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    Members members;
    members.whole = pattern(kData, 11);
    const std::string zip = build_package(dir, Pkg::Whole, members);
    const double package_mib =
        double(members.whole.size() + members.rom.size() + members.boot.size()) / (1 << 20);

    double best = 1e9;
    size_t engine_peak = 0;
    for (int i = 0; i < runs; ++i) {
        if (velquor_sim_reset(device_json(Dev::Older).c_str()) != 0) {
            std::fprintf(stderr, "simulated bus not available\n");
            return 1;
        }
        CommandChain chain;
        if (!chain.open(0x42A1, false, false)) {
            std::fprintf(stderr, "no command handle\n");
            return 1;
        }
        malloc_trim(0);
        Sample s;
        s.base = heap_in_use();
        const double c0 = cpu_seconds();
        const int rc = upgrade_package_function(chain.order, "UVC_USB:pid=0x42a1,vid=0x3474,sameidx=0;",
                                                zip.c_str(), nullptr, Sample::on_progress, &s);
        const double cpu = cpu_seconds() - c0;
        if (rc != 0) {
            std::fprintf(stderr, "run failed: %d\n", rc);
            return 1;
        }
        best = std::min(best, cpu);
        // The simulated camera holds the file it is given (one buffer of the member's size): not the
        // engine's.
        const size_t peak = s.peak > s.base + kData ? s.peak - s.base - kData : 0;
        engine_peak = std::max(engine_peak, peak);
    }
    fs::remove_all(dir);
    std::printf("package %.2f MiB (8 MiB data member), bootloader path, waits replaced\n", package_mib);
    std::printf(
        "host CPU: %.1f ms per MiB of package (best of %d runs; zip reading, MD5, command packets and the "
        "simulated camera)\n",
        best * 1000.0 / package_mib, runs);
    std::printf(
        "heap while writing the data, beyond the simulated camera's copy: %.1f KiB (piece 10 KiB, member "
        "%zu KiB)\n",
        double(engine_peak) / 1024.0, kData / 1024);
    return 0;
}
