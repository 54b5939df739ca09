#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Downloads one file at a time into a local file, with progress, and reports the end with the kind
// of download it was started for. GUI thread: the object, its network manager and every reply
// signal live there.
//
// The file is written as "<path>.part" and replaces the old file only after a complete, error-free
// reply. Only https is followed (plain http only to loopback hosts); TLS errors are never ignored.
class HttpManager : public QObject
{
    Q_OBJECT

public:
    enum DownloadTaskType {
        Installer = 1,
        Firmware = 2,
        Configuration = 3,
    };
    Q_ENUM(DownloadTaskType)

    explicit HttpManager(QObject *parent = nullptr);
    ~HttpManager() override;

    // True when the download has started. A refused call leaves a running download alone and
    // sets refusal().
    bool download_file(const QString &address, const QString &path, DownloadTaskType type);
    // Why the last refused download_file did not start, for the operator ("Error:" and the reason).
    QString refusal() const { return m_refusal; }
    bool isDownloading() const { return bool(m_download); }
    // Whether the last finished download's final address was https (its certificate verified).
    bool lastFinishedOverHttps() const { return m_lastOverHttps; }
    // A download that receives nothing for this long ends as failed (30 s by default).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

    // Addresses a download may start from or be redirected to.
    static bool allowedUrl(const QUrl &url);

signals:
    void downloadProcess(quint64 bytesReceived, quint64 bytesTotal);
    void downloadFinished(QString fileName, HttpManager::DownloadTaskType type);

private slots:
    void startRequest(const QUrl &url);
    void cancelDownload();
    void httpFinished();

private:
    // What belongs to one running download, from its start to its end.
    struct Download {
        DownloadTaskType type = Installer;
        QUrl url;
        QString path;
        QFile part;
        QNetworkReply *reply = nullptr;
        bool cancelled = false;
        QString failure; // set when this object ended the reply (write error, redirect, idle)
        QTimer idle;
    };

    void fail(const QString &reason);

    QNetworkAccessManager *m_manager = nullptr;
    std::unique_ptr<Download> m_download;
    int m_idleTimeoutMs = 30000;
    QString m_refusal;
    bool m_lastOverHttps = false;
};
