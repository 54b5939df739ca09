// A child process crashes in several ways; each must leave a report named after the local time.
#include "crashhandler.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{

QString g_self;

__attribute__((noinline)) int recurse(volatile int depth)
{
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth < (1 << 30)) // never reached: the stack runs out first
        return recurse(depth + 1) + pad[0];
    return pad[0];
}

void faultInAlarm(int)
{
    volatile int *p = nullptr;
    *p = 1;
}

// Leaves standard error a full pipe that nobody reads, so the handler's first write blocks, and
// arranges a segmentation fault to strike the handler while it waits there.
bool prepareFaultInsideHandler()
{
    int fds[2];
    if (::pipe(fds) != 0 || ::dup2(fds[1], STDERR_FILENO) < 0)
        return false;
    const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    ::fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
    const char chunk[512] = {};
    while (::write(STDERR_FILENO, chunk, sizeof chunk) > 0) {
    }
    ::fcntl(STDERR_FILENO, F_SETFL, flags);
    std::signal(SIGALRM, faultInAlarm);
    ::alarm(1);
    return true;
}

int runChild(const std::string &mode, const char *folder)
{
    const QString dumps = QString::fromLocal8Bit(folder);
    if (!installCrashHandler(dumps, dumps + "/logs/rotating-log.txt"))
        return 3;
    if (mode == "nested" && !prepareFaultInsideHandler())
        return 4;
    if (mode == "segv") {
        volatile int *p = nullptr;
        *p = 1;
    } else if (mode == "abort" || mode == "nested") {
        std::abort();
    } else if (mode == "throw") {
        throw std::runtime_error("uncaught");
    } else if (mode == "overflow") {
        return recurse(0);
    } else if (mode == "fpe") {
        std::raise(SIGFPE);
    }
    return 0;
}

struct Crash {
    const char *mode;
    int signal;
    const char *mustContain;
};

} // namespace

class CrashReport : public ::testing::TestWithParam<Crash>
{
};

TEST_P(CrashReport, ChildLeavesNamedDump)
{
    const Crash c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/data";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", "XYZ-5:30"); // a fixed offset east of UTC, so the local-time offset is checked
    child.setProcessEnvironment(env);
    const QDateTime started = QDateTime::currentDateTimeUtc();
    child.start(g_self, {"--crash", c.mode, folder});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(QProcess::CrashExit, child.exitStatus());
    EXPECT_TRUE(child.readAllStandardError().contains("ApplicationCrashHandler"));

    const QStringList dumps = QDir(folder).entryList({"crash_*"}, QDir::Files);
    ASSERT_EQ(1, dumps.size()) << dumps.join(",").toStdString();
    const auto m = QRegularExpression(R"(^crash_(\d{8}_\d{6}_\d{3})\.dmp$)").match(dumps[0]);
    ASSERT_TRUE(m.hasMatch()) << dumps[0].toStdString();

    QDateTime stamp = QDateTime::fromString(m.captured(1), "yyyyMMdd_hhmmss_zzz");
    ASSERT_TRUE(stamp.isValid());
    stamp.setTimeZone(QTimeZone(5 * 3600 + 30 * 60));
    const qint64 ms = started.msecsTo(stamp);
    EXPECT_GE(ms, -1000) << stamp.toString().toStdString();
    EXPECT_LE(ms, 20000) << stamp.toString().toStdString();

    QFile f(folder + "/" + dumps[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("Velquor Suite crash report\n"));
    EXPECT_TRUE(text.contains(QByteArray("signal: ") + QByteArray::number(c.signal)))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(c.mustContain)) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("backtrace:\n  #00 0x"));
    EXPECT_TRUE(text.contains("maps:\n"));

    // The program log shows the crash as well, in its own record layout.
    QFile log(folder + "/logs/rotating-log.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray records = log.readAll();
    EXPECT_TRUE(QRegularExpression(R"(^\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}\]\[\d+\]\[debug\] )"
                                   R"(ApplicationCrashHandler \r\n$)")
                    .match(QString::fromLatin1(records))
                    .hasMatch())
        << records.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashReport,
                         ::testing::Values(Crash{"segv", SIGSEGV, "address: 0x0000000000000000"},
                                           Crash{"abort", SIGABRT, "SIGABRT"},
                                           Crash{"throw", SIGABRT, "reason: std::terminate"},
                                           Crash{"overflow", SIGSEGV, "SIGSEGV"},
                                           Crash{"fpe", SIGFPE, "SIGFPE"}),
                         [](const auto &info) { return std::string(info.param.mode); });

TEST(CrashHandler, MissingFolderStillEndsProcess)
{
    // A folder that cannot exist: the report is lost, the process still dies of its signal.
    QProcess child;
    child.start(g_self, {"--crash", "segv", "/dev/null/nowhere"});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(QProcess::CrashExit, child.exitStatus());
}

TEST(CrashHandler, FaultInsideTheHandlerStillEndsProcess)
{
    // The handler is writing the report of an abort when a segmentation fault strikes it: the
    // process must end (of the second signal) rather than wait for itself.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess child;
    child.start(g_self, {"--crash", "nested", dir.path()});
    const bool finished = child.waitForFinished(15000);
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << "the crashed process hung in its handler";
    EXPECT_EQ(QProcess::CrashExit, child.exitStatus());
    EXPECT_EQ(SIGSEGV, child.exitCode());
}

int main(int argc, char **argv)
{
    g_self = QString::fromLocal8Bit(argv[0]);
    if (argc == 4 && std::strcmp(argv[1], "--crash") == 0)
        return runChild(argv[2], argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
