#pragma once

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>

// Serves "image://ImageProvider/<key>/<nonce>" from the image store and lets the screens write to
// it (as the context property "displayProvider"). Requests are synchronous on the GUI thread.
class ImageProvider : public QObject, public QQuickImageProvider
{
    Q_OBJECT

public:
    explicit ImageProvider(QObject *parent = nullptr);
    ~ImageProvider() override;

    Q_INVOKABLE static void addImage(const QString &key, const QImage &image);
    Q_INVOKABLE static void deleteImage(const QString &key);
    Q_INVOKABLE static void addImageFromLocal(const QString &key, const QString &path);
    static QImage storedImage(const QString &key);

    // The key of a request id: the part before the first "/" (the rest is a cache-defeating nonce).
    static QString keyOf(const QString &id);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
