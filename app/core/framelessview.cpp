/*
 * Runs a frameless Qt Quick window that is resized from its edge bands and moved by its title
 * item. A left press is classified by hitTest; on a band or the title, the window system is asked
 * to take over the drag. If it declines, the press point and geometry are stored, and
 * mouseMoveEvent works from them until the release. The maximised and full-screen flags follow the
 * window state, and either one switches the bands off.
 */
#include "framelessview.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QScreen>

FrameLessView::FrameLessView(QWindow *parent) : QQuickView(parent)
{
    setFlags(flags() | Qt::Window | Qt::FramelessWindowHint);
    setResizeMode(QQuickView::SizeRootObjectToView);
    // The signal connected below reports later changes only, so the starting state is read once
    // here.
    updateStateFlags();
    // The handler ignores the signal's single state and rereads windowStates(), which can hold
    // several flags at once.
    connect(this, &QWindow::windowStateChanged, this, [this](Qt::WindowState) { updateStateFlags(); });
}

FrameLessView::~FrameLessView() = default;

void FrameLessView::updateStateFlags()
{
    // Only the exact state counts: maximised-and-full-screen is neither.
    const Qt::WindowStates states = windowStates() & ~Qt::WindowActive;
    setIsMax(states == Qt::WindowMaximized);
    setIsFull(states == Qt::WindowFullScreen);
}

void FrameLessView::setIsMax(bool isMax)
{
    // Signals go out on real changes only. The setter records the flag and leaves the window's
    // state alone; the next state change writes it again.
    if (m_isMax == isMax)
        return;
    m_isMax = isMax;
    emit isMaxChanged(m_isMax);
}

void FrameLessView::setIsFull(bool isFull)
{
    if (m_isFull == isFull)
        return;
    m_isFull = isFull;
    emit isFullChanged(m_isFull);
}

void FrameLessView::setTitleItem(QQuickItem *item)
{
    // Held through a QPointer, so a destroyed item reads as null and hitTest then finds no title
    // area.
    m_titleItem = item;
}

FrameLessView::HitArea FrameLessView::borderHit(const QSize &size, const QPoint &pos)
{
    const int x = pos.x(), y = pos.y();
    const int w = size.width(), h = size.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return HitNowhere;
    const bool left = x < kBorderWidth;
    // For a width of 100, the left band is x 0 to 3 and the right band x 96 to 99.
    const bool right = x >= w - kBorderWidth;
    const bool top = y < kBorderWidth;
    const bool bottom = y >= h - kBorderWidth;
    // Corners come first because a corner point also satisfies both edge tests. In a window under
    // 8 px wide the bands overlap and left wins: at width 6, x = 3 is in both.
    if (left && top)
        return HitTopLeft;
    if (right && top)
        return HitTopRight;
    if (left && bottom)
        return HitBottomLeft;
    if (right && bottom)
        return HitBottomRight;
    if (left)
        return HitLeft;
    if (right)
        return HitRight;
    if (top)
        return HitTop;
    if (bottom)
        return HitBottom;
    return HitNowhere;
}

namespace
{

// Whether an open popup (menu, framed box, message box) covers a scene point. Popups live in the
// window's overlay, drawn above the title bar; a press on one is the popup's, not a window drag.
// Only the popups themselves count: a modal dimmer does not stop the window from being moved.
bool popupAt(const QQuickItem *content, const QPointF &scenePos)
{
    if (!content)
        return false;
    const QList<QQuickItem *> layers = content->childItems();
    for (const QQuickItem *layer : layers) {
        // The overlay and its popups are recognised by class name at run time, so their types need
        // not be declared here.
        if (!layer->isVisible() || !layer->inherits("QQuickOverlay"))
            continue;
        const QList<QQuickItem *> popups = layer->childItems();
        for (const QQuickItem *popup : popups) {
            // contains() expects the item's own coordinates, hence the mapping from the scene.
            if (popup->isVisible() && popup->inherits("QQuickPopupItem") &&
                popup->contains(popup->mapFromScene(scenePos)))
                return true;
        }
    }
    return false;
}

} // namespace

FrameLessView::HitArea FrameLessView::hitTest(const QPoint &pos) const
{
    // Tested before the title, so the top 4 px of a title bar at the window's top edge resize
    // instead of moving.
    if (!m_isMax && !m_isFull) {
        const HitArea band = borderHit(size(), pos);
        if (band != HitNowhere)
            return band;
    }
    if (!m_titleItem)
        return HitClient;
    const QRectF r = m_titleItem->mapRectToScene(QRectF(0, 0, m_titleItem->width(), m_titleItem->height()));
    const QRect title(int(r.x()), int(r.y()), int(r.width()), int(r.height()));
    // Edges included, as the drag area is meant to reach the bar's borders.
    if (pos.x() < title.left() || pos.x() > title.left() + title.width() || pos.y() < title.top() ||
        pos.y() > title.top() + title.height())
        return HitClient;
    const QPointF local = m_titleItem->mapFromScene(QPointF(pos));
    // A visible child of the title item, such as a button, keeps its own presses; only the bare
    // bar drags.
    if (m_titleItem->childAt(local.x(), local.y()) || popupAt(contentItem(), QPointF(pos)))
        return HitClient;
    return HitCaption;
}

Qt::Edges FrameLessView::edgesOf(HitArea area)
{
    switch (area) {
    case HitTopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case HitTopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case HitBottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HitBottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case HitLeft:
        return Qt::LeftEdge;
    case HitRight:
        return Qt::RightEdge;
    case HitTop:
        return Qt::TopEdge;
    case HitBottom:
        return Qt::BottomEdge;
    default:
        return {};
    }
}

QRect FrameLessView::centredGeometry(const QSize &size, const QRect &available, const QSize &minimum,
                                     QSize *newMinimum)
{
    // An 800 x 600 window in an available area of 1920 x 1040 at (0, 0) lands at (560, 220).
    int x = available.x() + (available.width() - size.width()) / 2;
    int y = available.y() + (available.height() - size.height()) / 2;
    int w = size.width();
    int h = size.height();
    // Each axis is fitted on its own. A width of 1024 in 800 would give x = -112, so x returns to
    // the area's left edge and the width becomes 800.
    if (available.width() < w) {
        x = available.x();
        w = available.width();
    }
    if (available.height() < h) {
        y = available.y();
        h = available.height();
    }
    // Both sides of the result are stored, even when only one fell below the minimum.
    if ((w < minimum.width() || h < minimum.height()) && newMinimum)
        *newMinimum = QSize(w, h);
    return QRect(x, y, w, h);
}

void FrameLessView::moveToScreenCenter()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QSize minimum = minimumSize();
    const QRect g = centredGeometry(size(), s->availableGeometry(), minimumSize(), &minimum);
    // The minimum is lowered before setGeometry, so the smaller size is not requested while the
    // old limit stands.
    if (minimum != minimumSize())
        setMinimumSize(minimum);
    setGeometry(g);
    update();
}

void FrameLessView::showEvent(QShowEvent *event)
{
    // Nothing native to set up here: the frameless hint is given at construction.
    m_firstShow = false;
    QQuickView::showEvent(event);
}

void FrameLessView::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the hit test, so listeners also hear of presses that become drags and never
    // reach the QML items.
    emit mousePressed(event->x(), event->y(), int(event->button()));
    const HitArea area = event->button() == Qt::LeftButton ? hitTest(event->pos()) : HitClient;
    if (area != HitClient && area != HitNowhere) {
        // The window system moves or resizes where it can; otherwise mouseMoveEvent follows the drag.
        if (!(area == HitCaption ? startSystemMove() : startSystemResize(edgesOf(area)))) {
            // A value other than HitNowhere marks a fallback drag. Positions are global because
            // window coordinates shift as the window moves under the pointer.
            m_dragArea = area;
            m_dragStartGlobal = event->globalPos();
            m_dragStartGeometry = geometry();
        }
        event->accept();
        return;
    }
    QQuickView::mousePressEvent(event);
}

void FrameLessView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragArea != HitNowhere) {
        // The offset is taken from the press and applied to the starting geometry, so clamped
        // steps do not add up to drift.
        const QPoint d = event->globalPos() - m_dragStartGlobal;
        QRect g = m_dragStartGeometry;
        if (m_dragArea == HitCaption) {
            g.moveTopLeft(g.topLeft() + d);
        } else {
            const Qt::Edges e = edgesOf(m_dragArea);
            const QSize minSize = minimumSize();
            // The moving edge stops at the minimum size while the opposite edge stays put. QRect's
            // right is left + width - 1: with left 100, right 499 and a minimum width of 300, left
            // stops at 200.
            if (e & Qt::LeftEdge)
                g.setLeft(qMin(g.left() + d.x(), g.right() - minSize.width() + 1));
            if (e & Qt::RightEdge)
                g.setRight(qMax(g.right() + d.x(), g.left() + minSize.width() - 1));
            if (e & Qt::TopEdge)
                g.setTop(qMin(g.top() + d.y(), g.bottom() - minSize.height() + 1));
            if (e & Qt::BottomEdge)
                g.setBottom(qMax(g.bottom() + d.y(), g.top() + minSize.height() - 1));
        }
        setGeometry(g);
        event->accept();
        return;
    }
    // Skipped while a button is down, so a drag inside the QML content does not change the cursor.
    if (event->buttons() == Qt::NoButton)
        updateCursor(m_isMax || m_isFull ? HitNowhere : borderHit(size(), event->pos()));
    QQuickView::mouseMoveEvent(event);
}

void FrameLessView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press was not passed to the base class, so neither is its release.
    if (m_dragArea != HitNowhere) {
        m_dragArea = HitNowhere;
        event->accept();
        return;
    }
    QQuickView::mouseReleaseEvent(event);
}

void FrameLessView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // As on a framed window, a double click on the title area maximises or restores.
    if (event->button() == Qt::LeftButton && hitTest(event->pos()) == HitCaption) {
        // The press before this event may have begun a fallback drag, which would go on to
        // overwrite the new geometry.
        m_dragArea = HitNowhere;
        setWindowStates(m_isMax ? Qt::WindowNoState : Qt::WindowMaximized);
        event->accept();
        return;
    }
    QQuickView::mouseDoubleClickEvent(event);
}

void FrameLessView::resizeEvent(QResizeEvent *event)
{
    QQuickView::resizeEvent(event);
}

void FrameLessView::updateCursor(HitArea area)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (area) {
    case HitTopLeft:
    case HitBottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    case HitTopRight:
    case HitBottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    case HitLeft:
    case HitRight:
        shape = Qt::SizeHorCursor;
        break;
    case HitTop:
    case HitBottom:
        shape = Qt::SizeVerCursor;
        break;
    default:
        break;
    }
    // Only touch the cursor on the bands, so the QML items keep their own cursors elsewhere.
    if (shape != Qt::ArrowCursor) {
        setCursor(shape);
        // Remembered so that unsetCursor runs once on leaving a band, not on every move.
        m_cursorOverridden = true;
    } else if (m_cursorOverridden) {
        unsetCursor();
        m_cursorOverridden = false;
    }
}
