/*
 * Decides which scene graph backend Qt Quick uses and sets it. apply() gathers the two forcing
 * values and Qt's own variable and hands them to choose(), which goes through them in order of
 * precedence and calls the OpenGL probe last, so no context is made when something earlier
 * decides. Each result carries the reason that apply() logs.
 */
#include "scenegraph.h"

#include "log.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>

namespace scenegraph
{

namespace
{
// A forcing value as a backend; false when it forces nothing (unset, "auto" or unknown).
bool forced(const QString &value, Backend *backend)
{
    // Case and outer blanks don't count: " OpenGL " forces OpenGL.
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("software")) {
        *backend = Backend::Software;
        return true;
    }
    if (v == QLatin1String("opengl")) {
        *backend = Backend::OpenGL;
        return true;
    }
    return false;
}

const char *nameOf(Backend b)
{
    switch (b) {
    case Backend::OpenGL:
        return "OpenGL";
    case Backend::Software:
        return "software";
    case Backend::Qt:
        break;
    }
    return "Qt's choice";
}
} // namespace

bool isSoftwareRasteriser(const QString &glRenderer)
{
    const QString r = glRenderer.toLower();
    return r.contains(QLatin1String("llvmpipe")) || r.contains(QLatin1String("softpipe"))
           || r.contains(QLatin1String("swrast"));
}

Choice choose(const QString &environment, const QString &setting, const QString &qtBackend,
              const std::function<QString()> &glRenderer)
{
    Backend b;
    // forced() writes b only when it returns true, so b is uninitialised until then and must not
    // be read after a false.
    if (forced(environment, &b))
        return {b, QStringLiteral("%1=%2").arg(QLatin1String(kEnvironmentVariable), environment.trimmed())};
    if (forced(setting, &b))
        return {b, QStringLiteral("settings key %1=%2").arg(QLatin1String(kSettingsKey), setting.trimmed())};
    if (!qtBackend.isEmpty())
        return {Backend::Qt, QStringLiteral("QT_QUICK_BACKEND=%1").arg(qtBackend)};
    const QString renderer = glRenderer();
    // Empty means no context, while a context without a renderer text yields "unknown", which
    // matches no rasteriser name and so ends in OpenGL below.
    if (renderer.isEmpty())
        return {Backend::Software, QStringLiteral("no OpenGL context could be made")};
    if (isSoftwareRasteriser(renderer))
        return {Backend::Software, QStringLiteral("OpenGL renderer \"%1\" is a software rasteriser").arg(renderer)};
    return {Backend::OpenGL, QStringLiteral("OpenGL renderer \"%1\"").arg(renderer)};
}

QString probeGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *text = context.functions()->glGetString(GL_RENDERER);
    const QString renderer = text ? QString::fromLatin1(reinterpret_cast<const char *>(text)) : QString();
    // Releases the context while the surface it is current on still exists: locals are destroyed
    // in reverse order, the surface first.
    context.doneCurrent();
    return renderer.isEmpty() ? QStringLiteral("unknown") : renderer;
}

Choice apply(const QString &settingsFile)
{
    // A missing file or key gives an empty string, which forces nothing.
    const QString setting = QSettings(settingsFile, QSettings::IniFormat).value(QLatin1String(kSettingsKey)).toString();
    const Choice c = choose(qEnvironmentVariable(kEnvironmentVariable), setting,
                            qEnvironmentVariable("QT_QUICK_BACKEND"), probeGlRenderer);
    // Backend::Qt matches neither branch, so Qt's variables and its default stay untouched.
    if (c.backend == Backend::Software)
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    else if (c.backend == Backend::OpenGL) {
        // Qt's default; an empty request would fall back to Qt's own variables.
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QMLSCENE_DEVICE");
        QQuickWindow::setSceneGraphBackend(QString());
    }
    log_echo(2, "scene graph: %s (%s)", nameOf(c.backend), qPrintable(c.reason));
    return c;
}

} // namespace scenegraph
