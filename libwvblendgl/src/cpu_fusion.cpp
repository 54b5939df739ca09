/*
 * Fuses an infrared picture with a visible one, mode by mode, into an output of two planes: the
 * fused picture and, behind it, the visible picture moved by its map. The map setters turn
 * coordinates into pixel indexes and runs ahead of time. For each frame process works out a value
 * per colour entry, spreads it to the infrared pixels and only then starts the bands, which share
 * these arrays read-only and each write their own rows. Mode 4 depends on earlier frames, as its
 * second plane comes from lastVisible_.
 */
#include "cpu_fusion.h"

#include <algorithm>
#include <cmath>

namespace wvblend
{
namespace
{

constexpr int kEntries = 512; // grey levels inside the band, then outside it

struct Rgb {
    float r, g, b;
};

float clampf(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// The shader's colouring of an entry before detail and clamping, in the shader's float steps.
Rgb colourOf(const FusionParams &p, const float *tables, int tableCount, int entry)
{
    // Bit 8 of the entry marks a pixel outside the isotherm band; the low eight bits are its grey
    // level either way.
    const int level = entry & 0xFF;
    float y = 0, u = 0, v = 0;
    if (entry >= 256) {
        if (p.isodefault == 1) {
            y = static_cast<float>(level);
        } else {
            // With y at 0 this gives about -146, 124.8 and -260, so once clamped everything
            // outside the band is the same green of 124, whatever its level.
            u = -128.0f;
            v = -128.0f;
        }
    } else if (tableCount > 0) {
        const int table = (p.table >= 0 && p.table < tableCount) ? p.table : 0;
        const float *e = tables + table * 768 + level * 3;
        y = e[0];
        u = e[1] - 128.0f;
        v = e[2] - 128.0f;
    }
    return {y + 1.13983f * v, y - 0.39465f * u - 0.5806f * v, y + 2.03211f * u};
}

uint32_t toByte(float v)
{
    return static_cast<uint32_t>(clampf(v, 0.0f, 255.0f));
}

float lin(float i, float i1, float y1, float i2, float y2)
{
    return y1 + (i - i1) * (y2 - y1) / (i2 - i1);
}

// Mode 4's factor per channel for an infrared level: the HSV colour of value 1.
void hsvFactor(int level, float *f)
{
    const float i = static_cast<float>(level) / 255.0f;
    float h, s;
    if (i > 0.9f) {
        h = lin(i, 0.9f, 60.0f, 1.0f, 0.0f);
        s = 255.0f;
    } else if (i > 0.0f) {
        h = 60.0f;
        s = lin(i, 0.0f, 0.0f, 0.9f, 255.0f);
    } else {
        // Only level 0 gets here. The saturation comes out as 0, so all three factors are 1 and
        // the visible grey passes unchanged.
        h = 180.0f;
        s = lin(i, -0.9f, 255.0f, 0.0f, 0.0f);
    }
    h /= 255.0f;
    s /= 255.0f;
    const float k[3] = {h * 6.0f, h * 6.0f + 4.0f, h * 6.0f + 2.0f};
    for (int c = 0; c < 3; ++c) {
        const float rgb = clampf(std::fabs(k[c] - 6.0f * std::floor(k[c] / 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
        f[c] = 1.0f - s + s * rgb;
    }
    f[3] = 0.0f;
}

std::vector<uint32_t> indexesOf(const std::vector<int32_t> &packed, int cols, int rows)
{
    std::vector<uint32_t> index(packed.size() / 2);
    for (std::size_t n = 0; n < index.size(); ++n) {
        const int x = std::clamp(packed[2 * n], 0, cols - 1);
        const int y = std::clamp(packed[2 * n + 1], 0, rows - 1);
        index[n] = static_cast<uint32_t>(y * cols + x);
    }
    return index;
}

// Splits each row of the index into runs: of one source pixel (fill) or of neighbouring ones (copy).
template <bool Copy> void runsOf(const std::vector<uint32_t> &index, int cols, int rows, std::vector<Run> &runs,
                                 std::vector<uint32_t> &rowStart)
{
    runs.clear();
    rowStart.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (int y = 0; y < rows; ++y) {
        const uint32_t *row = index.data() + static_cast<std::size_t>(y) * cols;
        int x = 0;
        while (x < cols) {
            int end = x + 1;
            // For a copy the expected source grows with the column, for a fill it stays the same.
            // A row 7 7 8 9 gives the fill runs 7 7, 8 and 9, but the copy runs 7 and 7 8 9.
            while (end < cols && row[end] == row[x] + (Copy ? static_cast<uint32_t>(end - x) : 0u))
                ++end;
            // Column and length are stored in 16 bits, so a row may have at most 65535 pixels.
            runs.push_back({row[x], static_cast<uint16_t>(x), static_cast<uint16_t>(end - x)});
            x = end;
        }
        rowStart[static_cast<std::size_t>(y) + 1] = static_cast<uint32_t>(runs.size());
    }
}

} // namespace

// k_ is a reference, so the kernel set has to outlive the object. pool_ is declared last and
// therefore destroyed first, while the bands still exist.
CpuFusion::CpuFusion(int outCols, int outRows, int irCols, int irRows, const FusionKernels &kernels,
                     int helpers)
    : k_(kernels), outCols_(outCols), outRows_(outRows), irCols_(irCols), irRows_(irRows),
      irIndex_(static_cast<std::size_t>(outCols) * outRows, 0),
      packed_(kEntries), base_(4 * kEntries),
      colour_(4 * kEntries), keep_(4 * kEntries), factor_(4 * 256),
      lastVisible_(static_cast<std::size_t>(outCols) * outRows, 0), pool_(helpers)
{
    // Bands of at least 16 rows, a few per thread so that a thread slowed by other work does not
    // hold the frame up.
    const int count = std::clamp(outRows / 16, 1, 4 * pool_.width());
    bands_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Band &b = bands_[static_cast<std::size_t>(i)];
        // Neighbouring bands share the same rounded limit, so every row falls into exactly one
        // band: 100 rows in 6 bands are split at 16, 33, 50, 66 and 83.
        b.y0 = outRows * i / count;
        b.y1 = outRows * (i + 1) / count;
    }
    for (int g = 0; g < 256; ++g)
        hsvFactor(g, &factor_[4 * static_cast<std::size_t>(g)]);
    // An empty map points every output pixel at source pixel 0, so the runs are complete before
    // any map is set.
    setInfraredMap({});
    setVisibleMap({});
}

void CpuFusion::setTables(const float *tables, int count)
{
    tables_.assign(tables, tables + static_cast<std::size_t>(count) * 768);
    tableCount_ = count;
}

void CpuFusion::setInfraredMap(const std::vector<int32_t> &packed)
{
    irIndex_ = indexesOf(packed, irCols_, irRows_);
    // A short map leaves the remaining output pixels on infrared pixel 0. The index is kept beside
    // the runs because blend and hsv look pixels up one at a time.
    irIndex_.resize(static_cast<std::size_t>(outCols_) * outRows_, 0);
    runsOf<false>(irIndex_, outCols_, outRows_, irFill_.runs, irFill_.rowStart);
}

void CpuFusion::setVisibleMap(const std::vector<int32_t> &packed)
{
    std::vector<uint32_t> index = indexesOf(packed, outCols_, outRows_);
    index.resize(static_cast<std::size_t>(outCols_) * outRows_, 0);
    runsOf<true>(index, outCols_, outRows_, visCopy_.runs, visCopy_.rowStart);
}

void CpuFusion::visibleRow(int y, const uint32_t *visible, uint32_t *dst) const
{
    k_.copyRuns(visible, static_cast<std::size_t>(outCols_) * outRows_, visCopy_.row(y), visCopy_.count(y), dst,
                outCols_);
}

void CpuFusion::buildTables(const FusionParams &p)
{
    for (int e = 0; e < kEntries; ++e) {
        const Rgb c = colourOf(p, tables_.data(), tableCount_, e);
        const Rgb clamped{clampf(c.r, 0, 255), clampf(c.g, 0, 255), clampf(c.b, 0, 255)};
        packed_[static_cast<std::size_t>(e)] =
            toByte(clamped.r) | (toByte(clamped.g) << 8) | (toByte(clamped.b) << 16) | 0xFF000000u;
        // Beyond [-128, 382] any detail (-127 to 128) still ends at 0 or 255, and inside it colour
        // plus detail fits 16 bits.
        int16_t *b = &base_[4 * static_cast<std::size_t>(e)];
        // The colour may lie beyond 0 to 255 here because detail is added before the final clamp:
        // a red of 300 with detail -60 ends at 240, not at 195.
        b[0] = static_cast<int16_t>(std::lrint(clampf(c.r, -128.0f, 382.0f) * 64.0f));
        b[1] = static_cast<int16_t>(std::lrint(clampf(c.g, -128.0f, 382.0f) * 64.0f));
        b[2] = static_cast<int16_t>(std::lrint(clampf(c.b, -128.0f, 382.0f) * 64.0f));
        b[3] = 0;
        float *f = &colour_[4 * static_cast<std::size_t>(e)];
        f[0] = clamped.r;
        f[1] = clamped.g;
        f[2] = clamped.b;
        f[3] = 0;
        // Used for weights 0 to 1 only, where it is at most 255 x 128.
        const float keep = fixedBlend(p.mixstrength) ? (1.0f - p.mixstrength) * 128.0f : 0.0f;
        int16_t *k = &keep_[4 * static_cast<std::size_t>(e)];
        k[0] = static_cast<int16_t>(std::lrint(clamped.r * keep));
        k[1] = static_cast<int16_t>(std::lrint(clamped.g * keep));
        k[2] = static_cast<int16_t>(std::lrint(clamped.b * keep));
        k[3] = 0;
    }
}

// The output must hold two planes of outCols_ x outRows_ pixels. Except in mode 4, temp is read
// for every infrared pixel even with the isotherm off, so the other modes need it non-null.
void CpuFusion::process(const FusionParams &p, const uint32_t *visible, const uint8_t *grey,
                        const uint16_t *temp, uint32_t *output)
{
    const std::size_t I = static_cast<std::size_t>(irCols_) * irRows_;
    const bool irOnly = p.mode == 0 || p.mode == 1 || p.mode == 5;
    if (p.mode != 4)
        buildTables(p);
    const bool iso = p.isoswitch != 0;
    auto entryOf = [&](std::size_t q) {
        const int g = grey ? grey[q] : 0;
        // Has to return before the + 256 below, as factor_ holds just 256 entries.
        if (p.mode == 4)
            return g;
        const int t = temp[q];
        // Both limits belong to the band: with low 100 and high 200, temperatures 100 and 200 keep
        // their entry while 99 and 201 move up by 256.
        return (iso && (t < p.low || t > p.high)) ? g + 256 : g;
    };
    auto spread = [&](auto &perPixel, const auto &perEntry, std::size_t width) {
        perPixel.resize(I * width);
        for (std::size_t q = 0; q < I; ++q)
            std::copy_n(&perEntry[width * static_cast<std::size_t>(entryOf(q))], width, &perPixel[width * q]);
    };
    // The choice has to match the one made by the bands: bandBlend tests fixedBlend again and
    // would otherwise read an array not filled for this frame.
    if (irOnly)
        spread(irPacked_, packed_, 1);
    else if (p.mode == 2)
        spread(irBase_, base_, 4);
    else if (p.mode == 3 && fixedBlend(p.mixstrength))
        spread(irBase_, keep_, 4);
    else if (p.mode == 3)
        spread(irFloat_, colour_, 4);
    else
        spread(irFloat_, factor_, 4);

    // Bands cover disjoint rows, so they need no locking among themselves. The shared vectors are
    // resized above, before a worker can hold a pointer into them.
    pool_.run(static_cast<int>(bands_.size()), [&](int i) {
        Band &b = bands_[static_cast<std::size_t>(i)];
        if (irOnly)
            bandIrOnly(b, visible, output);
        else if (p.mode == 2)
            bandDetail(b, p.mixstrength, visible, output);
        else if (p.mode == 3)
            bandBlend(b, p.mixstrength, visible, output);
        else if (p.mode == 4)
            bandHsv(b, visible, output);
    });
}

void CpuFusion::secondPlaneRow(int y, const uint32_t *visible, uint32_t *output)
{
    const std::size_t at = static_cast<std::size_t>(outCols_) * outRows_ + static_cast<std::size_t>(y) * outCols_;
    visibleRow(y, visible, output + at);
    // Kept while the row is still in the cache.
    std::copy_n(output + at, outCols_, lastVisible_.begin() + static_cast<std::ptrdiff_t>(y) * outCols_);
}

void CpuFusion::bandIrOnly(const Band &b, const uint32_t *visible, uint32_t *output)
{
    const int W = outCols_;
    for (int y = b.y0; y < b.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * W;
        k_.fillRuns(irPacked_.data(), irFill_.row(y), irFill_.count(y), output + at, W);
        secondPlaneRow(y, visible, output);
    }
}

void CpuFusion::bandBlend(Band &b, float w, const uint32_t *visible, uint32_t *output)
{
    const int W = outCols_;
    const std::size_t plane = static_cast<std::size_t>(W) * outRows_;
    const int32_t w16 = static_cast<int32_t>(std::lrint(w * 65536.0f));
    if (fixedBlend(w))
        b.planes(W);
    for (int y = b.y0; y < b.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * W;
        const uint32_t *vis = output + plane + at;
        // Has to run before the blend, which reads the visible pixels back through vis.
        secondPlaneRow(y, visible, output);
        if (fixedBlend(w)) {
            k_.fillPlanes(irBase_.data(), irFill_.row(y), irFill_.count(y), b.r.data(), b.g.data(), b.b.data());
            k_.blendFixed(b.r.data(), b.g.data(), b.b.data(), vis, w16, output + at, W);
        } else {
            k_.blend(irFloat_.data(), irIndex_.data() + at, vis, w, output + at, W);
        }
    }
}

void CpuFusion::bandHsv(Band &b, const uint32_t *visible, uint32_t *output)
{
    // The second plane is the one the last other frame wrote, so the visible row goes to scratch.
    const int W = outCols_;
    const std::size_t plane = static_cast<std::size_t>(W) * outRows_;
    const std::size_t from = static_cast<std::size_t>(b.y0) * W;
    // lastVisible_ is all zeros until a frame in another mode has filled it, and mode 4 itself
    // does not change it.
    std::copy(lastVisible_.begin() + static_cast<std::ptrdiff_t>(from),
              lastVisible_.begin() +
                  static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(b.y1 - b.y0) * W),
              output + plane + from);
    b.row.resize(static_cast<std::size_t>(W) + kRunSlack);
    for (int y = b.y0; y < b.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * W;
        visibleRow(y, visible, b.row.data());
        k_.hsv(irFloat_.data(), irIndex_.data() + at, b.row.data(), output + at, W);
    }
}

void CpuFusion::bandDetail(Band &b, float mixstrength, const uint32_t *visible, uint32_t *output)
{
    const int W = outCols_, H = outRows_;
    const std::size_t plane = static_cast<std::size_t>(W) * H;
    // The 5 x 5 box needs two more rows on each side, cut at the picture's edge: a band of rows 30
    // to 59 out of 480 reads rows 28 to 61.
    const int r0 = std::max(0, b.y0 - 2), r1 = std::min(H, b.y1 + 2);
    b.grey.resize(static_cast<std::size_t>(r1 - r0) * W);
    b.row.resize(static_cast<std::size_t>(W) + kRunSlack);
    b.sum.resize(static_cast<std::size_t>(W));
    b.box.resize(static_cast<std::size_t>(W));
    b.d6.resize(static_cast<std::size_t>(W));
    b.planes(W);
    auto greyRow = [&](int y) { return b.grey.data() + static_cast<std::size_t>(y - r0) * W; };
    for (int y = r0; y < r1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * W;
        // Rows of this band go straight to the second plane; the rows around it belong to other
        // bands and are taken again here.
        uint32_t *px = b.row.data();
        if (y >= b.y0 && y < b.y1) {
            px = output + plane + at;
            secondPlaneRow(y, visible, output);
        } else {
            visibleRow(y, visible, px);
        }
        k_.grey(px, greyRow(y), W);
    }
    // detail = (grey - box / 25) x 16 x strength, here with the grey's 16 and the result's 6
    // fraction bits: (25 grey - box) x strength / 1600.
    const float k = mixstrength / 1600.0f;
    for (int y = b.y0; y < b.y1; ++y) {
        // Only a band's first row adds up all five rows, so no band needs another's sums; rows
        // above or below the picture repeat the edge row.
        if (y == b.y0) {
            const int32_t *rows[5];
            for (int d = -2; d <= 2; ++d)
                rows[d + 2] = greyRow(std::clamp(y + d, 0, H - 1));
            k_.sum5(rows, b.sum.data(), W);
        } else {
            // Moving down to y, the window gains row y + 2 and loses row y - 3. The clamping
            // matches the first sum: at y = 1 the rows 0, 0, 0, 1, 2 become 0, 0, 1, 2, 3.
            k_.slide(greyRow(std::min(y + 2, H - 1)), greyRow(std::max(y - 3, 0)), b.sum.data(), W);
        }
        k_.box5(b.sum.data(), b.box.data(), W);
        // A grey 5 above the mean of its box gives 25 x 5 x 65536 / 1600 = 5120 at strength 1,
        // which is 80 with 6 fraction bits.
        k_.detail(greyRow(y), b.box.data(), k, b.d6.data(), W);
        k_.fillPlanes(irBase_.data(), irFill_.row(y), irFill_.count(y), b.r.data(), b.g.data(), b.b.data());
        k_.detailColour(b.r.data(), b.g.data(), b.b.data(), b.d6.data(), output + static_cast<std::size_t>(y) * W,
                        W);
    }
}

} // namespace wvblend
