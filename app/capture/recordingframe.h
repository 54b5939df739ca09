#pragma once

// A video frame of a recording as the live view shows it: the shown picture stretched to the
// video's size, and the measurement overlay drawn over it. The overlay changes with the readings
// (a few times a second at most) while the picture changes with every camera frame, so the overlay
// is prepared once per change and each frame is one scaled blit plus a blend of the overlay's
// drawn part.

#include <QImage>
#include <QRect>

class RecordingOverlay
{
public:
    RecordingOverlay() = default;
    // The overlay as grabbed at the video's size (another size is stretched to it); transparent
    // where nothing is drawn. A null image draws nothing.
    RecordingOverlay(const QImage &grab, const QSize &frameSize);

    bool isEmpty() const { return m_drawn.isEmpty(); }
    // Draws the overlay over frame, which has the video's size.
    void drawOver(QImage &frame) const;

private:
    QImage m_image; // premultiplied ARGB at the video's size
    QRect m_drawn;  // the smallest rectangle holding every pixel that is not fully transparent
};

// Fills frame (reused while it has the video's size, its format and no other holder) with
// picture stretched to frameSize without smoothing, as the live view draws it, and overlay over it.
void composeRecordingFrame(QImage &frame, const QSize &frameSize, const QImage &picture,
                           const RecordingOverlay &overlay);
