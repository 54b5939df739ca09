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
    // Stores the picture of a local file under the key; a file that cannot be read as a picture
    // leaves the entry as it was and gives false.
    Q_INVOKABLE static bool addImageFromLocal(const QString &key, const QString &path);
    static QImage storedImage(const QString &key);
    // Whether the key holds a picture: the screens ask for none that is absent (the engine would
    // warn of each).
    Q_INVOKABLE static bool hasImage(const QString &key);

    // The key of a request id: the part before the first "/" (the rest is a cache-defeating nonce).
    static QString keyOf(const QString &id);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
