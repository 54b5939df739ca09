/*
 * Turns a grabbed overlay into a premultiplied image plus the bounds of its drawn pixels, then
 * builds video frames from a picture and that overlay. The pixel scan happens in the constructor,
 * so drawOver only has to blend the bounded rectangle. An empty rectangle means nothing to draw,
 * which covers a null grab, an empty frame size and a fully transparent grab alike.
 */
#include "recordingframe.h"

#include <QPainter>

RecordingOverlay::RecordingOverlay(const QImage &grab, const QSize &frameSize)
{
    if (grab.isNull() || frameSize.isEmpty())
        return;
    QImage image = grab.size() == frameSize
                       ? grab
                       : grab.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!image.hasAlphaChannel()) { // an opaque grab covers the picture whole
        m_image = image.convertToFormat(QImage::Format_RGB32);
        m_drawn = m_image.rect();
        return;
    }
    m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bounds start inverted, so right stays -1 unless some pixel has alpha. Drawn pixels at
    // (3,2) and (7,5) give a 5 by 4 rectangle, since QRect includes both corners.
    int left = m_image.width(), right = -1, top = m_image.height(), bottom = -1;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < m_image.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right >= 0)
        m_drawn = QRect(QPoint(left, top), QPoint(right, bottom));
    else
        m_image = QImage();
}

void RecordingOverlay::drawOver(QImage &frame) const
{
    if (isEmpty())
        return;
    QPainter painter(&frame);
    painter.drawImage(m_drawn.topLeft(), m_image, m_drawn);
}

void composeRecordingFrame(QImage &frame, const QSize &frameSize, const QImage &picture,
                           const RecordingOverlay &overlay)
{
    // A frame with another holder is replaced, because painting on it would first deep-copy pixels
    // that are about to be overwritten.
    if (frame.size() != frameSize || frame.format() != QImage::Format_RGB32 || !frame.isDetached())
        frame = QImage(frameSize, QImage::Format_RGB32);
    if (picture.isNull()) {
        frame.fill(Qt::black);
    } else {
        // The scaled blit's fast path takes 32-bit words; other pictures (a single-sensor camera's
        // packed RGB) are small, and converted first.
        const QImage source = picture.format() == QImage::Format_RGB32
                                  ? picture
                                  : picture.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(frame.rect(), source);
    }
    overlay.drawOver(frame);
}
