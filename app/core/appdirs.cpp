#include "appdirs.h"

#include <QDir>
#include <QFileInfo>

namespace appdirs
{

QString resolve(QStandardPaths::StandardLocation location)
{
    const QString known = QStandardPaths::writableLocation(location);
    // A server account often has no Documents folder; a missing known folder counts as unresolved
    // rather than silently growing one deep inside the home folder.
    if (!known.isEmpty() && QDir::isAbsolutePath(known) && QFileInfo(known).isDir())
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
