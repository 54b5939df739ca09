/*
 * Brings the program up in one fixed order, runs the event loop and takes the window down again.
 * Process-wide Qt settings come first, then the application object, then the environment and
 * settings-file steps, and last the QML types and the view that loads the interface. Most of these
 * steps are read once by a later one, so moving a step down can leave it without effect. The
 * native objects reach QML as context properties of the view's root context, which does not own
 * them.
 */
#include "appdirs.h"
#include "basicfile.h"
#include "controller.h"
#include "crashhandler.h"
#include "datatype.h"
#include "drivermanager.h"
#include "framelessview.h"
#include "imageprovider.h"
#include "openglrender.h"
#include "qmllanguage.h"
#include "recording.h"
#include "scenegraph.h"
#include "settingsfile.h"
#include "temperature.h"
#include "uiinteration.h"
#include "updatequery.h"
#include "videoframeprovider.h"
#include "zopdf.h"

#include <QApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QtQml>

#include <memory>

namespace
{
// The organisation name the build carries; it takes no part in any folder the program builds.
const char kBuildOrganization[] = "Calvenda";

// Each class named here gets a module of its own name at version 1.0, so QML reaches it with, for
// example, "import Controller 1.0". It must run before the view's source is set, because loading
// the QML resolves those imports.
void registerQmlTypes()
{
    registerDataTypeQmlType();
    qmlRegisterType<BasicFile>("BasicFile", 1, 0, "BasicFile");
    qmlRegisterType<ZoPdf>("ZoPdf", 1, 0, "ZoPdf");
    qmlRegisterType<Controller>("Controller", 1, 0, "Controller");
    qmlRegisterType<Recording>("Recording", 1, 0, "Recording");
    qmlRegisterType<Temperature>("Temperature", 1, 0, "Temperature");
    qmlRegisterType<OpenGlRender>("OpenGlRender", 1, 0, "OpenGlRender");
    qmlRegisterType<VideoFrameProvider>("VideoFrameProvider", 1, 0, "VideoFrameProvider");
    qmlRegisterType<DriverManager>("DriverManager", 1, 0, "DriverManager");
    qmlRegisterType<UpdateQuery>("UpdateQuery", 1, 0, "UpdateQuery");
}
} // namespace

int main(int argc, char *argv[])
{
    // High-DPI settings must precede the application object.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // PassThrough keeps fractional factors: a display set to 150 % is scaled by 1.5 instead of a
    // rounded whole factor.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QCoreApplication::setOrganizationName(QStringLiteral("Default organization"));
    QCoreApplication::setOrganizationDomain(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Velquor Suite"));
    qSetMessagePattern(QStringLiteral("[%{time hh:mm:ss.zzz}]-[%{threadid}]:%{message}"));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kBuildOrganization));

    QApplication app(argc, argv);

    // applicationDirPath needs the application object, so this cannot move above it.
    const QByteArray exeDir = QCoreApplication::applicationDirPath().toUtf8();
    // A QML engine reads this variable when it is created, so it is set before the view exists.
    qputenv("QML2_IMPORT_PATH", exeDir + "/qml");
    qputenv("QT_PLUGIN_PATH", exeDir + "/plugins");

    installCrashHandler();
    // Before anything reads the settings file through QSettings.
    SettingsFile::dropTypedValues(appConfigDir() + QStringLiteral("settings.ini"));
    // Before the first window: the backend is fixed once a window has been made.
    scenegraph::apply(appConfigDir() + QStringLiteral("settings.ini"));

    registerQmlTypes();
    registerDataTypeMetaTypes();

    auto view = std::make_unique<FrameLessView>();
    view->setTitle(QStringLiteral("Velquor Suite"));
    auto language = std::make_unique<QmlLanguage>(view->engine());
    auto *provider = new ImageProvider(); // owned by the engine once registered

    // The properties are set before setSource so that the names already resolve when the QML's
    // bindings are first evaluated.
    QQmlContext *context = view->rootContext();
    context->setContextProperty(QStringLiteral("view"), view.get());
    context->setContextProperty(QStringLiteral("appConfigPath"), appConfigDir());
    context->setContextProperty(QStringLiteral("uiinteration"), UiInteration::instance());
    context->setContextProperty(QStringLiteral("language"), language.get());
    // The same object is also registered as the image provider below, so QML code and image URLs
    // work on one state.
    context->setContextProperty(QStringLiteral("displayProvider"), provider);
    view->engine()->addImageProvider(QStringLiteral("ImageProvider"), provider);

    view->setMinimumSize(QSize(960, 540));
    view->resize(1280, 720);
    view->setSource(QUrl(QStringLiteral("qrc:/ui/main.qml")));
    view->moveToScreenCenter();
    view->show();

    const int code = app.exec();
    // The window (with its engine and every QML-made object) goes first, then the language switcher.
    view.reset();
    // The language switcher is declared after the view, so without the explicit reset it would be
    // destroyed first, while QML could still refer to it. The application object, declared before
    // both, outlives them.
    return code;
}
