#include "appdirs.h"

#include <QDir>
#include <QFileInfo>

namespace appdirs
{

QString resolve(QStandardPaths::StandardLocation location)
{
    const QString known = QStandardPaths::writableLocation(location);
    bool resolved = !known.isEmpty() && QDir::isAbsolutePath(known);
    // A server account often has no Documents folder; that counts as unresolved rather than growing
    // one deep in the home folder. The configuration folder is the standard place even before it
    // exists, so settings never move between runs.
    if (resolved && location == QStandardPaths::DocumentsLocation)
        resolved = QFileInfo(known).isDir();
    if (resolved)
        return QDir::cleanPath(known) + QStringLiteral("/Calvenda/");

    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath();
    QString base = QDir::cleanPath(home);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Calvenda/");
}

} // namespace appdirs

QString documentsDataDir()
{
    static const QString dir = appdirs::resolve(QStandardPaths::DocumentsLocation);
    return dir;
}

QString appConfigDir()
{
    static const QString dir = appdirs::resolve(QStandardPaths::GenericConfigLocation);
    return dir;
}
