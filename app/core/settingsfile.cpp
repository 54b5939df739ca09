/*
 * Filters typed values out of the settings text line by line and replaces the file only if some
 * were found, closing it first; a file that can't be opened counts as holding none.
 */
#include "settingsfile.h"

#include <QDebug>
#include <QFile>
#include <QList>
#include <QSaveFile>

namespace SettingsFile
{

QByteArray withoutTypedValues(const QByteArray &text, int *dropped)
{
    int count = 0;
    QByteArray out;
    out.reserve(text.size());
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const int eq = line.indexOf('=');
        const QByteArray key = eq < 0 ? QByteArray() : line.left(eq).trimmed();
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1).trimmed();
        // Section headers and comment lines stay even if they contain '=' followed by '@'.
        const bool section = key.startsWith('[') || key.startsWith(';') || key.startsWith('#');
        // size=@Size(3 4) goes, name=@@home stays, since "@@" is an escaped plain '@'.
        if (!key.isEmpty() && !section && value.startsWith('@') && !value.startsWith("@@")) {
            ++count;
            continue;
        }
        out += line;
        // split() removed the newlines; none is added after the last piece, so untouched text
        // comes back byte for byte.
        if (i + 1 < lines.size())
            out += '\n';
    }
    if (dropped)
        *dropped = count;
    return out;
}

int dropTypedValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int dropped = 0;
    const QByteArray cleaned = withoutTypedValues(file.readAll(), &dropped);
    file.close();
    if (dropped == 0)
        return 0;
    qWarning() << "settings file:" << dropped << "values of a form the program never writes were dropped from"
               << path;
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(cleaned);
        out.commit();
    }
    return dropped;
}

} // namespace SettingsFile
