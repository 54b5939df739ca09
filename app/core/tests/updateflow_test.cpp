// The Controller's update flow against a local HTTP server and the simulated bus: configuration
// file, then firmware, into a simulated W6; refusals; the installer's start.
#include "appdirs.h"
#include "controller.h"
#include "transfer.h"
#include "uiinteration.h"

#include "ci_skip.h"
#include "signing_key.h"
#include "update_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Points to a local of main() that is set before the tests run and outlives them all.
QTemporaryDir *g_files = nullptr; // what the server serves
// Filled from the first line the server prints. It stays 0 if nothing arrives in time, which SetUp
// turns into a failure.
int g_port = 0;

QString url(const QString &name)
{
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(g_port).arg(name);
}

// Puts the bytes where the server finds them and returns the digest that the tests hand to the
// Controller.
QString serve(const QString &name, const QByteArray &bytes)
{
    return serveFile(g_files->path(), name, bytes);
}

// Polls every 50 ms while running the event loop, so downloads, timers and queued signals go on
// during the wait. Only the pauses are counted, not the time spent in done(): the default 30000
// allows 600 polls. The check after the loop catches a condition met during the last pause, and
// gives one check when ms is 0.
bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (done())
            return true;
        QTest::qWait(50);
    }
    return done();
}

// Stands in for the real start of an installer: it notes the path and reports success without
// running anything. The list belongs to the caller.
struct RecordingLauncher : InstallerLauncher {
    QStringList *started;
    explicit RecordingLauncher(QStringList *s) : started(s) {}
    bool start(const QString &path) override
    {
        *started << path;
        return true;
    }
};

// Gives each test a freshly reset bus with one simulated W6 and its own Controller, already
// connected to it. A failed assertion in SetUp skips the test body, but TearDown still runs.
class UpdateFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QLibrary(QStringLiteral("QB428/libwvorder")).load())
            VELQUOR_SKIP_UNLESS_CI("QB428/libwvorder is not in the run-time tree");
        ASSERT_GT(g_port, 0);
        ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6","serial":"S6"}])"), 0);
        velquor_sim_command_log_clear();
        c = std::make_unique<Controller>();
        // The UiInteration object is shared by all tests and this lambda captures the fixture, so
        // the connection is kept for TearDown to cut. Otherwise a later notice would write into a
        // destroyed fixture.
        notices = QObject::connect(UiInteration::instance(), &UiInteration::signal_message,
                                   [this](DataType::UiSigType_e type, QVariant data) {
                                       if (type == DataType::UI_SIG_MSG)
                                           messages << data.toString();
                                   });
        // The device name joins the model and serial given to the simulator. Connecting has to
        // wait until the Controller has found the camera under that name.
        ASSERT_TRUE(waitFor([] { return Transfer::deviceNames().contains("W6_S6"); }));
        c->connectDevice(QStringLiteral("W6_S6"));
        ASSERT_TRUE(waitFor([this] { return c->transfer()->isConnected(); }));
        // All tests share one data directory, so downloads left by an earlier test are removed
        // first.
        QFile::remove(documentsDataDir() + "fw.bin");
        QFile::remove(documentsDataDir() + "system_cfg.bin");
    }
    void TearDown() override
    {
        QObject::disconnect(notices);
        c.reset();
    }
    bool firmwareSent() const { return !simStoredFile("firmware image").isEmpty(); }

    std::unique_ptr<Controller> c;
    QMetaObject::Connection notices;
    QStringList messages;
};

} // namespace

TEST_F(UpdateFlow, ConfigurationThenFirmwareReachTheCamera)
{
    const QByteArray cfg = updateConfigFile();
    const QByteArray fw = updateFirmwareImage();
    const QString cfgSha = serve("cfg.bin", cfg);
    const QString fwSha = serve("fw.bin", fw);
    // The spy has to exist before the update starts, or the first change of the writing state
    // would be missed.
    QSignalSpy writing(c.get(), &Controller::isFwUpradingChanged);
    c->upgradeFW(url("fw.bin"), url("cfg.bin"), fwSha, cfgSha);
    ASSERT_TRUE(waitFor([&] { return simStoredFile("system_cfg.bin") == cfg; }));
    ASSERT_TRUE(waitFor(
        [] { return Transfer::deviceInfoMap().value("W6_S6").sysVersion == QStringLiteral("0.0.2.7"); }));
    // 200 ms after the configuration write the firmware follows; the camera is closed and found
    // again running it.
    ASSERT_TRUE(waitFor(
        [] { return Transfer::deviceInfoMap().value("W6_S6").fw == QStringLiteral("2.4.0.0"); }, 60000));
    EXPECT_FALSE(c->transfer()->isConnected());
    EXPECT_FALSE(c->isFwUprading());
    // Two writes, each switching the writing state on and off, make at least four changes.
    EXPECT_GE(writing.count(), 4);
    EXPECT_FALSE(messages.contains("Single file write failed")) << messages.join("|").toStdString();
    EXPECT_TRUE(messages.contains("Fw upgrade successfully")) << messages.join("|").toStdString();
}

// Runs the update with one bad input at a time and checks both stores after each. The last row is
// the counterpart: with no firmware URL, a good configuration file is written alone.
TEST_F(UpdateFlow, RefusedDownloadsWriteNothing)
{
    const QByteArray cfg = updateConfigFile();
    const QByteArray fw = updateFirmwareImage();
    const QString cfgSha = serve("cfg.bin", cfg);
    const QString fwSha = serve("fw.bin", fw);
    const QString smallSha = serve("small.bin", QByteArray(1000, 'x'));
    struct Case {
        const char *name;
        QString fwUrl, cfgUrl, fwSha, cfgSha;
        bool cfgWritten, fwWritten;
        const char *notice; // message box text start, or null
        const char *fault;  // the camera refuses the configuration file (its store cannot open it)
    };
    // The rows share one camera, which is not reset between them, so the row that writes comes
    // last; a stored configuration could otherwise be mistaken for a write by a later row. The
    // mismatch row passes the firmware's digest for the configuration file, and the small file has
    // a correct digest so that only its size can be refused.
    const Case cases[] = {
        {"404", url("fw.bin"), url("none.bin"), fwSha, cfgSha, false, false, "Error:", nullptr},
        {"1000-byte file", url("fw.bin"), url("small.bin"), fwSha, smallSha, false, false,
         "The downloaded file is too small and was not used", nullptr},
        {"digest mismatch", url("fw.bin"), url("cfg.bin"), fwSha, fwSha, false, false,
         "The downloaded file could not be verified", nullptr},
        {"no digest over http", url("fw.bin"), url("cfg.bin"), fwSha, QString(), false, false,
         "The downloaded file could not be verified", nullptr},
        {"only the configuration newer", QString(), url("cfg.bin"), QString(), cfgSha, true, false, nullptr,
         nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(c->transfer()->isConnected());
        // SetUp simulates one camera, so exactly one id is expected and ids[0] is the connected
        // device.
        int ids[4] = {};
        ASSERT_EQ(velquor_sim_device_ids(ids, 4), 1);
        velquor_sim_command_fault(ids[0], "file_open", 0, 0);
        if (k.fault) {
            ASSERT_EQ(velquor_sim_command_fault(ids[0], "file_open", -1, 0), 0);
        }
        // Clears earlier notices, since several rows expect the same text and an old one would end
        // the wait at once.
        messages.clear();
        QSignalSpy finished(c.get(), &Controller::downloadFinished);
        c->upgradeFW(k.fwUrl, k.cfgUrl, k.fwSha, k.cfgSha);
        if (k.notice) {
            ASSERT_TRUE(waitFor([&] {
                // Only the start is compared, because an "Error:" notice can go on with details of
                // the failure.
                for (const QString &m : messages)
                    if (m.startsWith(k.notice))
                        return true;
                return false;
            })) << messages.join("|").toStdString();
        } else {
            ASSERT_TRUE(waitFor([&] { return finished.count() >= 1 && !c->isFwUprading(); }));
        }
        // Long enough for a waiting firmware to have started (200 ms) and been written.
        QTest::qWait(1500);
        EXPECT_FALSE(c->isFwUprading());
        EXPECT_EQ(simStoredFile("system_cfg.bin") == updateConfigFile(), k.cfgWritten);
        EXPECT_EQ(firmwareSent(), k.fwWritten);
        velquor_sim_command_fault(ids[0], "file_open", 0, 0);
        // A refusal must leave the camera connected, as the next row uses the same connection.
        ASSERT_TRUE(c->transfer()->isConnected());
    }
}

// A configuration write that fails still ends the writing state, and the waiting firmware follows.
TEST_F(UpdateFlow, FailedConfigurationWriteStillLetsTheFirmwareFollow)
{
    const QByteArray fw = updateFirmwareImage();
    const QString cfgSha = serve("cfg.bin", updateConfigFile());
    const QString fwSha = serve("fw.bin", fw);
    int ids[4] = {};
    ASSERT_EQ(velquor_sim_device_ids(ids, 4), 1);
    // The fault is armed before the update starts, so that the configuration write is the one that
    // meets it.
    ASSERT_EQ(velquor_sim_command_fault(ids[0], "file_open", 1, 0), 0);
    c->upgradeFW(url("fw.bin"), url("cfg.bin"), fwSha, cfgSha);
    ASSERT_TRUE(waitFor([&] { return messages.contains("Single file write failed"); }))
        << messages.join("|").toStdString();
    // The new version is waited for only after the failure notice, which shows that the firmware
    // went on despite it. The longer limit leaves time for the write and for the camera to be
    // found again.
    ASSERT_TRUE(waitFor(
        [] { return Transfer::deviceInfoMap().value("W6_S6").fw == QStringLiteral("2.4.0.0"); }, 60000));
    EXPECT_EQ(simStoredFile("firmware image"), fw);
    EXPECT_TRUE(simStoredFile("system_cfg.bin").isEmpty());
    EXPECT_FALSE(c->isFwUprading());
}

// The installer is checked against the publisher's key: without a signature, with a damaged one,
// one of another key or over other bytes it is deleted with its notice and not started; signed,
// it is started by its full path and the program ends.
TEST_F(UpdateFlow, OnlyASignedInstallerStartsAndTheProgramEnds)
{
    SigningKey publisher, other;
    ASSERT_TRUE(publisher.valid() && other.valid());
    QStringList started;
    // The verifier fetches the key through the callback, so the test's own key pair takes the
    // publisher's place. The Controller takes ownership of both handlers, while the launcher
    // writes into the local list.
    c->setInstallerHandlers(std::make_unique<SignedInstallerVerifier>([&] { return publisher.publicPem(); }),
                            std::make_unique<RecordingLauncher>(&started));
    const QByteArray installer(5000, 's');
    const QString sha = serve("setup.exe", installer);
    QByteArray tampered = installer;
    // One changed byte out of 5000 is enough to break the signature. The digest served with this
    // file is taken from the changed bytes, so it matches and only the signature can refuse it.
    tampered[4000] = 't';
    const QString tamperedSha = serve("tampered.exe", tampered);
    struct Case {
        const char *name;
        QString file, sha;
        QByteArray signature;
    };
    const Case cases[] = {
        {"unsigned", "setup.exe", sha, QByteArray()},
        {"not base64", "setup.exe", sha, "!!not a signature!!"},
        {"cut short", "setup.exe", sha, publisher.sign(installer).left(40).toBase64()},
        {"another key", "setup.exe", sha, other.sign(installer).toBase64()},
        {"tampered", "tampered.exe", tamperedSha, publisher.sign(installer).toBase64()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        c->upgradeApp(url(k.file), k.sha, QString::fromLatin1(k.signature));
        ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
        // Checking the first message also proves that no other notice, such as a download error,
        // came before the refusal.
        EXPECT_EQ(messages.first(), "The installer could not be verified and was not started");
        EXPECT_FALSE(QFile::exists(documentsDataDir() + "setup.exe"));
        EXPECT_TRUE(started.isEmpty());
    }

    // The download is only requested here; it proceeds once exec() below runs the event loop.
    c->upgradeApp(url("setup.exe"), sha, QString::fromLatin1(publisher.sign(installer).toBase64()));
    // Bounds the wait: if the program does not end by itself within 30 s, exit code 99 fails the
    // check for 0.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first(), QDir(documentsDataDir()).absoluteFilePath("setup.exe"));
    // The limit sits 100 ms under the 2000 ms total to allow for timers that fire slightly early.
    EXPECT_GE(t.elapsed(), 1900); // 1000 ms of events, then 1000 ms to the exit
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object exists and before the data directory is first asked for,
    // so paths derived from these variables lie in a temporary directory that is removed when
    // main() returns.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    registerDataTypeMetaTypes();
    QDir().mkpath(documentsDataDir());
    QTemporaryDir files;
    g_files = &files;
    QProcess server;
    // Started once for the whole run. Its first output line carries the port, so waiting for
    // output also waits until the port is known.
    server.start(QStringLiteral("python3"),
                 {QStringLiteral(VELQUOR_SOURCE_DIR "/tests/support/http_fixture.py"), files.path()});
    if (server.waitForReadyRead(20000))
        g_port = server.readLine().trimmed().toInt();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Closing the server's input asks it to end; it gets 5 s before it is killed. The test result
    // was stored beforehand, so a slow shutdown does not change the exit code.
    server.closeWriteChannel();
    if (!server.waitForFinished(5000))
        server.kill();
    return rc;
}
