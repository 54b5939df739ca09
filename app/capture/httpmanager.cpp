/*
 * Runs one download at a time, from the address check to the finished file. download_file vets the
 * address, opens the part file and hands over to startRequest, whose signal handlers write the
 * data, restart an idle timer and check redirects. The shared state is m_download, which is set
 * while a download runs. Failing and cancelling note their cause and abort the reply; httpFinished
 * then settles the outcome, drops or renames the part file and tells the listeners.
 */
#include "httpmanager.h"

#include "log.h"
#include "uiinteration.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

#include <cerrno>
#include <cstdio>

namespace
{

// 1,048,576 bytes. With the buffer full Qt stops reading from the socket, so a fast sender cannot
// fill memory while the file is being written.
constexpr qint64 kReadBufferBytes = 1 << 20;

} // namespace

HttpManager::HttpManager(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // For queued connections and signal recorders.
    qRegisterMetaType<HttpManager::DownloadTaskType>("HttpManager::DownloadTaskType");
    connect(m_manager, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply *, const QList<QSslError> &errors) {
                QString text;
                for (const QSslError &e : errors)
                    text += e.errorString();
                // Not ignored: the download fails and ends through httpFinished.
                log_echo(4, "sslErrors: %s", text.toUtf8().constData());
            });
}

HttpManager::~HttpManager()
{
    if (m_download && m_download->reply) {
        m_download->cancelled = true;
        // Disconnected before abort(), which emits finished(): httpFinished would otherwise run
        // here and take m_download away while the next lines still use it.
        m_download->reply->disconnect(this);
        m_download->reply->abort();
        m_download->reply->deleteLater();
        m_download->part.remove();
    }
}

bool HttpManager::allowedUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // QHostAddress parses literal addresses and looks up no names, so localhost needs its own
    // comparison, and another name is refused even if it resolves to this machine.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

bool HttpManager::download_file(const QString &address, const QString &path, DownloadTaskType type)
{
    // fromUserInput adds http to a host typed without a scheme, so a bare host name is refused
    // below unless it is this computer.
    const QUrl url = QUrl::fromUserInput(address);
    if (address.trimmed().isEmpty() || !url.isValid() || !allowedUrl(url)) {
        log_echo(4, "HttpManager::download_file url:%s invalid!", address.toUtf8().constData());
        const QString shown = url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : address;
        m_refusal = tr("Error:") +
                    tr("Download address refused (only https, or http to this computer): %1").arg(shown);
        return false;
    }
    if (m_download) {
        log_echo(4, "HttpManager::download_file open file error:%s", "a download is running");
        m_refusal = tr("Error:") + tr("Another download is still running");
        return false;
    }
    auto download = std::make_unique<Download>();
    download->type = type;
    download->url = url;
    download->path = path;
    download->part.setFileName(path + QStringLiteral(".part"));
    if (!download->part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log_echo(4, "HttpManager::download_file open file error:%s",
                 download->part.errorString().toUtf8().constData());
        m_refusal = tr("Error:") + tr("Write failed: %1").arg(download->part.errorString());
        return false;
    }
    // Stored once the part file is open, so a refused start leaves isDownloading() false;
    // startRequest needs it set.
    m_download = std::move(download);
    startRequest(url);
    return true;
}

void HttpManager::startRequest(const QUrl &url)
{
    Download &d = *m_download;
    d.url = url;
    d.cancelled = false;
    QNetworkRequest request(url);
    // Every hop is checked: https, or http to this machine only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    d.reply = m_manager->get(request);
    QNetworkReply *reply = d.reply;
    // Bounded pieces: each hand-over to the file stays short on the GUI thread.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &to) {
        // Under this policy the reply waits for redirectAllowed(); a refused hop ends through
        // fail() instead.
        if (allowedUrl(to)) {
            emit reply->redirectAllowed();
            return;
        }
        fail(tr("Redirect to an insecure address refused: %1").arg(to.toString()));
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_download->idle.start(m_idleTimeoutMs);
        emit downloadProcess(quint64(received), quint64(total));
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        m_download->idle.start(m_idleTimeoutMs);
        const QByteArray data = reply->readAll();
        // A short write, as on a full disk, ends the download; once a failure is noted, later data
        // is read and dropped.
        if (m_download->failure.isEmpty() && m_download->part.write(data) != data.size())
            fail(tr("Write failed: %1").arg(m_download->part.errorString()));
    });
    connect(reply, &QNetworkReply::finished, this, &HttpManager::httpFinished);
    d.idle.setSingleShot(true);
    connect(&d.idle, &QTimer::timeout, this,
            [this] { fail(tr("No data for %1 s").arg(m_idleTimeoutMs / 1000.0)); });
    // Started before anything arrives, so a server that stays silent also runs into the timeout.
    d.idle.start(m_idleTimeoutMs);
    log_echo(1, "HttpManager start_request:%s", url.toString().toUtf8().constData());
}

void HttpManager::fail(const QString &reason)
{
    // The first reason wins, and it is stored before abort(), because httpFinished can run inside
    // that call and take m_download with it.
    if (!m_download || !m_download->reply || !m_download->failure.isEmpty())
        return;
    m_download->failure = reason;
    m_download->reply->abort();
}

void HttpManager::cancelDownload()
{
    if (!m_download || !m_download->reply)
        return;
    // Leaves failure empty; httpFinished sees the flag, removes the part file and sends neither a
    // message nor downloadFinished.
    m_download->cancelled = true;
    m_download->reply->abort();
}

void HttpManager::httpFinished()
{
    if (!m_download)
        return;
    // The download's own state goes with it: a new download may start from a handler below.
    std::unique_ptr<Download> d = std::move(m_download);
    d->idle.stop();
    QNetworkReply *reply = d->reply;
    log_echo(1, "HttpManager::http_finished,file:%s", d->path.toUtf8().constData());
    // Bytes still waiting in the reply after the last readyRead are written now.
    if (d->failure.isEmpty() && reply->error() == QNetworkReply::NoError) {
        const QByteArray rest = reply->readAll();
        if (d->part.write(rest) != rest.size())
            d->failure = tr("Write failed: %1").arg(d->part.errorString());
    }
    const bool flushed = d->part.flush();
    d->part.close();
    // Our own reason goes first, since after abort() the reply reports just a cancelled operation.
    QString reason = d->failure;
    if (reason.isEmpty() && reply->error() != QNetworkReply::NoError)
        reason = reply->errorString();
    if (reason.isEmpty() && (!flushed || d->part.error() != QFileDevice::NoError))
        reason = tr("Write failed: %1").arg(d->part.errorString());
    // A reply that announced 1000 bytes and left 600 in the file is refused; without a
    // Content-Length there is nothing to compare.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reason.isEmpty() && announced.isValid() && d->part.size() < announced.toLongLong())
        reason = tr("Incomplete download: %1 of %2 bytes").arg(d->part.size()).arg(announced.toLongLong());
    // After redirects url() is the last address, not the one first asked for.
    const bool overHttps = reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    reply->deleteLater();

    if (d->cancelled) {
        d->part.remove();
        return;
    }
    // rename() replaces the old file in one step: when it fails, the old file is still there.
    if (reason.isEmpty() && std::rename(QFile::encodeName(d->part.fileName()).constData(),
                                        QFile::encodeName(d->path).constData()) != 0)
        reason = tr("Write failed: %1").arg(qt_error_string(errno));
    if (!reason.isEmpty()) {
        d->part.remove();
        log_echo(4, "Download failed:%s", reason.toUtf8().constData());
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG, tr("Error:") + reason);
        return;
    }
    // Set before the signal, so a handler of downloadFinished can already ask
    // lastFinishedOverHttps().
    m_lastOverHttps = overHttps;
    emit downloadFinished(d->path, d->type);
}
