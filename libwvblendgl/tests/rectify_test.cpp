// Rectification maps, colour tables and the CPU reference: no GL needed.
#include "color_tables.h"
#include "fusion_reference.h"
#include "rectify.h"
#include "stereo_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace wvblend;

namespace
{

// Builds a calibration record with no rotation and no distortion. Entries 0 to 8 are the rotation
// by rows, 9 to 11 the translation, 12 and 13 the focal lengths, 14 and 15 the distortion, 16 to
// 19 the principal points and 20 to 23 the two image sizes, with the visible camera first in each
// group.
std::array<double, 24> plainCalib(double tx, double ty, double tz)
{
    // Value initialisation matters: entries 14 and 15 are not set below, and their zeros mean no
    // distortion.
    std::array<double, 24> c{};
    c[0] = c[4] = c[8] = 1;
    c[9] = tx;
    c[10] = ty;
    c[11] = tz;
    c[12] = 400; // visible f
    c[13] = 100; // infrared f
    // Pixel centres lie on whole coordinates, so the middle of 640 columns is (640 - 1) / 2 =
    // 319.5. The other three principal points follow the same rule.
    c[16] = 319.5;
    c[17] = 239.5;
    c[18] = 79.5;
    c[19] = 59.5;
    c[20] = 640;
    c[21] = 480;
    c[22] = 160;
    c[23] = 120;
    return c;
}

// Checks the backing store as one flat run, so both coordinates of each map entry are covered. An
// empty array counts as finite.
bool allFinite(const Array3D<float> &a)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(a.data()[i]))
            return false;
    return true;
}

} // namespace

TEST(RectifyGeometry, IdentityRotationWithBaselineAlongMinusX)
{
    auto calib = plainCalib(-1, 0, 0);
    StereoMaps maps;
    buildStereoMaps(maps, 640, 480, 160, 120, 640, 480, calib.data(), nullptr);
    ASSERT_FALSE(maps.info.degenerate) << maps.info.reason;
    EXPECT_TRUE(maps.info.horizontal);
    // The offset depends on the direction of the baseline: 0 for this one along minus x, 200 for
    // the positive ones in the tests below.
    EXPECT_EQ(maps.info.offset, 0);
    for (int i = 0; i < 9; ++i) {
        // In a 3 x 3 matrix stored by rows, indices 0, 4 and 8 form the diagonal, which is what i
        // % 4 == 0 picks out.
        EXPECT_NEAR(maps.info.Rv[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12);
        EXPECT_NEAR(maps.info.Ri[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12);
    }
    EXPECT_EQ(maps.visible.full.rows(), 480);
    // The full map is 200 columns wider than the output so that a window for any disparity from 0
    // to 200 can be cut from it without recomputing the map.
    EXPECT_EQ(maps.visible.full.cols(), 640 + 200);
}

TEST(RectifyGeometry, MostlyVerticalBaseline)
{
    auto calib = plainCalib(0, 2, 0.1);
    StereoMaps maps;
    buildStereoMaps(maps, 320, 240, 160, 120, 320, 240, calib.data(), nullptr);
    ASSERT_FALSE(maps.info.degenerate) << maps.info.reason;
    EXPECT_FALSE(maps.info.horizontal);
    EXPECT_EQ(maps.info.offset, 200);
    // With a vertical baseline the disparity shifts along rows, so the 200 spare entries are added
    // to the height and the width stays at 320.
    EXPECT_EQ(maps.visible.full.rows(), 240 + 200);
    EXPECT_EQ(maps.visible.full.cols(), 320);
    EXPECT_TRUE(allFinite(maps.visible.full));
}

TEST(RectifyGeometry, CameraAdaptation)
{
    CameraModel c{500, 0.1, 320, 240, 640, 480};
    // The smaller of the two size ratios is the scale: min(640 / 640, 512 / 480) = 1. The 32 extra
    // rows are split evenly, which moves cy from 240 to 256 and leaves f as it was.
    CameraModel taller = adaptCamera(c, 640, 512);
    EXPECT_DOUBLE_EQ(taller.f, 500);
    EXPECT_DOUBLE_EQ(taller.cx, 320);
    EXPECT_DOUBLE_EQ(taller.cy, 256);
    EXPECT_DOUBLE_EQ(taller.k1, 0.1);
    CameraModel small = adaptCamera(c, 256, 192);
    EXPECT_NEAR(small.f, 200, 1e-9);
    // Scaling is done about pixel edges, not centres: (320 + 0.5) * 0.4 - 0.5 = 127.7, the same as
    // 320 * 0.4 - 0.3.
    EXPECT_NEAR(small.cx, 320 * 0.4 - 0.3, 1e-9);
    EXPECT_NEAR(small.cy, 240 * 0.4 - 0.3, 1e-9);
    CameraModel wider = adaptCamera(c, 800, 480); // s = 1, centred horizontally
    EXPECT_DOUBLE_EQ(wider.f, 500);
    EXPECT_DOUBLE_EQ(wider.cx, 320 + 80);
}

TEST(RectifyGeometry, RotationVectorRoundTrip)
{
    // The zero vector is the special case, as it has no rotation axis to normalise. The others
    // have lengths below pi, the largest about 2.06.
    const double cases[][3] = {{0.1, -0.2, 0.05}, {0, 0, 0}, {2.0, 0.3, -0.4}, {0.0, 1.5, 0.2}};
    for (const auto &v : cases) {
        double m[9], back[3], again[9];
        rotationFromVector(v, m);
        ASSERT_TRUE(vectorFromRotation(m, back));
        rotationFromVector(back, again);
        // The matrices are compared rather than the vectors, because more than one vector can
        // describe the same rotation.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(again[i], m[i], 1e-9) << v[0] << "," << v[1] << "," << v[2];
    }
}

TEST(RectifyGeometry, UndistortInvertsDistortion)
{
    for (double k1 : {-0.2, -0.05, 0.0, 0.1})
        for (double x : {-0.6, -0.1, 0.0, 0.4})
            for (double y : {-0.5, 0.0, 0.3}) {
                // This is the forward model: a point is scaled by 1 + k1 * r^2. For k1 = -0.2 and
                // (-0.6, -0.5), r^2 is 0.61 and d is 0.878, so undistortPoint() receives (-0.5268,
                // -0.439) and has to return the starting point.
                const double d = 1 + k1 * (x * x + y * y);
                double ux, uy;
                undistortPoint(k1, x * d, y * d, ux, uy);
                EXPECT_NEAR(ux, x, 1e-9);
                EXPECT_NEAR(uy, y, 1e-9);
            }
}

TEST(RectifyMaps, IdentityAffineCopiesTheMarginWindow)
{
    auto calib = plainCalib(-1, 0, 0);
    calib[14] = -0.05;
    calib[15] = 0.02; // distortion: the window comes from following the edges
    StereoMaps maps;
    buildStereoMaps(maps, 320, 240, 160, 120, 320, 240, calib.data(), nullptr);
    ASSERT_FALSE(maps.info.degenerate) << maps.info.reason;
    const RectifiedMap &vm = maps.visible;
    for (int i = 0; i < vm.full.rows(); i += 7)
        for (int j = 0; j < vm.full.cols(); j += 5) {
            const float *f = vm.full.at(i, j);
            // The margin map reaches 200 entries beyond the output on each side, so output
            // position (0, 0) is its entry (200, 200). With offset 0 here, full entry (7, 5) is
            // margin entry (207, 205).
            const float *m = vm.marginMap.at(i + 200, j - vm.offset + 200);
            // Equality is exact on purpose: without an affine shift each sample falls on a grid
            // entry, and interpolation must not alter it.
            ASSERT_EQ(f[0], m[0]);
            ASSERT_EQ(f[1], m[1]);
        }
}

TEST(RectifyMaps, ShiftedAffineSamplesBilinearly)
{
    auto calib = plainCalib(-1, 0, 0);
    // The affine is a 2 x 3 matrix by rows and maps output to sampling position: x + 0.5 and y -
    // 0.25.
    const float affine[6] = {1, 0, 0.5f, 0, 1, -0.25f};
    StereoMaps maps;
    buildStereoMaps(maps, 160, 120, 80, 60, 160, 120, calib.data(), affine);
    const RectifiedMap &vm = maps.visible;
    // Row 50, column 70 samples at x = 70.5, y = 49.75. That lies between columns 70 and 71 with
    // weight 0.5 each, and between rows 49 and 50 with weights 0.25 and 0.75, which gives the four
    // products below.
    const float *f = vm.full.at(50, 70);
    const float *a = vm.marginMap.at(49 + 200, 70 + 200), *b = vm.marginMap.at(49 + 200, 71 + 200);
    const float *c = vm.marginMap.at(50 + 200, 70 + 200), *d = vm.marginMap.at(50 + 200, 71 + 200);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR(f[ch],
                    0.5f * 0.25f * a[ch] + 0.5f * 0.25f * b[ch] + 0.5f * 0.75f * c[ch] + 0.5f * 0.75f * d[ch],
                    1e-3);
}

TEST(RectifyMaps, DisparityWindow)
{
    auto calib = plainCalib(-1, 0, 0);
    StereoMaps maps;
    buildStereoMaps(maps, 160, 120, 80, 60, 160, 120, calib.data(), nullptr);
    RectifiedMap &vm = maps.visible;
    ASSERT_EQ(vm.offset, 0);
    vm.selectDisparity(200); // the last W columns of the full map
    for (int r = 0; r < 120; r += 11)
        for (int c = 0; c < 160; c += 13) {
            // at() looks through the selected window, while full is addressed directly. With
            // offset 0 the window for disparity d starts at column d of the full map.
            EXPECT_EQ(vm.at(r, c)[0], vm.full.at(r, c + 200)[0]);
            EXPECT_EQ(vm.at(r, c)[1], vm.full.at(r, c + 200)[1]);
        }
    // Selecting again starts from the full map, not from the current window, so going back to 0
    // restores the first columns.
    vm.selectDisparity(0);
    EXPECT_EQ(vm.at(3, 4)[0], vm.full.at(3, 4)[0]);
}

TEST(RectifyMaps, PackingTruncatesAndStaysInsideTheSource)
{
    // One row of six entries, each an x and y pair, so values holds (-0.4, -0.4), (-0.6, 2.7),
    // (9.9, 7.6), (1e9, -1e9), (NaN, 3.0) and (12.5, 8.2).
    Map m(1, 6);
    // A 10 x 8 source covers -0.5 to 9.5 across and -0.5 to 7.5 down, since each pixel reaches
    // half a unit around its centre.
    m.setSource(10, 8);
    const float values[12] = {
        -0.4f, -0.4f, -0.6f, 2.7f, 9.9f, 7.6f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(),
        3.0f,  12.5f, 8.2f};
    std::copy(values, values + 12, m.data());
    // The values were written straight through data(), so the mask has to be brought up to date
    // before it is read.
    m.updateMask();
    EXPECT_EQ(m.mask()[0], 1); // -0.4 is inside the pixel border
    EXPECT_EQ(m.mask()[1], 0); // -0.6 is not
    EXPECT_EQ(m.mask()[2], 0); // 7.6 > 7.5
    const std::vector<int32_t> p = m.packed(10, 8);
    // Packing gives a usable index even where the mask is 0: 2.7 is cut to 2, 12.5 is limited to
    // 9, 8.2 to 7, and negative values and NaN become 0. Code that reads the source by these
    // indices depends on that.
    const int32_t expected[12] = {0, 0, 0, 2, 9, 7, 9, 0, 0, 3, 9, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
}

TEST(RectifyMaps, DegenerateCalibrationGivesPlainScaling)
{
    std::array<double, 24> zeros{};
    auto zeroT = plainCalib(0, 0, 0);
    auto zeroR = plainCalib(-1, 0, 0);
    zeroR[0] = zeroR[4] = zeroR[8] = 0;
    auto nanF = plainCalib(-1, 0, 0);
    nanF[12] = std::nan("");
    // Each case removes something the rectification needs: the whole record, all of its values,
    // the baseline, the rotation or a finite focal length. All five must end in the same fallback
    // maps.
    const double *cases[] = {nullptr, zeros.data(), zeroT.data(), zeroR.data(), nanF.data()};
    for (const double *calib : cases) {
        StereoMaps maps;
        buildStereoMaps(maps, 640, 480, 128, 96, 640, 480, calib, nullptr);
        EXPECT_TRUE(maps.info.degenerate);
        EXPECT_FALSE(maps.info.reason.empty());
        EXPECT_TRUE(allFinite(maps.infrared));
        EXPECT_TRUE(allFinite(maps.visible.full));
        // infrared scaled to the output: 5 output pixels per infrared pixel
        EXPECT_FLOAT_EQ(maps.infrared.at(0, 0)[0], 0.5f / 5 - 0.5f);
        EXPECT_FLOAT_EQ(maps.infrared.at(479, 639)[1], 479.5f / 5 - 0.5f);
        const std::vector<int32_t> ir = maps.infrared.packed(128, 96);
        // packed() stores x and y side by side, so the entry for row 10, column 12 starts at 2 *
        // (10 * 640 + 12). Its x is 12.5 / 5 - 0.5 = 2.
        EXPECT_EQ(ir[2 * (10 * 640 + 12)], 2);
        EXPECT_EQ(ir[2 * (10 * 640 + 12) + 1], 1); // 10.5 / 5 - 0.5 = 1.6
        // visible unchanged at disparity 0
        EXPECT_FLOAT_EQ(maps.visible.at(17, 33)[0], 33.0f);
        EXPECT_FLOAT_EQ(maps.visible.at(17, 33)[1], 17.0f);
    }
}

// 3-D points at one depth, seen by both cameras, land on the same output pixel when the
// disparity matches their depth.
class StereoSceneTest : public ::testing::TestWithParam<double>
{
};

TEST_P(StereoSceneTest, LinesUpAtTheMatchingDisparity)
{
    const stereo_scene::Rig rig = stereo_scene::makeRig(GetParam());
    const int W = 320, H = 240;
    StereoMaps maps;
    buildStereoMaps(maps, W, H, 160, 120, W, H, rig.calib.data(), nullptr);
    ASSERT_FALSE(maps.info.degenerate) << maps.info.reason;
    ASSERT_TRUE(maps.info.horizontal);
    EXPECT_EQ(maps.info.offset, GetParam() > 0 ? 200 : 0);
    const int expectedD = 37;
    // The points are built for disparity 37, at depth F * baseline / 37. They run from output
    // pixel (80, 40) to (245, 183), well inside the 320 x 240 output.
    const auto pts = stereo_scene::pointsAtDisparity(maps.info, rig.calib.data(), expectedD,
                                                     stereo_scene::diagonal(12, 80, 40, 15, 13));

    // Output pixel whose infrared sample is nearest each point's infrared pixel.
    std::vector<std::pair<int, int>> at;
    // The map leads from output pixels to infrared positions and has no stored inverse, so the
    // output pixel for each point is found by searching the whole map.
    for (const auto &p : pts) {
        double best = 1e30;
        std::pair<int, int> arg{0, 0};
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                const float *e = maps.infrared.at(r, c);
                const double d = std::hypot(e[0] - p.infrared.x, e[1] - p.infrared.y);
                if (d < best) {
                    best = d;
                    arg = {r, c};
                }
            }
        // A distance of half an infrared pixel or more would mean that the point has no proper
        // output pixel, and the errors measured below would say nothing.
        ASSERT_LT(best, 0.5);
        at.push_back(arg);
    }
    // Mean distance, in visible source pixels, between where the visible map samples and where the
    // points really are. It changes the selected window as a side effect. The infrared map does
    // not depend on the disparity, so the positions in at hold for each d.
    auto error = [&](int d) {
        maps.visible.selectDisparity(d);
        double sum = 0;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const float *e = maps.visible.at(at[k].first, at[k].second);
            sum += std::hypot(e[0] - pts[k].visible.x, e[1] - pts[k].visible.y);
        }
        return sum / pts.size();
    };
    std::vector<double> errors;
    // Starting at 0 and taking each step makes the index in errors equal to the disparity, which
    // the search for the minimum relies on.
    for (int d = 0; d <= 200; ++d)
        errors.push_back(error(d));
    const int bestD = static_cast<int>(std::min_element(errors.begin(), errors.end()) - errors.begin());
    // One step of slack is allowed because the positions in at are rounded to whole output pixels.
    EXPECT_NEAR(bestD, expectedD, 1);
    EXPECT_LT(errors[expectedD], 2.0);
    // A wrong disparity must be clearly worse. Without this check a nearly flat error curve could
    // pass with a minimum that means little.
    EXPECT_GT(errors[expectedD + 10], 8.0);
}

// The two signs give offsets 200 and 0, so both ways of placing the disparity window in the full
// map are tested.
INSTANTIATE_TEST_SUITE_P(BothBaselineSigns, StereoSceneTest, ::testing::Values(-0.04, 0.04));

TEST(ColorTables, EveryEntryAndTheKindOfEachTable)
{
    const std::vector<float> &t = builtinColorTables();
    ASSERT_EQ(t.size(), static_cast<std::size_t>(kBuiltinTables * kTableFloats));
    // Tables lie one after another, each with 256 entries of three floats: Y, U + 128 and V + 128.
    auto entry = [&](int table, int e, int k) { return t[table * kTableFloats + e * 3 + k]; };
    auto chroma = [&](int table, int e) {
        // Distance from the neutral point (128, 128), so 0 means pure grey and larger values mean
        // stronger colour.
        return std::hypot(entry(table, e, 1) - 128.0, entry(table, e, 2) - 128.0);
    };

    // Entries 0, 128 and 255 as (Y, U + 128, V + 128).
    const float anchors[kBuiltinTables][3][3] = {
        {{0, 128, 128}, {128, 128, 125}, {254, 128, 123}}, {{255, 128, 123}, {127, 128, 125}, {1, 128, 128}},
        {{25, 148, 153}, {199, 50, 108}, {77, 85, 255}},   {{5, 148, 125}, {109, 88, 209}, {248, 99, 128}},
        {{0, 128, 128}, {141, 135, 45}, {253, 125, 124}},  {{6, 125, 124}, {177, 88, 56}, {78, 84, 254}},
        {{0, 128, 128}, {181, 128, 124}, {79, 84, 254}},   {{19, 117, 114}, {172, 53, 63}, {250, 129, 127}},
        {{0, 128, 128}, {52, 98, 106}, {227, 122, 88}},    {{0, 128, 128}, {77, 84, 173}, {217, 39, 150}},
    };
    for (int table = 0; table < kBuiltinTables; ++table) {
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(entry(table, (int[]){0, 128, 255}[a], k), anchors[table][a][k])
                    << "table " << table << " anchor " << a << " component " << k;
        for (int e = 0; e < 256; ++e)
            for (int k = 0; k < 3; ++k) {
                const float v = entry(table, e, k);
                // The entries are stored as floats but must be whole numbers within the range of a
                // byte.
                ASSERT_EQ(v, std::round(v)) << table << "/" << e;
                ASSERT_GE(v, 0);
                ASSERT_LE(v, 255);
            }
    }

    for (int e = 0; e < 256; ++e) {
        // Table 0: grey ramp with Y equal to the entry up to 254; table 1 the same, white to black.
        EXPECT_EQ(entry(0, e, 0), std::min(e, 254)) << e;
        EXPECT_EQ(entry(0, e, 1), 128) << e;
        EXPECT_EQ(entry(1, e, 0), 255 - entry(0, e, 0)) << e;
        // Colour is mirrored by index, while Y above is complemented. The two differ at the end:
        // entry 255 has Y = 255 - 254 = 1, where a mirrored table 0 would give 0.
        EXPECT_EQ(entry(1, e, 1), entry(0, 255 - e, 1)) << e;
        EXPECT_EQ(entry(1, e, 2), entry(0, 255 - e, 2)) << e;
    }

    // Table 6: a rising grey ramp below the upper quarter, colour only within it.
    for (int e = 0; e < 192; ++e) {
        EXPECT_EQ(entry(6, e, 1), 128) << e;
        EXPECT_LE(chroma(6, e), 4.0) << e;
        // Entry 0 has no predecessor. Index -1 would read the last entry of table 5, whose Y is
        // 78, and the comparison with 0 would fail.
        if (e > 0) {
            EXPECT_GE(entry(6, e, 0), entry(6, e - 1, 0)) << e;
        }
    }
    // The loop above would also accept a constant level, so this makes sure that the ramp really
    // rises.
    EXPECT_GT(entry(6, 191, 0), entry(6, 128, 0));
    EXPECT_GT(chroma(6, 224), 40.0);
    EXPECT_GT(chroma(6, 255), 100.0);

    // The colour ramps: straight lines between the given entries, rounded.
    EXPECT_EQ(entry(2, 64, 0), 112); // (25 + 199) / 2
    EXPECT_EQ(entry(9, 200, 1), 58); // 84 - 45 * 72 / 127 rounded
}

TEST(FusionReference, ExactCases)
{
    wvblend_ref::Geometry g;
    g.outCols = g.outRows = 2;
    g.irCols = g.irRows = 2;
    // Pairs of x and y for the pixels in row order: (0, 0), (1, 0), (0, 1), (1, 1). Each output
    // pixel reads the source pixel at its own place.
    g.visMap = {0, 0, 1, 0, 0, 1, 1, 1};
    g.irMap = g.visMap;
    const std::vector<float> &tables = builtinColorTables();
    const uint32_t visible[4] = {0xFF102030u, 0xFF405060u, 0xFFC8C8C8u, 0xFF000000u};
    const uint8_t grey[4] = {128, 100, 255, 0};
    const uint16_t temp[4] = {1500, 2500, 1500, 1500};
    uint32_t out[8] = {};

    wvblend_ref::Settings s;
    wvblend_ref::fuse(s, tables.data(), kBuiltinTables, g, visible, grey, temp, out);
    // Grey 128 picks table entry (128, 128, 125). V is 3 below neutral, which lowers red to 124
    // and raises green to 129, while the neutral U leaves blue at 128. Red is in the lowest byte.
    EXPECT_EQ(out[0], 0xFF000000u | 124u | (129u << 8) | (128u << 16));
    EXPECT_EQ(out[4], visible[0]);

    s.isoswitch = 1;
    s.low = 1000;
    s.high = 2000;
    s.isodefault = 1;
    wvblend_ref::fuse(s, tables.data(), kBuiltinTables, g, visible, grey, temp, out);
    // Pixel 1 has temperature 2500, outside 1000 to 2000, so it is not coloured. With isodefault 1
    // it shows its own grey level, 100 or 0x64, in all three channels.
    EXPECT_EQ(out[1], 0xFF646464u);
    s.isodefault = 0;
    wvblend_ref::fuse(s, tables.data(), kBuiltinTables, g, visible, grey, temp, out);
    // With isodefault 0 the same pixel comes out with green 124 and no red or blue, not as its
    // grey level.
    EXPECT_EQ(out[1], 0xFF000000u | (124u << 8));

    // Starting from fresh settings switches the isotherm off again, so pixel values below depend
    // on mode 4 alone.
    s = wvblend_ref::Settings();
    s.mode = 4;
    out[6] = 0x12345678u;
    wvblend_ref::fuse(s, tables.data(), kBuiltinTables, g, visible, grey, temp, out);
    EXPECT_EQ(out[2], 0xFF0000C8u); // grey 255 over visible grey 200: (200, 0, 0)
    EXPECT_EQ(out[3], 0xFF000000u); // grey 0: grey of the (black) visible level
    EXPECT_EQ(out[6], 0x12345678u); // plane 2 untouched

    s.mode = 7;
    // A mode the reference does not know must write nothing, so both planes are filled with a
    // marker and all eight pixels are checked.
    std::fill(out, out + 8, 0xABCDEF01u);
    wvblend_ref::fuse(s, tables.data(), kBuiltinTables, g, visible, grey, temp, out);
    for (uint32_t v : out)
        EXPECT_EQ(v, 0xABCDEF01u);
}
