#include "color_tables.h"

#include <algorithm>
#include <cmath>

namespace wvblend
{
namespace
{

// Entries 0, 128 and 255 of each table as (Y, U + 128, V + 128).
const float kAnchors[kBuiltinTables][3][3] = {
    {{0, 128, 128}, {128, 128, 125}, {254, 128, 123}}, {{255, 128, 123}, {127, 128, 125}, {1, 128, 128}},
    {{25, 148, 153}, {199, 50, 108}, {77, 85, 255}},   {{5, 148, 125}, {109, 88, 209}, {248, 99, 128}},
    {{0, 128, 128}, {141, 135, 45}, {253, 125, 124}},  {{6, 125, 124}, {177, 88, 56}, {78, 84, 254}},
    {{0, 128, 128}, {181, 128, 124}, {79, 84, 254}},   {{19, 117, 114}, {172, 53, 63}, {250, 129, 127}},
    {{0, 128, 128}, {52, 98, 106}, {227, 122, 88}},    {{0, 128, 128}, {77, 84, 173}, {217, 39, 150}},
};

enum class Kind {
    ColourRamp,       // straight lines through the three given entries
    GreyRamp,         // Y = entry (up to 254), chroma through the given entries
    GreyRampReversed, // the grey ramp white to black, its chroma read backwards
    GreyThenColour,   // grey below the upper quarter, turning to the last entry's colour above
};
const Kind kKinds[kBuiltinTables] = {
    Kind::GreyRamp,   Kind::GreyRampReversed, Kind::ColourRamp, Kind::ColourRamp, Kind::ColourRamp,
    Kind::ColourRamp, Kind::GreyThenColour,   Kind::ColourRamp, Kind::ColourRamp, Kind::ColourRamp};

constexpr int kUpperQuarter = 192;

double throughAnchors(const float (*a)[3], int e, int k)
{
    if (e <= 128)
        return a[0][k] + (a[1][k] - a[0][k]) * e / 128.0;
    return a[1][k] + (a[2][k] - a[1][k]) * (e - 128) / 127.0;
}

double greyRamp(int e, int k)
{
    return k == 0 ? std::min(e, 254) : throughAnchors(kAnchors[0], e, k);
}

// Grey part: a gamma-like rise through the given middle entry (Y 181 at 128), chroma held at the
// middle entry's; from the upper quarter on, a straight line to the last entry.
double greyThenColour(const float (*a)[3], int e, int k)
{
    auto grey = [&](int i) {
        if (k == 0)
            return std::round(std::sqrt(255.0 * i));
        return std::round(i <= 128 ? throughAnchors(a, i, k) : double(a[1][k]));
    };
    if (e < kUpperQuarter)
        return grey(e);
    const double from = grey(kUpperQuarter - 1);
    return from + (a[2][k] - from) * (e - (kUpperQuarter - 1)) / double(255 - (kUpperQuarter - 1));
}

double value(int table, int e, int k)
{
    const float(*a)[3] = kAnchors[table];
    switch (kKinds[table]) {
    case Kind::GreyRamp:
        return greyRamp(e, k);
    case Kind::GreyRampReversed:
        return k == 0 ? 255 - greyRamp(e, 0) : greyRamp(255 - e, k);
    case Kind::GreyThenColour:
        return greyThenColour(a, e, k);
    case Kind::ColourRamp:
        break;
    }
    return throughAnchors(a, e, k);
}

std::vector<float> makeTables()
{
    std::vector<float> t(static_cast<std::size_t>(kBuiltinTables) * kTableFloats);
    for (int table = 0; table < kBuiltinTables; ++table)
        for (int e = 0; e < kTableEntries; ++e)
            for (int k = 0; k < 3; ++k)
                t[static_cast<std::size_t>(table) * kTableFloats + e * 3 + k] =
                    static_cast<float>(std::lround(value(table, e, k)));
    return t;
}

} // namespace

const std::vector<float> &builtinColorTables()
{
    static const std::vector<float> tables = makeTables();
    return tables;
}

} // namespace wvblend
