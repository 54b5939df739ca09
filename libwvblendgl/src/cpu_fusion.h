#pragma once
// The fusion on the CPU, for machines whose GL is a software rasteriser: the same per-pixel rules
// as the compute shader, with the maps turned into pixel indexes once and the rows of each frame
// spread over a small worker pool.

#include "cpu_kernels.h"
#include "worker_pool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wvblend
{

// The shader's uniforms as the setters leave them.
struct FusionParams {
    int mode = 0;
    float mixstrength = 0.0f;
    int table = 0;
    int isoswitch = 0;
    int isodefault = 0;
    int low = 0, high = 0;
};

class CpuFusion
{
public:
    CpuFusion(int outCols, int outRows, int irCols, int irRows, const FusionKernels &kernels = kVectorKernels,
              int helpers = WorkerPool::defaultHelpers());

    // count tables of 256 (Y, U + 128, V + 128) entries; the caller has checked the arguments.
    void setTables(const float *tables, int count);
    // Maps as uploaded to the GPU: int32 (x, y) per output pixel, already inside their source.
    void setInfraredMap(const std::vector<int32_t> &packed);
    void setVisibleMap(const std::vector<int32_t> &packed);

    // One frame in mode 0 to 5 (5 draws as 0 and 1); a null grey image counts as black.
    void process(const FusionParams &p, const uint32_t *visible, const uint8_t *grey, const uint16_t *temp,
                 uint32_t *output);

    int threads() const { return pool_.width(); }

private:
    struct Band {
        int y0 = 0, y1 = 0;
        std::vector<int32_t> grey; // visible grey of rows y0 - 2 to y1 + 2 (those inside the image)
        std::vector<uint32_t> row; // a visible row not written to the output (padded by kRunSlack)
        std::vector<int32_t> sum, box;
        std::vector<int16_t> d6;
        std::vector<int16_t> r, g, b; // a row's infrared colours in 16 bits (padded by kRunSlack)
        void planes(int cols)
        {
            for (auto *channel : {&r, &g, &b})
                channel->resize(static_cast<std::size_t>(cols) + kRunSlack);
        }
    };
    // Each output row's runs: the row's entries in runs from rowStart[y] to rowStart[y + 1].
    struct RowRuns {
        std::vector<Run> runs;
        std::vector<uint32_t> rowStart;
        const Run *row(int y) const { return runs.data() + rowStart[static_cast<std::size_t>(y)]; }
        int count(int y) const
        {
            return static_cast<int>(rowStart[static_cast<std::size_t>(y) + 1] - rowStart[static_cast<std::size_t>(y)]);
        }
    };

    void buildTables(const FusionParams &p);
    static bool fixedBlend(float w) { return w >= 0.0f && w <= 1.0f; }
    void bandIrOnly(const Band &b, const uint32_t *visible, uint32_t *output);
    void bandDetail(Band &b, float mixstrength, const uint32_t *visible, uint32_t *output);
    void bandBlend(Band &b, float w, const uint32_t *visible, uint32_t *output);
    void bandHsv(Band &b, const uint32_t *visible, uint32_t *output);
    void visibleRow(int y, const uint32_t *visible, uint32_t *dst) const;
    // Row y of the second plane, also kept for mode 4.
    void secondPlaneRow(int y, const uint32_t *visible, uint32_t *output);

    const FusionKernels &k_;
    int outCols_, outRows_, irCols_, irRows_;
    std::vector<uint32_t> irIndex_;  // infrared pixel per output pixel
    RowRuns irFill_;  // the same: runs of one infrared pixel
    RowRuns visCopy_; // visible pixel per output pixel, as runs of neighbouring pixels
    std::vector<float> tables_;
    int tableCount_ = 0;

    // Per frame: what each colour entry (grey level, + 256 outside the isotherm band) stands for in
    // the current mode, then the same for every infrared pixel, so that each output pixel takes
    // its colour with one look-up.
    std::vector<uint32_t> packed_; // entry -> packed colour (modes 0, 1, 5)
    std::vector<int16_t> base_;    // entry -> R, G, B (, 0) with 6 fraction bits, before detail (mode 2)
    std::vector<float> colour_;    // entry -> clamped R, G, B (, 0) (mode 3)
    std::vector<int16_t> keep_;    // entry -> colour x (1 - w) with 7 fraction bits (mode 3, w in [0, 1])
    std::vector<float> factor_;    // grey level -> HSV factors (, 0) (mode 4)
    std::vector<uint32_t> irPacked_;
    std::vector<int16_t> irBase_; // base_ or keep_ per infrared pixel
    std::vector<float> irFloat_;

    // The last second plane written: a mode-4 frame hands it on again, as the GPU's output buffer
    // keeps it between passes.
    std::vector<uint32_t> lastVisible_;

    std::vector<Band> bands_;
    WorkerPool pool_;
};

} // namespace wvblend
