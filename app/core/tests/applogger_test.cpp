// The program log, written into a private HOME so the real data folder is never touched.
#include "appdirs.h"
#include "applogger.h"
#include "log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>
#include <thread>

namespace
{

// Tests the log through the file it writes. main points HOME at a temporary folder before the
// first log call, because the data folder is resolved once per process. The tests share one
// growing log: each notes the file size, logs, and reads only what was added after that offset.
// Rotation would invalidate such offsets, so the test that forces it runs last. The unwritable
// case needs another HOME, so it starts this program again as a child, using the path kept here.
QString g_self;

QString logPath()
{
    return documentsDataDir() + "logs/rotating-log.txt";
}

qint64 fileSize()
{
    // A new QFileInfo per call reads the size from disk instead of returning a cached one; a
    // missing file counts as 0.
    return QFileInfo(logPath()).size();
}

// Bytes appended to the log since offset.
QByteArray readFrom(qint64 offset)
{
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(offset);
    return f.readAll();
}

// Capture 1 is the level and capture 2 the message. The pattern expects the space and \r that end
// a record, so callers strip only the \n.
const QRegularExpression kRecord(
    R"(^\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}\]\[\d+\]\[(debug|info|warning|error|critical)\] (.*) \r$)");

} // namespace

TEST(AppLogger, LogFileInDataFolder)
{
    log_printf(1, "start");
    EXPECT_TRUE(QFileInfo::exists(logPath())) << logPath().toStdString();
    EXPECT_EQ(logPath().toStdString(), AppLogger::defaultLogPath());
}

TEST(AppLogger, LevelsPatternAndCrLf)
{
    const struct {
        int level;
        const char *name;
    } cases[] = {{1, "debug"}, {2, "info"}, {3, "warning"}, {4, "error"}, {5, "critical"}};
    for (const auto &c : cases) {
        const qint64 before = fileSize();
        log_printf(c.level, "value %d {} %s", 42, "text");
        // Reading straight after the call requires the record to be in the file by the time
        // log_printf returns.
        const QByteArray added = readFrom(before);
        ASSERT_TRUE(added.endsWith("\r\n")) << added.toStdString();
        ASSERT_EQ(1, added.count('\n'));
        const auto m = kRecord.match(QString::fromUtf8(added.chopped(1)));
        ASSERT_TRUE(m.hasMatch()) << added.toStdString();
        EXPECT_EQ(c.name, m.captured(1).toStdString());
        EXPECT_EQ("value 42 {} text", m.captured(2).toStdString()); // braces are not a format
    }
}

TEST(AppLogger, UnknownLevelsWriteNothing)
{
    // 0 and 6 lie just outside the valid levels 1 to 5.
    for (int level : {0, 6, -1, 100}) {
        const qint64 before = fileSize();
        EXPECT_EQ(0, log_printf(level, "dropped"));
        EXPECT_EQ(before, fileSize()) << level;
    }
}

TEST(AppLogger, LongMessageCutAt1023)
{
    const std::string longText(2000, 'x');
    const qint64 before = fileSize();
    // The return value is the length after the cut, 1023, not the 2000 characters asked for.
    EXPECT_EQ(1023, log_printf(4, "%s", longText.c_str()));
    const auto m = kRecord.match(QString::fromUtf8(readFrom(before).chopped(1)));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(QString(1023, 'x'), m.captured(2));

    // Exactly 1023 fits whole; 1024 loses its last byte.
    const std::string fits = std::string(1022, 'a') + "b";
    const qint64 mid = fileSize();
    EXPECT_EQ(1023, log_printf(2, "%s", fits.c_str()));
    EXPECT_TRUE(readFrom(mid).contains(QByteArray::fromStdString(fits) + " \r\n"));
    // The c in the format makes the message 1024 characters long, and the result stays at 1023.
    EXPECT_EQ(1023, log_printf(2, "%sc", fits.c_str()));
}

TEST(AppLogger, TwoThreadsGiveWholeLines)
{
    // The offset stays valid only while the log does not rotate during this test; the messages
    // alone add 4000 x 207 = 828000 bytes.
    const qint64 before = fileSize();
    const int perThread = 2000;
    auto writer = [&](char tag) {
        const std::string body(200, tag);
        for (int i = 0; i < perThread; ++i)
            log_printf(2, "%c%05d %s", tag, i, body.c_str());
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();

    const QList<QByteArray> lines = readFrom(before).split('\n');
    // Splitting after the final \n leaves one empty element, hence 4001 parts for 4000 records.
    ASSERT_EQ(2 * perThread + 1, lines.size());
    EXPECT_TRUE(lines.last().isEmpty());
    int seen[2] = {0, 0};
    for (int i = 0; i < 2 * perThread; ++i) {
        const auto m = kRecord.match(QString::fromUtf8(lines[i]));
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const QString msg = m.captured(2);
        const char tag = msg.at(0).toLatin1();
        // Must stop the test on any other letter, since tag - 'A' indexes the two counters below.
        ASSERT_TRUE(tag == 'A' || tag == 'B');
        // The tag, five digits and a space take 7 characters, so the body starts at index 7; a
        // mixed line would show a foreign letter here.
        EXPECT_EQ(QString(200, QLatin1Char(tag)), msg.mid(7));
        // Each thread's records keep their order.
        EXPECT_EQ(seen[tag - 'A']++, msg.mid(1, 5).toInt());
    }
}

TEST(AppLogger, UnwritableFolderKeepsRunning)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A file where the home folder should be: nothing below it can be created.
    env.insert("HOME", "/dev/null");
    env.insert("XDG_CONFIG_HOME", "/dev/null/.config");
    child.setProcessEnvironment(env);
    child.start(g_self, {"--child-unwritable"});
    ASSERT_TRUE(child.waitForFinished(20000));
    // Tells a crash of the child from an ordinary exit.
    EXPECT_EQ(QProcess::NormalExit, child.exitStatus());
    EXPECT_EQ(0, child.exitCode());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_TRUE(err.contains("log file cannot be opened")) << err.toStdString();
    // Nothing reached a log, and the calls say so.
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains("still running, 0 and 0 bytes logged")) << out.toStdString();
}

// Last: fills the log past four rotations.
TEST(AppLogger, RotationKeepsCurrentAndThreeFiles)
{
    const QString dir = documentsDataDir() + "logs/";
    const std::string chunk(1000, 'r');
    int rotations = 0;
    qint64 last = fileSize();
    // The limit on i ends the loop if the log never rotates; the assertion after it then fails.
    for (int i = 0; rotations < 4 && i < 100000; ++i) {
        log_printf(1, "%06d %s", i, chunk.c_str());
        const qint64 now = fileSize();
        // Appending only makes the file grow, so a smaller size means that this record caused a
        // rotation.
        if (now < last) {
            ++rotations;
            const qint64 rotated = QFileInfo(dir + "rotating-log.1.txt").size();
            EXPECT_LE(rotated, static_cast<qint64>(AppLogger::kMaxFileSize));
            // The new file holds just this one record, so the sum is the size the old file would
            // have reached with it.
            EXPECT_GT(rotated + now, static_cast<qint64>(AppLogger::kMaxFileSize)); // the record did not fit
            // The record that did not fit starts the new file.
            const QByteArray current = readFrom(0);
            EXPECT_EQ(1, current.count('\n'));
            // The counter is padded as in the format: record 42 is looked up as "000042 rrr".
            EXPECT_TRUE(current.contains(QByteArray::number(i).rightJustified(6, '0') + " rrr"));
        }
        last = now;
    }
    // Four rotations are one more than the number of old files kept, so the listing below also
    // proves that the oldest was dropped.
    ASSERT_EQ(4, rotations);
    const QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(
        (QStringList{"rotating-log.1.txt", "rotating-log.2.txt", "rotating-log.3.txt", "rotating-log.txt"}),
        files);
}

int main(int argc, char **argv)
{
    g_self = QString::fromLocal8Bit(argv[0]);
    // The child has to leave before the private home is set up, or it would replace the unusable
    // HOME given by its parent.
    if (argc > 1 && std::string(argv[1]) == "--child-unwritable") {
        const int first = log_printf(4, "nowhere to go");
        const int second = log_printf(1, "%s", "still nowhere");
        std::printf("still running, %d and %d bytes logged\n", first, second);
        return 0;
    }
    // A private home: Documents exists, so the log goes to <home>/Documents/Calvenda/logs/.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    QDir(home.path()).mkpath("Documents");
    // Has to happen before any log call, since the first one fixes the folder for the rest of the
    // run.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    qunsetenv("XDG_DOCUMENTS_DIR");
    ::testing::InitGoogleTest(&argc, argv);
    // home is still in scope here, so the temporary folder outlives the tests and is removed when
    // main returns.
    return RUN_ALL_TESTS();
}
