#pragma once

// Names of capture files: which names from the screens are safe inside a folder, and free
// names for automatic captures.

#include <QString>

#include <functional>

namespace capturenames
{
// A name that stays inside its folder: not empty, no path separator, no "..", no control
// character.
bool isPlainName(const QString &name);

// dir/stem + suffix, or with "_1", "_2" ... after the stem, the first for which taken() is false.
// suffix includes its dot (".jpg"); taken gets the full path.
QString freePath(const QString &dir, const QString &stem, const QString &suffix,
                 const std::function<bool(const QString &)> &taken);
} // namespace capturenames
