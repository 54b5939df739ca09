#pragma once

#include <QSet>

#include <cstdint>
#include <vector>

// The eraser of the dual-sensor view: a mask of erased pixels over the visible-size picture, the
// stroke being drawn, and the finished strokes for undo and redo. A pixel index is x + y * width.
//
// Besides the index lists of the strokes it keeps the mask and the stroke as bitmaps, so the mask
// step is one linear pass and adding a pixel is a bit test; the mask as a set is made only for a
// photo. No lock of its own: the Controller holds its frame mutex around every call.
class Eraser
{
public:
    enum Tool { None = 0, Pen = 1, Rubber = 2 };

    // A new picture size: everything is cleared.
    void setSize(int width, int height);
    void clear();

    // One segment of the stroke in progress: a square brush of side 2r + 1 at every point of the
    // line from (x0, y0) to (x1, y1), both ends included, cut to the picture. The rubber takes its
    // pixels out of the mask at once. Clears the redo list.
    void segment(int x0, int y0, int x1, int y1, int radius, int tool);
    // Ends the stroke in progress: it goes onto the undo list and (pen or rubber) into the mask.
    void finishStroke();
    // Moves the last finished stroke to the redo list and rebuilds the mask; false when there is none.
    bool undo();
    // Moves the last undone stroke back and applies it; false when there is none.
    bool redo();

    // Bit 1: undo possible (or a stroke in progress), bit 0: redo possible.
    int undoRedoState() const;

    // An opened photo's mask: the only entry of the undo list, as a finished pen stroke. Indexes
    // outside the picture are left out.
    void setMask(const QSet<int> &mask);
    QSet<int> mask() const;
    int maskCount() const { return m_maskCount; }
    bool isMasked(int index) const;

    // Anything for the mask step to draw: a mask, or a pen stroke in progress.
    bool hasWork() const;
    // The mask step over n pixels: every erased pixel, and every pixel of a pen stroke in progress,
    // takes the source's value; with toRgb32 an R, G, B, A source pixel is written as 0xffRRGGBB.
    void apply(const uint32_t *source, uint32_t *picture, int n, bool toRgb32 = false) const;

private:
    struct Stroke {
        int tool = None;
        std::vector<int> pixels;
    };
    void applyStroke(const Stroke &stroke);
    void setMasked(int index, bool on);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_mask; // 1 = erased
    int m_maskCount = 0;
    std::vector<uint8_t> m_strokeMap; // 1 = touched by the stroke in progress
    Stroke m_stroke;
    bool m_strokeOpen = false;
    std::vector<Stroke> m_undo; // last element = top
    std::vector<Stroke> m_redo;
};
