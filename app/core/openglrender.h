#pragma once

#include "datatype.h"
#include "framesink.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QQuickItem>
#include <QSize>

#include <atomic>
#include <memory>
#include <vector>

class DrawWindow;
class QOffscreenSurface;
class QQuickWindow;

// The 3-D point view's item. Its renderer (DrawWindow) is made at the first scene-graph
// synchronisation after the item gets a window and lives on the thread that renders. On Qt Quick's
// OpenGL scene graph the renderer draws under the window's items before each frame; on the software
// scene graph it renders, in updatePolish on the GUI thread, into an image through a context of its
// own (made and used on the GUI thread only), which the item shows.
//
// Threads: sync, the drawing and scene-graph invalidation run on the scene graph's render thread
// (the GUI thread in the basic render loops); setImageSize and setData come from the frame pipeline
// or the GUI thread; the camera calls from the GUI thread. m_lock guards the renderer pointer, the
// retired renderers, the image size and factor, and the renderer's arrays and matrices. A renderer
// being dropped leaves m_renderer at once and is freed on the render thread with its context current.
class OpenGlRender : public QQuickItem, public FrameSink
{
    Q_OBJECT
    Q_PROPERTY(double frame READ frame WRITE setFrame NOTIFY frameChanged)
    // True once the context turned out to lack OpenGL 4.5: the window says so instead of drawing.
    Q_PROPERTY(bool glUnsupported READ glUnsupported NOTIFY glUnsupportedChanged)

public:
    explicit OpenGlRender(QQuickItem *parent = nullptr);
    ~OpenGlRender() override;

    void setFrame(double frame);
    bool glUnsupported() const { return m_unsupported.load(); }

    Q_INVOKABLE void cameraRotate(float x_angle, float y_angle, float z_angle);
    Q_INVOKABLE void cameraZoom(float zoom_scale);
    Q_INVOKABLE void changeDirection(DataType::Viewpoint direction);
    // From the Controller: the point grid, rebuilt on change; the picture of each frame (copied).
    Q_INVOKABLE void setImageSize(int width, int height, int factor) override;
    Q_INVOKABLE void setData(const QByteArray &grey, const QByteArray &colour, int bytesPerPixel) override;

    // Runs `f` on the current renderer under the item's lock; false when there is none.
    template <typename F> bool withRenderer(F &&f)
    {
        QMutexLocker locker(&m_lock);
        if (!m_renderer)
            return false;
        f(*m_renderer);
        return true;
    }

public slots:
    double frame() const { return m_frame; }
    void sync();
    void cleanup();
    void handleWindowChanged(QQuickWindow *win);

signals:
    void frameChanged();
    void initialized();
    void glUnsupportedChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void updatePolish() override;

private:
    // Frees the renderers dropped since the last call: on the render thread, context current.
    void releaseRetired();
    // The scene graph goes (render thread, its context still current): the renderer is freed now,
    // while the context its GL objects and functions belong to still stands.
    void sceneGraphInvalidated();
    // Asks for a frame showing what changed.
    void requestRedraw();
    void noteSupport(const DrawWindow &renderer);

    mutable QMutex m_lock;
    DrawWindow *m_renderer = nullptr;
    std::vector<DrawWindow *> m_retired;
    QSize m_imageSize{1280, 960};
    int m_factor = 1;
    double m_frame = 0;
    bool m_software = false;                      // set on the GUI thread with the window
    std::unique_ptr<QOffscreenSurface> m_surface; // software scene graph: made on the GUI thread
    std::atomic<bool> m_unsupported{false};
    QImage m_image; // software scene graph: the last drawn picture (m_lock)
};
