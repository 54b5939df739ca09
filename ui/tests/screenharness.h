/*
 * Construction fills the root context and then loads the scene; a test then shows the window
 * before sending input. Targets are named by a QML expression or an accessible name, and clicks
 * become mouse events at window coordinates on the one view held here. settle() stands before
 * clicks so that positions are read after pending changes have been drawn. Problems are recorded
 * as test failures, not thrown, so the calling test keeps running.
 */
#pragma once

// Loads the real main.qml the way start-up does and drives it through QML expressions evaluated
// in main.qml's scope (its ids: window, controller, temperature, centralModule, leftMenu ...).

#include "framelessview.h"
#include "imageprovider.h"
#include "qmllanguage.h"
#include "uiinteration.h"
#include "waitfor.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class ScreenHarness
{
public:
    explicit ScreenHarness(const QString &configDir)
    {
        view = std::make_unique<FrameLessView>();
        QQmlEngine *engine = view->engine();
        language = new QmlLanguage(engine, view.get());
        auto *provider = new ImageProvider(); // the engine takes ownership
        QQmlContext *ctx = engine->rootContext();
        ctx->setContextProperty("view", view.get());
        ctx->setContextProperty("appConfigPath", configDir + "/");
        ctx->setContextProperty("uiinteration", UiInteration::instance());
        ctx->setContextProperty("language", language);
        ctx->setContextProperty("displayProvider", provider);
        engine->addImageProvider("ImageProvider", provider);
        view->setMinimumSize(QSize(960, 540));
        view->resize(1280, 720);
        // Loading comes after the context properties are set, because bindings in the scene look
        // those names up while it is being created.
        view->setSource(QUrl("qrc:/ui/main.qml"));
    }

    // eval() takes its scope from the root object, so this must hold before any expression is
    // evaluated.
    bool ready() const { return view->status() == QQuickView::Ready && view->rootObject(); }
    std::string errors() const
    {
        std::string s;
        for (const QQmlError &e : view->errors())
            s += e.toString().toStdString() + "\n";
        return s;
    }

    // The root object's own context makes the ids resolve. A failed expression adds a test failure
    // and yields an invalid value, which str() turns into an empty string and centreOf() into (0,
    // 0).
    QVariant eval(const QString &expression)
    {
        QQmlExpression expr(view->engine()->contextForObject(view->rootObject()), view->rootObject(),
                            expression);
        const QVariant v = expr.evaluate();
        if (expr.hasError())
            ADD_FAILURE() << expr.error().toString().toStdString() << " in " << expression.toStdString();
        return v;
    }
    QString str(const QString &expression) { return eval(expression).toString(); }

    void showAndWait()
    {
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // update() requests a frame even if nothing changed. The wait's result is ignored, so a window
    // that draws nothing costs two seconds and does not fail.
    void settle()
    {
        QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
        view->update();
        swapped.wait(2000);
    }
    // The text is pasted in three times, so it must be a plain reference such as an id. An
    // unscaled 200 by 100 item at (10, 20) gives (110, 70).
    QPoint centreOf(const QString &item)
    {
        return eval(item + ".mapToItem(null, " + item + ".width / 2, " + item + ".height / 2)")
            .toPointF()
            .toPoint();
    }
    // Window position of a point given in an item's own coordinates.
    QPoint windowPos(const QString &item, double x, double y)
    {
        return eval(QString("%1.mapToItem(null, %2, %3)").arg(item).arg(x).arg(y)).toPointF().toPoint();
    }
    void clickOn(const QString &item)
    {
        settle();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(item));
    }

    // Clicks the control of that accessible name at its centre once the window has settled.
    bool clickNamed(const QString &name)
    {
        settle();
        auto *item = qobject_cast<QQuickItem *>(findByAccessibleName(name));
        if (!item) {
            ADD_FAILURE() << "no control " << name.toStdString();
            return false;
        }
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        // True means the click was sent, not that the control acted on it.
        return true;
    }

    // The first item below the window whose accessible name is `name`, as an expression-usable object.
    QObject *findByAccessibleName(const QString &name)
    {
        QAccessible::setActive(true);
        return find(QAccessible::queryAccessibleInterface(view.get()), name, 0);
    }

    std::unique_ptr<FrameLessView> view;
    QmlLanguage *language = nullptr;

private:
    // Depth-first, parent before children, so an outer match wins over a nested one. A match
    // without an object is passed over but its children are still searched; the depth limit ends
    // overly deep descents.
    QObject *find(QAccessibleInterface *iface, const QString &name, int depth)
    {
        if (!iface || depth > 60)
            return nullptr;
        if (iface->text(QAccessible::Name) == name && iface->object())
            return iface->object();
        for (int i = 0; i < iface->childCount(); ++i)
            if (QObject *o = find(iface->child(i), name, depth + 1))
                return o;
        return nullptr;
    }
};
