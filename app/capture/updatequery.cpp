/*
 * Runs one GET at a time and turns its end into a map for the page. get clears the shared state
 * and ties handlers to the new reply; the announced length or the bytes received may cut it off,
 * which sets m_tooLarge and aborts. Aborting makes Qt emit finished, so a cut-off request also
 * ends in onFinished, where the flag decides the answer.
 */
#include "updatequery.h"

#include "log.h"
#include "updatereply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

UpdateQuery::UpdateQuery(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

UpdateQuery::~UpdateQuery()
{
    abort();
}

void UpdateQuery::get(const QString &url)
{
    abort();
    m_body.clear();
    m_tooLarge = false;
    QNetworkRequest request{QUrl(url)};
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    // Qt holds no more than this between two reads.
    reply->setReadBufferSize(UpdateReply::kMaxBytes + 1);
    const auto cutOff = [this, reply] {
        m_tooLarge = true;
        m_body.clear();
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cutOff] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > UpdateReply::kMaxBytes)
            cutOff();
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply, cutOff] {
        if (m_tooLarge)
            return;
        // One byte above the limit is enough to prove the excess, so the body never grows past
        // kMaxBytes + 1.
        m_body += reply->read(UpdateReply::kMaxBytes + 1 - m_body.size());
        if (m_body.size() > UpdateReply::kMaxBytes)
            cutOff();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void UpdateQuery::abort()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    // Disconnecting comes first because QNetworkReply::abort emits finished, which would otherwise
    // call back into this object.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void UpdateQuery::onFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    UpdateReply answer;
    if (m_tooLarge) {
        answer = UpdateReply::tooLarge();
    } else {
        // Picks up bytes still in the reply's buffer, under the same cap.
        m_body += reply->read(UpdateReply::kMaxBytes + 1 - m_body.size());
        answer = UpdateReply::read(m_body);
        // A failed request (no service, an error status) whose body is no reply is a plain failure.
        if (answer.outcome == UpdateReply::Refused && reply->error() != QNetworkReply::NoError)
            answer = UpdateReply();
    }
    m_body.clear();
    if (answer.outcome == UpdateReply::Refused)
        log_echo(4, "update reply refused: %s", answer.reason.toUtf8().constData());
    // Comes last, with m_reply and m_body already reset, so a receiver may call get at once.
    emit finished(answer.toMap());
}
