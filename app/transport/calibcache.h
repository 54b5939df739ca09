#pragma once

#include "datatype.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The calibration cache "calic.bin": 256-byte records of a 64-byte Latin-1 device name,
// zero-filled, followed by the 24 doubles of a StereoCalib, little-endian whatever the host.
namespace CalibCache
{

constexpr int kNameBytes = 64;
constexpr int kRecordBytes = kNameBytes + int(sizeof(StereoCalib));

enum class Lookup {
    Missing,  // no record of that name
    Found,    // `out` holds the record's values
    Unusable, // a record of that name whose values are not finite or out of any sensible range
};

// The key a name is stored under: its Latin-1 bytes, cut to the 64 bytes of the field.
QByteArray key(const QString &name);

// Whether a device name identifies one camera: a name without serial number ("W8_") is shared by
// every such camera and is never cached.
bool cacheable(const QString &name);

// Looks `name` up (by its key) among the whole records of `file`; a trailing partial record is
// ignored. Every record before the match (all of them when there is none) is appended to
// `others`, if given. When the match is unusable, every other record of the file whose name
// differs is appended too, so that the file can be rewritten with the bad record replaced.
Lookup find(const QByteArray &file, const QString &name, StereoCalib *out, QList<QByteArray> *others);

// Whether calibration values can reach the fusion maps: all finite and within +-1e6 (rotations,
// translations, focal lengths and image sizes are far inside that).
bool usable(const StereoCalib &calib);

// The 24 little-endian doubles at `bytes` (192 bytes), as the file and the camera hold them.
void decode(const char *bytes, StereoCalib &calib);

// One record for `name` (cut to 64 bytes of Latin-1) and `calib`.
QByteArray record(const QString &name, const StereoCalib &calib);

} // namespace CalibCache
