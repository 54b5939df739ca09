/*
 * Keeps a per-pixel mask painted by pen and rubber strokes, with undo and redo, and copies source
 * pixels into a picture wherever the mask is set. setSize comes first, since it allocates the
 * maps. segment calls then gather one open stroke, and finishStroke commits it to the mask and the
 * undo list. m_strokeMap marks the open stroke's pixels, and m_maskCount follows each change to
 * the mask.
 */
#include "eraser.h"

#include <algorithm>
#include <cstdlib>

void Eraser::setSize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Pixel indices are row * width + column, so the old mask and strokes mean nothing at a new
    // width.
    clear();
}

void Eraser::clear()
{
    const size_t n = size_t(m_width) * size_t(m_height);
    m_mask.assign(n, 0);
    m_strokeMap.assign(n, 0);
    m_maskCount = 0;
    m_stroke = Stroke();
    m_strokeOpen = false;
    m_undo.clear();
    m_redo.clear();
}

void Eraser::setMasked(int index, bool on)
{
    uint8_t &bit = m_mask[size_t(index)];
    // Adds 1, 0 or -1, so setting a pixel twice counts once. The index is not checked here;
    // callers must pass one inside the mask.
    m_maskCount += int(on) - int(bit);
    bit = on;
}

bool Eraser::isMasked(int index) const
{
    return index >= 0 && size_t(index) < m_mask.size() && m_mask[size_t(index)];
}

void Eraser::segment(int x0, int y0, int x1, int y1, int radius, int tool)
{
    m_stroke.tool = tool;
    m_strokeOpen = true;
    // A new stroke makes the undone ones unreachable, as they belong on top of a different mask.
    m_redo.clear();
    // Bresenham, both end points included.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0, y = y0;
    for (;;) {
        // The brush square, cut to the picture (column 0 and row 0 included).
        const int left = std::max(x - radius, 0), right = std::min(x + radius, m_width - 1);
        const int top = std::max(y - radius, 0), bottom = std::min(y + radius, m_height - 1);
        for (int row = top; row <= bottom; ++row) {
            const int base = row * m_width;
            for (int col = left; col <= right; ++col) {
                const int index = base + col;
                // Overlapping brush squares would otherwise add the same index to the stroke many
                // times.
                if (!m_strokeMap[size_t(index)]) {
                    m_strokeMap[size_t(index)] = 1;
                    m_stroke.pixels.push_back(index);
                }
                if (tool == Rubber && m_mask[size_t(index)])
                    setMasked(index, false);
            }
        }
        if (x == x1 && y == y1)
            break;
        // Both tests use the error from before this step. From (0,0) to (3,1) the points are
        // (0,0), (1,0), (2,1) and (3,1).
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void Eraser::applyStroke(const Stroke &stroke)
{
    if (stroke.tool != Pen && stroke.tool != Rubber)
        return;
    const bool on = stroke.tool == Pen;
    for (int index : stroke.pixels)
        if (size_t(index) < m_mask.size())
            setMasked(index, on);
}

void Eraser::finishStroke()
{
    // Clears only the marks this stroke made, and must run before the swap below empties its pixel
    // list.
    for (int index : m_stroke.pixels)
        m_strokeMap[size_t(index)] = 0;
    Stroke done;
    done.tool = m_stroke.tool;
    done.pixels.swap(m_stroke.pixels);
    applyStroke(done);
    m_undo.push_back(std::move(done));
    m_strokeOpen = false;
}

bool Eraser::undo()
{
    if (m_undo.empty())
        return false;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    // A stroke does not record what lay under it, so the mask is replayed from the start. If two
    // pen strokes share pixel 5, undoing the second must leave it set.
    std::fill(m_mask.begin(), m_mask.end(), 0);
    m_maskCount = 0;
    for (const Stroke &stroke : m_undo)
        applyStroke(stroke);
    return true;
}

bool Eraser::redo()
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    applyStroke(m_undo.back());
    return true;
}

int Eraser::undoRedoState() const
{
    // Bit 2 means undo and bit 1 redo, so 3 is both. An open stroke counts too, but undo() reaches
    // it only after finishStroke.
    return (!m_undo.empty() || m_strokeOpen ? 2 : 0) | (!m_redo.empty() ? 1 : 0);
}

void Eraser::setMask(const QSet<int> &mask)
{
    clear();
    Stroke stroke;
    stroke.tool = Pen;
    stroke.pixels.reserve(size_t(mask.size()));
    for (int index : mask)
        if (index >= 0 && size_t(index) < m_mask.size())
            stroke.pixels.push_back(index);
    // QSet has no defined order; sorting makes the stored stroke the same for equal sets.
    std::sort(stroke.pixels.begin(), stroke.pixels.end());
    applyStroke(stroke);
    // Stored as a stroke so that the replay in undo() restores this mask beneath later strokes.
    m_undo.push_back(std::move(stroke));
}

QSet<int> Eraser::mask() const
{
    QSet<int> set;
    set.reserve(m_maskCount);
    for (size_t i = 0; i < m_mask.size(); ++i)
        if (m_mask[i])
            set.insert(int(i));
    return set;
}

bool Eraser::hasWork() const
{
    // An open pen stroke is not in the mask yet, so its pixels are checked separately.
    return m_maskCount > 0 || (m_stroke.tool == Pen && !m_stroke.pixels.empty());
}

void Eraser::apply(const uint32_t *source, uint32_t *picture, int n, bool toRgb32) const
{
    n = std::min(n, int(m_mask.size()));
    const uint8_t *mask = m_mask.data();
    const uint8_t *stroke = m_strokeMap.data();
    // A pen stroke in progress shows while it is drawn; a rubber stroke has already left the mask.
    const uint8_t strokeShows = m_stroke.tool == Pen ? 1 : 0;
    if (toRgb32) {
        for (int i = 0; i < n; ++i) {
            // The mask bytes are 0 or 1, so this is 0 or, by unsigned wraparound, all ones, and
            // selects a pixel without a branch.
            const uint32_t take = uint32_t(0) - uint32_t(mask[i] | (stroke[i] & strokeShows));
            const uint32_t p = source[i];
            // Swaps the first and third bytes and forces the top one to 0xFF: 0x00112233 becomes
            // 0xFF332211.
            const uint32_t s = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            picture[i] = (s & take) | (picture[i] & ~take);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t take = uint32_t(0) - uint32_t(mask[i] | (stroke[i] & strokeShows));
        picture[i] = (source[i] & take) | (picture[i] & ~take);
    }
}
