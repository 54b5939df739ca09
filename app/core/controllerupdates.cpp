// The Controller's program and camera updates: downloads through HttpManager into the data folder,
// then the installer start or the configuration and firmware writes through Transfer. GUI thread.
#include "controller.h"

#include "appdirs.h"
#include "httpmanager.h"
#include "installer.h"
#include "log.h"
#include "transfer.h"
#include "uiinteration.h"
#include "waitwithevents.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace
{

// A downloaded file counts only above this size.
constexpr qint64 kMinimumFileBytes = 1000;

// Streams the file through the hash, so a large download is not read into memory whole. The result
// is lower-case hex, the form startDownload() brings the expected digest to. A file that cannot be
// opened or read gives an empty string, which never equals the non-empty digest that
// downloadTrusted() compares it with.
QString sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// Has to run before any upgrade call, since the other methods use m_httpManager without a null
// check. Both connections are direct, so onDownloadFinished() runs while HttpManager is still
// emitting and asks it about the download that has just ended.
void Controller::initUpdates()
{
    m_httpManager = new HttpManager(this);
    m_installerVerifier = std::make_unique<SignedInstallerVerifier>();
    m_installerLauncher = std::make_unique<ProcessInstallerLauncher>();
    connect(
        m_httpManager, &HttpManager::downloadProcess, this,
        [this](quint64 received, quint64 total) {
            // An unknown total arrives as the largest value: shown as -1 (received bytes, no rate).
            emit downloadProcess(qint64(received), total > quint64(INT64_MAX) ? -1 : qint64(total));
        },
        Qt::DirectConnection);
    connect(
        m_httpManager, &HttpManager::downloadFinished, this,
        [this](QString name, HttpManager::DownloadTaskType type) { onDownloadFinished(name, int(type)); },
        Qt::DirectConnection);
}

// Call this after initUpdates(), which would otherwise put its own handlers back. A null handler
// makes the installer step refuse to go on.
void Controller::setInstallerHandlers(std::unique_ptr<InstallerVerifier> verifier,
                                      std::unique_ptr<InstallerLauncher> launcher)
{
    m_installerVerifier = std::move(verifier);
    m_installerLauncher = std::move(launcher);
}

bool Controller::startDownload(const QString &url, const QString &digest, const QString &name, int type)
{
    // Stored before the request, so the digest is in place whenever the finish arrives. There is
    // one slot per type, and a later call for the same type replaces it. Trimming and lower-casing
    // turn " AB12 " into "ab12", which compares directly with the hex from sha256Of().
    m_expectedDigest[type] = digest.trimmed().toLower();
    if (m_httpManager->download_file(url, documentsDataDir() + name, HttpManager::DownloadTaskType(type)))
        return true;
    // A download that does not start says why: nothing else would show that the click did nothing.
    emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG, m_httpManager->refusal());
    return false;
}

void Controller::upgradeApp(QString _url, QString _sha256, QString _signature)
{
    // With this option one illegal character fails the whole decode instead of being skipped. The
    // signature is then left empty and the download still starts; the verifier decides in
    // onDownloadFinished().
    const auto signature = QByteArray::fromBase64Encoding(_signature.trimmed().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    m_installerSignature = signature ? *signature : QByteArray();
    startDownload(_url, _sha256, QStringLiteral("setup.exe"), HttpManager::Installer);
}

// Configuration goes first and the firmware waits in m_pendingFwUrl until onFwProgress() sees the
// write end and onSystemCfgWritten() fetches it. If there is no configuration address, or its
// download is refused, the firmware download starts at once.
void Controller::upgradeFW(QString _urlFW, QString _urlSysver, QString _sha256FW, QString _sha256Sysver)
{
    // An empty address is what is not newer: it is skipped.
    m_pendingFwUrl = _urlFW;
    m_pendingFwDigest = _sha256FW;
    if (!_urlSysver.isEmpty() && startDownload(_urlSysver, _sha256Sysver, QStringLiteral("system_cfg.bin"),
                                               HttpManager::Configuration))
        return;
    if (!m_pendingFwUrl.isEmpty())
        startDownload(m_pendingFwUrl, m_pendingFwDigest, QStringLiteral("fw.bin"), HttpManager::Firmware);
    // Reached only when no configuration download was started here. Left filled, the address would
    // make onSystemCfgWritten() fetch the same firmware again after its own write.
    m_pendingFwUrl.clear();
    m_pendingFwDigest.clear();
}

bool Controller::downloadTrusted(const QString &path, int type)
{
    const QString expected = m_expectedDigest.value(type);
    if (!expected.isEmpty())
        return sha256Of(path) == expected;
    // Without a digest only a file that came over verified https counts.
    return m_httpManager->lastFinishedOverHttps();
}

// The checks run from cheap to costly: size, type, then digest; only then does the type choose the
// action. downloadFinished is emitted ahead of them, so its receivers also hear of files that are
// rejected below.
void Controller::onDownloadFinished(const QString &fileName, int type)
{
    qDebug("controller downloadFinished:%s,type:%d", fileName.toUtf8().constData(), type);
    log_printf(1, "controller downloadFinished:%s,type:%d", fileName.toUtf8().constData(), type);
    emit downloadFinished(fileName);
    const QFileInfo info(fileName);
    // The limit itself is too small: 1000 bytes are refused, 1001 pass.
    if (!info.exists() || info.size() <= kMinimumFileBytes) {
        // Ignored, but not in silence: the page would otherwise look as if the download had worked.
        log_echo(4, "downloaded file %s is too small, ignored", fileName.toUtf8().constData());
        emit UiInteration::instance()->signal_message(
            DataType::UI_SIG_MSG, tr("The downloaded file is too small and was not used"));
        return;
    }
    // Relies on Installer and Configuration being the lowest and highest types that have a
    // follow-up step. Other types end here, with downloadFinished as their only effect.
    if (type < HttpManager::Installer || type > HttpManager::Configuration)
        return;
    if (!downloadTrusted(fileName, type)) {
        log_echo(4, "downloaded file %s does not match its digest", fileName.toUtf8().constData());
        QFile::remove(fileName);
        // No write will follow, so nothing would fetch the waiting firmware now, and a later,
        // unrelated write would pick it up on ending.
        if (type == HttpManager::Configuration) {
            m_pendingFwUrl.clear();
            m_pendingFwDigest.clear();
        }
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG,
                                                      tr("The downloaded file could not be verified"));
        return;
    }
    switch (type) {
    case HttpManager::Installer:
        waitWithEvents(1000);
        // Checked after the wait, directly before the start. A missing verifier counts as a failed
        // check.
        if (!m_installerVerifier || !m_installerVerifier->verify(fileName, m_installerSignature)) {
            log_echo(4, "installer %s not verified, not started", fileName.toUtf8().constData());
            QFile::remove(fileName);
            emit UiInteration::instance()->signal_message(
                DataType::UI_SIG_MSG, tr("The installer could not be verified and was not started"));
            return;
        }
        if (!m_installerLauncher || !m_installerLauncher->start(info.absoluteFilePath())) {
            log_echo(4, "installer %s could not be started", fileName.toUtf8().constData());
            emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG,
                                                          tr("The installer could not be started"));
            return;
        }
        // Leaves this slot first and quits from the event loop a second later, so HttpManager's
        // signal can return.
        QTimer::singleShot(1000, this, &Controller::quitForInstaller);
        return;
    case HttpManager::Firmware:
        // Raised before the write is queued, so the screens see it as busy while the call still
        // waits; onFwProgress() lowers it.
        m_isFwUprading.store(true);
        emit isFwUpradingChanged();
        // Runs in the thread m_transfer lives in. Name and size are captured by value because this
        // method has returned by then.
        QMetaObject::invokeMethod(
            m_transfer,
            [t = m_transfer, fileName, size = int(info.size())] { t->fw_upgrade(fileName, size); },
            Qt::QueuedConnection);
        return;
    case HttpManager::Configuration:
        m_isFwUprading.store(true);
        emit isFwUpradingChanged();
        QMetaObject::invokeMethod(
            m_transfer,
            [t = m_transfer, fileName, size = int(info.size())] {
                // The extra name is what sets this write apart from the firmware one.
                t->fw_upgrade(fileName, size, QStringLiteral("system_cfg.bin"));
            },
            Qt::QueuedConnection);
        return;
    default:
        return;
    }
}

void Controller::onFwProgress(int bytesSend, int bytesTotal)
{
    emit downloadProcess(bytesSend, bytesTotal);
    // For example, (4096, 10000) is only passed on, while (10000, 10000) and (-1, -1) both count
    // as the end.
    if (bytesTotal != bytesSend && bytesTotal != -1)
        return;
    // The end of a write, successful or failed (-1, -1): a waiting firmware follows either way.
    QTimer::singleShot(200, this, &Controller::onSystemCfgWritten);
    m_isFwUprading.store(false);
    emit isFwUpradingChanged();
}

// Runs after every write, the firmware's included; an empty address means that nothing waits.
void Controller::onSystemCfgWritten()
{
    if (m_pendingFwUrl.isEmpty())
        return;
    // Copied and cleared before the download starts, so the end of the firmware write finds
    // nothing waiting and the chain stops.
    const QString url = m_pendingFwUrl;
    const QString digest = m_pendingFwDigest;
    m_pendingFwUrl.clear();
    m_pendingFwDigest.clear();
    startDownload(url, digest, QStringLiteral("fw.bin"), HttpManager::Firmware);
}

void Controller::quitForInstaller()
{
    // Ends the event loop rather than the process, so code after exec() still runs.
    QCoreApplication::exit(0);
}
