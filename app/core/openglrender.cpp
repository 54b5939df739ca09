#include "openglrender.h"

#include "drawwindow.h"
#include "log.h"

#include <QOffscreenSurface>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGImageNode>
#include <QSGRendererInterface>

namespace
{
// The renderer's own context on the software scene graph: 4.5 with the compatibility functions,
// which point smoothing needs.
QSurfaceFormat offscreenFormat()
{
    QSurfaceFormat f;
    f.setVersion(4, 5);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setAlphaBufferSize(8);
    return f;
}

// Frees a renderer on the render thread with its context current.
// The offscreen surface the renderers' own contexts use (software scene graph) stays until they
// are freed, and goes back to the GUI thread, where it was made, to be deleted.
class ReleaseJob : public QRunnable
{
public:
    ReleaseJob(std::vector<DrawWindow *> renderers, QOffscreenSurface *surface)
        : m_renderers(std::move(renderers)), m_surface(surface)
    {
    }
    void run() override
    {
        for (DrawWindow *r : m_renderers) {
            r->releaseGl();
            delete r;
        }
        if (m_surface)
            m_surface->deleteLater();
    }

private:
    std::vector<DrawWindow *> m_renderers;
    QOffscreenSurface *m_surface;
};
} // namespace

OpenGlRender::OpenGlRender(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::windowChanged, this, &OpenGlRender::handleWindowChanged);
    log_echo(1, "OpenGlRender::OpenGlRender");
}

OpenGlRender::~OpenGlRender()
{
    // QQuickItem's destructor leaves the window and signals it, when this part is already gone.
    disconnect(this, &QQuickItem::windowChanged, this, &OpenGlRender::handleWindowChanged);
    std::vector<DrawWindow *> left;
    {
        QMutexLocker locker(&m_lock);
        left.swap(m_retired);
        if (m_renderer)
            left.push_back(m_renderer);
        m_renderer = nullptr;
    }
    if (!left.empty()) {
        // The software path's contexts belong to this (the GUI) thread; the scene graph's to its
        // render thread.
        if (QQuickWindow *w = window(); w && !m_software)
            w->scheduleRenderJob(new ReleaseJob(std::move(left), nullptr), QQuickWindow::NoStage);
        else
            ReleaseJob(std::move(left), nullptr).run();
    }
    log_echo(1, "OpenGlRender::~OpenGlRender");
}

void OpenGlRender::handleWindowChanged(QQuickWindow *win)
{
    if (!win) {
        log_echo(1, "OpenGlRender::handleWindowChanged no window");
        return;
    }
    log_echo(1, "OpenGlRender::handleWindowChanged link signal");
    connect(win, &QQuickWindow::beforeSynchronizing, this, &OpenGlRender::sync, Qt::DirectConnection);
    connect(win, &QQuickWindow::sceneGraphInvalidated, this, &OpenGlRender::sceneGraphInvalidated,
            Qt::DirectConnection);
    m_software = win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (m_software) {
        // The renderer's image is this item's content; its surface must be made on the GUI thread.
        setFlag(ItemHasContents, true);
        if (!m_surface) {
            m_surface = std::make_unique<QOffscreenSurface>();
            m_surface->setFormat(offscreenFormat());
            m_surface->create();
        }
    } else {
        win->setClearBeforeRendering(false);
    }
}

void OpenGlRender::sync()
{
    if (!m_software)
        releaseRetired();
    bool created = false;
    {
        QMutexLocker locker(&m_lock);
        if (!m_renderer) {
            m_renderer = new DrawWindow(m_imageSize.width(), m_imageSize.height(), m_factor, &m_lock);
            if (!m_software) {
                QQuickWindow *w = window();
                connect(w, &QQuickWindow::beforeRendering, m_renderer, &Openglwindow::renderNow,
                        Qt::DirectConnection);
                // Qt Quick draws next in the same context: give it back the state it expects.
                connect(w, &QQuickWindow::beforeRendering, m_renderer, [w] { w->resetOpenGLState(); },
                        Qt::DirectConnection);
            } else {
                requestRedraw(); // the first image
            }
            created = true;
        }
        if (!m_software) {
            m_renderer->setViewportSize(window()->size() * window()->effectiveDevicePixelRatio());
            noteSupport(*m_renderer);
        }
    }
    if (created)
        emit initialized();
}

void OpenGlRender::cleanup()
{
    {
        QMutexLocker locker(&m_lock);
        if (!m_renderer)
            return;
        m_retired.push_back(m_renderer);
        m_renderer = nullptr;
    }
    // Freed at the next synchronisation, where the context is current.
    log_echo(1, "OpenGlRender::cleanup");
}

void OpenGlRender::sceneGraphInvalidated()
{
    cleanup();
    // The software scene graph's renderers have contexts of their own, made on the GUI thread.
    if (!m_software)
        releaseRetired();
}

void OpenGlRender::releaseRetired()
{
    std::vector<DrawWindow *> retired;
    {
        QMutexLocker locker(&m_lock);
        retired.swap(m_retired);
    }
    for (DrawWindow *r : retired) {
        // A renderer's signal connections end with it; its GL objects are freed here, context current.
        r->releaseGl();
        delete r;
    }
}

void OpenGlRender::setImageSize(int width, int height, int factor)
{
    {
        QMutexLocker locker(&m_lock);
        if (m_imageSize == QSize(width, height) && m_factor == factor)
            return;
        m_imageSize = QSize(width, height);
        m_factor = factor;
    }
    cleanup();
}

void OpenGlRender::setFrame(double frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    emit frameChanged();
    if (QQuickWindow *w = window())
        w->update();
    if (m_software)
        polish();
}

void OpenGlRender::requestRedraw()
{
    // From any thread; the item and its window are the GUI thread's.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_software)
                polish(); // drawn in updatePolish, shown in updatePaintNode
            else if (QQuickWindow *w = window())
                w->update();
        },
        Qt::QueuedConnection);
}

void OpenGlRender::setData(const QByteArray &grey, const QByteArray &colour, int bytesPerPixel)
{
    if (withRenderer([&](DrawWindow &r) { r.setData(grey, colour, bytesPerPixel); }))
        requestRedraw();
}

void OpenGlRender::cameraRotate(float x_angle, float y_angle, float z_angle)
{
    if (withRenderer([&](DrawWindow &r) { r.cameraRotate(x_angle, y_angle, z_angle); }))
        requestRedraw();
}

void OpenGlRender::cameraZoom(float zoom_scale)
{
    if (withRenderer([&](DrawWindow &r) { r.cameraZoom(zoom_scale); }))
        requestRedraw();
}

void OpenGlRender::changeDirection(DataType::Viewpoint direction)
{
    if (withRenderer([&](DrawWindow &r) { r.changeDirection(direction); }))
        requestRedraw();
}

void OpenGlRender::noteSupport(const DrawWindow &renderer)
{
    if (!renderer.supported() && !m_unsupported.exchange(true))
        emit glUnsupportedChanged();
}

void OpenGlRender::updatePolish()
{
    // Software scene graph only, on the GUI thread: the renderer draws through its own context,
    // made and used on this thread alone, into the image the next synchronisation shows.
    if (!m_software || !window())
        return;
    releaseRetired();
    DrawWindow *renderer;
    {
        QMutexLocker locker(&m_lock);
        renderer = m_renderer;
    }
    const QSize size = (boundingRect().size() * window()->effectiveDevicePixelRatio()).toSize();
    if (!renderer || size.isEmpty())
        return;
    // Renderers are deleted only on this thread (releaseRetired, the destructor) on this path.
    QImage image = renderer->renderToImage(size, m_surface.get());
    noteSupport(*renderer);
    {
        QMutexLocker locker(&m_lock);
        m_image = std::move(image);
    }
    update();
}

QSGNode *OpenGlRender::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QImage image;
    {
        QMutexLocker locker(&m_lock);
        if (m_renderer)
            image = m_image;
    }
    if (!m_software || image.isNull()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node)
        node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(image));
    node->setOwnsTexture(true);
    node->setRect(boundingRect());
    return node;
}
