#pragma once

#include <QStandardPaths>
#include <QString>

// The program's data folder: the user's Documents folder followed by "Calvenda/".
// Resolved once per run; ends in '/'; never created here.
QString documentsDataDir();

// The per-user configuration folder followed by "Calvenda/" (settings.ini, calibration cache).
// Resolved once per run; ends in '/'; never created here.
QString appConfigDir();

namespace appdirs
{
// Uncached resolution behind the two functions above: <known folder>/Calvenda/ when the known folder
// resolves to an absolute path (Documents: an existing folder), else $HOME/Calvenda/.
QString resolve(QStandardPaths::StandardLocation location);
} // namespace appdirs
