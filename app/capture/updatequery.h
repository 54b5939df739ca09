#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QNetworkAccessManager;
class QNetworkReply;

// One question to the update service at a time, as the QML type UpdateQuery of the update page:
// a GET whose reply is read up to UpdateReply::kMaxBytes (a longer one is cut off and refused as
// soon as it is announced or has arrived) and checked by UpdateReply. GUI thread.
class UpdateQuery : public QObject
{
    Q_OBJECT

public:
    explicit UpdateQuery(QObject *parent = nullptr);
    ~UpdateQuery() override;

    // Asks url; a question still open is dropped first. Its end comes once, as finished.
    Q_INVOKABLE void get(const QString &url);
    // Drops the open question, if any: no finished follows.
    Q_INVOKABLE void abort();

signals:
    // UpdateReply::toMap of the answer.
    void finished(const QVariantMap &reply);

private:
    void onFinished(QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_body;
    bool m_tooLarge = false;
};
