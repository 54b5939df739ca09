// Downloads against a local server (tests/support/http_fixture.py on 127.0.0.1).
#include "file_bytes.h"
#include "httpmanager.h"
#include "uiinteration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace
{

// Byte i is (7i + 3) mod 256: 3, 10, 17, reaching 255 at i = 36 and wrapping to 6 at 37.
// Neighbours always differ, so a body with bytes lost or shifted does not compare equal.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + 3) & 0xff);
    return b;
}

// Runs the fixture script for as long as the object lives. The port is the first line the script
// prints; it stays 0 when nothing arrives within 20 s or the line is not a number.
class Server
{
public:
    Server()
    {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(VELQUOR_SOURCE_DIR "/tests/support/http_fixture.py")});
        if (m_process.waitForReadyRead(20000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~Server()
    {
        // Closing the script's standard input gives it end-of-file. If it still runs 5 s later it
        // is killed, and the second wait collects it before QProcess is destroyed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// Collects the UI message texts emitted during its lifetime. The lambda holds this and the
// connection has no receiver object to end it, so the destructor must disconnect.
struct Notices {
    QStringList texts;
    QMetaObject::Connection c;
    Notices()
    {
        c = QObject::connect(UiInteration::instance(), &UiInteration::signal_message,
                             [this](DataType::UiSigType_e type, QVariant data) {
                                 if (type == DataType::UI_SIG_MSG)
                                     texts << data.toString();
                             });
    }
    ~Notices() { QObject::disconnect(c); }
};

Server *g_server = nullptr;
bool g_failRename = false;

} // namespace

// Stands in for the C library's rename(): fails while g_failRename is set.
extern "C" int rename(const char *from, const char *to) noexcept
{
    if (g_failRename) {
        errno = EIO;
        return -1;
    }
    // Forwards through renameat, since calling rename here would recurse into this function.
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

TEST(HttpManager, DownloadsEndAsAWholeFileOrLeaveTheOldOne)
{
    ASSERT_GT(g_server->port(), 0);
    struct Case {
        const char *name;
        QString path;
        int idleMs;
        bool finished;
        QByteArray file;          // afterwards; the old file when the download failed
        bool renameFails = false; // the part file cannot replace the old file
    };
    const QByteArray old("old contents");
    // The stall case has a 500 ms limit so that it ends well inside the 30 s wait below; the
    // others should end for their own reason before the idle limit matters.
    const Case cases[] = {
        {"whole file", "/file/5000", 30000, true, pattern(5000)},
        {"redirect to loopback http", "/redirect?to=" + g_server->url("/file/2000"), 30000, true,
         pattern(2000)},
        {"404", "/missing", 30000, false, old},
        {"shorter than announced", "/short/4000", 30000, false, old},
        {"redirect to plain http elsewhere", "/redirect?to=http://example.invalid/file/10", 30000, false,
         old},
        {"no data for the idle time", "/stall/1000", 500, false, old},
        {"replacement fails", "/file/5000", 30000, false, old, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fw.bin"));
        {
            // The inner scope closes the file, so the old contents are written out before the
            // download starts.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        HttpManager http;
        http.setIdleTimeout(c.idleMs);
        Notices notices;
        QSignalSpy finished(&http, &HttpManager::downloadFinished);
        QSignalSpy progress(&http, &HttpManager::downloadProcess);
        ASSERT_TRUE(http.download_file(g_server->url(c.path), path, HttpManager::Firmware));
        g_failRename = c.renameFails;
        // Waits up to 300 x 100 ms = 30 s; qWait keeps the event loop running, which the transfer
        // needs to progress.
        for (int i = 0; i < 300 && http.isDownloading(); ++i)
            QTest::qWait(100);
        // Cleared before the assertion below, which returns from the test on failure and would
        // otherwise leave rename failing for later tests.
        g_failRename = false;
        ASSERT_FALSE(http.isDownloading());
        EXPECT_EQ(finished.count(), c.finished ? 1 : 0);
        // A failed download must give exactly one message and a successful one none.
        EXPECT_EQ(notices.texts.size(), c.finished ? 0 : 1) << notices.texts.join("|").toStdString();
        if (!c.finished && !notices.texts.isEmpty()) {
            EXPECT_TRUE(notices.texts.first().startsWith("Error:"));
        }
        if (c.finished) {
            EXPECT_EQ(finished.first().at(0).toString(), path);
            EXPECT_EQ(finished.first().at(1).value<HttpManager::DownloadTaskType>(), HttpManager::Firmware);
            ASSERT_FALSE(progress.isEmpty());
            // The last progress report must have both received and total equal to the whole size.
            EXPECT_EQ(progress.last().at(0).toULongLong(), quint64(c.file.size()));
            EXPECT_EQ(progress.last().at(1).toULongLong(), quint64(c.file.size()));
        }
        EXPECT_EQ(fileBytes(path, "<missing>"), c.file);
        // No part file may remain, whether the download succeeded or failed.
        EXPECT_FALSE(QFile::exists(path + ".part"));
    }
}

TEST(HttpManager, RefusedRequestsLeaveTheRunningDownloadAlone)
{
    QTemporaryDir dir;
    HttpManager http;
    Notices notices;
    QSignalSpy finished(&http, &HttpManager::downloadFinished);
    const QString setup = dir.filePath(QStringLiteral("setup.exe"));
    for (const QString &address :
         {QString(), QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("http://example.invalid/x")})
        EXPECT_FALSE(http.download_file(address, setup, HttpManager::Installer)) << address.toStdString();
    // The address is one the server can serve, so the missing target folder is the reason for this
    // refusal.
    EXPECT_FALSE(http.download_file(g_server->url("/file/10"), dir.filePath("no/such/folder/x"),
                                    HttpManager::Installer));
    EXPECT_FALSE(http.isDownloading());

    // The test runs no event loop between this call and the next, so the first download is still
    // under way when the second is requested.
    ASSERT_TRUE(http.download_file(g_server->url("/file/300000"), setup, HttpManager::Installer));
    // A firmware request meanwhile is refused and relabels nothing.
    EXPECT_FALSE(
        http.download_file(g_server->url("/file/2000"), dir.filePath("fw.bin"), HttpManager::Firmware));
    ASSERT_TRUE(finished.wait(20000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().at(0).toString(), setup);
    EXPECT_EQ(finished.first().at(1).value<HttpManager::DownloadTaskType>(), HttpManager::Installer);
    EXPECT_EQ(fileBytes(setup, "<missing>"), pattern(300000));
    EXPECT_FALSE(QFile::exists(dir.filePath("fw.bin")));
    // Refusals are told by the return value alone, unlike downloads that fail after starting,
    // which give a message.
    EXPECT_TRUE(notices.texts.isEmpty());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Created after the application object, which QProcess needs for its event handling, and
    // destroyed before it, once all tests have run.
    Server server;
    g_server = &server;
    return RUN_ALL_TESTS();
}
