#include "eraser.h"
#include "framepipeline.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(Eraser, AClickPaintsASquareCutToThePictureIncludingColumnAndRowZero)
{
    Eraser e;
    e.setSize(100, 80);
    e.segment(40, 30, 40, 30, 25, Eraser::Pen);
    e.finishStroke();
    EXPECT_EQ(e.maskCount(), 51 * 51);
    EXPECT_TRUE(e.isMasked(15 + 5 * 100));
    EXPECT_TRUE(e.isMasked(65 + 55 * 100));
    EXPECT_FALSE(e.isMasked(66 + 30 * 100));

    // At the corner the square is cut: columns 0..10 and rows 0..10.
    Eraser corner;
    corner.setSize(100, 80);
    corner.segment(-5, -5, 5, 5, 5, Eraser::Pen);
    corner.finishStroke();
    EXPECT_TRUE(corner.isMasked(0));
    EXPECT_EQ(corner.maskCount(), 11 * 11);
    // A negative radius touches nothing; a brush outside the picture neither.
    Eraser none;
    none.setSize(100, 80);
    none.segment(10, 10, 20, 20, -1, Eraser::Pen);
    none.segment(500, 500, 520, 500, 3, Eraser::Pen);
    none.finishStroke();
    EXPECT_EQ(none.maskCount(), 0);
}

TEST(Eraser, LineIncludesBothEnds)
{
    Eraser e;
    e.setSize(20, 20);
    e.segment(2, 3, 9, 7, 0, Eraser::Pen);
    e.finishStroke();
    EXPECT_TRUE(e.isMasked(2 + 3 * 20));
    EXPECT_TRUE(e.isMasked(9 + 7 * 20));
    EXPECT_EQ(e.maskCount(), 8) << "one pixel per column along the longer axis";
}

TEST(Eraser, UndoRedoFollowTheStacks)
{
    Eraser e;
    e.setSize(60, 60);
    EXPECT_EQ(e.undoRedoState(), 0);
    EXPECT_FALSE(e.undo());
    EXPECT_EQ(e.undoRedoState(), 0) << "undo on an empty list";

    e.segment(10, 10, 30, 10, 3, Eraser::Pen);
    EXPECT_EQ(e.undoRedoState(), 2);
    e.finishStroke();
    const QSet<int> pen = e.mask();
    // The rubber takes its pixels out at once, before the stroke ends.
    e.segment(20, 10, 40, 10, 3, Eraser::Rubber);
    EXPECT_FALSE(e.isMasked(20 + 10 * 60));
    e.finishStroke();
    const QSet<int> afterRubber = e.mask();
    EXPECT_LT(afterRubber.size(), pen.size());

    struct Step {
        bool undo;
        int state;
        QSet<int> mask;
    };
    for (const Step &s :
         {Step{true, 3, pen}, Step{true, 1, {}}, Step{false, 3, pen}, Step{false, 2, afterRubber}}) {
        s.undo ? e.undo() : e.redo();
        EXPECT_EQ(e.undoRedoState(), s.state);
        EXPECT_EQ(e.mask(), s.mask);
    }
    // A new segment after an undo drops the redo list.
    e.undo();
    EXPECT_EQ(e.undoRedoState(), 3);
    e.segment(5, 50, 5, 50, 1, Eraser::Pen);
    EXPECT_EQ(e.undoRedoState(), 2);
    EXPECT_FALSE(e.redo());
}

TEST(Eraser, PhotoMaskIsOneUndoableStrokeAndOutsideIndexesAreLeftOut)
{
    Eraser e;
    e.setSize(10, 10);
    e.setMask({0, 5, 99, 100, -1});
    EXPECT_EQ(e.mask(), (QSet<int>{0, 5, 99}));
    EXPECT_EQ(e.undoRedoState(), 2);
    e.undo();
    EXPECT_EQ(e.maskCount(), 0);
    EXPECT_EQ(e.undoRedoState(), 1);
}

// The mask step on a dual-sensor output: mode 0 shows the visible half in erased pixels, mode 1 the
// infrared half; a pen stroke shows while drawn, other tools do not.
TEST(Eraser, MaskStepTakesTheOtherHalf)
{
    const int w = 4, h = 2, n = w * h;
    FramePipeline pipeline;
    pipeline.setSize(2, 1, w, h, true);
    // The output is zero-filled: paint the pictures the step copies from through a fake fusion output.
    QImage infrared(w, h, QImage::Format_RGBA8888), visible(w, h, QImage::Format_RGBA8888);
    infrared.fill(qRgba(10, 10, 10, 255));
    visible.fill(qRgba(200, 200, 200, 255));
    Eraser e;
    e.setSize(w, h);
    e.segment(1, 0, 1, 0, 0, Eraser::Pen);
    e.finishStroke();
    // With a zero output both halves are black: the erased pixel becomes black, the rest stays.
    for (int mode : {0, 1}) {
        QImage picture = mode == 0 ? infrared.copy() : visible.copy();
        const QRgb before = picture.pixel(0, 0);
        pipeline.applyMask(picture, mode, e);
        EXPECT_EQ(picture.pixel(1, 0), qRgba(0, 0, 0, 0)) << mode;
        EXPECT_EQ(picture.pixel(0, 0), before) << mode;
    }
    // Fusion modes 2 to 5 draw no mask.
    QImage blended = infrared.copy();
    pipeline.applyMask(blended, 2, e);
    EXPECT_EQ(blended, infrared);

    // Directly on buffers: a pen stroke in progress shows, a rubber stroke in progress does not.
    std::vector<uint32_t> source(n, 7), picture(n, 1);
    Eraser drawing;
    drawing.setSize(w, h);
    drawing.segment(3, 1, 3, 1, 0, Eraser::Pen);
    ASSERT_TRUE(drawing.hasWork());
    drawing.apply(source.data(), picture.data(), n);
    EXPECT_EQ(picture[7], 7u);
    EXPECT_EQ(picture[6], 1u);
    Eraser rubbing;
    rubbing.setSize(w, h);
    rubbing.segment(3, 1, 3, 1, 0, Eraser::Rubber);
    EXPECT_FALSE(rubbing.hasWork());
}

// The band's words hold exactly the words whose temperature (top bits in kelvin less 273.15, as a
// float) lies between the limits; the bits below the bit depth never decide.
TEST(FramePipeline, BandWordsHoldExactlyTheWordsWhoseTemperatureIsInside)
{
    struct Case {
        float low, high;
        int bitDepth;
        int lowWord, highWord;
    };
    for (const Case &k :
         {Case{26.85f, 26.85f, 16, 300, 300}, Case{26.85f, 26.85f, 14, 1200, 1203},
          Case{26.0f, 27.5f, 14, 300 << 2, (300 << 2) | 3},
          Case{26.86f, 27.84f, 10, 301 << 6, (300 << 6) | 63}, Case{-300.0f, 1000.0f, 10, 0, 0xFFFF},
          Case{100.0f, 100.0f, 10, 374 << 6, (373 << 6) | 63}}) {
        EXPECT_EQ(FramePipeline::bandLowWord(k.low, k.bitDepth), k.lowWord) << k.low << " " << k.bitDepth;
        EXPECT_EQ(FramePipeline::bandHighWord(k.high, k.bitDepth), k.highWord) << k.high << " " << k.bitDepth;
    }
}

} // namespace
