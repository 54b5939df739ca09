#pragma once

// TEMPORARY stand-ins for QML types whose real classes are not written yet. Each one only carries
// the properties, signals and invokables the screens bind, and does nothing, so that main.qml loads.
// When a real class lands, delete its stand-in here and include its own header in main.cpp.

#include "datatype.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QVariant>

// Stand-in for the file helper of the screens.
class BasicFile : public QObject
{
    Q_OBJECT
public:
    explicit BasicFile(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString readFile(const QString &) { return {}; }
    Q_INVOKABLE bool writeTextFile(const QString &, const QString &) { return false; }
    Q_INVOKABLE bool removeFiles(const QStringList &) { return false; }
    Q_INVOKABLE bool renameFile(const QString &, const QString &) { return false; }
    Q_INVOKABLE void openFolder(const QString &) {}
    Q_INVOKABLE bool makeFolder(const QString &) { return false; }
};

// Stand-in for the PDF report writer.
class ZoPdf : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString reportPath MEMBER m_reportPath NOTIFY reportPathChanged)
public:
    explicit ZoPdf(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE bool initPainter(const QString &) { return false; }
    Q_INVOKABLE void paintRect(const QRectF &, const QColor &, int, const QColor &) {}
    Q_INVOKABLE void paintLabel(const QString &, const QRectF &, const QColor &, const QFont &,
                                const QColor &, int, const QColor &)
    {
    }
    Q_INVOKABLE void paintImage(const QRectF &, const QString &) {}
    Q_INVOKABLE void releasePainter() {}
signals:
    void reportPathChanged();

private:
    QString m_reportPath;
};
