#include "color_tables.h"

#include <cmath>

namespace wvblend
{
namespace
{

// Entries 0, 128 and 255 of each table as (Y, U + 128, V + 128); the rest lies on straight lines
// between them, rounded to whole numbers.
const float kAnchors[kBuiltinTables][3][3] = {
    {{0, 128, 128}, {128, 128, 125}, {254, 128, 123}}, {{255, 128, 123}, {127, 128, 125}, {1, 128, 128}},
    {{25, 148, 153}, {199, 50, 108}, {77, 85, 255}},   {{5, 148, 125}, {109, 88, 209}, {248, 99, 128}},
    {{0, 128, 128}, {141, 135, 45}, {253, 125, 124}},  {{6, 125, 124}, {177, 88, 56}, {78, 84, 254}},
    {{0, 128, 128}, {181, 128, 124}, {79, 84, 254}},   {{19, 117, 114}, {172, 53, 63}, {250, 129, 127}},
    {{0, 128, 128}, {52, 98, 106}, {227, 122, 88}},    {{0, 128, 128}, {77, 84, 173}, {217, 39, 150}},
};

std::vector<float> makeTables()
{
    std::vector<float> t(static_cast<std::size_t>(kBuiltinTables) * kTableFloats);
    for (int table = 0; table < kBuiltinTables; ++table)
        for (int e = 0; e < kTableEntries; ++e)
            for (int k = 0; k < 3; ++k) {
                const float(*a)[3] = kAnchors[table];
                double v;
                if (e <= 128)
                    v = a[0][k] + (a[1][k] - a[0][k]) * e / 128.0;
                else
                    v = a[1][k] + (a[2][k] - a[1][k]) * (e - 128) / 127.0;
                t[static_cast<std::size_t>(table) * kTableFloats + e * 3 + k] =
                    static_cast<float>(std::lround(v));
            }
    return t;
}

} // namespace

const std::vector<float> &builtinColorTables()
{
    static const std::vector<float> tables = makeTables();
    return tables;
}

} // namespace wvblend
