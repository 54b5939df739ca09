/*
 * Builds and checks names as text; whether a path is in use is asked through the caller's
 * function, so nothing here touches the disk itself.
 */
#include "capturenames.h"

namespace capturenames
{

const char kThumbnailFolder[] = "thumbnail";

QString videoThumbnailName(const QString &videoName)
{
    // The dot stays with the stem: "clip.mp4" gives "thumbnail_clip.jpg". The suffix therefore has
    // to be three characters long.
    return QStringLiteral("thumbnail_") + videoName.left(videoName.size() - 3) + QStringLiteral("jpg");
}

QString videoThumbnailPath(const QString &captureFolder, const QString &videoName)
{
    return captureFolder + QLatin1Char('/') + QLatin1String(kThumbnailFolder) + QLatin1Char('/') +
           videoThumbnailName(videoName);
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Both separators are refused on every platform.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString freePath(const QString &dir, const QString &stem, const QString &suffix,
                 const std::function<bool(const QString &)> &taken)
{
    QString path = dir + QLatin1Char('/') + stem + suffix;
    // Ends when taken() says false: "a.jpg", then "a_1.jpg", "a_2.jpg".
    for (int n = 1; taken(path); ++n)
        path = dir + QLatin1Char('/') + stem + QLatin1Char('_') + QString::number(n) + suffix;
    return path;
}

} // namespace capturenames
