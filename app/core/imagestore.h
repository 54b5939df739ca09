#pragma once

#include <QImage>
#include <QString>

// The process-wide map of images shared between the frame pipeline, photo saving, the report page
// and the screens. Every access takes the store's mutex, reads included, and holds it only for a
// lookup and a reference copy; images are implicitly shared, so no pixels are copied.
namespace imageStore
{

void put(const QString &key, const QImage &image);
// A copy of the stored image, or a null image when the key was never stored. Inserts nothing.
QImage get(const QString &key);
bool contains(const QString &key);

} // namespace imageStore
