/*
 * Draws a renderer's frames, either in whatever context the caller has current (renderNow) or in a
 * context and framebuffer of its own, read back as an image (renderToImage, which goes through
 * renderNow). The first frame resolves the GL functions and runs initialize; releaseGl ends the
 * sequence before deletion. Both renderNow and releaseGl take the owner's lock, so a caller that
 * already holds it would deadlock.
 */
#include "openglwindow.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

Openglwindow::Openglwindow(QMutex *lock, QObject *parent) : QObject(parent), m_lock(lock)
{
    qDebug() << "Openglwindow" << m_needsInitialize;
}

Openglwindow::~Openglwindow()
{
    qDebug("~Openglwindow");
}

void Openglwindow::renderNow()
{
    QMutexLocker locker(m_lock);
    if (m_needsInitialize) {
        m_needsInitialize = false;
        // A context below 4.5 (or functions that fail to resolve) draws nothing rather than call
        // through null entry points.
        m_supported = initializeOpenGLFunctions();
        if (!m_supported)
            return;
        initialize();
    }
    if (m_supported)
        render();
}

QImage Openglwindow::renderToImage(const QSize &size, QOffscreenSurface *surface)
{
    if (size.isEmpty() || !surface)
        return {};
    if (!m_context) {
        m_context = std::make_unique<QOpenGLContext>();
        QSurfaceFormat format = surface->format();
        m_context->setFormat(format);
        m_context->setShareContext(nullptr);
        if (!m_context->create()) {
            m_context.reset();
            return {};
        }
    }
    m_surface = surface;
    if (!m_context->makeCurrent(surface))
        return {};
    if (!m_fbo || m_fbo->size() != size)
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(size);
    QImage image;
    if (m_fbo->isValid() && m_fbo->bind()) {
        m_viewport = size;
        renderNow();
        image = m_fbo->toImage();
        m_fbo->release();
    }
    m_context->doneCurrent();
    return image;
}

void Openglwindow::releaseGl()
{
    if (m_released)
        return;
    m_released = true;
    const bool own = m_context && m_surface && m_context->makeCurrent(m_surface);
    // With a context of its own that can't be made current, the subclass's objects are left alone:
    // GL calls need their context. Without one, the caller's current context is used.
    if (!m_context || own) {
        QMutexLocker locker(m_lock);
        if (!m_needsInitialize && m_supported)
            releaseResources();
    }
    if (own) {
        m_fbo.reset();
        m_context->doneCurrent();
    }
}
