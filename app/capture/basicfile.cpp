/*
 * Wraps Qt's file classes for single, independent calls. Failure comes back as an empty string or
 * false, and the reason of a failed read or write goes to the log. Removing and renaming go
 * through the one QDir member; the other calls work from the name they are given. The two URL
 * converters work on text alone and touch no file.
 */
#include "basicfile.h"

#include "log.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

BasicFile::BasicFile(QObject *parent) : QObject(parent), m_dir(QString()) {}

QString BasicFile::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        log_printf(1, "readFile failed,error:%s", qUtf8Printable(file.errorString()));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

bool BasicFile::writeTextFile(const QString &fileName, const QString &content)
{
    // The text collects in a temporary file that takes the target's place in commit(), so an early
    // return drops the new text and not the old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        log_printf(1, "writeTextFile failed,error:%s", qUtf8Printable(file.errorString()));
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << content << '\n';
    // The stream has a buffer of its own: without the flush, commit() could come before the last
    // text reached the file, and status() would not yet know of a failed write.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        log_printf(1, "writeTextFile failed,error:%s", qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

bool BasicFile::removeFiles(const QStringList &fileNames)
{
    bool all = true;
    // remove() stands before the && so that one failure does not end the deleting: the names after
    // it are still tried. An empty list gives true.
    for (const QString &name : fileNames)
        all = m_dir.remove(name) && all;
    qDebug() << "remove:" << fileNames << all;
    return all;
}

bool BasicFile::renameFile(const QString &oldName, const QString &newName)
{
    return m_dir.rename(oldName, newName);
}

void BasicFile::openFolder(const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

bool BasicFile::makeFolder(const QString &folder)
{
    QDir dir(folder);
    // "." is relative to dir, so mkpath() makes the folder itself.
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

bool BasicFile::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

QString BasicFile::urlToLocalPath(const QString &url)
{
    // A plain path returns before any decoding, so a "%20" that is really part of its name
    // survives.
    if (!url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return url;
    const QUrl u(url, QUrl::TolerantMode);
    // Everything after the host is the path: a "?" or "#" in it is part of a file name.
    QString path = u.path(QUrl::FullyDecoded);
    if (u.hasQuery())
        path += QLatin1Char('?') + u.query(QUrl::FullyDecoded);
    if (u.hasFragment())
        path += QLatin1Char('#') + u.fragment(QUrl::FullyDecoded);
    const QString host = u.host(QUrl::FullyDecoded);
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        path = QLatin1String("//") + host + path;
    // "/C:/x" becomes "C:/x". isLetter() also accepts letters beyond ASCII, which name no drive,
    // hence the limit of 128.
    if (path.size() >= 3 && path[0] == QLatin1Char('/') && path[1].isLetter() && path[1].unicode() < 128 &&
        path[2] == QLatin1Char(':'))
        path.remove(0, 1);
    return path;
}

QString BasicFile::pathToUrl(const QString &path)
{
    if (path.isEmpty())
        return {};
    QUrl u;
    u.setScheme(QStringLiteral("file"));
    u.setHost(QString());
    u.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    return u.toString(QUrl::FullyEncoded);
}
