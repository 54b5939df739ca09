// What the camera file writes compute on their own: the configuration version of a file, the
// progress in bytes, and the calibration cache's records.
#include "calibcache.h"
#include "mt957transfer.h"
#include "transfer.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

// Checks three calculations that need no camera: the version in a configuration file, a progress
// fraction turned into bytes, and the records of the calibration cache. Each runs through a table
// of inputs, with borders and malformed data beside ordinary values. The cache part builds records
// with CalibCache::record, joins them into file contents in memory and searches those with
// CalibCache::find, so writing and reading are checked against each other.
TEST(ConfigurationFile, VersionFromTheFirstMinusAmongBytes16To35)
{
    struct Case {
        const char *name;
        QByteArray file;
        int major, minor;
    };
    // Sixteen bytes put the minus that follows at index 16, the first position searched.
    const QByteArray head(16, 'x');
    // In "-v02.07" the minus is at 16, the digits at 18 and 19, the separator at 20 and the last
    // digits at 21 and 22, so the file needs 23 bytes. The row cut to 22 bytes therefore gives
    // 0.0. A later, well-formed version does not help once the first minus is followed by
    // something else.
    const Case cases[] = {
        {"v and two-digit parts", head + "-v02.07" + QByteArray(2000, '\0'), 2, 7},
        {"without v", head + "-12.34" + QByteArray(100, ' '), 12, 34},
        {"any separator", head + "-v10_01" + QByteArray(100, ' '), 10, 1},
        {"minus at 35", QByteArray(35, 'a') + "-v01.02", 1, 2},
        {"first minus decides", head + "-va.bc-v02.07" + QByteArray(100, ' '), 0, 0},
        {"minus before 16 ignored",
         QByteArray("-v09.09") + QByteArray(9, 'a') + "-03.04" + QByteArray(20, ' '), 3, 4},
        {"no minus", QByteArray(200, 'a'), 0, 0},
        {"minus at 36 only", QByteArray(36, 'a') + "-v02.07", 0, 0},
        {"20-byte file", head + "-v02", 0, 0},
        {"cut at the file's end", head + "-v02.0", 0, 0},
        {"non-digits", head + "-vAB.CD" + QByteArray(100, ' '), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1 shows that zeros are written when no version is found, not that the
        // outputs were left alone.
        int major = -1, minor = -1;
        MT957Transfer::cfg_file_version(reinterpret_cast<const uint8_t *>(c.file.constData()), c.file.size(),
                                        &major, &minor);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
    // The caller's buffer may hold more than the file: only the file's bytes count.
    const QByteArray buffer = head + "-v02.07";
    int major = -1, minor = -1;
    // The buffer holds a complete version in 23 bytes, but a length of 20 ends after "-v02".
    EXPECT_FALSE(MT957Transfer::cfg_file_version(reinterpret_cast<const uint8_t *>(buffer.constData()), 20,
                                                 &major, &minor));
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
}

// The product is cut to a whole number and kept from 0 to total - 1, with 0 for an empty total.
// For 0.75 of 16777219 the product is 12582914.25, giving 12582914.
TEST(WriteProgress, BytesOfAFractionStayBelowTheTotal)
{
    struct Case {
        float fraction;
        int total;
        int bytes;
    } cases[] = {
        {0.5f, 1000000, 500000},
        {0.0f, 2000, 0},
        {1.0f, 2000, 1999},               // the end (total, total) is Transfer's own report
        {0.75f, (1 << 24) + 3, 12582914}, // exact in double; a float product gives 12582915
        {0.999f, 1000, 999},
        {0.5f, 0, 0},
        {-0.5f, 1000, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Transfer::progressBytes(c.fraction, c.total), c.bytes) << c.fraction << " of " << c.total;
}

TEST(CalibrationCache, RecordsAreLittleEndianAndKeyedByTheStoredName)
{
    StereoCalib calib{};
    for (int i = 0; i < 24; ++i)
        calib.values[i] = 1.5 + i;
    const QString longName = QStringLiteral("W8_") + QString(67, QLatin1Char('S'));
    const QByteArray rec = CalibCache::record(longName, calib);
    // A 64-byte name and 24 doubles of 8 bytes: 64 + 192 = 256.
    ASSERT_EQ(rec.size(), 256);
    EXPECT_EQ(rec.left(64), longName.toLatin1().left(64)) << "no zero at 64 characters";
    // 1.5 is 0x3FF8000000000000: its low byte first.
    const unsigned char first[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(0, std::memcmp(rec.constData() + 64, first, 8));

    struct Case {
        const char *name;
        QByteArray file;
        QString key;
        CalibCache::Lookup result;
        double first; // values[0] when found
        int others;   // records kept before the match or all
    };
    // Two records share the name W8_A but begin with 1.5 and 7, so the value found tells which of
    // them was taken.
    StereoCalib other = calib;
    other.values[0] = 7;
    const QByteArray a = CalibCache::record(QStringLiteral("W8_A"), calib);
    const QByteArray b = CalibCache::record(QStringLiteral("W8_A"), other);
    const QByteArray c = CalibCache::record(QStringLiteral("W8_C"), other);
    // A file of 300 bytes is one record and a tail of 44, which is ignored. The search key is cut
    // to 64 characters like the stored name, so the 70-character name and its first 64 find the
    // same record, while 63 do not.
    const Case cases[] = {
        {"empty", QByteArray(), QStringLiteral("W8_A"), CalibCache::Lookup::Missing, 0, 0},
        {"300 bytes", a + QByteArray(44, 'z'), QStringLiteral("W8_A"), CalibCache::Lookup::Found, 1.5, 0},
        {"partial record dropped", a + QByteArray(44, 'z'), QStringLiteral("W8_B"),
         CalibCache::Lookup::Missing, 0, 1},
        {"first match wins", c + a + b, QStringLiteral("W8_A"), CalibCache::Lookup::Found, 1.5, 1},
        {"70 characters", rec, longName, CalibCache::Lookup::Found, 1.5, 0},
        {"its first 64", rec, longName.left(64), CalibCache::Lookup::Found, 1.5, 0},
        {"63 of them", rec, longName.left(63), CalibCache::Lookup::Missing, 0, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        StereoCalib out{};
        QList<QByteArray> others;
        // With c + a + b the search stops at a, so others holds c alone. Without a match it holds
        // each whole record.
        EXPECT_EQ(CalibCache::find(k.file, k.key, &out, &others), k.result);
        EXPECT_EQ(others.size(), k.others);
        if (k.result == CalibCache::Lookup::Found) {
            EXPECT_DOUBLE_EQ(out.values[0], k.first);
        }
    }
    // A name needs something after the W8_ prefix to be cached.
    EXPECT_TRUE(CalibCache::cacheable(QStringLiteral("W8_S1")));
    EXPECT_FALSE(CalibCache::cacheable(QStringLiteral("W8_")));
    EXPECT_FALSE(CalibCache::cacheable(QString()));
}
