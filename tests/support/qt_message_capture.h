// Collects the Qt debug/warning output of a test scope, so a test can check the exact log texts.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

inline QStringList g_messages;

struct DebugCapture {
    DebugCapture()
    {
        g_messages.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { g_messages << msg; });
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;
    QtMessageHandler previous;
};
