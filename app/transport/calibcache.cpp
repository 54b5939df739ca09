/*
 * Works on the cache's bytes in memory and opens no file itself. find and record derive the stored
 * name through the same key function, so a record that is written is found again under its name.
 * Neither consults cacheable, which is left to the caller.
 */
#include "calibcache.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace CalibCache
{

namespace
{

// Value i goes to offset i * 8, so the last one ends at byte 192. decode is the exact inverse.
void writeValues(const StereoCalib &calib, char *bytes)
{
    for (int i = 0; i < 24; ++i) {
        quint64 bits = 0;
        std::memcpy(&bits, &calib.values[i], sizeof bits);
        qToLittleEndian<quint64>(bits, bytes + i * 8);
    }
}

} // namespace

void decode(const char *bytes, StereoCalib &calib)
{
    for (int i = 0; i < 24; ++i) {
        const quint64 bits = qFromLittleEndian<quint64>(bytes + i * 8);
        std::memcpy(&calib.values[i], &bits, sizeof bits);
    }
}

// Names that agree in their first 64 bytes share one record.
QByteArray key(const QString &name)
{
    return name.toLatin1().left(kNameBytes);
}

bool cacheable(const QString &name)
{
    return !name.isEmpty() && !name.endsWith(QLatin1Char('_'));
}

Lookup find(const QByteArray &file, const QString &name, StereoCalib *out, QList<QByteArray> *others)
{
    const QByteArray wanted = key(name);
    bool unusable = false;
    // In a file of 600 bytes the records at 0 and 256 are read and the last 88 bytes are ignored.
    for (int pos = 0; pos + kRecordBytes <= file.size(); pos += kRecordBytes) {
        const QByteArray record = file.mid(pos, kRecordBytes);
        const QByteArray stored = record.left(kNameBytes);
        // A name that fills all 64 bytes has no terminating zero and is compared whole.
        const int end = stored.indexOf('\0');
        if ((end < 0 ? stored : stored.left(end)) == wanted) {
            if (unusable)
                continue; // a later record of the name goes with the bad one it follows
            StereoCalib calib{};
            decode(record.constData() + kNameBytes, calib);
            if (usable(calib)) {
                if (out)
                    *out = calib;
                return Lookup::Found;
            }
            // The walk goes on so that the records behind the bad one still reach `others`.
            unusable = true;
            continue;
        }
        if (others)
            others->append(record);
    }
    return unusable ? Lookup::Unusable : Lookup::Missing;
}

bool usable(const StereoCalib &calib)
{
    for (double v : calib.values)
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            return false;
    return true;
}

QByteArray record(const QString &name, const StereoCalib &calib)
{
    QByteArray out(kRecordBytes, '\0');
    const QByteArray latin = key(name);
    std::memcpy(out.data(), latin.constData(), size_t(latin.size()));
    writeValues(calib, out.data() + kNameBytes);
    return out;
}

} // namespace CalibCache
