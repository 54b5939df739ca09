#include "installer.h"

#include <QProcess>
#include <QStringList>

bool ProcessInstallerLauncher::start(const QString &path)
{
    return QProcess::startDetached(path, QStringList());
}
