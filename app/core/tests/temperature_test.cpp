/*
 * Feeds made-up frames of 16-bit words to Temperature and compares the readings of drawn items
 * with values worked out here. Most tests follow one path: setSize fixes geometry and bit depth,
 * addTempItem draws, setTempData measures, and tempItems returns a list whose position 0 is the
 * whole-frame item. Pixel sets are checked on their own first, then statistics, corrections, table
 * loading, restore and signals, and at the end use from two threads. The tests share the process's
 * working folder, from which the tau_bin tables are read, and the one UiInteration instance.
 */
#include "ci_skip.h"
#include "qt_message_capture.h"
#include "temperature.h"
#include "uiinteration.h"

#include <gtest/gtest.h>
#include <velquor_sim.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <thread>

namespace
{

using Shape = DataType::ShapeType;
using Points = QList<QPoint>;

// With emissivity 1 and distance 0 the correction must leave a temperature as it is, so tests
// using this can compare readings exactly with the plain conversion in celsius().
RAPHO_Env_Params identityEnv()
{
    RAPHO_Env_Params e;
    e.dist = 0.0f;
    e.ems = 1.0f;
    return e;
}

// A word holds kelvins once shifted down by 16 minus the bit depth: celsius(1200, 2) is 300 K, or
// 26.85. The subtraction is done in double and rounded to float once at the end; rounding in
// another order could differ in the last bit and break the EXPECT_EQ comparisons.
float celsius(quint32 word, int shift = 0)
{
    return float(double(word >> shift) - 273.15);
}

// A pixel is packed with x in the low 16 bits and y in the high 16, so (12, 11) is 11 * 65536 + 12
// = 720908. The set's own order is kept, which lets the golden lists check the order of the pixels
// as well as their presence.
QList<QPoint> decode(const Temperature::PixelSet &set)
{
    QList<QPoint> out;
    for (quint32 c : set)
        out.append(QPoint(int(c & 0xffff), int(c >> 16)));
    return out;
}

// Numbers count separately for each shape, so an item's shapeIndex is not its list position. Calls
// such as deleteTempItem take the position, which this finds; -1 means no such item.
int indexOf(const QList<TempItem> &items, Shape shape, int shapeIndex)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].shapeType == shape && items[i].shapeIndex == shapeIndex)
            return i;
    return -1;
}

// Runs the tables' folder as working folder, as the program does.
class TemperatureTest : public ::testing::Test
{
protected:
    // Some tests move the working folder to a temporary one that is then deleted, so it has to be
    // set again before each test and before a Temperature is built.
    void SetUp() override { ASSERT_TRUE(QDir::setCurrent(QStringLiteral(VELQUOR_RUNTIME_DIR))); }

    // A frame of distinct words so that no ties decide extreme points.
    static std::vector<quint16> scene(int w, int h)
    {
        // Words rise along a row and from row to row, so a region's minimum is the leftmost pixel
        // of its top row and its maximum the rightmost of its bottom row. At 256 x 192 the largest
        // is 10000 + 191 * 256 + 255 = 59151, which still fits 16 bits.
        std::vector<quint16> f(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f[size_t(y) * w + x] = quint16(10000 + y * w + x);
        return f;
    }

    static void feed(Temperature &t, const std::vector<quint16> &frame)
    {
        // The length is given in bytes, not in words.
        t.setTempData(frame.data(), frame.size() * sizeof(quint16));
    }
};

TEST(TemperaturePixelSets, GoldenShapes)
{
    // One pixel per column here: y rises by 1 over 3 columns, so x = 11 gives 10.33, rounded to
    // 10, and x = 12 gives 10.67, rounded to 11.
    EXPECT_EQ(decode(Temperature::pixelSet(DataType::ShapeLine, {{10, 10}, {13, 11}}, 256, 192)),
              (Points{{10, 10}, {11, 10}, {12, 11}, {13, 11}}));
    EXPECT_EQ(decode(Temperature::pixelSet(DataType::ShapeLine, {{13, 11}, {10, 10}}, 256, 192)).size(), 4);
    // Equal x values leave no slope to work with; the line then steps along y, from the first
    // point towards the second even when that runs upwards.
    EXPECT_EQ(decode(Temperature::pixelSet(DataType::ShapeLine, {{4, 9}, {4, 6}}, 256, 192)),
              (Points{{4, 9}, {4, 8}, {4, 7}, {4, 6}}));
    // The corners may come in any order: x 5 to 3 and y 5 to 7 are sorted into 3..5 and 5..7.
    // Pixels are listed column by column, unlike the disc below, which goes row by row.
    EXPECT_EQ(decode(Temperature::pixelSet(DataType::ShapeRectangle, {{5, 5}, {3, 7}}, 256, 192)),
              (Points{{3, 5}, {3, 6}, {3, 7}, {4, 5}, {4, 6}, {4, 7}, {5, 5}, {5, 6}, {5, 7}}));
    EXPECT_EQ(decode(Temperature::pixelSet(DataType::ShapePoint, {{7, 8}, {7, 8}}, 256, 192)),
              (Points{{7, 8}}));

    // A circle's second point is not a position: its x is the radius. Pixels at exactly that
    // distance belong to the set, so radius 2 gives rows of 1, 3, 5, 3 and 1 pixels, 13 in total.
    const auto disc = decode(Temperature::pixelSet(DataType::ShapeCircle, {{10, 10}, {2, 0}}, 256, 192));
    EXPECT_EQ(disc, (Points{{10, 8},
                            {9, 9},
                            {10, 9},
                            {11, 9},
                            {8, 10},
                            {9, 10},
                            {10, 10},
                            {11, 10},
                            {12, 10},
                            {9, 11},
                            {10, 11},
                            {11, 11},
                            {10, 12}}));

    // The whole-frame shape needs no points; the frame size alone decides its pixels.
    const auto whole = decode(Temperature::pixelSet(DataType::ShapeAll, {}, 3, 2));
    EXPECT_EQ(whole, (Points{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

TEST(TemperaturePixelSets, NeverLeaveTheFrame)
{
    const int w = 256, h = 192;
    struct Case {
        const char *what;
        Shape shape;
        Points points;
        int expected; // pixel count, -1: only check the bounds
    };
    // Counts follow from clipping: the line from x = 253 to 256 keeps 253, 254 and 255, and the
    // disc of radius 2 at the corner keeps 3 + 2 + 1 = 6 pixels. Radius 65535 is chosen because
    // its square, 4294836225, exceeds a signed 32-bit integer, so an overflow would lose pixels of
    // a disc that must cover the frame.
    const Case cases[] = {
        {"point one past the last pixel", DataType::ShapePoint, {{w, h}, {w, h}}, 0},
        {"point on the right edge past", DataType::ShapePoint, {{w, 5}, {w, 5}}, 0},
        {"line ending one past", DataType::ShapeLine, {{w - 3, 0}, {w, 0}}, 3},
        {"line across far outside", DataType::ShapeLine, {{-500, -500}, {70000, 70000}}, -1},
        {"rectangle past the frame", DataType::ShapeRectangle, {{w - 2, h - 3}, {w + 40, h + 40}}, 2 * 3},
        {"rectangle entirely outside", DataType::ShapeRectangle, {{w + 1, 0}, {w + 9, 9}}, 0},
        {"circle of radius 65535", DataType::ShapeCircle, {{w / 2, h / 2}, {65535, 0}}, w * h},
        {"circle at a corner", DataType::ShapeCircle, {{0, 0}, {2, 0}}, 6},
        {"too few points", DataType::ShapeLine, {{3, 3}}, 0},
    };
    for (const Case &c : cases) {
        const auto set = Temperature::pixelSet(c.shape, c.points, w, h);
        if (c.expected >= 0) {
            EXPECT_EQ(set.size(), c.expected) << c.what;
        }
        for (quint32 code : set) {
            // Both halves of the code are checked, since an x past the right edge would otherwise
            // turn into a pixel of the next row once used as an index.
            ASSERT_LT(code & 0xffff, quint32(w)) << c.what;
            ASSERT_LT(code >> 16, quint32(h)) << c.what;
        }
    }
    // Before a size is known the frame is 0 x 0, and a shape must then give an empty set.
    EXPECT_TRUE(Temperature::pixelSet(DataType::ShapeRectangle, {{0, 0}, {5, 5}}, 0, 0).isEmpty());
}

TEST_F(TemperatureTest, FrameShrinkAfterDrawingReadsInsideTheFrame)
{
    Temperature t;
    t.setSize(640, 512, 16);
    t.setEnvParams(identityEnv());
    t.addTempItem(DataType::ShapeRectangle, {{200, 150}, {639, 511}}, identityEnv());
    t.addTempItem(DataType::ShapeCircle, {{250, 185}, {30, 0}}, identityEnv());
    t.addTempItem(DataType::ShapePoint, {{639, 511}, {639, 511}}, identityEnv());
    // Position 3 is the point at (639, 511), since the whole frame holds position 0 and drawn
    // items follow in order. The copy is taken before the shrink so that its stored points can be
    // compared afterwards.
    const TempItem outside = t.tempItems().at(3);

    t.setSize(256, 192, 16);
    const auto small = scene(256, 192);
    feed(t, small);
    auto items = t.tempItems();
    // Only the part inside the new frame counts; the scene grows to the right and downwards.
    EXPECT_EQ(items[1].minTempPoint, QPoint(200, 150));
    EXPECT_EQ(items[1].maxTempPoint, QPoint(255, 191));
    // The disc spans rows 155 to 215 and is cut at row 191. Its top pixel (250, 155) is the
    // smallest word, and the frame's last pixel is only 5 columns and 6 rows from the centre, well
    // within radius 30.
    EXPECT_EQ(items[2].minTempPoint, QPoint(250, 155));
    EXPECT_EQ(items[2].maxTempPoint, QPoint(255, 191));
    EXPECT_EQ(items[0].maxTempPoint, QPoint(255, 191));
    EXPECT_EQ(items[0].maxTemp, celsius(small.back()));
    // An item now wholly outside has no pixels and keeps its values: none, it was never measured.
    EXPECT_EQ(items[3].points, outside.points);
    // Not-a-number never compares equal to itself, so an unmeasured reading has to be tested with
    // isnan rather than against the earlier copy.
    EXPECT_TRUE(std::isnan(items[3].maxTemp) && std::isnan(outside.maxTemp));

    // Growing back brings the drawn pixels back.
    t.setSize(640, 512, 16);
    // A flat frame with one hotter word in the last corner: the point and the rectangle can only
    // report it if their pixels were built again from the points as drawn, not from the clipped
    // shape.
    std::vector<quint16> big(640 * 512, 300);
    big.back() = 400;
    feed(t, big);
    items = t.tempItems();
    EXPECT_EQ(items[3].maxTemp, celsius(400));
    EXPECT_EQ(items[1].maxTempPoint, QPoint(639, 511));
}

TEST_F(TemperatureTest, ItemAddedBeforeTheFirstSizeIsMeasured)
{
    // The item is drawn while there is no frame size, so setSize has to build its pixels later.
    // Pixel (3, 4) is word 4 * 16 + 3 = 67 of the frame, with the value 10067.
    Temperature t;
    t.addTempItem(DataType::ShapePoint, {{3, 4}, {3, 4}}, identityEnv());
    t.setSize(16, 8, 16);
    const auto f = scene(16, 8);
    feed(t, f);
    const auto items = t.tempItems();
    EXPECT_EQ(items[1].maxTemp, celsius(f[4 * 16 + 3]));
}

// The live stream reaches Temperature with every 20th frame, so the operator may draw before the
// first one: nothing may be measured on the empty frame copy (every row read -273.15).
TEST_F(TemperatureTest, EditsBeforeTheFirstFrameMeasureNothing)
{
    Temperature t;
    t.setSize(16, 8, 16);
    t.setEnvParams(identityEnv());
    QSignalSpy spy(&t, &Temperature::tempItemsChanged);
    t.addTempItem(DataType::ShapePoint, {{3, 4}, {3, 4}}, identityEnv());
    t.addTempItem(DataType::ShapeRectangle, {{0, 0}, {5, 5}}, identityEnv());
    t.setTempItemEnvParams(1, identityEnv());
    // Two additions and one change of environment make three edits. Each has to be announced even
    // though there is nothing to measure, or the drawn shapes would not appear on the screens.
    EXPECT_GE(spy.count(), 3) << "the screens still hear of every edit";
    // No reading yet: not a number, never the value type's defaults (500 / -273.15 / 0 °C), which
    // the panel would show as temperatures.
    for (const TempItem &item : t.tempItems()) {
        EXPECT_TRUE(std::isnan(item.maxTemp));
        EXPECT_TRUE(std::isnan(item.minTemp));
        EXPECT_TRUE(std::isnan(item.avgTemp));
    }

    const auto f = scene(16, 8);
    feed(t, f);
    // The first frame measures items drawn before it without another edit: the whole frame peaks
    // at its last word, 10000 + 7 * 16 + 15 = 10127.
    EXPECT_EQ(t.tempItems().at(0).maxTemp, celsius(f.back()));
    EXPECT_EQ(t.tempItems().at(1).maxTemp, celsius(f[4 * 16 + 3]));

    // A new geometry: the last frame no longer fits, and the next item waits for a frame again.
    const float before = t.tempItems().at(0).maxTemp;
    // The stored frame has 128 words and the new size needs 64. Item 0 keeps the reading it had,
    // while the item added next has none to keep and stays not a number.
    t.setSize(8, 8, 16);
    t.addTempItem(DataType::ShapePoint, {{1, 1}, {1, 1}}, identityEnv());
    EXPECT_EQ(t.tempItems().at(0).maxTemp, before);
    EXPECT_TRUE(std::isnan(t.tempItems().at(3).maxTemp));
}

TEST_F(TemperatureTest, IndexReuseAndEleventhItemRefused)
{
    Temperature t;
    t.setSize(64, 64, 16);
    // The UiInteration instance outlives each test, so notices are counted by a fresh spy instead
    // of from any state it holds.
    QSignalSpy notices(UiInteration::instance(), &UiInteration::signal_message);
    for (int i = 1; i <= 10; ++i) {
        t.addTempItem(DataType::ShapePoint, {{i, i}, {i, i}}, identityEnv());
        EXPECT_EQ(t.tempItems().last().shapeIndex, i);
    }
    EXPECT_EQ(notices.count(), 0);
    QSignalSpy itemsChanged(&t, &Temperature::tempItemsChanged);
    t.addTempItem(DataType::ShapePoint, {{20, 20}, {20, 20}}, identityEnv());
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].value<DataType::UiSigType_e>(), DataType::UI_SIG_TOAST);
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("The maximum number of temperature item is 10"));
    // A refused addition changes nothing, so the user gets the notice but the list sends no change
    // signal. Its 11 entries are the whole frame and ten points.
    EXPECT_EQ(itemsChanged.count(), 0);
    EXPECT_EQ(t.tempItems().size(), 11);

    // The limit is per shape.
    t.addTempItem(DataType::ShapeLine, {{0, 0}, {5, 5}}, identityEnv());
    EXPECT_EQ(t.tempItems().last().shapeType, DataType::ShapeLine);
    EXPECT_EQ(t.tempItems().last().shapeIndex, 1);

    // With numbers 1 to 3 and 5 to 10 still taken, 4 is the only one free for the next point. The
    // new item still goes to the end of the list, so list order and number order differ from here
    // on.
    t.deleteTempItem(indexOf(t.tempItems(), DataType::ShapePoint, 4));
    t.addTempItem(DataType::ShapePoint, {{30, 30}, {30, 30}}, identityEnv());
    EXPECT_EQ(t.tempItems().last().shapeIndex, 4);
    EXPECT_EQ(t.tempItems().last().points.first(), QPoint(30, 30));
    EXPECT_EQ(notices.count(), 1);

    // Out-of-range deletions are ignored.
    const int count = t.tempItems().size();
    t.deleteTempItem(-1);
    t.deleteTempItem(count);
    EXPECT_EQ(t.tempItems().size(), count);
}

TEST_F(TemperatureTest, HitTest)
{
    Temperature t;
    t.setSize(256, 192, 16);
    t.addTempItem(DataType::ShapePoint, {{50, 50}, {50, 50}}, identityEnv());
    t.addTempItem(DataType::ShapeLine, {{100, 10}, {110, 20}}, identityEnv());
    t.addTempItem(DataType::ShapeRectangle, {{20, 120}, {10, 100}}, identityEnv());
    t.addTempItem(DataType::ShapeCircle, {{200, 100}, {5, 0}}, identityEnv());

    struct Case {
        int x, y;
        bool hit;
        int shape, index;
    };
    // A point is hit at its own pixel and its four direct neighbours, but not diagonally. For the
    // line, (px - x1) * dy - (py - y1) * dx gives 4 * 10 - 5 * 10 = -10 at (104, 15), a hit, and
    // +10 at (106, 15), a miss. The circle leaves out its rim here, 5 * 5 not being below 25,
    // although the pixel set measures it.
    const Case cases[] = {
        {50, 50, true, DataType::ShapePoint, 1},
        {51, 50, true, DataType::ShapePoint, 1},
        {50, 49, true, DataType::ShapePoint, 1},
        {49, 50, true, DataType::ShapePoint, 1},
        {50, 51, true, DataType::ShapePoint, 1},
        {51, 51, false, 0, 0},
        {49, 49, false, 0, 0},
        {105, 15, true, DataType::ShapeLine, 1},
        {104, 15, true, DataType::ShapeLine, 1}, // signed value -10, not its magnitude
        {106, 15, false, 0, 0},                  // signed value +10
        {111, 15, false, 0, 0},                  // outside the x range
        {10, 100, true, DataType::ShapeRectangle, 1},
        {20, 120, true, DataType::ShapeRectangle, 1},
        {21, 110, false, 0, 0},
        {200, 104, true, DataType::ShapeCircle, 1},
        {200, 105, false, 0, 0}, // r^2 must be strictly greater
        {0, 0, false, 0, 0},     // the whole-frame item is never hit
    };
    for (const Case &c : cases) {
        const QVariantList r = t.isTempItemContainsMouse(c.x, c.y);
        // The result has three entries, hit, shape and the number within that shape, and a miss
        // fills the last two with 0. The size is asserted first because the lines below index into
        // it.
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].toBool(), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(r[1].toInt(), c.shape) << c.x << "," << c.y;
        EXPECT_EQ(r[2].toInt(), c.index) << c.x << "," << c.y;
    }
    // Overlap: the item drawn last wins.
    t.addTempItem(DataType::ShapeRectangle, {{45, 45}, {55, 55}}, identityEnv());
    // Pixel (50, 50) lies in both point 1 and the new rectangle, which is the second one drawn and
    // therefore has number 2.
    const QVariantList r = t.isTempItemContainsMouse(50, 50);
    EXPECT_EQ(r[1].toInt(), int(DataType::ShapeRectangle));
    EXPECT_EQ(r[2].toInt(), 2);
}

TEST_F(TemperatureTest, TiesFirstMinimumLastMaximum)
{
    Temperature t;
    t.setSize(8, 1, 16);
    t.addTempItem(DataType::ShapeLine, {{0, 0}, {4, 0}}, identityEnv());
    // The line covers the first five words: the minimum 200 occurs at x = 1 and 2, the maximum 400
    // at x = 3 and 4, and the mean is 1500 / 5 = 300. The trailing zeros lie outside it and would
    // become the minimum if they were counted.
    const std::vector<quint16> f{300, 200, 200, 400, 400, 0, 0, 0};
    feed(t, f);
    const TempItem item = t.tempItems().at(1);
    EXPECT_EQ(item.minTempPoint, QPoint(1, 0));
    EXPECT_EQ(item.maxTempPoint, QPoint(4, 0));
    EXPECT_EQ(item.minTemp, celsius(200));
    EXPECT_EQ(item.maxTemp, celsius(400));
    EXPECT_EQ(item.avgTemp, celsius(300));
}

TEST_F(TemperatureTest, BitDepth14And16)
{
    // Both words mean 299 K: at depth 14 the word is shifted right by 2, and 1196 / 4 = 299; at
    // depth 16 it is taken as it is.
    for (const auto &[depth, word] : {std::pair<int, quint16>{14, 1196}, {16, 299}}) {
        Temperature t;
        t.setSize(4, 4, quint16(depth));
        t.addTempItem(DataType::ShapePoint, {{1, 1}, {1, 1}}, identityEnv());
        std::vector<quint16> f(16, 0);
        // Index 5 is pixel (1, 1) in a frame 4 pixels wide.
        f[5] = word;
        feed(t, f);
        const TempItem item = t.tempItems().at(1);
        EXPECT_EQ(item.maxTemp, float(299 - 273.15)) << depth;
        EXPECT_NEAR(item.maxTemp, 25.85f, 1e-4f);
    }
}

// Ties the points given to addTempItem to a rule for which pixels they cover. The points are also
// compared with what the item reports, so a whole-frame case has to carry the two zero points that
// item holds.
struct ShapeCase {
    Shape shape;
    Points points;
    std::function<bool(int, int)> contains; // membership, written independently of the pixel sets
};

// Feeds one frame to items of every shape (emissivity 1, distance 0) and checks each item's
// minimum, maximum and mean against a plain scan of the frame. With exactPoints, the scene has
// no ties and the extreme pixels are checked by position too.
void expectExactStatistics(const std::vector<quint16> &f, int w, int h, int depth,
                           const std::vector<ShapeCase> &shapes, bool exactPoints)
{
    // The scan below works on raw words, and the shift is applied only when a result becomes a
    // temperature. Depth 10 gives a shift of 6.
    const int shift = 16 - depth;
    Temperature t;
    t.setSize(quint16(w), quint16(h), quint16(depth));
    t.setEnvParams(identityEnv());
    // The whole-frame item already exists and is not added again. The list sizes therefore match
    // only if the cases contain it exactly once.
    for (const auto &s : shapes)
        if (s.shape != DataType::ShapeAll)
            t.addTempItem(s.shape, s.points, identityEnv());
    t.setTempData(f.data(), f.size() * sizeof(quint16));
    const auto items = t.tempItems();
    ASSERT_EQ(items.size(), int(shapes.size()));
    std::map<int, int> seen;
    for (const auto &s : shapes) {
        quint32 lo = 65535, hi = 0;
        quint64 sum = 0, n = 0;
        QPoint loAt, hiAt;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (s.contains(x, y)) {
                    const quint32 v = f[size_t(y) * w + x];
                    // Both comparisons are strict, so this scan keeps the first of equal words,
                    // whereas Temperature reports the last of equal maxima. That is why positions
                    // are compared only for scenes without ties.
                    if (v < lo) {
                        lo = v;
                        loAt = {x, y};
                    }
                    if (v > hi) {
                        hi = v;
                        hiAt = {x, y};
                    }
                    sum += v;
                    ++n;
                }
        // Rebuilds the numbers addTempItem gave out: each shape counts from 1 in the order of the
        // cases, so the second line becomes number 2, while the whole frame has number 0.
        const int shapeIndex = s.shape == DataType::ShapeAll ? 0 : ++seen[s.shape];
        const int at = indexOf(items, s.shape, shapeIndex);
        ASSERT_GE(at, 0);
        const TempItem &item = items[at];
        ASSERT_EQ(item.points, s.points);
        EXPECT_EQ(item.minTemp, celsius(lo, shift)) << item.shapeType << depth;
        EXPECT_EQ(item.maxTemp, celsius(hi, shift)) << item.shapeType << depth;
        // The mean is an integer division of the raw words, fraction dropped, and is shifted only
        // afterwards. Averaging temperatures instead would give slightly different values.
        EXPECT_EQ(item.avgTemp, celsius(quint32(quint16(sum / n)), shift)) << item.shapeType << depth;
        // Holds with ties too: whichever of several equal pixels is reported, the word there must
        // be the extreme one.
        EXPECT_EQ(f[size_t(item.minTempPoint.y()) * w + item.minTempPoint.x()], lo) << item.shapeType;
        EXPECT_EQ(f[size_t(item.maxTempPoint.y()) * w + item.maxTempPoint.x()], hi) << item.shapeType;
        if (exactPoints) {
            EXPECT_EQ(item.minTempPoint, loAt) << item.shapeType;
            EXPECT_EQ(item.maxTempPoint, hiAt) << item.shapeType;
        }
    }
}

TEST_F(TemperatureTest, SceneStatisticsAreExactWithIdentityCorrection)
{
    const int w = 256, h = 192;
    auto f = scene(w, h);
    // 65000 lies above the ramp's top of 59151 and 5000 below its start of 10000, so neither can
    // tie. The hot spot falls in the point, the horizontal line and the rectangle, and the cold
    // one in the circle, being 10 columns and 10 rows from its centre.
    f[50 * w + 100] = 65000; // hot spot
    f[150 * w + 30] = 5000;  // cold spot
    const std::vector<ShapeCase> shapes{
        {DataType::ShapePoint, {{100, 50}, {100, 50}}, [](int x, int y) { return x == 100 && y == 50; }},
        {DataType::ShapeLine,
         {{20, 130}, {60, 170}},
         [](int x, int y) { return x >= 20 && x <= 60 && x - 20 == y - 130; }},
        {DataType::ShapeLine,
         {{5, 50}, {200, 50}},
         [](int x, int y) { return y == 50 && x >= 5 && x <= 200; }},
        {DataType::ShapeRectangle,
         {{120, 70}, {80, 30}},
         [](int x, int y) { return x >= 80 && x <= 120 && y >= 30 && y <= 70; }},
        {DataType::ShapeCircle,
         {{40, 140}, {17, 0}},
         [](int x, int y) { return (x - 40) * (x - 40) + (y - 140) * (y - 140) <= 17 * 17; }},
        {DataType::ShapeAll, {{0, 0}, {0, 0}}, [](int, int) { return true; }},
    };
    // The same words are read at both depths; at 14 the hot spot is 65000 >> 2 = 16250 K.
    for (int depth : {16, 14})
        expectExactStatistics(f, w, h, depth, shapes, true);
}

// The simulated camera's scene: whole kelvins, words kelvin << 6, read at bit depth 10.
TEST_F(TemperatureTest, SimulatedCameraSceneGivesExactReadings)
{
    // Only the scene function is wanted from this library. RTLD_LOCAL keeps its symbols from being
    // used to resolve those of libraries loaded later.
    void *sim = dlopen(VELQUOR_RUNTIME_DIR "/sim/libusb-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sim)
        VELQUOR_SKIP_UNLESS_CI("simulated bus not built: " << dlerror());
    using KelvinFn = int (*)(const velquor_sim_scene *, int, int, uint64_t, int, int);
    // dlsym returns an untyped pointer, so the compiler cannot check KelvinFn against the library;
    // the two signatures have to be kept the same by hand.
    const auto kelvin = reinterpret_cast<KelvinFn>(dlsym(sim, "velquor_sim_scene_kelvin"));
    ASSERT_NE(kelvin, nullptr);

    const int w = 256, h = 192;
    const velquor_sim_scene sc{293, 20, 10, 192, 64, 373, 2, 0, 0};
    std::vector<quint16> f(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f[size_t(y) * w + x] = quint16(kelvin(&sc, w, h, 0, x, y) << 6);
    // Checks the scene itself before any reading depends on it: the pixel at (192, 64) must be 373
    // K, stored as 373 * 64 = 23872.
    ASSERT_EQ(f[64 * w + 192], 373 << 6);

    const std::vector<ShapeCase> shapes{
        {DataType::ShapePoint, {{192, 64}, {192, 64}}, [](int x, int y) { return x == 192 && y == 64; }},
        {DataType::ShapePoint, {{10, 180}, {10, 180}}, [](int x, int y) { return x == 10 && y == 180; }},
        {DataType::ShapeLine,
         {{150, 64}, {230, 64}},
         [](int x, int y) { return y == 64 && x >= 150 && x <= 230; }},
        {DataType::ShapeLine,
         {{170, 42}, {214, 86}},
         [](int x, int y) { return x >= 170 && x <= 214 && x - 170 == y - 42; }},
        {DataType::ShapeRectangle, {{0, 100}, {120, 191}}, [](int x, int y) { return x <= 120 && y >= 100; }},
        {DataType::ShapeCircle,
         {{190, 66}, {10, 0}},
         [](int x, int y) { return (x - 190) * (x - 190) + (y - 66) * (y - 66) <= 100; }},
        {DataType::ShapeAll, {{0, 0}, {0, 0}}, [](int, int) { return true; }},
    };
    // Whole kelvins repeat across many pixels, so the extremes have ties and only their values are
    // compared, not their positions.
    expectExactStatistics(f, w, h, 10, shapes, false);
    // The function pointer is invalid once the library is unloaded, so this has to stay after the
    // frame has been filled.
    dlclose(sim);
}

TEST_F(TemperatureTest, CorrectionFollowsEachItemsEnvironment)
{
    Temperature t;
    t.setSize(8, 8, 16);
    RAPHO_Env_Params far = identityEnv();
    far.dist = 30.0f;
    far.ems = 0.8f;
    // Both points sit on the same pixel, so any difference between their readings can only come
    // from their environments.
    t.addTempItem(DataType::ShapePoint, {{2, 2}, {2, 2}}, identityEnv());
    t.addTempItem(DataType::ShapePoint, {{2, 2}, {2, 2}}, far);
    std::vector<quint16> f(64, 273 + 100);
    feed(t, f);
    auto items = t.tempItems();
    EXPECT_EQ(items[1].maxTemp, celsius(373));
    // The item's reading has to agree with pixelTemp for the same environment, and reverseTemp has
    // to lead back to the uncorrected 100 °C range within 0.01.
    EXPECT_EQ(items[2].maxTemp, t.pixelTemp(celsius(373), &far));
    EXPECT_GT(items[2].maxTemp, items[1].maxTemp);
    EXPECT_NEAR(t.reverseTemp(items[2].maxTemp, &far), celsius(373), 0.01f);

    // A new environment for one item recomputes at once.
    t.setTempItemEnvParams(2, identityEnv());
    EXPECT_EQ(t.tempItems().at(2).maxTemp, celsius(373));
    QSignalSpy spy(&t, &Temperature::tempItemsChanged);
    // There are three items, at positions 0 to 2. Position 3 and a negative one are ignored
    // without a signal, unlike in setTempItemAlarmTemp, where a negative position means the whole
    // frame.
    t.setTempItemEnvParams(3, far);
    t.setTempItemEnvParams(-1, far);
    EXPECT_EQ(spy.count(), 0);
}

// A shown photo sends its frame once; a new global environment must still show at once.
TEST_F(TemperatureTest, GlobalEnvironmentRecomputesFromTheLastFrame)
{
    Temperature t;
    t.setSize(8, 8, 16);
    RAPHO_Env_Params far = identityEnv();
    far.dist = 30.0f;
    far.ems = 0.8f;
    // Before any frame there is nothing to recompute from: still no reading.
    t.setEnvParams(far);
    EXPECT_TRUE(std::isnan(t.tempItems().at(0).maxTemp));

    t.setEnvParams(identityEnv());
    feed(t, std::vector<quint16>(64, 273 + 100));
    ASSERT_EQ(t.tempItems().at(0).maxTemp, celsius(373));
    QSignalSpy spy(&t, &Temperature::tempItemsChanged);
    t.setEnvParams(far);
    EXPECT_EQ(t.tempItems().at(0).maxTemp, t.pixelTemp(celsius(373), &far));
    // One change of environment sends one signal, even though it also measures the kept frame
    // again.
    EXPECT_EQ(spy.count(), 1);

    // After a size change the old words no longer describe the frame.
    t.setSize(4, 4, 16);
    // The environment is now the identity, yet the reading stays at the value corrected for the
    // far one: setSize made the kept frame unusable and nothing may be computed from it.
    t.setEnvParams(identityEnv());
    EXPECT_EQ(t.tempItems().at(0).maxTemp, t.pixelTemp(celsius(373), &far));
}

// Without a table (folder missing, or an empty file) readings are the uncorrected temperatures,
// the user is told once, and the log names the file that was tried.
TEST_F(TemperatureTest, WithoutTableReadingsAreUncorrectedAndToldOnce)
{
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty table file" : "no table folder");
        QTemporaryDir dir;
        if (emptyFile) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tau_bin")));
            QFile f(dir.path() + QStringLiteral("/tau_bin/tau_low_gain.bin"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The table is looked up while Temperature is being constructed, relative to the working
        // folder, so the folder has to change first.
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QSignalSpy notices(UiInteration::instance(), &UiInteration::signal_message);
        std::unique_ptr<Temperature> t;
        {
            // The capture covers only the constructor, so the single message expected is the one
            // about the table and names its absolute path.
            DebugCapture capture;
            t = std::make_unique<Temperature>();
            const QString tried =
                QDir(dir.path()).absoluteFilePath(QStringLiteral("tau_bin/tau_low_gain.bin"));
            EXPECT_TRUE(g_messages.filter(tried).size() == 1) << g_messages.join('\n').toStdString();
        }
        t->setSize(4, 4, 14);
        t->addTempItem(DataType::ShapeRectangle, {{0, 0}, {3, 3}}, identityEnv());
        std::vector<quint16> f(16, 1200);
        f[6] = 1400;
        f[9] = 1000;
        feed(*t, f);
        // The second frame is there to show that the notice is not repeated with each measurement.
        feed(*t, f);
        for (const TempItem &item : t->tempItems()) {
            EXPECT_EQ(item.minTemp, celsius(1000, 2));
            EXPECT_EQ(item.maxTemp, celsius(1400, 2));
            // Fourteen words of 1200 with one 1400 and one 1000 add up to 19200, and 19200 / 16 =
            // 1200, or 300 K after the shift by 2. Words 6 and 9 are pixels (2, 1) and (1, 2). The
            // rectangle covers the full 4 x 4 frame, so both items must agree.
            EXPECT_EQ(item.avgTemp, celsius(1200, 2));
            EXPECT_EQ(item.maxTempPoint, QPoint(2, 1));
            EXPECT_EQ(item.minTempPoint, QPoint(1, 2));
        }
        RAPHO_Env_Params env;
        env.dist = 20.0f;
        env.ems = 0.7f;
        // Without a table both directions hand the value back unchanged, even for an environment
        // that would otherwise need correcting.
        EXPECT_EQ(t->pixelTemp(40.0f, &env), 40.0f);
        EXPECT_EQ(t->reverseTemp(40.0f, &env), 40.0f);
        // Lets a notice that was queued rather than sent directly arrive before the spy is
        // counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0][0].value<DataType::UiSigType_e>(), DataType::UI_SIG_TOAST);
        EXPECT_TRUE(notices[0][1].toString().contains(QStringLiteral("uncorrected")));
    }
}

TEST_F(TemperatureTest, GainChoosesTheTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tau_bin")));
    const QString src = QStringLiteral(VELQUOR_RUNTIME_DIR "/tau_bin/");
    const QString dst = dir.path() + QStringLiteral("/tau_bin/");
    // Works on copies, since the test later swaps and removes the table files.
    ASSERT_TRUE(QFile::copy(src + "tau_low_gain.bin", dst + "tau_low_gain.bin"));
    ASSERT_TRUE(QFile::copy(src + "tau_high_gain.bin", dst + "tau_high_gain.bin"));
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    RAPHO_Env_Params env;
    env.dist = 20.0f;
    env.ems = 0.7f;
    Temperature t;
    const float low = t.pixelTemp(300.0f, &env);
    t.setGain(2);
    const float high = t.pixelTemp(300.0f, &env);
    // The two readings must differ, because below they are the only sign of which table is in use.
    EXPECT_NE(low, 0.0f);
    EXPECT_NE(high, 0.0f);
    EXPECT_NE(low, high);

    // 258 keeps the low byte 2: no reload, even though the file changed underneath.
    ASSERT_TRUE(QFile::remove(dst + "tau_high_gain.bin"));
    // QFile::copy does not replace an existing file, hence the removal before it. From here on the
    // high-gain file holds the low-gain table, so a reload shows as a reading equal to low.
    ASSERT_TRUE(QFile::copy(dst + "tau_low_gain.bin", dst + "tau_high_gain.bin"));
    // 258 is 1 * 256 + 2. Gain 3 further down does differ in the low byte, so it reads the swapped
    // file.
    t.setGain(258);
    EXPECT_EQ(t.pixelTemp(300.0f, &env), high);
    t.setGain(3);
    EXPECT_EQ(t.pixelTemp(300.0f, &env), low);

    // A missing file leaves the previous table in use.
    t.setGain(0);
    ASSERT_TRUE(QFile::remove(dst + "tau_high_gain.bin"));
    // Loading fails as the file is gone, and the reading must come from the table already in
    // memory rather than turn uncorrected.
    t.setGain(1);
    EXPECT_EQ(t.pixelTemp(300.0f, &env), low);
}

TEST_F(TemperatureTest, AlarmIndexRules)
{
    Temperature t;
    t.setSize(8, 8, 16);
    t.addTempItem(DataType::ShapePoint, {{1, 1}, {1, 1}}, identityEnv());
    // Adding the point may have set the flag, so it is cleared before the spies start and they see
    // only what the alarm calls cause.
    t.setIsChanged(false);
    QSignalSpy items(&t, &Temperature::tempItemsChanged);
    QSignalSpy changed(&t, &Temperature::isChangedChanged);
    const QVariantList alarm{10, 40, true};
    // A negative position stands for the whole-frame item. One equal to the list size is ignored,
    // and item 1 keeps the initial limits 20 and 30, switched off.
    t.setTempItemAlarmTemp(-3, alarm);
    EXPECT_EQ(t.tempItems().at(0).alarmTemp, alarm);
    EXPECT_EQ(items.count(), 1);
    t.setTempItemAlarmTemp(t.tempItems().size(), QVariantList{1, 2, false});
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(t.tempItems().at(1).alarmTemp, (QVariantList{20, 30, false}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(t.isChanged());
}

TEST_F(TemperatureTest, EnvParamsAndIsChangedSignals)
{
    Temperature t;
    QSignalSpy items(&t, &Temperature::tempItemsChanged);
    QSignalSpy changed(&t, &Temperature::isChangedChanged);
    RAPHO_Env_Params e = t.envParams();
    // A difference this small counts as equal, so no new measurement and no signal follow.
    e.ems += 5e-7f;
    t.setEnvParams(e);
    EXPECT_EQ(items.count(), 0);
    e.ems = 0.5f;
    t.setEnvParams(e);
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(t.tempItems().at(0).envParams.ems, 0.5f);

    t.setIsChanged(true);
    EXPECT_EQ(changed.count(), 1);
    // With true the flag stays set and is not announced; with false it drops and signals once,
    // which brings the count to 2.
    t.clearTempItems(true);
    EXPECT_EQ(changed.count(), 1);
    t.clearTempItems(false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(t.isChanged());
    const auto list = t.tempItems();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].shapeType, DataType::ShapeAll);
    // Clearing leaves one whole-frame item, and it has to carry the environment set last rather
    // than the type's defaults.
    EXPECT_EQ(list[0].envParams.ems, 0.5f);
}

TEST_F(TemperatureTest, ItemsSurviveDeleteAndRestore)
{
    Temperature t;
    t.setSize(64, 48, 16);
    t.setEnvParams(identityEnv());
    t.addTempItem(DataType::ShapeRectangle, {{1, 1}, {10, 10}}, identityEnv());
    t.addTempItem(DataType::ShapeCircle, {{30, 30}, {4, 0}}, identityEnv());
    t.addTempItem(DataType::ShapeLine, {{0, 47}, {63, 0}}, identityEnv());
    const auto f = scene(64, 48);
    feed(t, f);
    const auto before = t.tempItems();
    // Position 2 is the circle, between the rectangle and the line, so a restore that only
    // appended what is missing would change the order.
    t.deleteTempItem(2);
    ASSERT_EQ(t.tempItems().size(), 3);

    auto stored = before;
    stored[1].maxTemp = 1234.0f; // statistics in a photo are recomputed, not trusted
    // The stored list replaces the present one: the result has 4 items in stored order, not 3 + 4.
    t.addTempItems(stored);
    auto restored = t.tempItems();
    ASSERT_EQ(restored.size(), before.size());
    EXPECT_TRUE(std::isnan(restored[1].maxTemp)) << "no reading until the photo's frame";
    feed(t, f);
    restored = t.tempItems();
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(restored[i], before[i]) << i;

    t.clearTempItems(false);
    t.addTempItem(DataType::ShapeCircle, {{30, 30}, {4, 0}}, identityEnv());
    // Clearing frees the numbers as well, so the first circle drawn afterwards is number 1 again.
    EXPECT_EQ(t.tempItems().last().shapeIndex, 1);
}

TEST_F(TemperatureTest, RestoreKeepsOneItemPerShapeAndNumber)
{
    // Items of a damaged or crafted photo: a repeated number, numbers outside 0 to 10 and thousands
    // of discs over the whole frame.
    Temperature t;
    t.setSize(64, 48, 16);
    const RAPHO_Env_Params env = identityEnv();
    // Of the two points numbered 1 the first is kept, and the lines numbered 11 and -1 are
    // dropped.
    QList<TempItem> stored{TempItem(DataType::ShapeAll, 0, {{0, 0}, {0, 0}}, env),
                           TempItem(DataType::ShapePoint, 1, {{5, 5}, {5, 5}}, env),
                           TempItem(DataType::ShapePoint, 1, {{9, 9}, {9, 9}}, env),
                           TempItem(DataType::ShapeLine, 11, {{0, 0}, {5, 5}}, env),
                           TempItem(DataType::ShapeLine, -1, {{0, 0}, {5, 5}}, env)};
    // Each disc covers the full frame of 64 * 48 = 3072 pixels. Keeping 5000 of them would mean
    // over 15 million pixels to visit for every frame, so the limit of ten per shape has to hold
    // for restored items too.
    for (int i = 1; i <= 5000; ++i)
        stored.append(TempItem(DataType::ShapeCircle, i, {{32, 24}, {65535, 0}}, env));
    t.addTempItems(stored);
    feed(t, scene(64, 48));

    const auto items = t.tempItems();
    ASSERT_EQ(items.size(), 12); // the whole frame, the first point 1 and circles 1 to 10
    EXPECT_EQ(items[1].points.first(), QPoint(5, 5));
    EXPECT_EQ(items[1].maxTempPoint, QPoint(5, 5)); // its own pixel, not the repeated item's
    EXPECT_EQ(items.last().shapeType, DataType::ShapeCircle);
    EXPECT_EQ(items.last().shapeIndex, 10);
}

TEST_F(TemperatureTest, ShortFrameRefused)
{
    Temperature t;
    t.setSize(8, 8, 16);
    t.addTempItem(DataType::ShapePoint, {{1, 1}, {1, 1}}, identityEnv());
    // One word short of the 64 that an 8 x 8 frame needs, so 126 bytes instead of 128.
    std::vector<quint16> f(63, 400);
    QSignalSpy items(&t, &Temperature::tempItemsChanged);
    t.setTempData(f.data(), f.size() * 2);
    // The length is right this time, so only the null pointer can be the reason for refusing.
    t.setTempData(nullptr, 128);
    EXPECT_EQ(items.count(), 0);
    EXPECT_TRUE(std::isnan(t.tempItems().at(1).maxTemp)) << "still not measured";
}

// Frames and size changes arrive on Transfer's thread while the screens edit and read the items.
TEST_F(TemperatureTest, FramesAndEditsFromTwoThreads)
{
    Temperature t;
    const RAPHO_Env_Params env;
    std::thread transfer([&] {
        // Sized for the larger of the two geometries, so the lengths passed below never run past
        // the buffer.
        std::vector<quint16> f(64 * 48, 1200);
        for (int i = 0; i < 300; ++i) {
            // Switching size before every frame makes the pixel sets change while the other thread
            // draws. The last round, i = 299, is odd and leaves 64 x 48, the bounds checked at the
            // end.
            const quint16 w = i % 2 ? 64 : 32, h = i % 2 ? 48 : 24;
            t.setSize(w, h, 14);
            t.setTempData(f.data(), quint64(w) * h * 2);
            (void)t.pixelTemp(30.0f, &env);
        }
    });
    for (int i = 0; i < 300; ++i) {
        const int s = 1 + i % 4;
        // x runs to 69 and y to 49, so some shapes reach past even the larger frame, and clipping
        // is exercised together with the size changes.
        t.addTempItem(Shape(s), {{i % 70, i % 50}, {(i * 7) % 70, (i * 3) % 50}}, env);
        (void)t.tempItems();
        (void)t.isTempItemContainsMouse(5, 5);
        if (i % 7 == 0)
            t.deleteTempItem(1);
        if (i % 50 == 0)
            t.clearTempItems(false);
    }
    // Joined before the last check, so the positions are read after the final frame.
    transfer.join();
    for (const TempItem &item : t.tempItems()) {
        EXPECT_LT(item.maxTempPoint.x(), 64);
        EXPECT_LT(item.maxTempPoint.y(), 48);
    }
}

// The screens read the items (every field of every item) while frames rewrite their statistics:
// what tempItems() hands out is never written in place by a later frame.
TEST_F(TemperatureTest, ItemsReadWhileFramesUpdateThem)
{
    Temperature t;
    t.setSize(64, 48, 14);
    // Drawn before the thread starts, so the list itself stays at five items and only their
    // statistics change.
    for (int s = 1; s <= 4; ++s)
        t.addTempItem(Shape(s), {{s, s}, {s * 10, s * 8}}, identityEnv());
    std::atomic<bool> done{false};
    std::thread transfer([&] {
        std::vector<quint16> f(64 * 48);
        for (int i = 0; i < 400; ++i) {
            std::fill(f.begin(), f.end(), quint16(1000 + i));
            // The hot word moves and the background rises with each frame, so the extremes and the
            // mean are rewritten every time and a reader gets many chances to meet a write.
            f[size_t(i % 48) * 64 + size_t(i % 64)] = quint16(4000 + i);
            t.setTempData(f.data(), f.size() * 2);
        }
        done = true;
    });
    float seen = 0;
    while (!done) {
        const QList<TempItem> items = t.tempItems();
        for (const TempItem &item : items) {
            // Copying the item touches each of its fields, and adding some of them to the sum
            // keeps the reads from being optimised away.
            const TempItem copy = item;
            // One not-a-number in the sum would stick and fail the final isfinite check.
            if (std::isnan(copy.maxTemp) && std::isnan(copy.minTemp) && std::isnan(copy.avgTemp))
                continue; // not measured yet
            seen += copy.maxTemp + copy.minTemp + copy.avgTemp +
                    float(copy.maxTempPoint.x() + copy.minTempPoint.y());
        }
    }
    transfer.join();
    EXPECT_EQ(t.tempItems().size(), 5);
    EXPECT_TRUE(std::isfinite(seen));
}

// A slot that reads the items from inside every notification must never block: the item lock is
// released before any signal goes out.
TEST_F(TemperatureTest, SignalsDoNotHoldTheItemLock)
{
    Temperature t;
    std::atomic<int> reads{0};
    // Calls getters that need the lock themselves, so a signal sent while it is held would block
    // here. The count goes up by one per notification, since the whole-frame item keeps the list
    // from being empty.
    const auto reader = [&] {
        reads += t.tempItems().size() > 0 ? 1 : 0;
        (void)t.isChanged();
        (void)t.envParams();
    };
    QObject::connect(&t, &Temperature::tempItemsChanged, reader);
    QObject::connect(&t, &Temperature::isChangedChanged, reader);
    // Temperature belongs to the main thread, so with it as context the default connection would
    // queue the call. A direct one runs the reader on the worker, inside the notification, where a
    // held lock shows.
    QObject::connect(UiInteration::instance(), &UiInteration::signal_message, &t, reader,
                     Qt::DirectConnection);

    // Runs on a thread of its own so that the main thread can give up waiting when a call blocks.
    std::packaged_task<void()> work([&] {
        t.setSize(32, 32, 16);
        std::vector<quint16> f(32 * 32, 300);
        for (int i = 0; i < 11; ++i) // the 11th is refused with a notice
            t.addTempItem(DataType::ShapePoint, {{i, i}, {i, i}}, identityEnv());
        t.setTempData(f.data(), f.size() * 2);
        t.setEnvParams(identityEnv());
        t.setTempItemEnvParams(1, identityEnv());
        t.setTempItemAlarmTemp(1, {1, 2, true});
        t.setIsChanged(false);
        t.deleteTempItem(1);
        t.addTempItems(t.tempItems());
        t.clearTempItems(true);
    });
    auto done = work.get_future();
    std::thread worker(std::move(work));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "deadlock: a notification was sent under the item lock\n");
        // A blocked thread can neither be joined nor destroyed while joinable, so the process ends
        // at once, without running destructors that might wait for the same lock.
        std::_Exit(1);
    }
    worker.join();
    // Ten accepted points and the refusal make 11 notifications; the frame and the edits after it
    // must supply the rest.
    EXPECT_GE(reads.load(), 15);
}

} // namespace

// The tests need their own main because an application object has to exist before signals and
// events are used.
int main(int argc, char **argv)
{
    // Keep the record folder and the log out of the real home folder.
    QTemporaryDir home;
    // Set before the application and any Temperature exist, as paths may be worked out from HOME
    // when they are created.
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    // The spies store signal arguments as QVariant, and the tests read UiSigType_e back from them,
    // which needs the type to be registered before the first spy.
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
