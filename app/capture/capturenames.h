#pragma once

// Names of capture files: which names from the screens are safe inside a folder, free names for
// automatic captures, and where a video's thumbnail lives.

#include <QString>

#include <functional>

namespace capturenames
{
// A name that stays inside its folder: not empty, not "." or "..", no path separator, no control
// character. Dots inside a name ("v1..2.jpg") are plain.
bool isPlainName(const QString &name);

// dir/stem + suffix, or with "_1", "_2" ... after the stem, the first for which taken() is false.
// suffix includes its dot (".jpg"); taken gets the full path.
QString freePath(const QString &dir, const QString &stem, const QString &suffix,
                 const std::function<bool(const QString &)> &taken);

// The subfolder of a capture folder that holds the videos' thumbnails.
extern const char kThumbnailFolder[];

// "thumbnail_" + the video's name with its last three characters replaced by "jpg".
QString videoThumbnailName(const QString &videoName);

// captureFolder/"thumbnail"/videoThumbnailName(videoName).
QString videoThumbnailPath(const QString &captureFolder, const QString &videoName);
} // namespace capturenames
