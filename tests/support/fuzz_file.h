// For fuzz targets whose parser reads a file through Qt: the application object Qt needs, made
// once, and the input written to a file of the given name in a folder of the run's own. The folder
// is on /dev/shm where one can be made there: rewriting a file on a disk file system costs a
// journal flush on every run, most of a small input's time.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

// The file's path, or an empty text when it could not be written.
inline QString fuzzInputFile(const char *fileName, const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velquor-fuzz-XXXXXX"));
        return shm->isValid() ? std::move(shm) : std::make_unique<QTemporaryDir>();
    }();
    const QString path = dir->path() + QLatin1Char('/') + QLatin1String(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
