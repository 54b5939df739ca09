// The fusion renderer through its exported interface, on whatever GL the display offers
// (llvmpipe under Xvfb here), checked against the CPU reference. ctest runs it once per fusion
// path (WVBLEND_FUSION=opengl and =cpu).
#include "wvblend_opengl.h"

#include "color_tables.h"
#include "fusion_reference.h"
#include "rectify.h"
#include "stereo_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

uint32_t rgba(int r, int g, int b, int a = 255)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

struct Frame {
    int outCols, outRows, irCols, irRows;
    std::vector<uint32_t> visible;
    std::vector<uint8_t> grey;
    std::vector<uint16_t> temp;

    Frame(int oc, int orows, int ic, int ir)
        : outCols(oc), outRows(orows), irCols(ic), irRows(ir), visible(oc * orows), grey(ic * ir),
          temp(ic * ir)
    {
    }
    std::size_t outPixels() const { return static_cast<std::size_t>(outCols) * outRows; }
    std::vector<uint32_t> run(uint32_t fill = 0xDEADBEEFu) const
    {
        std::vector<uint32_t> out(2 * outPixels(), fill);
        wvblend_opengl_process(visible.data(), grey.data(), temp.data(), out.data());
        return out;
    }
    void randomise(std::mt19937 &rng)
    {
        std::uniform_int_distribution<int> byte(0, 255), word(0, 4000);
        for (auto &v : visible)
            v = rgba(byte(rng), byte(rng), byte(rng), byte(rng));
        for (auto &g : grey)
            g = static_cast<uint8_t>(byte(rng));
        for (auto &t : temp)
            t = static_cast<uint16_t>(word(rng));
    }
};

// The same maps as the library builds, for the reference.
wvblend_ref::Geometry geometryFor(const Frame &f, const double *calib, int disparity = 0)
{
    wvblend::StereoMaps maps;
    wvblend::buildStereoMaps(maps, f.outCols, f.outRows, f.irCols, f.irRows, f.outCols, f.outRows, calib,
                             nullptr);
    maps.visible.selectDisparity(disparity);
    wvblend_ref::Geometry g;
    g.outCols = f.outCols;
    g.outRows = f.outRows;
    g.irCols = f.irCols;
    g.irRows = f.irRows;
    g.visMap = maps.visible.packed(f.outCols, f.outRows);
    g.irMap = maps.infrared.packed(f.irCols, f.irRows);
    return g;
}

// RGB within 1, alpha exact, second plane exact (all of it, also where mode 4 keeps the old one).
::testing::AssertionResult matchesReference(const std::vector<uint32_t> &gpu,
                                            const std::vector<uint32_t> &ref, std::size_t plane)
{
    for (std::size_t i = 0; i < gpu.size(); ++i) {
        const uint32_t a = gpu[i], b = ref[i];
        if (i >= plane || (a >> 24) != (b >> 24)) {
            if (a != b)
                return ::testing::AssertionFailure() << "pixel " << i << ": " << std::hex << a << " vs " << b;
            continue;
        }
        for (int sh = 0; sh < 24; sh += 8) {
            const int d = static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF);
            if (d < -1 || d > 1)
                return ::testing::AssertionFailure() << "pixel " << i << ": " << std::hex << a << " vs " << b;
        }
    }
    return ::testing::AssertionSuccess();
}

class Renderer
{
public:
    Renderer(int outCols, int outRows, int irCols, int irRows, const double *calib, int visCols = 0,
             int visRows = 0)
    {
        wvblend_opengl_init(visRows ? visRows : outRows, visCols ? visCols : outCols, irRows, irCols, outRows,
                            outCols, calib, nullptr);
    }
    ~Renderer() { wvblend_opengl_destroy(); }
};

} // namespace

// Runs first: nothing has registered a log level yet.
TEST(WvblendInterface, LogLevelsAndFixedPrints)
{
    EXPECT_STREQ(wvblend_opengl_version(), "0.1.2.0");
    EXPECT_EQ(wvblend_opengl_get_min_disp(), 0);
    EXPECT_EQ(wvblend_opengl_get_max_disp(), 200);
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_NO_MODULE);

    testing::internal::CaptureStdout();
    wvblend_opengl_init(32, 32, 16, 16, 32, 32, nullptr, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("wvblend_opengl_init\n"), std::string::npos);
    EXPECT_NE(out.find("create GLContext success\n"), std::string::npos);
    const char *forced = std::getenv("WVBLEND_FUSION");
    if (forced) {
        EXPECT_NE(out.find(std::string("fusion: ") + forced + " (WVBLEND_FUSION=" + forced + ")\n"),
                  std::string::npos)
            << out;
    }
    EXPECT_EQ(out.find("calibration unusable"), std::string::npos) << "no level registered: " << out;
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    EXPECT_EQ(wvblend_opengl_get_max_disp(), 200);

    const char *kText = "tables is null or pseudo_table_num is invalid";
    testing::internal::CaptureStdout();
    wvblend_opengl_add_pseudo_colortable(nullptr, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const struct {
        int level;
        bool prints;
    } levels[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto &l : levels) {
        EXPECT_NE(wvblend_opengl_log_register(l.level), nullptr);
        testing::internal::CaptureStdout();
        wvblend_opengl_add_pseudo_colortable(nullptr, 1);
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find(kText) != std::string::npos, l.prints) << l.level << ": " << out;
        testing::internal::CaptureStdout();
        wvblend_opengl_set_mode(9);
        wvblend_opengl_set_mode(0);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("mode 9 is not 0 to 5") != std::string::npos,
                  l.prints)
            << l.level;
        if (l.prints) {
            // The source path is the tree's own, whatever folder the tree was checked out in.
            EXPECT_EQ(out.rfind("libwvblend_opengl error [libwvblendgl/src/fusion_module.cpp:", 0), 0u)
                << out;
        }
    }

    // The warning that fusion will not line up goes through the error sink like the other texts.
    wvblend_opengl_log_register(1);
    testing::internal::CaptureStdout();
    wvblend_opengl_init(32, 32, 16, 16, 32, 32, nullptr, nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("calibration unusable (no calibration), plain scaling maps in use"), std::string::npos)
        << out;
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);

    testing::internal::CaptureStdout();
    wvblend_opengl_destroy();
    wvblend_opengl_destroy(); // a second one does nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "onReleaseFUSION_MOUDLE ~onRelease");
    EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_NO_MODULE);
    wvblend_opengl_log_register(2);
}

// Without the variable the renderer decides: the CPU on a software rasteriser, the GL otherwise.
TEST(WvblendInterface, PathFollowsTheRenderer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("WVBLEND_FUSION");
            testing::internal::CaptureStdout();
            wvblend_opengl_init(32, 32, 16, 16, 32, 32, nullptr, nullptr);
            const std::string out = testing::internal::GetCapturedStdout();
            wvblend_opengl_destroy();
            const bool cpu = out.find("fusion: cpu (GL renderer \"") != std::string::npos &&
                             out.find("\" is a software rasteriser)\n") != std::string::npos;
            const bool gl = out.find("fusion: opengl (GL renderer \"") != std::string::npos &&
                            out.find("\" is a GPU)\n") != std::string::npos;
            const bool software = out.find("llvmpipe") != std::string::npos ||
                                  out.find("softpipe") != std::string::npos ||
                                  out.find("swrast") != std::string::npos;
            std::exit((software ? cpu : gl) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WvblendInterface, CallsWithoutModuleDoNothing)
{
    Frame f(16, 16, 16, 16);
    wvblend_opengl_set_mode(3);
    wvblend_opengl_set_disparity(10);
    wvblend_opengl_add_pseudo_colortable(wvblend::builtinColorTables().data(), 1);
    const auto out = f.run();
    for (uint32_t v : out)
        ASSERT_EQ(v, 0xDEADBEEFu);
}

TEST(WvblendInterface, BadSizesAreRefused)
{
    Frame f(32, 32, 16, 16);
    const struct {
        int visRows, visCols, irRows, irCols, outRows, outCols;
    } cases[] = {
        {16, 16, 16, 16, 32, 32},    // visible image smaller than the output it is copied as
        {32, 32, 0, 16, 32, 32},     // no infrared rows
        {32, 32, 16, 16, -32, 32},   // negative output
        {32, 32, 16, 16, 32, 100000} // absurd width
    };
    for (const auto &c : cases) {
        wvblend_opengl_init(c.visRows, c.visCols, c.irRows, c.irCols, c.outRows, c.outCols, nullptr, nullptr);
        EXPECT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_BAD_SIZE);
        const auto out = f.run();
        EXPECT_EQ(out.front(), 0xDEADBEEFu);
        wvblend_opengl_destroy();
    }
}

TEST(WvblendInterface, InitWithoutDisplayFailsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            wvblend_opengl_init(32, 32, 16, 16, 32, 32, nullptr, nullptr);
            const bool clean = wvblend_opengl_status() == WVBLEND_STATUS_CONTEXT_FAILED;
            Frame f(32, 32, 16, 16);
            const auto out = f.run();
            wvblend_opengl_destroy();
            std::exit(clean && out.front() == 0xDEADBEEFu ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The exact colours; the maps are plain (no calibration), so output pixel n shows input pixel n.
TEST(WvblendFusion, ExactCases)
{
    Frame f(16, 16, 16, 16);
    Renderer r(16, 16, 16, 16, nullptr);
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    const std::size_t plane = f.outPixels();
    for (std::size_t i = 0; i < plane; ++i) {
        f.grey[i] = static_cast<uint8_t>(i);
        f.temp[i] = static_cast<uint16_t>(i * 20);
        f.visible[i] = rgba(i % 251, (i * 7) % 256, (i * 13) % 256, 200);
    }
    f.grey[0] = 128;
    f.grey[1] = 100;
    f.temp[1] = 2500;
    f.temp[0] = 1500;

    auto mode0 = f.run();
    EXPECT_EQ(mode0[0], rgba(124, 129, 128));
    for (std::size_t i = 0; i < plane; ++i)
        ASSERT_EQ(mode0[plane + i], f.visible[i]);

    wvblend_opengl_set_isotheraml(static_cast<uint8_t>(257)); // taken modulo 256: on
    wvblend_opengl_set_temp_range(1000, 2000);
    wvblend_opengl_set_defalut_color(1);
    auto iso = f.run();
    EXPECT_EQ(iso[1], rgba(100, 100, 100));
    EXPECT_EQ(iso[0], mode0[0]); // inside the band
    wvblend_opengl_set_defalut_color(0);
    iso = f.run();
    EXPECT_EQ(iso[1], rgba(0, 124, 0));
    wvblend_opengl_set_isotheraml(0);

    wvblend_opengl_set_mode(3);
    for (int w : {255, 300}) {
        wvblend_opengl_set_mean_weight(w);
        const auto blend = f.run();
        for (std::size_t i = 0; i < plane; ++i)
            ASSERT_EQ(blend[i], f.visible[i] | 0xFF000000u) << w << " at " << i;
    }

    // Mode 2 on a uniform visible image has no detail to add.
    Frame u = f;
    std::fill(u.visible.begin(), u.visible.end(), rgba(90, 120, 30));
    wvblend_opengl_set_mode(0);
    const auto flat0 = u.run();
    wvblend_opengl_set_mode(2);
    wvblend_opengl_set_lpy_detail(41);
    EXPECT_EQ(u.run(), flat0);

    // Mode 4 keeps the second plane of the previous pass.
    Frame h = f;
    h.grey[0] = 255;
    h.visible[0] = rgba(200, 200, 200);
    h.grey[2] = 0;
    h.visible[2] = rgba(77, 77, 77);
    wvblend_opengl_set_mode(4);
    const auto hsv = h.run();
    EXPECT_EQ(hsv[0], rgba(200, 0, 0));
    EXPECT_EQ(hsv[2], rgba(77, 77, 77));
    for (std::size_t i = 0; i < plane; ++i)
        ASSERT_EQ(hsv[plane + i], flat0[plane + i]);

    // Mode 5 shows the infrared colouring of mode 0, on both planes.
    wvblend_opengl_set_mode(5);
    EXPECT_EQ(f.run(), mode0);

    // Modes outside 0-5 leave the caller's buffer alone.
    wvblend_opengl_log_register(1);
    for (int mode : {6, -1}) {
        testing::internal::CaptureStdout();
        wvblend_opengl_set_mode(mode);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("is not 0 to 5"), std::string::npos);
        const auto none = f.run(0x01020304u);
        for (uint32_t v : none)
            ASSERT_EQ(v, 0x01020304u) << mode;
    }
    wvblend_opengl_log_register(2);
}

TEST(WvblendFusion, NullPointers)
{
    Frame f(32, 16, 16, 8);
    Renderer r(32, 16, 16, 8, nullptr);
    std::mt19937 rng(7);
    f.randomise(rng);
    std::vector<uint32_t> out(2 * f.outPixels(), 0x55555555u);
    wvblend_opengl_process(nullptr, f.grey.data(), f.temp.data(), out.data());
    wvblend_opengl_process(f.visible.data(), f.grey.data(), nullptr, out.data());
    for (uint32_t v : out)
        ASSERT_EQ(v, 0x55555555u);
    wvblend_opengl_process(f.visible.data(), f.grey.data(), f.temp.data(), nullptr);

    // No grey image: the pass runs on a black infrared image.
    wvblend_opengl_log_register(1);
    testing::internal::CaptureStdout();
    wvblend_opengl_process(f.visible.data(), nullptr, f.temp.data(), out.data());
    const std::string log = testing::internal::GetCapturedStdout();
    wvblend_opengl_log_register(2);
    EXPECT_NE(log.find("y8_data or yuyv_data is NULL"), std::string::npos);
    std::vector<uint32_t> ref(out.size(), 0);
    wvblend_ref::fuse(wvblend_ref::Settings(), wvblend::builtinColorTables().data(), wvblend::kBuiltinTables,
                      geometryFor(f, nullptr), f.visible.data(), nullptr, f.temp.data(), ref.data());
    EXPECT_TRUE(matchesReference(out, ref, f.outPixels()));
    EXPECT_EQ(out[0], rgba(0, 0, 0)); // table 0, entry 0: black
}

// Every mode, table and isotherm setting over random frames, through a real calibration with an
// odd output size, against the CPU reference.
TEST(WvblendFusion, MatchesReference)
{
    const stereo_scene::Rig rig = stereo_scene::makeRig(-0.04);
    Frame f(72, 54, 40, 30);
    Renderer r(72, 54, 40, 30, rig.calib.data());
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    std::mt19937 rng(1234);

    std::vector<float> uploaded(14 * wvblend::kTableFloats);
    std::uniform_real_distribution<float> value(0, 255);
    for (auto &v : uploaded)
        v = std::round(value(rng));

    struct Iso {
        int on, isodefault;
    };
    const Iso isos[] = {{0, 0}, {1, 1}, {1, 0}};
    const int weights[] = {0, 77, 255, 300, -50}; // negative: a negative strength
    const int details[] = {0, 13, 40, 41};
    std::vector<uint32_t> previous(2 * f.outPixels(), 0);
    int frame = 0;
    for (int set = 0; set < 2; ++set) {
        const float *tables = set == 0 ? wvblend::builtinColorTables().data() : uploaded.data();
        const int count = set == 0 ? wvblend::kBuiltinTables : 14;
        if (set == 1)
            wvblend_opengl_add_pseudo_colortable(uploaded.data(), 14);
        for (int disparity : {0, 23}) {
            wvblend_opengl_set_disparity(disparity);
            const wvblend_ref::Geometry geo = geometryFor(f, rig.calib.data(), disparity);
            for (int mode = 0; mode <= 5; ++mode)
                for (int table = 0; table <= count; ++table) // count itself: out of range
                    for (const Iso &iso : isos) {
                        if (disparity != 0 && table % 3 != 0)
                            continue;
                        ++frame;
                        f.randomise(rng);
                        wvblend_ref::Settings s;
                        s.mode = mode;
                        s.table = table;
                        s.isoswitch = iso.on;
                        s.isodefault = iso.isodefault;
                        s.low = 800 + frame % 500;
                        s.high = 3000 - frame % 700;
                        wvblend_opengl_set_mode(mode);
                        wvblend_opengl_set_color(table);
                        wvblend_opengl_set_isotheraml(static_cast<uint8_t>(iso.on));
                        wvblend_opengl_set_defalut_color(static_cast<uint8_t>(iso.isodefault));
                        wvblend_opengl_set_temp_range(static_cast<uint16_t>(s.low),
                                                      static_cast<uint16_t>(s.high));
                        if (mode == 2) {
                            const int d = details[frame % 4];
                            wvblend_opengl_set_lpy_detail(d);
                            s.mixstrength = wvblend_ref::detailStrength(d);
                        } else {
                            const int w = weights[frame % 5];
                            wvblend_opengl_set_mean_weight(w);
                            s.mixstrength = wvblend_ref::meanWeightStrength(w);
                        }
                        const auto gpu = f.run();
                        std::vector<uint32_t> ref = previous;
                        wvblend_ref::fuse(s, tables, count, geo, f.visible.data(), f.grey.data(),
                                          f.temp.data(), ref.data());
                        ASSERT_TRUE(matchesReference(gpu, ref, f.outPixels()))
                            << "mode " << mode << " table " << table << " iso " << iso.on << "/"
                            << iso.isodefault << " disparity " << disparity << " tables " << count;
                        previous = gpu;
                    }
        }
    }
    // Bad table uploads change nothing.
    wvblend_opengl_set_mode(0);
    wvblend_opengl_set_color(13);
    wvblend_opengl_set_isotheraml(0);
    const auto before = f.run();
    wvblend_opengl_add_pseudo_colortable(nullptr, 14);
    wvblend_opengl_add_pseudo_colortable(uploaded.data(), -1);
    EXPECT_EQ(f.run(), before);
    // Disparity is held to 0..200.
    for (const auto &[asked, held] : {std::pair{-5, 0}, std::pair{500, 200}}) {
        wvblend_opengl_set_disparity(asked);
        const auto gpu = f.run();
        std::vector<uint32_t> ref(gpu.size());
        wvblend_ref::Settings s;
        s.table = 13;
        wvblend_ref::fuse(s, uploaded.data(), 14, geometryFor(f, rig.calib.data(), held), f.visible.data(),
                          f.grey.data(), f.temp.data(), ref.data());
        EXPECT_TRUE(matchesReference(gpu, ref, f.outPixels())) << asked;
    }
}

// Bright points at one depth, drawn where each camera sees them, coincide in the fused output at
// the disparity of that depth and not at another.
TEST(WvblendFusion, StereoSceneLinesUp)
{
    const stereo_scene::Rig rig = stereo_scene::makeRig(-0.04);
    const int W = 320, H = 240, IW = 160, IH = 120;
    wvblend::StereoMaps maps;
    wvblend::buildStereoMaps(maps, W, H, IW, IH, W, H, rig.calib.data(), nullptr);
    ASSERT_FALSE(maps.info.degenerate);
    const int d = 41;
    const auto pts = stereo_scene::pointsAtDisparity(maps.info, rig.calib.data(), d,
                                                     stereo_scene::diagonal(10, 90, 50, 18, 14));

    Frame f(W, H, IW, IH);
    std::fill(f.visible.begin(), f.visible.end(), rgba(0, 0, 0));
    for (const auto &p : pts) {
        for (int dy = -4; dy <= 4; ++dy) // wider than an infrared pixel blown up to the output
            for (int dx = -4; dx <= 4; ++dx) {
                const int vx = static_cast<int>(std::lround(p.visible.x)) + dx;
                const int vy = static_cast<int>(std::lround(p.visible.y)) + dy;
                f.visible[vy * W + vx] = rgba(255, 255, 255);
            }
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int ix = static_cast<int>(std::lround(p.infrared.x)) + dx;
                const int iy = static_cast<int>(std::lround(p.infrared.y)) + dy;
                f.grey[iy * IW + ix] = 255;
            }
    }
    Renderer r(W, H, IW, IH, rig.calib.data());
    ASSERT_EQ(wvblend_opengl_status(), WVBLEND_STATUS_READY);
    auto overlap = [&](int disparity) {
        wvblend_opengl_set_disparity(disparity);
        const auto out = f.run();
        int both = 0, infrared = 0;
        for (std::size_t n = 0; n < f.outPixels(); ++n) {
            const bool irBright = (out[n] & 0xFF) > 200;
            const bool visBright = (out[f.outPixels() + n] & 0xFF) > 200;
            infrared += irBright;
            both += irBright && visBright;
        }
        return static_cast<double>(both) / std::max(infrared, 1);
    };
    EXPECT_GT(overlap(d), 0.8);
    EXPECT_LT(overlap(d + 12), 0.1);
    EXPECT_LT(overlap(d - 12), 0.1);
}
