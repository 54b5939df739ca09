/*
 * Hands pictures from the shared image store to QML and writes new ones into it; the class keeps
 * no pictures itself, so lookups and writes go straight to imageStore.
 */
#include "imageprovider.h"

#include "imagestore.h"

#include <QDebug>
#include <QImageReader>

ImageProvider::ImageProvider(QObject *parent)
    : QObject(parent), QQuickImageProvider(QQuickImageProvider::Image)
{
}

ImageProvider::~ImageProvider()
{
    qDebug() << "~ImageProvider";
}

void ImageProvider::addImage(const QString &key, const QImage &image)
{
    imageStore::put(key, image);
}

void ImageProvider::deleteImage(const QString &key)
{
    // The key stays with a null image: hasImage then gives false, while imageStore::contains still
    // gives true.
    imageStore::put(key, QImage());
}

bool ImageProvider::addImageFromLocal(const QString &key, const QString &path)
{
    // Decode before taking the store's lock: the frame pipeline may be waiting for it.
    QImageReader reader(path);
    // The file's content decides the format, so a misleading suffix does not matter.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    imageStore::put(key, image);
    return true;
}

QImage ImageProvider::storedImage(const QString &key)
{
    return imageStore::get(key);
}

bool ImageProvider::hasImage(const QString &key)
{
    return !imageStore::get(key).isNull();
}

QString ImageProvider::keyOf(const QString &id)
{
    // Without a slash the whole id is the key.
    return id.split(QLatin1Char('/')).first();
}

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(size)
    Q_UNUSED(requestedSize)
    return storedImage(keyOf(id));
}
