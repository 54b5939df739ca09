// Whole-file reads and writes for tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's bytes, or `whenMissing` when it cannot be read (a marker of one's own keeps a missing
// file apart from an empty one in a comparison).
inline QByteArray fileBytes(const QString &path, const QByteArray &whenMissing = QByteArray())
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : whenMissing;
}

// Writes the file anew; false unless every byte was written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
