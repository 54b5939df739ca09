#pragma once

#include <QMutex>
#include <QObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_5_Core>
#include <QImage>
#include <QSize>

#include <memory>

class QOffscreenSurface;
class QOpenGLFramebufferObject;

// The context of its own a renderer makes for renderToImage. Held in a base listed before the GL
// functions, so that it is destroyed after them: Qt frees the functions' tables only when the
// functions are released before their context.
struct OpenglwindowOwnContext {
    std::unique_ptr<QOpenGLContext> m_context;
};

// A renderer that draws with the OpenGL 4.5 functions, initialised lazily at its first frame.
// It draws into whatever framebuffer is bound when renderNow runs: the scene graph's, on Qt Quick's
// OpenGL scene graph, or (renderToImage) a framebuffer of a context of its own, whose picture an
// item shows on the software scene graph. Every GL call happens on the thread that renders, with
// the drawing context current; `lock` (the owning item's) is held around initialisation and drawing.
class Openglwindow : public QObject, private OpenglwindowOwnContext, protected QOpenGLFunctions_4_5_Core
{
    Q_OBJECT

public:
    explicit Openglwindow(QMutex *lock, QObject *parent = nullptr);
    ~Openglwindow() override;

    // False once the current context turned out to lack the OpenGL 4.5 functions: nothing is drawn.
    bool supported() const { return m_supported; }
    // The viewport the next frame clears and draws in (device pixels).
    void setViewportSize(const QSize &size) { m_viewport = size; }

    // Renders one frame into a framebuffer of the renderer's own context made current on `surface`
    // and returns it; a null image when no context or framebuffer could be made.
    QImage renderToImage(const QSize &size, QOffscreenSurface *surface);
    // Frees the GL objects: call on the rendering thread, with the drawing context current (for the
    // own context of renderToImage this makes it current itself).
    void releaseGl();

public slots:
    void renderNow();

protected:
    virtual void render() {}
    virtual void initialize() {}
    // The GL objects of the subclass; called by releaseGl with the context current.
    virtual void releaseResources() {}
    QSize viewportSize() const { return m_viewport; }

private:
    QMutex *m_lock;
    bool m_needsInitialize = true;
    bool m_supported = true;
    bool m_released = false;
    QSize m_viewport;
    // renderToImage only (its context: OpenglwindowOwnContext).
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QOffscreenSurface *m_surface = nullptr;
};
