#pragma once

#include <QPointer>
#include <QQuickView>
#include <QRect>

class QQuickItem;

// The program's one top-level window: frameless, yet resizable from its edges and movable from
// its title item. The window manager does the moving and resizing when it can; without one
// (a bare X server) the view moves and resizes itself.
class FrameLessView : public QQuickView
{
    Q_OBJECT
    Q_PROPERTY(bool isMax READ isMax NOTIFY isMaxChanged)
    Q_PROPERTY(bool isFull READ isFull NOTIFY isFullChanged)

public:
    // What a point of the window stands for; bands are 4 px wide, corners win over edges.
    enum HitArea {
        HitNowhere = 0,
        HitClient,
        HitCaption,
        HitTopLeft,
        HitTopRight,
        HitBottomLeft,
        HitBottomRight,
        HitLeft,
        HitRight,
        HitTop,
        HitBottom
    };
    Q_ENUM(HitArea)

    static constexpr int kBorderWidth = 4;

    explicit FrameLessView(QWindow *parent = nullptr);
    ~FrameLessView() override;

    bool isMax() const { return m_isMax; }
    bool isFull() const { return m_isFull; }

    Q_INVOKABLE void moveToScreenCenter();

    // Where a point (window coordinates) lands: resize band, title area or client area.
    HitArea hitTest(const QPoint &pos) const;

    // The edge band a point of a window of the given size falls into, or HitNowhere.
    static HitArea borderHit(const QSize &size, const QPoint &pos);
    // The geometry that centres a window of `size` in `available`, shrunk to fit; when the result
    // is below `minimum`, `newMinimum` receives the result's size (else it is left as it was).
    static QRect centredGeometry(const QSize &size, const QRect &available, const QSize &minimum,
                                 QSize *newMinimum);
    static Qt::Edges edgesOf(HitArea area);

public slots:
    void setIsMax(bool isMax);
    void setIsFull(bool isFull);
    void setTitleItem(QQuickItem *item);

signals:
    void isMaxChanged(bool isMax);
    void isFullChanged(bool isFull);
    void mousePressed(int xPos, int yPos, int button);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateStateFlags();
    void updateCursor(HitArea area);

    bool m_firstShow = true;
    bool m_isMax = false;
    bool m_isFull = false;
    QPointer<QQuickItem> m_titleItem;

    // Fallback move/resize when no window manager takes it over.
    HitArea m_dragArea = HitNowhere;
    QPoint m_dragStartGlobal;
    QRect m_dragStartGeometry;
    bool m_cursorOverridden = false;
};
