// Frame cost of the fusion per mode on both paths in one run: the GL compute path (upload, dispatch +
// finish, read-back) and the CPU path (wall time and CPU time of all its threads, also with the
// row kernels built without the vectoriser), with the map build cost and the CPU reference's time.
// Run under a display (scripts/with-display); the llvmpipe thread count comes from LP_NUM_THREADS.
//   wvblendgl_bench [frames]   (default 300)
#include "color_tables.h"
#include "cpu_fusion.h"
#include "fusion_module.h"
#include "fusion_reference.h"
#include "rectify.h"
#include "wvblend_opengl.h"

#include "../tests/stereo_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// CPU time of the whole process (llvmpipe's threads included): unlike wall time it hardly moves
// when other work competes for the cores.
double processCpuMs()
{
    // Adds user and system time in milliseconds: 1 s and 500000 µs give 1500.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// One picture format to measure. The visible input has the output's size, so it needs no fields of
// its own.
struct Size {
    const char *name;
    int irCols, irRows, outCols, outRows;
};

// Measures one format from start to end: map builds, renderer start-up, then five modes on the GL
// path, the reference and three CPU set-ups. They share the same input, maps and settings, so the
// times can be compared and the CPU output checked against the reference.
void runSize(const Size &sz, int frames, const double *calib)
{
    const int W = sz.outCols, H = sz.outRows;
    std::printf("\n== %s: infrared %dx%d, visible/output %dx%d ==\n", sz.name, sz.irCols, sz.irRows, W, H);

    // Map build alone, on the CPU.
    auto t = Clock::now();
    wvblend::StereoMaps maps;
    wvblend::buildStereoMaps(maps, W, H, sz.irCols, sz.irRows, W, H, calib, nullptr);
    const double buildMs = msSince(t);
    t = Clock::now();
    // Without a calibration the maps only scale. This overwrites the calibrated maps, which is why
    // they are built again further down.
    wvblend::buildStereoMaps(maps, W, H, sz.irCols, sz.irRows, W, H, nullptr, nullptr);
    const double plainMs = msSince(t);
    std::printf("map build: calibrated %.1f ms, plain scaling %.1f ms\n", buildMs, plainMs);

    t = Clock::now();
    // Set before init so the choice is in place when the renderer starts; the final 1 replaces a
    // value already in the environment.
    setenv("WVBLEND_FUSION", "opengl", 1);
    // Takes rows before columns, whereas buildStereoMaps above takes columns first.
    wvblend::init(H, W, sz.irRows, sz.irCols, H, W, calib, nullptr);
    const double initMs = msSince(t);
    // A failed start gives up this format only; main goes on to the next.
    if (wvblend::status() != WVBLEND_STATUS_READY) {
        std::printf("init failed: status %d\n", wvblend::status());
        return;
    }
    t = Clock::now();
    // The CPU maps below select the same 57, so both paths work on the same geometry.
    wvblend::setDisparity(57);
    const double dispMs = msSince(t);
    std::printf("init (context, program, buffers, maps) %.1f ms; disparity change %.2f ms\n", initMs, dispMs);

    // The fixed seed repeats the same pictures from run to run, which keeps timings comparable.
    std::mt19937 rng(42);
    // Temperatures from 500 to 4000 reach past both ends of the 1000 to 3500 range set below, so
    // pixels fall under, inside and over it.
    std::uniform_int_distribution<int> byte(0, 255), word(500, 4000);
    std::vector<uint32_t> visible(static_cast<std::size_t>(W) * H);
    std::vector<uint8_t> grey(static_cast<std::size_t>(sz.irCols) * sz.irRows);
    std::vector<uint16_t> temp(grey.size());
    // Opaque grey pixels: a byte of 0x7F becomes 0xFF7F7F7F.
    for (auto &v : visible)
        v = static_cast<uint32_t>(byte(rng)) * 0x010101u | 0xFF000000u;
    for (auto &g : grey)
        g = static_cast<uint8_t>(byte(rng));
    for (auto &w : temp)
        w = static_cast<uint16_t>(word(rng));
    // Room for two planes, the fused image and then the remapped visible one.
    std::vector<uint32_t> out(2 * visible.size()), ref(out.size());

    maps.visible.selectDisparity(57);
    wvblend::buildStereoMaps(maps, W, H, sz.irCols, sz.irRows, W, H, calib, nullptr);
    // Selected again after the rebuild and before packing, so the packed visible map is the one
    // for 57.
    maps.visible.selectDisparity(57);
    wvblend_ref::Geometry geo;
    geo.outCols = W;
    geo.outRows = H;
    geo.irCols = sz.irCols;
    geo.irRows = sz.irRows;
    geo.visMap = maps.visible.packed(W, H);
    geo.irMap = maps.infrared.packed(sz.irCols, sz.irRows);

    wvblend::CpuFusion cpuPath(W, H, sz.irCols, sz.irRows);
    // Differs from onePath in its kernels only, so the ratio of their times shows what vectorising
    // gains.
    wvblend::CpuFusion scalarPath(W, H, sz.irCols, sz.irRows, wvblend::kScalarKernels, 0);
    wvblend::CpuFusion onePath(W, H, sz.irCols, sz.irRows, wvblend::kVectorKernels, 0);
    // All three get the same tables and maps, leaving threads and kernels as the only differences.
    for (wvblend::CpuFusion *c : {&cpuPath, &scalarPath, &onePath}) {
        c->setTables(wvblend::builtinColorTables().data(), wvblend::kBuiltinTables);
        c->setVisibleMap(geo.visMap);
        c->setInfraredMap(geo.irMap);
    }
    std::vector<uint32_t> cpuOut(out.size());
    std::printf("GL path: upload, dispatch + finish, read-back, total wall and worst per frame; gl-cpu = "
                "process CPU time per frame\nCPU path (%d threads): wall and process CPU time per frame; "
                "1-thr = one thread, no-vec = kernels built without the vectoriser (wall, one thread)\n",
                cpuPath.threads());
    std::printf("%-5s %9s %9s %9s %9s %9s %9s | %9s %9s %9s %9s %6s %6s | %9s\n", "mode", "upload",
                "dispatch", "readback", "total", "worst", "gl-cpu", "cpu-wall", "cpu-cpu", "1-thr", "no-vec",
                "vec-x", "maxdif", "reference");
    // These settings hold for the whole mode loop and are repeated in s below; change both
    // together, or the reference no longer matches.
    wvblend::setColor(3);
    wvblend::setIsotherm(1);
    wvblend::setTempRange(1000, 3500);
    wvblend::setDefaultColor(1);
    for (int mode = 0; mode <= 4; ++mode) {
        wvblend::setMode(mode);
        // Mode 2 takes its strength from the detail setting, the others from the mean weight;
        // s.mixstrength below follows the same split.
        if (mode == 2)
            wvblend::setLpyDetail(20);
        else
            wvblend::setMeanWeight(128);
        wvblend::process(visible.data(), grey.data(), temp.data(), out.data()); // warm-up
        double up = 0, disp = 0, back = 0, worst = 0;
        // Read after the warm-up frame, so that frame's cost stays out of the average.
        const double cpuBefore = processCpuMs();
        for (int f = 0; f < frames; ++f) {
            wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
            const wvblend::FrameTimings &ft = wvblend::lastFrameTimings();
            up += ft.upload;
            disp += ft.dispatch;
            back += ft.readback;
            // Keeps the slowest single frame, in seconds like the timings it sums; the printout
            // multiplies by 1000.
            worst = std::max(worst, ft.upload + ft.dispatch + ft.readback);
        }
        const double gpuCpuMs = (processCpuMs() - cpuBefore) / frames;
        wvblend_ref::Settings s;
        s.mode = mode;
        s.table = 3;
        s.isoswitch = 1;
        s.low = 1000;
        s.high = 3500;
        s.isodefault = 1;
        s.mixstrength = mode == 2 ? wvblend_ref::detailStrength(20) : wvblend_ref::meanWeightStrength(128);
        // Between one and five reference frames: 300 requested frames give 5, and 3 give 3.
        const int refFrames = std::max(1, std::min(frames, 5));
        auto t0 = Clock::now();
        for (int f = 0; f < refFrames; ++f)
            wvblend_ref::fuse(s, wvblend::builtinColorTables().data(), wvblend::kBuiltinTables, geo,
                              visible.data(), grey.data(), temp.data(), ref.data());
        const double refMs = msSince(t0) / refFrames;
        // Seconds summed over the run become milliseconds per frame: 0.3 s over 300 frames is 1
        // ms.
        const double total = (up + disp + back) * 1000 / frames;

        // The CPU path takes its settings as a struct with each call, copied from s so that it
        // runs with the reference's values.
        wvblend::FusionParams p;
        p.mode = mode;
        p.table = s.table;
        p.isoswitch = s.isoswitch;
        p.isodefault = s.isodefault;
        p.low = s.low;
        p.high = s.high;
        p.mixstrength = s.mixstrength;
        // Returns wall milliseconds per frame after one unmeasured frame. Process CPU time is
        // stored only when cpuMs is not null, as for the threaded path.
        auto timeCpu = [&](wvblend::CpuFusion &c, double *cpuMs) {
            c.process(p, visible.data(), grey.data(), temp.data(), cpuOut.data()); // warm-up
            const double before = processCpuMs();
            const auto start = Clock::now();
            for (int f = 0; f < frames; ++f)
                c.process(p, visible.data(), grey.data(), temp.data(), cpuOut.data());
            if (cpuMs)
                *cpuMs = (processCpuMs() - before) / frames;
            return msSince(start) / frames;
        };
        double cpuCpuMs = 0;
        const double cpuWall = timeCpu(cpuPath, &cpuCpuMs);
        const double oneWall = timeCpu(onePath, nullptr);
        const double scalarWall = timeCpu(scalarPath, nullptr);
        // The CPU path against the reference, plane 1 only where mode 4 leaves plane 2 alone.
        cpuPath.process(p, visible.data(), grey.data(), temp.data(), cpuOut.data());
        int maxDiff = 0;
        // At 1280x960 mode 4 compares the first 1228800 pixels; the other modes compare both
        // planes, 2457600.
        const std::size_t checked = mode == 4 ? visible.size() : cpuOut.size();
        // Compares the four bytes of a pixel separately, so a difference in one channel cannot
        // carry into another.
        for (std::size_t i = 0; i < checked; ++i)
            for (int sh = 0; sh < 32; sh += 8)
                maxDiff = std::max(maxDiff, std::abs(static_cast<int>((cpuOut[i] >> sh) & 0xFF) -
                                                     static_cast<int>((ref[i] >> sh) & 0xFF)));
        // The vec-x column is the scalar time over the vector time, both on one thread: 12 ms
        // against 4 ms prints 3.00x.
        std::printf("%-5d %7.2fms %7.2fms %7.2fms %7.2fms %7.2fms %7.2fms | %7.2fms %7.2fms %7.2fms %7.2fms "
                    "%5.2fx %6d | %7.2fms\n",
                    mode, up * 1000 / frames, disp * 1000 / frames, back * 1000 / frames, total, worst * 1000,
                    gpuCpuMs, cpuWall, cpuCpuMs, oneWall, scalarWall, scalarWall / oneWall, maxDiff, refMs);
    }
    // Ends this format's renderer before the next runSize starts its own.
    wvblend::destroy();
}

} // namespace

int main(int argc, char **argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so the divisions by frames stay
    // valid.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    // Null when the variable is unset; here it is only printed.
    const char *lp = std::getenv("LP_NUM_THREADS");
    std::printf("llvmpipe threads: %s (LP_NUM_THREADS%s), %u hardware threads; %d frames per mode\n",
                lp ? lp : "default", lp ? "" : " unset", std::thread::hardware_concurrency(), frames);
    std::printf("maxdif: largest channel difference of the CPU path to the CPU reference (goal: 1)\n");
    // Other load affects wall times, so it is noted with the results; where the file cannot be
    // opened the line is left out.
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        char load[64] = {};
        if (std::fgets(load, sizeof load, f))
            std::printf("load average at start: %s", load);
        std::fclose(f);
    }
    const stereo_scene::Rig rig = stereo_scene::makeRig(-0.04);
    // The first format enlarges the infrared picture five times each way (256 to 1280, 192 to
    // 960); in the second, both pictures have the same size.
    const Size sizes[] = {{"W8", 256, 192, 1280, 960}, {"640x512", 640, 512, 640, 512}};
    for (const Size &s : sizes)
        runSize(s, frames, rig.calib.data());
    return 0;
}
