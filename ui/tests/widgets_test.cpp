// Qt Quick Test runner for the styled widgets, the short notice and the message box.
#include "basicfile.h"
#include "updatequery.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

// The global object the widgets read carries the file helper; the update page asks through
// UpdateQuery.
class WidgetsSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *)
    {
        qmlRegisterType<BasicFile>("BasicFile", 1, 0, "BasicFile");
        qmlRegisterType<UpdateQuery>("UpdateQuery", 1, 0, "UpdateQuery");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(widgets, WidgetsSetup)

#include "widgets_test.moc"
