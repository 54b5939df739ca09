// The CPU fusion's row kernels, both builds (vectorised and not), against plain loops: runs that
// end at the row's or the source's last pixel, runs longer than the slack, and the clamps of the
// 16-bit colour sums.
#include "cpu_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace wvblend;

namespace
{

const FusionKernels *const kSets[] = {&kVectorKernels, &kScalarKernels};

// A row of n pixels cut into runs of 1 to maxLen pixels; copy runs read inside a source of
// srcSize pixels, some of them ending at its last pixel.
std::vector<wvblend::Run> randomRuns(std::mt19937 &rng, int n, int maxLen, uint32_t srcSize, bool copy)
{
    std::vector<wvblend::Run> runs;
    std::uniform_int_distribution<int> lenOf(1, maxLen);
    for (int x = 0; x < n;) {
        const int len = std::min(lenOf(rng), n - x);
        const uint32_t room = copy ? srcSize - static_cast<uint32_t>(len) : srcSize - 1;
        uint32_t src = std::uniform_int_distribution<uint32_t>(0, room)(rng);
        if (rng() % 4 == 0)
            src = room; // against the source's end
        runs.push_back({src, static_cast<uint16_t>(x), static_cast<uint16_t>(len)});
        x += len;
    }
    return runs;
}

constexpr uint32_t kGuard = 0xDEADBEEFu;

TEST(CpuKernels, RunsWriteTheirRowAndNothingPastIt)
{
    std::mt19937 rng(7);
    constexpr uint32_t kSource = 300;
    std::vector<uint32_t> source(kSource);
    for (uint32_t i = 0; i < kSource; ++i)
        source[i] = 0x01000000u * (i & 0xFF) + i;
    std::vector<int16_t> colour(4 * kSource);
    for (std::size_t i = 0; i < colour.size(); ++i)
        colour[i] = static_cast<int16_t>(i * 37 - 9000);

    for (const FusionKernels *k : kSets)
        for (int n : {1, 5, 15, 16, 17, 40, 100})
            for (int maxLen : {1, 6, 16, 45}) {
                SCOPED_TRACE(testing::Message() << k->name << " n " << n << " runs up to " << maxLen);
                const auto copies = randomRuns(rng, n, maxLen, kSource, true);
                const auto fills = randomRuns(rng, n, maxLen, kSource, false);
                std::vector<uint32_t> copied(n + kRunSlack, kGuard), filled(n + kRunSlack, kGuard);
                k->copyRuns(source.data(), kSource, copies.data(), static_cast<int>(copies.size()), copied.data(),
                            n);
                k->fillRuns(source.data(), fills.data(), static_cast<int>(fills.size()), filled.data(), n);
                std::vector<int16_t> r(n + kRunSlack), g(n + kRunSlack), b(n + kRunSlack);
                k->fillPlanes(colour.data(), fills.data(), static_cast<int>(fills.size()), r.data(), g.data(),
                              b.data());
                for (const wvblend::Run &run : copies)
                    for (int i = 0; i < run.len; ++i)
                        ASSERT_EQ(copied[run.x + i], source[run.src + i]) << "copy at " << run.x + i;
                for (const wvblend::Run &run : fills)
                    for (int i = 0; i < run.len; ++i) {
                        const int x = run.x + i;
                        ASSERT_EQ(filled[x], source[run.src]) << "fill at " << x;
                        ASSERT_EQ(r[x], colour[4 * run.src]);
                        ASSERT_EQ(g[x], colour[4 * run.src + 1]);
                        ASSERT_EQ(b[x], colour[4 * run.src + 2]);
                    }
                for (int x = n; x < n + kRunSlack; ++x) {
                    EXPECT_EQ(copied[x], kGuard) << "copy wrote past the row at " << x;
                    EXPECT_EQ(filled[x], kGuard) << "fill wrote past the row at " << x;
                }
            }
}

TEST(CpuKernels, ColourPlusDetailIsClampedPerChannel)
{
    // Colour and detail at and near the ends of their ranges (6 fraction bits).
    const int16_t colours[] = {-8192, -8128, -1, 0, 63, 64, 6400, 16319, 16320, 16383, 16384, 24448};
    const int16_t details[] = {-8128, -64, -1, 0, 1, 63, 64, 8192};
    std::vector<int16_t> r, g, b, d;
    for (int16_t c : colours)
        for (int16_t dd : details) {
            r.push_back(c);
            g.push_back(static_cast<int16_t>(24448 - (c + 8192)));
            b.push_back(0);
            d.push_back(dd);
        }
    const int n = static_cast<int>(r.size());
    for (const FusionKernels *k : kSets) {
        SCOPED_TRACE(k->name);
        std::vector<uint32_t> out(n);
        k->detailColour(r.data(), g.data(), b.data(), d.data(), out.data(), n);
        auto expected = [](int c, int dd) { return static_cast<uint32_t>(std::clamp(c + dd, 0, 255 * 64 + 63) >> 6); };
        for (int x = 0; x < n; ++x) {
            const uint32_t want = expected(r[x], d[x]) | expected(g[x], d[x]) << 8 | expected(b[x], d[x]) << 16 |
                                  0xFF000000u;
            ASSERT_EQ(out[x], want) << "colour " << r[x] << "/" << g[x] << " detail " << d[x];
        }
    }
}

TEST(CpuKernels, FixedBlendMatchesTheFormula)
{
    // Colour x (1 - w) with 7 fraction bits plus the visible channel x w with 16.
    std::mt19937 rng(11);
    const int n = 77;
    for (int32_t w16 : {0, 1, 32768, 65535, 65536}) {
        std::vector<int16_t> r(n), g(n), b(n);
        std::vector<uint32_t> visible(n), out(n);
        for (int x = 0; x < n; ++x) {
            const int keepMax = 255 * (65536 - w16) / 512; // 255 x (1 - w) x 128
            r[x] = static_cast<int16_t>(x == 0 ? keepMax : static_cast<int>(rng() % (keepMax + 1)));
            g[x] = static_cast<int16_t>(rng() % (keepMax + 1));
            b[x] = 0;
            visible[x] = x == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
        }
        for (const FusionKernels *k : kSets) {
            SCOPED_TRACE(testing::Message() << k->name << " w16 " << w16);
            k->blendFixed(r.data(), g.data(), b.data(), visible.data(), w16, out.data(), n);
            for (int x = 0; x < n; ++x) {
                auto channel = [&](int keep, int shift) {
                    const int v = static_cast<int>((visible[x] >> shift) & 0xFFu);
                    return static_cast<uint32_t>(std::min((keep * 512 + v * w16) >> 16, 255));
                };
                const uint32_t want = channel(r[x], 0) | channel(g[x], 8) << 8 | channel(b[x], 16) << 16 | 0xFF000000u;
                ASSERT_EQ(out[x], want) << "pixel " << x;
            }
        }
    }
}

} // namespace
