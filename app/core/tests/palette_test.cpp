/*
 * Checks the palette module, which turns 8-bit grey levels into colours through built-in 256-entry
 * tables. Most tests colour a full ramp with applyPalette, by way of table(), and compare the
 * entries with sample points or with a rule for that palette. The others select a palette and run
 * the mappers, which take their table from that selection and, for the isotherm variants, their
 * band from setIsothermRange. Map, selection and band are shared by the whole process, so each
 * test after the first sets up the state it depends on. The last test compares the palette
 * pictures in the resources with the same tables.
 */
#include "palette.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{

// One table entry. The components are int and not uint8_t, so a failed comparison prints plain
// numbers.
struct Rgb {
    int r, g, b;
};

// Expected colours of one palette. The position of an element in kSamples is also the palette's
// index in the module, which the sample test checks through builtinPaletteCode.
struct Samples {
    const char *code;
    Rgb at[5]; // grey levels 0, 64, 128, 192, 255
};

// Entry k is the grey level that Samples::at[k] describes, so the two must keep the same order.
const int kLevels[5] = {0, 64, 128, 192, 255};

// The published sample points of every table, in fill order.
const Samples kSamples[] = {
    {"ZQ0100", {{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}}},
    {"ZQ0103", {{0, 2, 5}, {63, 66, 69}, {127, 130, 133}, {190, 194, 197}, {253, 255, 255}}},
    {"ZQ0200", {{255, 255, 255}, {191, 191, 191}, {127, 127, 127}, {63, 63, 63}, {0, 0, 0}}},
    {"ZQ0203", {{235, 235, 235}, {199, 199, 199}, {152, 152, 152}, {84, 84, 84}, {0, 0, 0}}},
    {"ZQ0204", {{230, 238, 243}, {194, 202, 207}, {147, 155, 160}, {80, 87, 92}, {0, 3, 8}}},
    {"ZQ0300", {{0, 0, 39}, {88, 11, 165}, {225, 66, 37}, {249, 187, 0}, {254, 255, 195}}},
    {"ZQ0301", {{1, 1, 1}, {141, 0, 158}, {231, 69, 22}, {254, 181, 1}, {255, 255, 245}}},
    {"ZQ0303", {{1, 0, 66}, {0, 0, 232}, {255, 0, 118}, {255, 255, 35}, {255, 255, 255}}},
    {"ZQ0304", {{16, 16, 16}, {152, 15, 119}, {239, 46, 15}, {236, 177, 13}, {235, 235, 183}}},
    {"ZQ0400", {{0, 0, 0}, {72, 72, 72}, {145, 145, 145}, {217, 217, 217}, {254, 0, 0}}},
    {"ZQ0401", {{0, 0, 0}, {56, 56, 56}, {114, 114, 114}, {171, 171, 171}, {254, 0, 0}}},
    {"ZQ0402", {{1, 1, 1}, {85, 85, 85}, {170, 170, 170}, {225, 131, 131}, {255, 2, 2}}},
    {"ZQ0500", {{60, 0, 60}, {15, 103, 153}, {178, 237, 59}, {227, 157, 1}, {254, 0, 0}}},
    {"ZQ0501", {{80, 20, 90}, {68, 101, 196}, {182, 237, 58}, {244, 157, 0}, {180, 0, 1}}},
    {"ZQ0502", {{0, 0, 0}, {0, 0, 232}, {0, 200, 32}, {255, 220, 0}, {254, 0, 0}}},
    {"ZQ0503", {{133, 10, 127}, {9, 0, 239}, {1, 255, 201}, {189, 255, 0}, {231, 0, 18}}},
    {"ZQ0506", {{0, 0, 2}, {0, 2, 241}, {0, 193, 255}, {253, 236, 0}, {254, 0, 0}}},
    {"ZQ0600", {{0, 10, 0}, {0, 84, 105}, {84, 240, 105}, {251, 197, 10}, {255, 3, 0}}},
    {"ZQ0601", {{0, 0, 0}, {49, 99, 98}, {166, 199, 66}, {255, 187, 0}, {254, 0, 0}}},
    {"ZQ0700", {{0, 0, 0}, {64, 39, 205}, {29, 194, 152}, {236, 38, 1}, {255, 255, 255}}},
    {"ZQ0800", {{0, 0, 254}, {31, 148, 243}, {109, 177, 138}, {250, 120, 44}, {255, 255, 255}}},
    {"ZQ0900", {{0, 0, 0}, {7, 30, 0}, {25, 78, 0}, {65, 156, 1}, {180, 255, 220}}},
    {"ZQ0901", {{0, 0, 0}, {19, 9, 0}, {55, 59, 0}, {48, 145, 6}, {0, 229, 160}}},
    {"ZQ1000", {{0, 0, 0}, {86, 9, 1}, {143, 59, 0}, {196, 144, 0}, {255, 230, 60}}},
    {"ZQ1100", {{0, 0, 0}, {174, 0, 0}, {249, 96, 0}, {252, 207, 40}, {254, 255, 249}}},
    {"ZQ1200", {{1, 32, 0}, {0, 32, 237}, {89, 240, 37}, {254, 223, 31}, {255, 255, 255}}},
    {"ZQ1201", {{1, 1, 1}, {1, 100, 80}, {137, 255, 33}, {255, 35, 71}, {254, 254, 254}}},
    {"ZQ1204", {{0, 0, 8}, {0, 207, 49}, {153, 102, 255}, {255, 97, 0}, {254, 254, 254}}},
    {"ZQ1205", {{1, 1, 1}, {0, 62, 194}, {129, 254, 0}, {254, 62, 0}, {255, 249, 249}}},
    {"ZQ1300", {{0, 0, 0}, {91, 91, 91}, {182, 182, 182}, {255, 233, 168}, {0, 0, 0}}},
    {"ZQ1303", {{0, 0, 0}, {91, 91, 91}, {182, 182, 182}, {255, 196, 97}, {255, 0, 0}}},
    {"ZQ1304", {{0, 2, 5}, {90, 93, 97}, {180, 185, 189}, {253, 192, 76}, {255, 0, 0}}},
    {"ZQ1400", {{0, 0, 70}, {92, 92, 92}, {147, 147, 147}, {201, 201, 201}, {255, 255, 255}}},
};

// Colours a ramp of all 256 grey levels through applyPalette.
std::vector<Rgb> table(const char *code)
{
    uint8_t grey[256];
    // Three bytes for each of the 256 levels.
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i)
        grey[i] = static_cast<uint8_t>(i);
    // Without filled tables applyPalette returns -2, so the helper fills them itself and works in
    // whatever order its callers run.
    initPaletteTables();
    EXPECT_EQ(applyPalette(code, 256, grey, rgb), 0) << code;
    std::vector<Rgb> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    return t;
}

bool isGrey(const Rgb &c)
{
    return c.r == c.g && c.g == c.b;
}

// Must stay first in this file: the module state (map, selection, isotherm flag) is process-wide
// and nothing resets it.
TEST(PaletteModule, FreshStateHasNoMapNoSelectionNoBand)
{
    uint8_t grey[2] = {0, 77};
    // Room for two pixels of four bytes, as the RGBA mapper below needs.
    uint8_t out[8] = {};
    const uint16_t temp[2] = {10, 20};
    // The two errors differ: -2 is a well-formed code for which no table is found, here because
    // nothing has been filled yet, while -1 is a code of the wrong form, such as lower-case
    // letters.
    EXPECT_EQ(applyPalette("ZQ0100", 2, grey, out), -2);
    EXPECT_EQ(applyPalette("ZQ1400", 2, grey, out), -2);
    EXPECT_EQ(applyPalette("zq0100", 2, grey, out), -1);
    EXPECT_EQ(currentPaletteTable(), nullptr);
    // The mappers take no code, so without a selected table they can only fail.
    EXPECT_EQ(mapPaletteRgb(2, grey, out), -1);

    // selectPalette fills the map itself.
    ASSERT_EQ(selectPalette("ZQ0100"), 0);
    EXPECT_EQ(applyPalette("ZQ0100", 2, grey, out), 0);
    // A selected table is not enough for the isotherm mappers; they also need a band.
    EXPECT_EQ(mapPaletteRgbIsoGrey(2, grey, temp, out), -1) << "no band set yet";
    EXPECT_EQ(mapPaletteRgbaIsoEnds(2, grey, temp, out), -1);
    // The lower limit must be strictly below the upper one, so an empty band such as 500 to 500 is
    // refused just like a reversed one.
    EXPECT_EQ(setIsothermRange(500, 500), -1);
    EXPECT_EQ(setIsothermRange(600, 500), -1);
    EXPECT_EQ(mapPaletteRgbIsoGrey(2, grey, temp, out), -1) << "a rejected band sets nothing";
    EXPECT_EQ(setIsothermRange(10, 20), 0);
    EXPECT_EQ(mapPaletteRgbIsoGrey(2, grey, temp, out), 0);
}

TEST(PaletteModule, EveryTablePassesThroughItsSamples)
{
    // An assertion, so that a different count stops the test before builtinPaletteCode is called
    // with an index past the end.
    ASSERT_EQ(builtinPaletteCount(), 33);
    int i = 0;
    for (const Samples &s : kSamples) {
        EXPECT_STREQ(builtinPaletteCode(i++), s.code) << "fill order";
        const auto t = table(s.code);
        for (int k = 0; k < 5; ++k) {
            // t has an entry for each grey level, while s.at has only five, so k has to go through
            // kLevels: k = 3 compares entry 192.
            const Rgb &c = t[kLevels[k]];
            EXPECT_EQ(c.r, s.at[k].r) << s.code << " level " << kLevels[k];
            EXPECT_EQ(c.g, s.at[k].g) << s.code << " level " << kLevels[k];
            EXPECT_EQ(c.b, s.at[k].b) << s.code << " level " << kLevels[k];
        }
    }
}

TEST(PaletteModule, RampsFollowTheirRule)
{
    const auto white = table("ZQ0100");
    const auto black = table("ZQ0200");
    for (int g = 0; g < 256; ++g) {
        EXPECT_TRUE(isGrey(white[g]) && white[g].r == g) << g;
        // The inverted ramp mirrors the first: level 0 gives 255 and level 255 gives 0.
        EXPECT_TRUE(isGrey(black[g]) && black[g].r == 255 - g) << g;
    }
    uint8_t grey = 77, out[3];
    ASSERT_EQ(applyPalette("ZQ0100", 1, &grey, out), 0);
    EXPECT_EQ(out[0] + out[1] + out[2], 3 * 77);
    ASSERT_EQ(applyPalette("ZQ0200", 1, &grey, out), 0);
    // 255 - 77 = 178 in each channel.
    EXPECT_TRUE(out[0] == 178 && out[1] == 178 && out[2] == 178);
}

// Grey (rising) up to `lastGrey`, then pink (red leading, green and blue close together and
// falling) ending in red.
void expectGreyThenPinkToRed(const char *code, int lastGrey)
{
    // lastGrey is the last level of the grey part. An ASSERT here leaves only this helper, so the
    // caller goes on with its next palette.
    const auto t = table(code);
    for (int g = 0; g <= lastGrey; ++g) {
        ASSERT_TRUE(isGrey(t[g])) << code << " level " << g;
        // Level 0 has no predecessor to compare with.
        if (g > 0) {
            EXPECT_GE(t[g].r, t[g - 1].r) << code << " level " << g;
        }
    }
    const Rgb first = t[lastGrey + 1];
    EXPECT_FALSE(isGrey(first)) << code;
    EXPECT_GE(first.g, 120) << code << ": starts light (pink), not deep red";
    for (int g = lastGrey + 1; g < 256; ++g) {
        // At level 192 ZQ0402 is (225, 131, 131): red leads by 94, and green and blue are equal.
        const Rgb &c = t[g];
        EXPECT_GT(c.r, c.g) << code << " level " << g;
        EXPECT_GT(c.r, 200) << code << " level " << g;
        EXPECT_LE(std::abs(c.g - c.b), 40) << code << " level " << g;
        // The first pink entry is skipped, because its predecessor belongs to the grey part and
        // the falling rule does not apply across the change.
        if (g > lastGrey + 1) {
            EXPECT_LE(c.g, t[g - 1].g) << code << " level " << g;
        }
    }
    // The limit is 2 and not 0 because ZQ0402 ends at (255, 2, 2).
    EXPECT_LE(t[255].g, 2);
    EXPECT_LE(t[255].b, 2);
}

TEST(PaletteModule, RedHotFamilyTurnsFromGreyToRed)
{
    // Each number is one less than the break listed for the same palette in the smoothness test,
    // for example 199 here and 200 there. Moving a break means changing both.
    expectGreyThenPinkToRed("ZQ0400", 199);
    expectGreyThenPinkToRed("ZQ0401", 231);
    expectGreyThenPinkToRed("ZQ0402", 152);
}

TEST(PaletteModule, GloryHotGreyThenYellowOrangeRedAndBlackEnd)
{
    const auto t = table("ZQ1300");
    for (int g = 0; g <= 179; ++g)
        ASSERT_TRUE(isGrey(t[g])) << g;
    EXPECT_FALSE(isGrey(t[180]));
    // Pale yellow first: red and green high, blue clearly lower.
    EXPECT_GE(t[180].r, 250);
    EXPECT_GE(t[180].g, 220);
    EXPECT_LT(t[180].b, t[180].g);
    bool sawOrange = false;
    // Stops at 254, because entry 255 is not part of the ramp: it is black and is checked on its
    // own below.
    for (int g = 180; g <= 254; ++g) {
        const Rgb &c = t[g];
        EXPECT_TRUE(c.r >= c.g && c.g >= c.b) << g;
        if (g > 180) {
            EXPECT_LE(c.g, t[g - 1].g) << g;
        }
        // Ordered, falling channels alone would also fit a ramp that skips orange, so at least one
        // entry must have full red, middling green and little blue.
        sawOrange = sawOrange || (c.r >= 250 && c.g >= 100 && c.g <= 180 && c.b <= 80);
    }
    EXPECT_TRUE(sawOrange);
    EXPECT_GE(t[254].r, 250);
    EXPECT_LE(t[254].g, 5);
    EXPECT_TRUE(t[255].r == 0 && t[255].g == 0 && t[255].b == 0);
}

TEST(PaletteModule, BlueColdBlueUpTo49ThenGrey)
{
    const auto t = table("ZQ1400");
    for (int g = 0; g <= 49; ++g) {
        // Level 0 is (0, 0, 70), so blue already leads at the dark end, and it must lead up to and
        // including level 49.
        EXPECT_GT(t[g].b, t[g].r) << g;
        EXPECT_GT(t[g].b, t[g].g) << g;
    }
    for (int g = 50; g < 256; ++g)
        ASSERT_TRUE(isGrey(t[g])) << g;
}

// Smooth: outside the places where a table changes character on purpose, neighbouring entries
// stay close.
TEST(PaletteModule, TablesAreSmoothApartFromTheirStatedBreaks)
{
    // The number is the level just after the jump: 200 for ZQ0400 excuses the step from 199 to 200
    // and no other. ZQ1300 has two entries, one where grey turns to yellow and one for its black
    // last level.
    const std::set<std::pair<std::string, int>> breaks = {{"ZQ0400", 200}, {"ZQ0401", 232}, {"ZQ0402", 153},
                                                          {"ZQ1300", 180}, {"ZQ1300", 255}, {"ZQ1303", 180},
                                                          {"ZQ1304", 171}, {"ZQ1400", 50}};
    for (const Samples &s : kSamples) {
        const auto t = table(s.code);
        for (int g = 1; g < 256; ++g) {
            if (breaks.count({s.code, g}))
                continue;
            // The step is the largest change in a single channel, not the sum: from (10, 20, 30)
            // to (12, 50, 29) it is 30, which would exceed the limit.
            const int step = std::max({std::abs(t[g].r - t[g - 1].r), std::abs(t[g].g - t[g - 1].g),
                                       std::abs(t[g].b - t[g - 1].b)});
            EXPECT_LE(step, 24) << s.code << " level " << g;
        }
    }
}

TEST(PaletteModule, CodeChecksAndFailedSelectDropsTheTable)
{
    uint8_t grey = 10, out[3];
    ASSERT_EQ(selectPalette("ZQ0500"), 0);
    ASSERT_NE(currentPaletteTable(), nullptr);
    EXPECT_EQ(mapPaletteRgb(1, &grey, out), 0);

    struct Case {
        const char *code;
        int rc;
    };
    // The -1 cases break the form of a code by letter case, length or prefix. ZQ0999 has the right
    // form but names no table, hence -2. ZQ0300 is the valid counterpart.
    for (const Case &c : {Case{"zq0500", -1}, Case{"ZQ05000", -1}, Case{"ZQ050", -1}, Case{"", -1},
                          Case{"XQ0500", -1}, Case{"ZQ0999", -2}, Case{"ZQ0300", 0}}) {
        // Selects a good palette again before each case, so a null table afterwards can only come
        // from the failed call and not from the case before.
        ASSERT_EQ(selectPalette("ZQ0500"), 0);
        EXPECT_EQ(selectPalette(c.code), c.rc) << c.code;
        EXPECT_EQ(applyPalette(c.code, 1, &grey, out), c.rc) << c.code;
        if (c.rc != 0) {
            // A failed selection does not fall back to ZQ0500; the mappers refuse to work until
            // another selection succeeds.
            EXPECT_EQ(currentPaletteTable(), nullptr) << c.code;
            EXPECT_EQ(mapPaletteRgb(1, &grey, out), -1) << c.code;
        }
    }
    // n <= 0 writes nothing.
    uint8_t untouched[3] = {7, 7, 7};
    // A count of zero or less is reported as success, not as an error.
    EXPECT_EQ(applyPalette("ZQ0100", 0, &grey, untouched), 0);
    EXPECT_EQ(applyPalette("ZQ0100", -3, &grey, untouched), 0);
    EXPECT_TRUE(untouched[0] == 7 && untouched[1] == 7 && untouched[2] == 7);
    EXPECT_STREQ(paletteVersion(), "1.02.01");
}

TEST(PaletteModule, SelectionFollowsApplyAndStaysAfterRefill)
{
    uint8_t grey[3] = {0, 128, 255};
    uint8_t viaApply[9], viaMap[9], viaRgba[12];
    ASSERT_EQ(selectPalette("ZQ0301"), 0);
    // The refill comes after the selection on purpose: the mappers below must still find the
    // selected table.
    initPaletteTables(); // a refill changes nothing
    ASSERT_EQ(applyPalette("ZQ0301", 3, grey, viaApply), 0);
    ASSERT_EQ(mapPaletteRgb(3, grey, viaMap), 0);
    ASSERT_EQ(mapPaletteRgba(3, grey, viaRgba), 0);
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(viaMap[3 * i + c], viaApply[3 * i + c]);
            // RGBA pixels are four bytes apart and RGB pixels three, so green of pixel 2 is byte 9
            // in one buffer and byte 7 in the other.
            EXPECT_EQ(viaRgba[4 * i + c], viaApply[3 * i + c]);
        }
        EXPECT_EQ(viaRgba[4 * i + 3], 255);
    }
    // Compares addresses, not contents: the selection points at the built-in table itself. Index 6
    // is ZQ0301, counted from 0 in fill order.
    EXPECT_EQ(currentPaletteTable(), builtinPaletteTable(6));
}

TEST(PaletteModule, IsothermMappersUseInclusiveBand)
{
    ASSERT_EQ(selectPalette("ZQ0301"), 0);
    ASSERT_EQ(setIsothermRange(1000, 2000), 0);
    // Has to be read after selectPalette, since it points at the table selected at that moment.
    const uint8_t *t = currentPaletteTable();
    // below, low edge, inside, high edge, above
    const uint16_t temp[5] = {999, 1000, 1500, 2000, 2001};
    // All levels differ, so a result taken from the wrong pixel shows up.
    const uint8_t grey[5] = {40, 50, 60, 70, 80};
    uint8_t ends[15], endsA[20], greyOut[15], greyA[20];
    ASSERT_EQ(mapPaletteRgbIsoEnds(5, grey, temp, ends), 0);
    ASSERT_EQ(mapPaletteRgbaIsoEnds(5, grey, temp, endsA), 0);
    ASSERT_EQ(mapPaletteRgbIsoGrey(5, grey, temp, greyOut), 0);
    ASSERT_EQ(mapPaletteRgbaIsoGrey(5, grey, temp, greyA), 0);
    // Table level each pixel should use in the "ends" variants: below the band the first entry,
    // above it the last, inside it the pixel's own level. Pixel 0 at 999 gets entry 0 whatever its
    // grey level of 40.
    const int endLevel[5] = {0, 50, 60, 70, 255};
    for (int i = 0; i < 5; ++i) {
        const bool outside = i == 0 || i == 4;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(ends[3 * i + c], t[3 * endLevel[i] + c]) << i;
            EXPECT_EQ(endsA[4 * i + c], t[3 * endLevel[i] + c]) << i;
            // In the "grey" variants a pixel outside the band keeps its own level in all three
            // channels. Pixel 0 becomes (40, 40, 40), while pixel 1, at 1000 and so on the edge,
            // takes entry 50 of the table.
            const int expectGrey = outside ? grey[i] : t[3 * grey[i] + c];
            EXPECT_EQ(greyOut[3 * i + c], expectGrey) << i;
            EXPECT_EQ(greyA[4 * i + c], expectGrey) << i;
        }
        EXPECT_EQ(endsA[4 * i + 3], 255);
        EXPECT_EQ(greyA[4 * i + 3], 255);
    }
}

TEST(PaletteModule, StatelessBandGreyingMatchesTheIsothermMapper)
{
    ASSERT_EQ(selectPalette("ZQ1100"), 0);
    ASSERT_EQ(setIsothermRange(1000, 2000), 0);
    const int n = 7; // odd, so the last pixel takes the short path
    const uint8_t grey[n] = {0, 40, 80, 120, 160, 200, 255};
    // Entries 1 to 3 are inside the band, both edges included. The last two values are the
    // extremes of the 16-bit range.
    const uint16_t temp[n] = {999, 1000, 1500, 2000, 2001, 0, 65535};
    uint8_t viaMapper[3 * n], viaStateless[3 * n + 1];
    // The buffer has one byte more than the 21 that seven pixels need; a write past the last pixel
    // would change this marker.
    viaStateless[3 * n] = 0xA5; // must stay untouched
    ASSERT_EQ(mapPaletteRgbIsoGrey(n, grey, temp, viaMapper), 0);
    // Takes code and band as arguments and must still match the mapper, which uses the selection
    // and the range set above.
    ASSERT_EQ(applyPaletteOutsideBandGrey("ZQ1100", n, grey, temp, 1000, 2000, viaStateless), 0);
    EXPECT_EQ(std::vector<uint8_t>(viaStateless, viaStateless + 3 * n),
              std::vector<uint8_t>(viaMapper, viaMapper + 3 * n));
    EXPECT_EQ(viaStateless[3 * n], 0xA5);
    EXPECT_EQ(applyPaletteOutsideBandGrey("ZQ9999", n, grey, temp, 0, 1, viaStateless), -2);
    EXPECT_EQ(applyPaletteOutsideBandGrey("zq1100", n, grey, temp, 0, 1, viaStateless), -1);

    // applyPalette leaves the byte after the last pixel alone too.
    uint8_t out[3 * n + 1];
    out[3 * n] = 0x5A;
    ASSERT_EQ(applyPalette("ZQ1100", n, grey, out), 0);
    EXPECT_EQ(out[3 * n], 0x5A);
}

TEST(PaletteModule, PaletteValueToCode)
{
    struct Case {
        int value;
        const char *code;
    };
    // Values are grouped by hundreds, so 150 gives the same code as 100. The 300 group gives
    // ZQ0301 and not ZQ0300. From the last group only 1400 itself counts: 1401 already falls back
    // to ZQ0100, as do values below 100.
    for (const Case &c : {Case{100, "ZQ0100"}, Case{150, "ZQ0100"}, Case{200, "ZQ0200"}, Case{300, "ZQ0301"},
                          Case{301, "ZQ0301"}, Case{399, "ZQ0301"}, Case{700, "ZQ0700"}, Case{1300, "ZQ1300"},
                          Case{1400, "ZQ1400"}, Case{1401, "ZQ0100"}, Case{1900, "ZQ0100"},
                          Case{2000, "ZQ0100"}, Case{99, "ZQ0100"}, Case{0, "ZQ0100"}, Case{-100, "ZQ0100"}})
        EXPECT_EQ(paletteCodeForValue(c.value), QByteArray(c.code)) << c.value;
}

// The palette images in the program's resources are drawn from the very tables the live view uses.
TEST(PaletteModule, ResourceImagesShowTheTables)
{
    struct Named {
        const char *name;
        int value;
    };
    for (const Named &k : {Named{"WhiteHot", 100}, Named{"Ironbow", 301}, Named{"Aurora", 700},
                           Named{"GloryHot", 1300}, Named{"BlueCold", 1400}}) {
        const QByteArray code = paletteCodeForValue(k.value);
        uint8_t ramp[256], rgb[768];
        for (int g = 0; g < 256; ++g)
            ramp[g] = uint8_t(g);
        initPaletteTables();
        // Stops here on failure, because rgb would hold no colours to compare the pictures with.
        ASSERT_EQ(applyPalette(code, 256, ramp, rgb), 0);
        const QImage bar(QString(":/image/palette/%1.png").arg(k.name));
        const QImage swatch(QString(":/image/%1.png").arg(k.name));
        ASSERT_FALSE(bar.isNull()) << k.name;
        ASSERT_FALSE(swatch.isNull()) << k.name;
        // The loops below read 256 rows of one picture and 256 columns of the other, so these
        // sizes must hold before any pixel is read.
        ASSERT_EQ(bar.height(), 256);
        ASSERT_EQ(swatch.width(), 256);
        for (int g = 0; g < 256; ++g) {
            const QRgb expected = qRgb(rgb[3 * g], rgb[3 * g + 1], rgb[3 * g + 2]);
            // The bar stands upright with the highest level on top, so level 192 is in row 255 -
            // 192 = 63. The swatch runs from left to right, with level g in column g. Both are
            // sampled along their middle line.
            EXPECT_EQ(bar.pixel(bar.width() / 2, 255 - g), expected) << k.name << " bar level " << g;
            EXPECT_EQ(swatch.pixel(g, swatch.height() / 2), expected) << k.name << " swatch level " << g;
        }
    }
}

} // namespace
