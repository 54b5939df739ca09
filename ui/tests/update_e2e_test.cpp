// The update page end to end: the program on a simulated W6 asks a local update service (python,
// 127.0.0.1, the settings key updateServiceUrl) from the device box, downloads the configuration
// file and the firmware it offers and writes them to the camera; downloads the page must not let
// through end with their notice and leave the camera as it was. The About box offers nothing to the
// "develop" program and starts a verified installer of a newer one, after which the program ends.

#include "programtest.h"

#include "appdirs.h"
#include "signing_key.h"
#include "update_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

constexpr int kWait = 60000;

// tests/support/http_fixture.py as a child process: serves until its standard input closes.
class HttpFixture
{
public:
    bool start(const QStringList &args)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        QList<QByteArray> owned{"python3", VELQUOR_SOURCE_DIR "/tests/support/http_fixture.py"};
        for (const QString &a : args)
            owned << a.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        if (rc != 0) {
            m_pid = -1;
            close(out[0]);
            return false;
        }
        // The first line is the port; openssl may take a while on a loaded machine.
        QByteArray line;
        pollfd p{out[0], POLLIN, 0};
        while (!line.contains('\n') && poll(&p, 1, 30000) > 0) {
            char c;
            if (read(out[0], &c, 1) != 1)
                break;
            line += c;
        }
        close(out[0]);
        port = line.trimmed().toInt();
        return port > 0;
    }
    void stop()
    {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
        if (m_pid <= 0)
            return;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            usleep(50000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    int port = 0;

private:
    pid_t m_pid = -1;
    int m_in = -1;
};

QTemporaryDir *g_served = nullptr;
SigningKey *g_publisher = nullptr; // its public half is the settings key updatePublicKey
HttpFixture g_http, g_https;

QString httpUrl(const QString &path)
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(g_http.port).arg(path);
}

QString serve(const QString &name, const QByteArray &bytes)
{
    return serveFile(g_served->path(), name, bytes);
}

// The service's reply for one key.
void answer(const QString &key, const QString &version, const QString &url, const QString &sha256,
            const QByteArray &signature = QByteArray())
{
    QJsonObject data{{"version", version}, {"description", "<i>release notes</i>"}, {"downloadUrl", url}};
    if (!sha256.isEmpty())
        data.insert("sha256", sha256);
    if (!signature.isEmpty())
        data.insert("signature", QString::fromLatin1(signature.toBase64()));
    writeFile(g_served->filePath("v/" + key),
              QJsonDocument(QJsonObject{{"code", 200}, {"data", data}}).toJson(QJsonDocument::Compact));
}

// The service's reply for one key, as it is sent.
void answerRaw(const QString &key, const QByteArray &body)
{
    writeFile(g_served->filePath("v/" + key), body);
}

// The service at the program's address answers the key with no reply at all for 60 s ("hang") or
// with `bytes` bytes of "[" and no length announced ("flood"); with no `how`, with its reply again.
void misbehave(const QString &key, const QString &how, int bytes = 0)
{
    QFile::remove(g_served->filePath("v/" + key + ".hang"));
    QFile::remove(g_served->filePath("v/" + key + ".flood"));
    if (!how.isEmpty())
        writeFile(g_served->filePath("v/" + key + "." + how), QByteArray::number(bytes));
}

// The files in the data folder that downloads replace, by name, with their contents now.
QMap<QString, QByteArray> downloadedFiles()
{
    QMap<QString, QByteArray> files;
    const QDir data(documentsDataDir());
    for (const QString &name : data.entryList(QDir::Files)) {
        QFile f(data.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

const QString kFwKey = "fw_w6-0.0.0.0-pc-android";
const QString kCfgKey = "systemcfg_w6-0.0.0.0-pc-android";
const QString kProgramKey = "w6viewer-0.0.0.0-pc-android";

int simDevice()
{
    int ids[4] = {};
    return velquor_sim_device_ids(ids, 4) >= 1 ? ids[0] : 0;
}

// A configuration file a camera reports as version 0.0.<major>.<minor>.
QByteArray configFileVersion(const char *version)
{
    QByteArray cfg = updateConfigFile();
    std::memcpy(cfg.data() + 16, version, 7);
    return cfg;
}

// Repeater delegates are visual children only: QObject::findChild does not reach them.
QQuickItem *itemByObjectName(QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = itemByObjectName(child, name))
            return found;
    return nullptr;
}

class UpdatePage : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!eval("window.isConnected").toBool()) {
            ASSERT_TRUE(streamFirstCamera());
        }
        ASSERT_TRUE(setStreaming(false));
        device = str("window.connectedDevice");
    }
    void TearDown() override
    {
        if (messageShown())
            answerMessage();
        closeBox();
        // The program's own version: "develop", which is offered no program. The About box tests
        // of a newer program give it a numbered one for a while; nothing else sets it.
        eval("window.softVersion = \"develop\"");
        ProgramTest::TearDown();
    }
    // Closes the open framed box (device or About box) with its close button.
    void closeBox()
    {
        if (QQuickItem *close = byName("message_btn_close")) {
            click(close);
            EXPECT_TRUE(waitFor([&] { return byName("message_btn_close") == nullptr; }, 5000));
        }
    }

    QString info(const QString &key)
    {
        return eval(QString("window.deviceInfoMap[\"%1\"] ? window.deviceInfoMap[\"%1\"].%2 : ''")
                        .arg(device, key))
            .toString();
    }
    // Opens the device box of the connected camera from its card's menu; returns its update page.
    QObject *openDeviceBox()
    {
        closeBox();
        QQuickItem *card = connectedCard();
        EXPECT_NE(card, nullptr) << "no card of " << device.toStdString();
        if (!card)
            return nullptr;
        QTest::mouseClick(view, Qt::RightButton, {}, windowPos(card, card->width() / 2, card->height() / 2));
        QQuickItem *info = nullptr;
        EXPECT_TRUE(waitFor([&] { return (info = itemShowing("Device Info")) != nullptr; }, 5000))
            << "no device menu";
        if (!info)
            return nullptr;
        click(info);
        return updatePage("the device box");
    }
    // Opens the About box from the gear menu; returns the program's update page.
    QObject *openAboutBox()
    {
        closeBox();
        if (!press("btn_basicSetting") || !press("menu_about"))
            return nullptr;
        return updatePage("the About box");
    }
    // The update page of the box just opened, once it shows.
    QObject *updatePage(const char *box)
    {
        QObject *page = nullptr;
        EXPECT_TRUE(waitFor(
            [&] {
                for (QQuickItem *i = byName("btn_upgrade"); i && !page; i = i->parentItem())
                    if (i->property("processingStr").isValid())
                        page = i;
                return page != nullptr;
            },
            10000))
            << box << " did not open";
        return page;
    }
    QString buttonText() { return byName("btn_upgrade")->property("text").toString(); }

    // What a refused reply or address must leave as it was: the downloads in the data folder, the
    // camera's files and its versions.
    struct Kept {
        QMap<QString, QByteArray> files;
        QByteArray cfg, fw;
        QString versions;
    };
    Kept kept()
    {
        return {downloadedFiles(), simStoredFile("system_cfg.bin"), simStoredFile("firmware image"),
                info("fw") + "-" + info("sysVersion")};
    }
    void expectKept(const Kept &before)
    {
        // Long enough for a download wrongly started to have reached the data folder and the camera.
        QTest::qWait(500);
        const Kept now = kept();
        EXPECT_EQ(before.files, now.files);
        EXPECT_EQ(before.cfg, now.cfg);
        EXPECT_EQ(before.fw, now.fw);
        EXPECT_EQ(before.versions, now.versions);
    }
    // Clicks "Check" and waits for the answers (two on the device box, one on the About box).
    bool check(QObject *page, int answers = 2)
    {
        if (buttonText() != "Check")
            return false;
        click(byName("btn_upgrade"));
        return waitFor([&] { return page->property("newVersion").toList().size() == answers; }, kWait);
    }
    bool messageStarts(const QString &start)
    {
        return waitFor([&] { return messageShown() && messageText().startsWith(start); }, kWait);
    }

    QString device;
};

} // namespace

TEST_F(UpdatePage, RefusedDownloadsAndFailedChecksLeaveTheCameraAlone)
{
    const QString current = info("fw") + "-" + info("sysVersion");
    const QString cfgSha = serve("cfg.bin", updateConfigFile());
    const QString smallSha = serve("small.bin", QByteArray(1000, 'x'));
    // The firmware is offered as well: it waits for the configuration write, and what a refusal
    // lets through would reach the camera.
    answer(kFwKey, "99.0.0.0", httpUrl("files/fw.bin"), serve("fw.bin", updateFirmwareImage()));
    const QString fwDownload = documentsDataDir() + "fw.bin";
    QFile::remove(fwDownload);

    struct Case {
        const char *name;
        QString cfgUrl, cfgSha;
        const char *notice;
    };
    const QString https = QStringLiteral("https://127.0.0.1:%1/files/cfg.bin").arg(g_https.port);
    const Case cases[] = {
        {"404", httpUrl("files/none.bin"), cfgSha, "Error:"},
        {"redirect to plain http elsewhere", httpUrl("redirect?to=http://updates.example/cfg.bin"), cfgSha,
         "Error:"},
        {"self-signed https", https, cfgSha, "Error:"},
        {"1000-byte file", httpUrl("files/small.bin"), smallSha,
         "The downloaded file is too small and was not used"},
        {"digest mismatch", httpUrl("files/cfg.bin"), smallSha, "The downloaded file could not be verified"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        answer(kCfgKey, "99.0.0.0", k.cfgUrl, k.cfgSha);
        QObject *page = openDeviceBox();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(current, evalOn(page, "currentVersion.join('-')").toString());
        ASSERT_TRUE(check(page));
        ASSERT_EQ("Download", buttonText());
        click(byName("btn_upgrade"));
        ASSERT_TRUE(messageStarts(k.notice)) << str("msgPopup.message").toStdString();
        // Long enough for a wrongly accepted file, or the firmware 200 ms after a write's end, to
        // have reached the camera.
        QTest::qWait(1500);
        EXPECT_TRUE(simStoredFile("system_cfg.bin").isEmpty());
        EXPECT_TRUE(simStoredFile("firmware image").isEmpty());
        EXPECT_FALSE(QFile::exists(fwDownload)) << "the waiting firmware was downloaded";
        EXPECT_FALSE(eval("controller.isFwUprading").toBool());
        EXPECT_EQ(current, info("fw") + "-" + info("sysVersion"));
        EXPECT_TRUE(answerMessage());
    }
    answer(kFwKey, info("fw"), httpUrl("files/fw.bin"), QString());

    // The service cannot be asked (404 for the configuration's key) or does not answer in time:
    // "Check update failed" and no download.
    QFile::remove(g_served->filePath("v/" + kCfgKey));
    QObject *page = openDeviceBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(check(page));
    ASSERT_TRUE(messageStarts("Check update failed"));
    EXPECT_EQ(info("fw") + "-0.0.0.0", evalOn(page, "newVersion.join('-')").toString());
    EXPECT_EQ("Check", buttonText());
    EXPECT_TRUE(answerMessage());

    for (const QString &key : {kCfgKey, kFwKey})
        misbehave(key, "hang");
    page = openDeviceBox();
    ASSERT_NE(page, nullptr);
    // The check's own wait, shortened: no control sets it.
    page->setProperty("checkTimeout", 1500);
    ASSERT_TRUE(check(page));
    EXPECT_EQ("0.0.0.0-0.0.0.0", evalOn(page, "newVersion.join('-')").toString());
    EXPECT_TRUE(eval("msgPopup.opened").toBool());
    for (const QString &key : {kCfgKey, kFwKey})
        misbehave(key, QString());
}

TEST_F(UpdatePage, DeviceBoxWritesConfigurationThenFirmware)
{
    const QByteArray cfg = updateConfigFile();
    const QByteArray fw = updateFirmwareImage();
    answer(kCfgKey, "0.0.2.7", httpUrl("files/cfg.bin"), serve("cfg.bin", cfg));
    answer(kFwKey, "2.4.0.0", httpUrl("files/fw.bin"), serve("fw.bin", fw));
    ASSERT_NE("0.0.2.7", info("sysVersion"));

    // Streaming: the check runs, the download waits until the stream stops.
    ASSERT_TRUE(setStreaming(true));
    QObject *page = openDeviceBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(byName("btn_upgrade")->isEnabled());
    ASSERT_TRUE(check(page));
    EXPECT_EQ("2.4.0.0-0.0.2.7", evalOn(page, "newVersion.join('-')").toString());
    ASSERT_EQ("Download", buttonText());
    EXPECT_FALSE(byName("btn_upgrade")->isEnabled());
    // The stream's Stop is on the card behind this modal box; closing the box to reach it would
    // reset the page whose following of the stream's end is checked here.
    eval("controller.stopStreaming()");
    ASSERT_TRUE(waitFor([&] { return !eval("window.isStreaming").toBool(); }, kWait));
    ASSERT_TRUE(waitFor([&] { return byName("btn_upgrade")->isEnabled(); }, 5000));

    PropertyLog progress(page, "processingStr");
    PropertyLog writing(eval("controller").value<QObject *>(), "isFwUprading");
    click(byName("btn_upgrade"));

    ASSERT_TRUE(waitFor([&] { return simStoredFile("system_cfg.bin") == cfg; }, kWait));
    ASSERT_TRUE(waitFor([&] { return info("sysVersion") == "0.0.2.7"; }, kWait));
    // Then the firmware: the camera restarts with it, is closed and found again.
    ASSERT_TRUE(waitFor([&] { return simStoredFile("firmware image") == fw; }, kWait));
    ASSERT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, kWait));
    ASSERT_TRUE(waitFor([&] { return info("fw") == "2.4.0.0"; }, kWait));
    ASSERT_TRUE(waitFor([&] { return !eval("controller.isFwUprading").toBool(); }, kWait));
    EXPECT_TRUE(writing.texts.contains("true"));

    // The open box follows the camera found again: its new versions, nothing left to download.
    QQuickItem *current = itemByObjectName(qobject_cast<QQuickItem *>(page), "currentVersionText");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(waitFor([&] { return current->property("text").toString() == "2.4.0.0-0.0.2.7"; }, kWait))
        << current->property("text").toString().toStdString();
    EXPECT_EQ("Check", buttonText());

    // The progress went through both files (2000 and 30000 bytes).
    const QStringList &texts = progress.texts;
    EXPECT_TRUE(texts.contains("1.95/1.95KB")) << texts.join(" ").toStdString();
    EXPECT_TRUE(texts.contains("29.30/29.30KB")) << texts.join(" ").toStdString();
    EXPECT_FALSE(texts.join(" ").contains("NaN"));
}

// Replies the program does not take (too large, announced or not; nested too deep; fields of the
// wrong type) offer nothing: the device box names them after "Check update failed", the About box
// keeps them to itself as any failed reply; nothing is downloaded and the camera keeps its files.
TEST_F(UpdatePage, RefusedRepliesAreNamedAndOfferNothing)
{
    const QString fw = info("fw");
    const QString current = fw + "-" + info("sysVersion");
    const QString cfgUrl = httpUrl("files/cfg.bin");
    serve("cfg.bin", updateConfigFile());
    answer(kFwKey, fw, httpUrl("files/fw.bin"), QString());
    const Kept before = kept();
    const QByteArray wellFormed = "{\"code\":200,\"data\":{\"version\":\"99.0.0.0\",\"downloadUrl\":\"" +
                                  cfgUrl.toUtf8() + "\",\"description\":\"";
    const QString tooLarge = "Check update failed: The reply is larger than 256 KB";
    const QString notJson = "Check update failed: The reply is not valid JSON";
    const QString wrongType = "Check update failed: The reply has a wrong type for ";

    struct Case {
        const char *name;
        QByteArray body; // the configuration key's reply
        int flood;       // else: the service sends this many bytes without announcing a length
        QString notice;  // start of the message
        QString latest;  // the page's latest versions afterwards
    };
    const Case cases[] = {
        {"300 KB, announced", wellFormed + QByteArray(300 * 1024, 'x') + "\"}}", 0, tooLarge,
         fw + "-0.0.0.0"},
        {"50 MB, not announced", QByteArray(), 50000000, tooLarge, "0.0.0.0-0.0.0.0"},
        {"nested 100000 deep", QByteArray(100000, '[') + QByteArray(100000, ']'), 0, notJson,
         fw + "-0.0.0.0"},
        {"not JSON", "<html>", 0, notJson, fw + "-0.0.0.0"},
        {"version an object",
         "{\"code\":200,\"data\":{\"version\":{\"major\":99},\"downloadUrl\":\"" + cfgUrl.toUtf8() + "\"}}",
         0, wrongType + "data.version", fw + "-0.0.0.0"},
        {"code as text", "{\"code\":\"200\",\"data\":{\"version\":\"99.0.0.0\"}}", 0, wrongType + "code",
         fw + "-0.0.0.0"},
        {"address a number", "{\"code\":200,\"data\":{\"version\":\"99.0.0.0\",\"downloadUrl\":7}}", 0,
         wrongType + "data.downloadUrl", fw + "-0.0.0.0"},
        {"notes nested deep",
         wellFormed.left(wellFormed.size() - 1) + QByteArray(1000, '[') + QByteArray(1000, ']') + "}}", 0,
         wrongType + "data.description", fw + "-0.0.0.0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        answerRaw(kCfgKey, k.body);
        if (k.flood > 0) {
            for (const QString &key : {kCfgKey, kFwKey})
                misbehave(key, "flood", k.flood);
        }
        QObject *page = openDeviceBox();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(check(page));
        ASSERT_TRUE(messageStarts(k.notice)) << str("msgPopup.message").toStdString();
        EXPECT_EQ(k.latest, evalOn(page, "newVersion.join('-')").toString());
        QQuickItem *latest = itemByObjectName(qobject_cast<QQuickItem *>(page), "latestVersionText");
        ASSERT_NE(latest, nullptr);
        EXPECT_EQ(k.latest, latest->property("text").toString());
        EXPECT_EQ("Check", buttonText());
        EXPECT_EQ(current, evalOn(page, "currentVersion.join('-')").toString());
        EXPECT_TRUE(answerMessage());
        for (const QString &key : {kCfgKey, kFwKey})
            misbehave(key, QString());
    }

    // The About box keeps a refused reply to itself, as any failed one: no box, the latest version
    // stays "Not obtained", a newer program is not offered; the reason goes to the log.
    closeBox();
    eval("window.softVersion = \"2.1.0.2\"");
    answerRaw(kProgramKey, "{\"code\":200,\"data\":{\"version\":{\"major\":9},\"downloadUrl\":\"" +
                               httpUrl("files/setup.exe").toUtf8() + "\"}}");
    QObject *page = openAboutBox();
    ASSERT_NE(page, nullptr);
    const QString logged = "update reply refused: The reply has a wrong type for data.version";
    const int loggedBefore = logText().count(logged);
    click(byName("btn_upgrade"));
    ASSERT_TRUE(waitFor([&] { return logText().count(logged) > loggedBefore; }, kWait));
    settle();
    EXPECT_FALSE(messageShown()) << messageText().toStdString();
    QQuickItem *latest = itemByObjectName(qobject_cast<QQuickItem *>(page), "latestVersionText");
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ("Not obtained", latest->property("text").toString());
    EXPECT_EQ("Check", buttonText());
    eval("window.softVersion = \"develop\"");
    expectKept(before);
}

// Download addresses of another scheme or a plain-http host other than this computer are refused
// with their notice when "Download" is clicked; nothing is fetched, the data folder and the camera
// keep what they had.
TEST_F(UpdatePage, RefusedDownloadAddressesAreNamedAndNothingIsFetched)
{
    const QString sha = serve("cfg.bin", updateConfigFile());
    const Kept before = kept();
    const QString refused = "Error:Download address refused (only https, or http to this computer): ";

    struct Case {
        const char *name;
        QString fwUrl, cfgUrl; // an empty one is not offered (version 0.0.0.0)
        QString shown;         // the refused address as the notice names it
    };
    const Case cases[] = {
        {"file", "", "file:///etc/hostname", "file:///etc/hostname"},
        {"ftp", "", "ftp://127.0.0.1/cfg.bin", "ftp://127.0.0.1/cfg.bin"},
        {"remote plain http by name", "", "http://updates.example/cfg.bin", "http://updates.example/cfg.bin"},
        {"remote plain http by address", "", "http://192.0.2.10:8080/cfg.bin",
         "http://192.0.2.10:8080/cfg.bin"},
        {"user and password left out", "", "http://user:secret@updates.example/cfg.bin",
         "http://updates.example/cfg.bin"},
        {"firmware from a file", "file:///etc/hostname", "", "file:///etc/hostname"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        answer(kFwKey, k.fwUrl.isEmpty() ? "0.0.0.0" : "99.0.0.0", k.fwUrl, "");
        answer(kCfgKey, k.cfgUrl.isEmpty() ? "0.0.0.0" : "99.0.0.0", k.cfgUrl, sha);
        QObject *page = openDeviceBox();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(check(page));
        ASSERT_EQ("Download", buttonText());
        click(byName("btn_upgrade"));
        ASSERT_TRUE(messageStarts(refused + k.shown)) << str("msgPopup.message").toStdString();
        EXPECT_FALSE(str("msgPopup.message").contains("secret"));
        EXPECT_FALSE(eval("controller.isFwUprading").toBool());
        EXPECT_TRUE(answerMessage());
    }

    // The About box: an installer from a file is refused alike.
    closeBox();
    eval("window.softVersion = \"2.1.0.2\"");
    answer(kProgramKey, "9.9.9.9", "file:///etc/hostname", "");
    QObject *page = openAboutBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(check(page, 1));
    ASSERT_EQ("Download", buttonText());
    click(byName("btn_upgrade"));
    ASSERT_TRUE(messageStarts(refused + "file:///etc/hostname")) << str("msgPopup.message").toStdString();
    EXPECT_TRUE(answerMessage());
    eval("window.softVersion = \"develop\"");
    expectKept(before);
}

// A firmware image the simulated camera reports as version <major>.<minor>.0.0.
QByteArray firmwareVersion(const char *version)
{
    QByteArray image = updateFirmwareImage();
    std::memcpy(image.data() + 4, version, 11);
    return image;
}

// After the full update: only the configuration file is newer, yet "Download" passes both
// addresses on, so the firmware of the same version follows the configuration file.
TEST_F(UpdatePage, OnlyTheConfigurationNewerPassesBothFilesOn)
{
    const QString fw = info("fw");
    const QByteArray cfg = configFileVersion("-v02.08");
    answer(kCfgKey, "0.0.2.8", httpUrl("files/cfg28.bin"), serve("cfg28.bin", cfg));
    // The same firmware version in the reply; the image itself says 2.5, so its write shows.
    const QByteArray image = firmwareVersion("02.05.00.00");
    answer(kFwKey, fw, httpUrl("files/fw25.bin"), serve("fw25.bin", image));
    ASSERT_NE("0.0.2.8", info("sysVersion"));
    ASSERT_NE("2.5.0.0", fw);

    QObject *page = openDeviceBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(check(page));
    EXPECT_EQ(fw + "-0.0.2.8", evalOn(page, "newVersion.join('-')").toString());
    ASSERT_EQ("Download", buttonText());
    click(byName("btn_upgrade"));
    ASSERT_TRUE(waitFor([&] { return simStoredFile("system_cfg.bin") == cfg; }, kWait));
    ASSERT_TRUE(waitFor([&] { return simStoredFile("firmware image") == image; }, kWait));
    ASSERT_TRUE(waitFor([&] { return info("fw") == "2.5.0.0"; }, kWait));
    ASSERT_TRUE(waitFor([&] { return !eval("controller.isFwUprading").toBool(); }, kWait));
    EXPECT_EQ("0.0.2.8", info("sysVersion"));
}

// A configuration write the camera fails ends with its notice and the resting progress text; the
// writing state ends and the waiting firmware follows 200 ms later.
TEST_F(UpdatePage, FailedConfigurationWriteLetsTheFirmwareFollow)
{
    const QString sysVersion = info("sysVersion");
    answer(kCfgKey, "99.0.0.0", httpUrl("files/cfg.bin"), serve("cfg.bin", configFileVersion("-v02.09")));
    const QByteArray image = firmwareVersion("02.06.00.00");
    answer(kFwKey, "99.0.0.0", httpUrl("files/fw26.bin"), serve("fw26.bin", image));
    QObject *page = openDeviceBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(check(page));
    ASSERT_EQ("Download", buttonText());
    // The camera's file store cannot open the configuration file.
    ASSERT_EQ(velquor_sim_command_fault(simDevice(), "file_open", 1, 0), 0);
    PropertyLog progress(page, "processingStr");
    click(byName("btn_upgrade"));
    ASSERT_TRUE(messageStarts("Single file write failed")) << str("msgPopup.message").toStdString();
    EXPECT_TRUE(answerMessage());
    ASSERT_TRUE(waitFor([&] { return simStoredFile("firmware image") == image; }, kWait));
    ASSERT_TRUE(waitFor([&] { return info("fw") == "2.6.0.0"; }, kWait));
    ASSERT_TRUE(waitFor([&] { return !eval("controller.isFwUprading").toBool(); }, kWait));
    EXPECT_EQ(sysVersion, info("sysVersion"));
    // No size but real ones: the failed write's end shows the resting text.
    for (const QString &text : progress.texts)
        EXPECT_FALSE(text.contains('-')) << text.toStdString();
}

// The About box: "develop" is no version, so nothing is offered. A newer program whose installer
// is unsigned, signed by another key or changed after signing is refused with its notice and never
// runs; one signed by the publisher is started by its full path and the program ends with 0. Last,
// as it ends the program's event loop.
TEST_F(UpdatePage, AboutBoxStartsOnlyASignedInstallerAndTheProgramEnds)
{
    answer(kProgramKey, "9.9.9.9", httpUrl("files/setup.exe"), serve("setup.exe", QByteArray(5000, 's')));
    ASSERT_EQ("develop", str("window.softVersion"));
    QObject *page = openAboutBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(check(page, 1));
    EXPECT_EQ("9.9.9.9", evalOn(page, "newVersion.join('-')").toString());
    EXPECT_EQ("Check", buttonText());

    // The installer leaves a mark where the test can see that it ran.
    QTemporaryDir marks;
    const QString mark = marks.filePath("installer-ran");
    QByteArray installer = "#!/bin/sh\necho \"$0\" > '" + mark.toUtf8() + "'\n";
    installer += QByteArray(3000 - installer.size(), '#') + "\n";
    QByteArray tampered = installer;
    tampered.replace("echo", "true");
    SigningKey other;
    ASSERT_TRUE(other.valid());
    const QString setup = QDir(documentsDataDir()).absoluteFilePath("setup.exe");

    struct Case {
        const char *name;
        QByteArray served, signature;
    };
    const Case cases[] = {
        {"unsigned", installer, QByteArray()},
        {"another key", installer, other.sign(installer)},
        {"tampered", tampered, g_publisher->sign(installer)},
    };
    eval("window.softVersion = \"2.1.0.2\"");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        answer(kProgramKey, "9.9.9.9", httpUrl("files/setup.sh"), serve("setup.sh", k.served), k.signature);
        page = openAboutBox();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(check(page, 1));
        ASSERT_EQ("Download", buttonText());
        click(byName("btn_upgrade"));
        ASSERT_TRUE(messageStarts("The installer could not be verified and was not started"))
            << str("msgPopup.message").toStdString();
        EXPECT_TRUE(answerMessage());
        EXPECT_FALSE(QFile::exists(setup));
        EXPECT_FALSE(QFile::exists(mark));
    }

    answer(kProgramKey, "9.9.9.9", httpUrl("files/setup.sh"), serve("setup.sh", installer),
           g_publisher->sign(installer));
    page = openAboutBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(check(page, 1));
    ASSERT_EQ("Download", buttonText());
    // Timed from before the click: the click's own event processing may already run the download,
    // the second of waiting with events and the start, so only the final second follows it.
    QElapsedTimer since;
    since.start();
    click(byName("btn_upgrade"));
    // The program's own exit ends this loop as well, with the program's exit code.
    QEventLoop loop;
    QTimer::singleShot(kWait, &loop, [&] { loop.exit(99); });
    EXPECT_EQ(0, loop.exec());
    // Started detached by its full path, with no arguments; executable for its owner only.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(mark); }, kWait));
    QFile ran(mark);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(setup.toUtf8() + "\n", ran.readAll());
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
              QFile::permissions(setup) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    EXPECT_GE(since.elapsed(), 1900) << "1000 ms of events, then the program ends 1000 ms after the start";
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    QTemporaryDir served;
    g_served = &served;
    SigningKey publisher;
    g_publisher = &publisher;
    QDir(served.path()).mkpath("v");
    // The camera starts with an older configuration file than the one the service offers.
    int ids[4] = {};
    if (velquor_sim_device_ids(ids, 4) < 1 || velquor_sim_command_info_set(ids[0], 10, "SYS2.6.0") != 0) {
        fprintf(stderr, "no simulated camera\n");
        return 1;
    }
    if (!g_http.start({served.path()}) || !g_https.start({"--tls", served.path()})) {
        fprintf(stderr, "the local HTTP servers did not start\n");
        g_http.stop();
        g_https.stop();
        return 1;
    }
    {
        QDir().mkpath(appConfigDir());
        QSettings settings(appConfigDir() + "settings.ini", QSettings::IniFormat);
        settings.setValue("updateServiceUrl", QStringLiteral("http://127.0.0.1:%1/svc").arg(g_http.port));
        settings.setValue("updatePublicKey", QString::fromLatin1(publisher.publicPem()));
    }
    const int rc = runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
    g_http.stop();
    g_https.stop();
    return rc;
}

#include "update_e2e_test.moc"
