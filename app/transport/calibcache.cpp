#include "calibcache.h"

#include <cmath>
#include <cstring>

namespace CalibCache
{

Lookup find(const QByteArray &file, const QString &name, StereoCalib *out, QList<QByteArray> *others)
{
    for (int pos = 0; pos + kRecordBytes <= file.size(); pos += kRecordBytes) {
        const QByteArray record = file.mid(pos, kRecordBytes);
        const QByteArray stored = record.left(kNameBytes);
        const int end = stored.indexOf('\0');
        if (QString::fromLatin1(end < 0 ? stored : stored.left(end)) == name) {
            StereoCalib calib{};
            std::memcpy(calib.values, record.constData() + kNameBytes, sizeof calib.values);
            if (!usable(calib))
                return Lookup::Unusable;
            if (out)
                *out = calib;
            return Lookup::Found;
        }
        if (others)
            others->append(record);
    }
    return Lookup::Missing;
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
    const QByteArray latin = name.toLatin1().left(kNameBytes);
    std::memcpy(out.data(), latin.constData(), size_t(latin.size()));
    std::memcpy(out.data() + kNameBytes, calib.values, sizeof calib.values);
    return out;
}

} // namespace CalibCache
