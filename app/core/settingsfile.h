#pragma once

#include <QByteArray>
#include <QString>

// The screens' settings file "settings.ini", read through QSettings by the screens and the
// scene-graph choice. QSettings turns values written as "@Variant(...)", "@Rect(...)" and the like
// into Qt types through QDataStream readers that trust their bytes (a damaged file can crash
// them). No key of the program ever holds such a value (QSettings writes a text that starts with
// '@' as "@@"), so those lines are dropped before anything reads the file; their keys then read
// as unset and take their defaults.
namespace SettingsFile
{

// The file's text without the typed-value lines; `dropped` receives how many there were.
QByteArray withoutTypedValues(const QByteArray &text, int *dropped);

// Rewrites the file (aside, then renamed) when it holds typed values; returns how many went.
int dropTypedValues(const QString &path);

} // namespace SettingsFile
