#pragma once

// Drives the program's own start-up (app/main.cpp built in under the name velquor_suite_main):
// a body runs once the program's event loop runs, and its result ends the program.

#include "leakcheck.h"

#include <QCoreApplication>
#include <QMutex>
#include <QQuickItem>
#include <QStringList>
#include <functional>
#include <utility>

int velquor_suite_main(int argc, char *argv[]);

// The item carrying an accessible name, walking the visible item tree below `item`.
inline QQuickItem *itemByAccessibleName(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    // The attached Accessible object is a child of its item.
    for (QObject *child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0
            && child->property("name").toString() == name)
            return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = itemByAccessibleName(child, name))
            return found;
    return nullptr;
}

// The Qt messages the program prints, from every thread, kept for the tests' checks after they
// reach the output as before.
class ProgramMessages
{
public:
    static void install()
    {
        previous() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                               const QString &text) {
            {
                QMutexLocker lock(&mutex());
                kept() << text;
            }
            if (previous())
                previous()(type, context, text);
        });
    }
    // The messages since the last call.
    static QStringList take()
    {
        QMutexLocker lock(&mutex());
        return std::exchange(kept(), {});
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &kept()
    {
        static QStringList k;
        return k;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
};

// Runs the program with `body` started from its event loop; the program's own failure wins over
// the body's result.
inline int runProgramWith(int argc, char **argv, std::function<int()> body)
{
    static std::function<int()> s_body;
    static int s_result = 1;
    s_body = std::move(body);
    ProgramMessages::install();
    qAddPreRoutine([] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                checkLeaksWhenQtTearsDown();
                s_result = s_body();
                QCoreApplication::exit(s_result);
            },
            Qt::QueuedConnection);
    });
    const int code = velquor_suite_main(argc, argv);
    return code != 0 ? code : s_result;
}
