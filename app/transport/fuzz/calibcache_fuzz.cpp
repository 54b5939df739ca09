// "calic.bin" as any bytes: the lookup stays inside whole records, and what it hands out as found
// is always usable calibration.
#include "calibcache.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    QList<QByteArray> others;
    // The first record's own name, so that inputs reach the value checks, and one not there.
    const QString first = QString::fromLatin1(file.left(CalibCache::kNameBytes).constData());
    for (const QString &name : {first, QStringLiteral("W8_NOT_THERE")}) {
        StereoCalib calib{};
        if (CalibCache::find(file, name, &calib, &others) == CalibCache::Lookup::Found &&
            !CalibCache::usable(calib))
            std::abort();
    }
    for (const QByteArray &record : others)
        if (record.size() != CalibCache::kRecordBytes)
            std::abort();
    return 0;
}
