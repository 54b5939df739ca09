/*
 * Turns 8-bit grey pixels into RGB or RGBA colours through 256-entry tables computed at compile
 * time from a few control points each. The apply functions take a palette code per call and look
 * it up in a map, which initPaletteTables or selectPalette must have filled before. The map
 * functions instead use shared state: the palette chosen by selectPalette and, for the isotherm
 * variants, the band set by setIsothermRange, so those calls come first. Refusals are negative
 * return values and leave the output untouched.
 */
#include "palette.h"

#include <QHash>

#include <array>
#include <cstring>

namespace
{

// Each palette is described by control points (grey level, R, G, B). Between points of one piece
// the channels follow a monotone cubic (Fritsch-Carlson), so the curve passes exactly through every
// point, never overshoots and stays smooth. A point marked `brk` starts a new piece: there the
// palette changes character abruptly (grey turning to pink, the last entry of a table, ...).
struct Knot {
    int level;
    int r, g, b;
    bool brk;
};

// Sizes the knot array of a definition and the scratch arrays in fillPiece; definitionsValid
// rejects a count above it.
constexpr int kMaxKnots = 12;

// A palette's code and its first `count` knots in rising level order; the rest of the array is
// zero and must not be read.
struct Def {
    const char *code;
    int count;
    Knot knots[kMaxKnots];
};

// Must equal the number of rows in kDefs. Too many rows do not compile, and a missing row leaves a
// zero count, which definitionsValid rejects.
constexpr int kPaletteCount = 33;

// clang-format off
constexpr Def kDefs[kPaletteCount] = {
    {"ZQ0100", 2, {{0, 0, 0, 0, false}, {255, 255, 255, 255, false}}},
    {"ZQ0103", 5, {{0, 0, 2, 5, false}, {64, 63, 66, 69, false}, {128, 127, 130, 133, false},
                   {192, 190, 194, 197, false}, {255, 253, 255, 255, false}}},
    {"ZQ0200", 2, {{0, 255, 255, 255, false}, {255, 0, 0, 0, false}}},
    {"ZQ0203", 5, {{0, 235, 235, 235, false}, {64, 199, 199, 199, false}, {128, 152, 152, 152, false},
                   {192, 84, 84, 84, false}, {255, 0, 0, 0, false}}},
    {"ZQ0204", 5, {{0, 230, 238, 243, false}, {64, 194, 202, 207, false}, {128, 147, 155, 160, false},
                   {192, 80, 87, 92, false}, {255, 0, 3, 8, false}}},
    {"ZQ0300", 5, {{0, 0, 0, 39, false}, {64, 88, 11, 165, false}, {128, 225, 66, 37, false},
                   {192, 249, 187, 0, false}, {255, 254, 255, 195, false}}},
    {"ZQ0301", 5, {{0, 1, 1, 1, false}, {64, 141, 0, 158, false}, {128, 231, 69, 22, false},
                   {192, 254, 181, 1, false}, {255, 255, 255, 245, false}}},
    {"ZQ0303", 5, {{0, 1, 0, 66, false}, {64, 0, 0, 232, false}, {128, 255, 0, 118, false},
                   {192, 255, 255, 35, false}, {255, 255, 255, 255, false}}},
    {"ZQ0304", 5, {{0, 16, 16, 16, false}, {64, 152, 15, 119, false}, {128, 239, 46, 15, false},
                   {192, 236, 177, 13, false}, {255, 235, 235, 183, false}}},
    // Grey up to 199, then from a light pink through hot pink to red.
    {"ZQ0400", 8, {{0, 0, 0, 0, false}, {64, 72, 72, 72, false}, {128, 145, 145, 145, false},
                   {192, 217, 217, 217, false}, {199, 225, 225, 225, false},
                   {200, 250, 205, 215, true}, {228, 255, 120, 150, false}, {255, 254, 0, 0, false}}},
    {"ZQ0401", 8, {{0, 0, 0, 0, false}, {64, 56, 56, 56, false}, {128, 114, 114, 114, false},
                   {192, 171, 171, 171, false}, {231, 206, 206, 206, false},
                   {232, 250, 200, 210, true}, {244, 255, 110, 140, false}, {255, 254, 0, 0, false}}},
    {"ZQ0402", 7, {{0, 1, 1, 1, false}, {64, 85, 85, 85, false}, {128, 170, 170, 170, false},
                   {152, 202, 202, 202, false},
                   {153, 215, 185, 185, true}, {192, 225, 131, 131, false}, {255, 255, 2, 2, false}}},
    {"ZQ0500", 5, {{0, 60, 0, 60, false}, {64, 15, 103, 153, false}, {128, 178, 237, 59, false},
                   {192, 227, 157, 1, false}, {255, 254, 0, 0, false}}},
    {"ZQ0501", 5, {{0, 80, 20, 90, false}, {64, 68, 101, 196, false}, {128, 182, 237, 58, false},
                   {192, 244, 157, 0, false}, {255, 180, 0, 1, false}}},
    {"ZQ0502", 5, {{0, 0, 0, 0, false}, {64, 0, 0, 232, false}, {128, 0, 200, 32, false},
                   {192, 255, 220, 0, false}, {255, 254, 0, 0, false}}},
    {"ZQ0503", 5, {{0, 133, 10, 127, false}, {64, 9, 0, 239, false}, {128, 1, 255, 201, false},
                   {192, 189, 255, 0, false}, {255, 231, 0, 18, false}}},
    {"ZQ0506", 5, {{0, 0, 0, 2, false}, {64, 0, 2, 241, false}, {128, 0, 193, 255, false},
                   {192, 253, 236, 0, false}, {255, 254, 0, 0, false}}},
    {"ZQ0600", 5, {{0, 0, 10, 0, false}, {64, 0, 84, 105, false}, {128, 84, 240, 105, false},
                   {192, 251, 197, 10, false}, {255, 255, 3, 0, false}}},
    {"ZQ0601", 5, {{0, 0, 0, 0, false}, {64, 49, 99, 98, false}, {128, 166, 199, 66, false},
                   {192, 255, 187, 0, false}, {255, 254, 0, 0, false}}},
    {"ZQ0700", 5, {{0, 0, 0, 0, false}, {64, 64, 39, 205, false}, {128, 29, 194, 152, false},
                   {192, 236, 38, 1, false}, {255, 255, 255, 255, false}}},
    {"ZQ0800", 5, {{0, 0, 0, 254, false}, {64, 31, 148, 243, false}, {128, 109, 177, 138, false},
                   {192, 250, 120, 44, false}, {255, 255, 255, 255, false}}},
    {"ZQ0900", 5, {{0, 0, 0, 0, false}, {64, 7, 30, 0, false}, {128, 25, 78, 0, false},
                   {192, 65, 156, 1, false}, {255, 180, 255, 220, false}}},
    {"ZQ0901", 5, {{0, 0, 0, 0, false}, {64, 19, 9, 0, false}, {128, 55, 59, 0, false},
                   {192, 48, 145, 6, false}, {255, 0, 229, 160, false}}},
    {"ZQ1000", 5, {{0, 0, 0, 0, false}, {64, 86, 9, 1, false}, {128, 143, 59, 0, false},
                   {192, 196, 144, 0, false}, {255, 255, 230, 60, false}}},
    {"ZQ1100", 5, {{0, 0, 0, 0, false}, {64, 174, 0, 0, false}, {128, 249, 96, 0, false},
                   {192, 252, 207, 40, false}, {255, 254, 255, 249, false}}},
    {"ZQ1200", 5, {{0, 1, 32, 0, false}, {64, 0, 32, 237, false}, {128, 89, 240, 37, false},
                   {192, 254, 223, 31, false}, {255, 255, 255, 255, false}}},
    {"ZQ1201", 5, {{0, 1, 1, 1, false}, {64, 1, 100, 80, false}, {128, 137, 255, 33, false},
                   {192, 255, 35, 71, false}, {255, 254, 254, 254, false}}},
    {"ZQ1204", 5, {{0, 0, 0, 8, false}, {64, 0, 207, 49, false}, {128, 153, 102, 255, false},
                   {192, 255, 97, 0, false}, {255, 254, 254, 254, false}}},
    {"ZQ1205", 5, {{0, 1, 1, 1, false}, {64, 0, 62, 194, false}, {128, 129, 254, 0, false},
                   {192, 254, 62, 0, false}, {255, 255, 249, 249, false}}},
    // Grey up to 179, then pale yellow, orange and red; the very last entry is black.
    {"ZQ1300", 10, {{0, 0, 0, 0, false}, {64, 91, 91, 91, false}, {128, 182, 182, 182, false},
                    {179, 254, 254, 254, false},
                    {180, 255, 248, 200, true}, {192, 255, 233, 168, false}, {216, 255, 160, 60, false},
                    {236, 255, 80, 10, false}, {254, 255, 0, 0, false},
                    {255, 0, 0, 0, true}}},
    {"ZQ1303", 8, {{0, 0, 0, 0, false}, {64, 91, 91, 91, false}, {128, 182, 182, 182, false},
                   {179, 254, 254, 254, false},
                   {180, 255, 245, 190, true}, {192, 255, 196, 97, false}, {224, 255, 100, 30, false},
                   {255, 255, 0, 0, false}}},
    {"ZQ1304", 7, {{0, 0, 2, 5, false}, {64, 90, 93, 97, false}, {128, 180, 185, 189, false},
                   {170, 239, 244, 248, false},
                   {171, 255, 240, 170, true}, {192, 253, 192, 76, false}, {255, 255, 0, 0, false}}},
    // Blue tones up to 49, grey from 50.
    {"ZQ1400", 8, {{0, 0, 0, 70, false}, {24, 10, 25, 120, false}, {49, 40, 60, 160, false},
                   {50, 80, 80, 80, true}, {64, 92, 92, 92, false}, {128, 147, 147, 147, false},
                   {192, 201, 201, 201, false}, {255, 255, 255, 255, false}}},
};
// clang-format on

using Table = std::array<uint8_t, 768>;
using Tables = std::array<Table, kPaletteCount>;

constexpr double channelOf(const Knot &k, int c)
{
    return c == 0 ? k.r : (c == 1 ? k.g : k.b);
}

// Clamps to 0..255 and rounds halves up: 84.4 gives 84, 84.5 gives 85.
constexpr uint8_t toByte(double v)
{
    if (v <= 0.0)
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<uint8_t>(static_cast<int>(v + 0.5));
}

// Knots [first, last] of one piece, one channel, into the table.
constexpr void fillPiece(const Def &d, int first, int last, int c, Table &t)
{
    // A piece of one knot has no interval, so the loops below would write nothing for it. The last
    // entry of ZQ1300 (level 255, marked `brk`) takes this way.
    if (first == last) {
        t[3 * d.knots[first].level + c] = toByte(channelOf(d.knots[first], c));
        return;
    }
    // Slopes are in channel units per grey level: slope[i] belongs to the interval from knot i to
    // i + 1, tangent[i] to knot i itself.
    double slope[kMaxKnots] = {};
    double tangent[kMaxKnots] = {};
    for (int i = first; i < last; ++i)
        slope[i] = (channelOf(d.knots[i + 1], c) - channelOf(d.knots[i], c)) /
                   (d.knots[i + 1].level - d.knots[i].level);
    // The end tangents copy the neighbouring slope, so a piece of two knots becomes a straight
    // line. ZQ0100 has slope 1 throughout, and its entry g is (g, g, g).
    tangent[first] = slope[first];
    tangent[last] = slope[last - 1];
    for (int i = first + 1; i < last; ++i) {
        const double d0 = slope[i - 1], d1 = slope[i];
        // At a peak, a valley or beside a flat stretch the curve must level out, or it would
        // overshoot the knot. Blue in ZQ0300 runs 39, 165, 37, so its tangent at level 64 is 0.
        // This also keeps zero slopes out of the divisions below.
        if (d0 * d1 <= 0.0) {
            tangent[i] = 0.0;
        } else {
            // Weighted harmonic mean of the two slopes, which leans towards the smaller one and so
            // keeps the curve monotone. With equal intervals of 64, both weights are 192, and
            // slopes 1 and 3 give 384 / (192 + 64) = 1.5.
            const double h0 = d.knots[i].level - d.knots[i - 1].level;
            const double h1 = d.knots[i + 1].level - d.knots[i].level;
            const double w1 = 2 * h1 + h0, w2 = h1 + 2 * h0;
            tangent[i] = (w1 + w2) / (w1 / d0 + w2 / d1);
        }
    }
    for (int i = first; i < last; ++i) {
        const int x0 = d.knots[i].level, x1 = d.knots[i + 1].level;
        const double y0 = channelOf(d.knots[i], c), y1 = channelOf(d.knots[i + 1], c);
        const double h = x1 - x0;
        // Both ends are included, so an inner knot is written by two intervals. They agree: the
        // formula gives exactly y0 at s = 0 and y1 at s = 1.
        for (int x = x0; x <= x1; ++x) {
            const double s = (x - x0) / h;
            const double s2 = s * s, s3 = s2 * s;
            // Cubic Hermite form. The tangents are per grey level while s runs from 0 to 1, hence
            // the factor h.
            const double v = (2 * s3 - 3 * s2 + 1) * y0 + (s3 - 2 * s2 + s) * h * tangent[i] +
                             (-2 * s3 + 3 * s2) * y1 + (s3 - s2) * h * tangent[i + 1];
            t[3 * x + c] = toByte(v);
        }
    }
}

// Checked at compile time, so a bad row in kDefs stops the build. The levels must start at 0, end
// at 255 and rise strictly, which gives fillPiece intervals of nonzero length.
constexpr bool definitionsValid()
{
    for (const Def &d : kDefs) {
        if (d.count < 2 || d.count > kMaxKnots || d.knots[0].level != 0 || d.knots[d.count - 1].level != 255)
            return false;
        for (int i = 1; i < d.count; ++i) {
            const int step = d.knots[i].level - d.knots[i - 1].level;
            // Nothing fills the levels between two pieces, so a break must come one level after
            // the knot before it, as 200 follows 199 in ZQ0400. A wider gap would leave black
            // entries.
            if (step < 1 || (d.knots[i].brk && step != 1))
                return false;
        }
    }
    return true;
}
static_assert(definitionsValid(), "palette control points must cover 0..255 in order");

constexpr Tables buildTables()
{
    Tables all{};
    for (int p = 0; p < kPaletteCount; ++p) {
        const Def &d = kDefs[p];
        int first = 0;
        for (int i = 1; i <= d.count; ++i) {
            // A piece ends before a knot marked `brk` or after the last knot. ZQ1300, with breaks
            // at knots 4 and 9, gives the pieces 0..3, 4..8 and 9..9.
            if (i == d.count || d.knots[i].brk) {
                for (int c = 0; c < 3; ++c)
                    fillPiece(d, first, i - 1, c, all[p]);
                first = i;
            }
        }
    }
    return all;
}

// Each table holds 256 RGB triples, the colour of level g at bytes 3 * g to 3 * g + 2. Pointers
// into these tables are handed out and stay valid for the program's lifetime.
constexpr Tables kTables = buildTables();

// The same tables with each entry packed into 4 bytes (R, G, B, 0 in memory order), so the colour of a
// pixel can be written with one 4-byte store; the next pixel overwrites the spare byte.
using PackedTables = std::array<std::array<uint32_t, 256>, kPaletteCount>;

PackedTables packTables()
{
    PackedTables packed{};
    for (int p = 0; p < kPaletteCount; ++p)
        for (int g = 0; g < 256; ++g) {
            // Copying bytes rather than shifting them into an integer keeps R first in memory
            // whatever the machine's byte order.
            uint8_t bytes[4] = {kTables[p][3 * g], kTables[p][3 * g + 1], kTables[p][3 * g + 2], 0};
            std::memcpy(&packed[p][g], bytes, 4);
        }
    return packed;
}

const PackedTables &packedTables()
{
    // Built at the first call; C++ makes concurrent first callers wait until it is complete.
    static const PackedTables packed = packTables();
    return packed;
}

// Palette code to its table in kTables. While it is empty, a well-formed code is answered with -2.
QHash<QByteArray, const uint8_t *> codeMap;
// Meaningful only while selectedFlag is 1: a failed selection clears the flag but leaves the
// pointer as it was.
const uint8_t *currentTable = nullptr;
uint8_t selectedFlag = 0;
// Becomes 1 with the first accepted range and is not cleared again; later ranges just replace the
// limits.
uint8_t isothermFlag = 0;
// Both limits belong to the band.
uint16_t isoLow = 0;
uint16_t isoHigh = 0;

// Checks only the length and the first two letters, so "ZQ9999" passes here and then fails in
// lookup as unknown.
bool wellFormed(const QByteArray &code)
{
    return code.size() == 6 && code.startsWith("ZQ");
}

// Table for a code: 0 and the table, or the failure code.
int lookup(const QByteArray &code, const uint8_t **table)
{
    // -1 means a malformed code, -2 a well-formed one that is not in the map. In both cases
    // `table` keeps its old value.
    if (!wellFormed(code))
        return -1;
    const auto it = codeMap.constFind(code);
    if (it == codeMap.constEnd())
        return -2;
    *table = it.value();
    return 0;
}

// `Bytes` is the output pixel size, 3 or 4; with 4 the last byte is set to 255. The caller must
// have checked that a table is selected.
template <int Bytes> void mapPlain(int n, const uint8_t *grey, const uint8_t *table, uint8_t *out)
{
    for (int i = 0; i < n; ++i) {
        const uint8_t *e = table + 3 * grey[i];
        uint8_t *o = out + Bytes * i;
        o[0] = e[0];
        o[1] = e[1];
        o[2] = e[2];
        if (Bytes == 4)
            o[3] = 255;
    }
}

// What happens to pixels outside the band: Ends gives them the table's first colour below it and
// its last colour above it, Grey keeps their grey level in all three channels.
enum class IsoRule { Ends, Grey };

// `temp` holds one value per pixel, in the same unit as the limits. For a band of 100..200, values
// 100 and 200 take their normal palette colour; 99 becomes level 0 under Ends and plain grey under
// Grey.
template <int Bytes, IsoRule Rule> int mapIso(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *out)
{
    if (selectedFlag != 1 || isothermFlag != 1)
        return -1;
    for (int i = 0; i < n; ++i) {
        uint8_t *o = out + Bytes * i;
        const uint16_t w = temp[i];
        if (Rule == IsoRule::Grey && (w < isoLow || w > isoHigh)) {
            o[0] = o[1] = o[2] = grey[i];
        } else {
            int level = grey[i];
            if (Rule == IsoRule::Ends && w < isoLow)
                level = 0;
            else if (Rule == IsoRule::Ends && w > isoHigh)
                level = 255;
            const uint8_t *e = currentTable + 3 * level;
            o[0] = e[0];
            o[1] = e[1];
            o[2] = e[2];
        }
        if (Bytes == 4)
            o[3] = 255;
    }
    return 0;
}

} // namespace

// The size test relies on the codes in kDefs being distinct: with a duplicate the map would never
// reach kPaletteCount and would be refilled at each call.
void initPaletteTables()
{
    // Refilling would only write the same values; skipping it keeps concurrent readers undisturbed.
    if (codeMap.size() == kPaletteCount)
        return;
    for (int p = 0; p < kPaletteCount; ++p)
        codeMap.insert(QByteArray(kDefs[p].code), kTables[p].data());
}

// Returns 0, or lookup's -1 or -2. It fills the code map itself, so it can be the first call made.
int selectPalette(const QByteArray &code)
{
    initPaletteTables();
    const uint8_t *table = nullptr;
    const int rc = lookup(code, &table);
    if (rc != 0) {
        // A failed choice also drops the previous palette: the map functions return -1 until a
        // later selection succeeds.
        selectedFlag = 0;
        return rc;
    }
    currentTable = table;
    selectedFlag = 1;
    return 0;
}

// The 768 RGB bytes of the selected palette, or null when the last selection failed or none was
// made.
const uint8_t *currentPaletteTable()
{
    return selectedFlag == 1 ? currentTable : nullptr;
}

namespace
{

// Writes pixel i's colour as one 4-byte store (the spare byte is overwritten by pixel i + 1);
// the last pixel gets its three bytes alone.
template <typename Colour> void writePacked(int n, uint8_t *output, Colour colourOf)
{
    // Needs n of at least 1, which the callers check. The pixels must go in rising order, because
    // each store puts a zero where the next pixel's red belongs.
    for (int i = 0; i < n - 1; ++i) {
        const uint32_t c = colourOf(i);
        std::memcpy(output + 3 * size_t(i), &c, 4);
    }
    // A 4-byte store here would run one byte past a buffer of 3 * n bytes. For n = 2 the loop
    // writes bytes 0..3 and this writes 3..5.
    const uint32_t last = colourOf(n - 1);
    std::memcpy(output + 3 * size_t(n - 1), &last, 3);
}

// Finds the palette's number from the pointer's distance to the first table: 3072 bytes make 3072
// / 768 = 4. The pointer must therefore be the start of a table in kTables.
const uint32_t *packedFor(const uint8_t *table)
{
    return packedTables()[(table - kTables[0].data()) / 768].data();
}

} // namespace

// Leaves the selected palette alone. The code is checked before n, so an unknown code fails even
// with no pixels, while a known one with n <= 0 returns 0 and writes nothing. `output` takes 3 * n
// bytes and must not overlap `grey`, since each store reaches beyond its own pixel.
int applyPalette(const QByteArray &code, int n, const uint8_t *grey, uint8_t *output)
{
    const uint8_t *table = nullptr;
    const int rc = lookup(code, &table);
    if (rc != 0 || n <= 0)
        return rc;
    const uint32_t *packed = packedFor(table);
    writePacked(n, output, [packed, grey](int i) { return packed[grey[i]]; });
    return 0;
}

// Uses the band passed in, not the one from setIsothermRange. The limits are not checked: with low
// above high each pixel counts as outside and comes out grey.
int applyPaletteOutsideBandGrey(const QByteArray &code, int n, const uint8_t *grey, const uint16_t *temp,
                                int low, int high, uint8_t *output)
{
    const uint8_t *table = nullptr;
    const int rc = lookup(code, &table);
    if (rc != 0 || n <= 0)
        return rc;
    const uint32_t *packed = packedFor(table);
    // Depends on ZQ0100 staying the first row of kDefs.
    const uint32_t *greys = packedTables()[0].data(); // the grey ramp: (g, g, g)
    writePacked(n, output, [=](int i) {
        const bool outside = temp[i] < low || temp[i] > high;
        return outside ? greys[grey[i]] : packed[grey[i]];
    });
    return 0;
}

const char *paletteVersion()
{
    return "1.02.01";
}

// Refuses an empty or reversed band with -1, equal limits included, and keeps the earlier one in
// force.
int setIsothermRange(uint16_t low, uint16_t high)
{
    if (!(low < high))
        return -1;
    isoLow = low;
    isoHigh = high;
    isothermFlag = 1;
    return 0;
}

// Uses the palette from selectPalette and returns -1 without one. `output` takes 3 * n bytes.
int mapPaletteRgb(int n, const uint8_t *grey, uint8_t *output)
{
    if (selectedFlag != 1)
        return -1;
    mapPlain<3>(n, grey, currentTable, output);
    return 0;
}

// As mapPaletteRgb, but with 4 bytes per pixel, the fourth being 255.
int mapPaletteRgba(int n, const uint8_t *grey, uint8_t *output)
{
    if (selectedFlag != 1)
        return -1;
    mapPlain<4>(n, grey, currentTable, output);
    return 0;
}

// The isotherm variants return -1 until both a palette and a band have been set.
int mapPaletteRgbIsoEnds(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output)
{
    return mapIso<3, IsoRule::Ends>(n, grey, temp, output);
}

int mapPaletteRgbaIsoEnds(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output)
{
    return mapIso<4, IsoRule::Ends>(n, grey, temp, output);
}

int mapPaletteRgbIsoGrey(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output)
{
    return mapIso<3, IsoRule::Grey>(n, grey, temp, output);
}

int mapPaletteRgbaIsoGrey(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output)
{
    return mapIso<4, IsoRule::Grey>(n, grey, temp, output);
}

QByteArray paletteCodeForValue(int paletteValue)
{
    // One code for each hundred from 100 to 1400, in the order paletteIndexForValue counts them.
    // The choice is not always the hundred's first palette: 300 gives ZQ0301.
    static const char *const codes[14] = {"ZQ0100", "ZQ0200", "ZQ0301", "ZQ0400", "ZQ0500",
                                          "ZQ0600", "ZQ0700", "ZQ0800", "ZQ0900", "ZQ1000",
                                          "ZQ1100", "ZQ1200", "ZQ1300", "ZQ1400"};
    // The array refers to the string literal without copying it, which works because literals live
    // as long as the program.
    return QByteArray::fromRawData(codes[paletteIndexForValue(paletteValue)], 6);
}

// Integer division groups the values by hundreds: 100 and 199 give 0, 750 gives 6, 1400 gives 13.
// Values outside 100..1400 fall back to 0, so 1401 does too. The result indexes the 14 codes of
// paletteCodeForValue, not the built-in tables: index 2 is ZQ0301 there but ZQ0200 in kDefs.
int paletteIndexForValue(int paletteValue)
{
    return paletteValue >= 100 && paletteValue <= 1400 ? paletteValue / 100 - 1 : 0;
}

int builtinPaletteCount()
{
    return kPaletteCount;
}

// Indexes follow the row order of kDefs, from 0 to builtinPaletteCount() - 1; others give null.
const char *builtinPaletteCode(int index)
{
    return index >= 0 && index < kPaletteCount ? kDefs[index].code : nullptr;
}

// Needs neither a selection nor a filled code map, as it reads the compiled tables directly.
const uint8_t *builtinPaletteTable(int index)
{
    return index >= 0 && index < kPaletteCount ? kTables[index].data() : nullptr;
}
