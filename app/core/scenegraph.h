#pragma once

#include <QString>
#include <functional>

// Which Qt Quick scene graph the window renders with. OpenGL on a GPU; Qt Quick's software
// renderer where OpenGL itself is a software rasteriser, which repaints only what changed and so
// costs a fraction of drawing every frame through the rasteriser's threads.
namespace scenegraph
{

enum class Backend { OpenGL, Software, Qt }; // Qt: left to Qt (QT_QUICK_BACKEND names one)

struct Choice {
    Backend backend;
    QString reason; // for the log
};

// Environment variable and settings.ini key that force "software" or "opengl"; "auto" or an
// empty value chooses by the renderer. The variable wins over the key.
inline constexpr char kEnvironmentVariable[] = "VELQUOR_SCENEGRAPH";
inline constexpr char kSettingsKey[] = "sceneGraphBackend";

// True for Mesa's software rasterisers (llvmpipe, softpipe, swrast).
bool isSoftwareRasteriser(const QString &glRenderer);

// The choice from the forcing values and, when neither forces, from `glRenderer()` (the
// GL_RENDERER text; empty when no OpenGL context could be made). `qtBackend` is QT_QUICK_BACKEND.
Choice choose(const QString &environment, const QString &setting, const QString &qtBackend,
              const std::function<QString()> &glRenderer);

// GL_RENDERER of a context made on an offscreen surface; empty when none can be made.
// Needs the application object.
QString probeGlRenderer();

// Chooses from the environment, the settings file and the renderer, sets the backend for every
// window made afterwards and logs the choice with its reason. Call before the first window.
Choice apply(const QString &settingsFile);

} // namespace scenegraph
