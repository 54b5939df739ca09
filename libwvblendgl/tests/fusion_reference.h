#pragma once
// CPU reference of the per-pixel fusion, in float with the shader's formulas, for tests and the
// benchmark. It takes the integer maps as uploaded.

#include <cstdint>
#include <vector>

namespace wvblend_ref
{

struct Settings {
    int mode = 0;
    float mixstrength = 0.0f;
    int table = 0;
    int isoswitch = 0;
    int isodefault = 0;
    int low = 0, high = 0;
};

struct Geometry {
    int outCols = 0, outRows = 0;
    int irCols = 0, irRows = 0;
    std::vector<int32_t> visMap; // (x, y) per output pixel
    std::vector<int32_t> irMap;
};

// Mean weight and detail as the setters turn them into the mix strength.
float meanWeightStrength(int w);
float detailStrength(int d);

// output: 2 x outCols x outRows pixels; mode 5 draws as modes 0 and 1, mode 4 leaves plane 2 as it
// is, modes outside 0-5 leave everything. A null grey image counts as black.
void fuse(const Settings &s, const float *tables, int tableCount, const Geometry &g, const uint32_t *visible,
          const uint8_t *grey, const uint16_t *temp, uint32_t *output);

} // namespace wvblend_ref
