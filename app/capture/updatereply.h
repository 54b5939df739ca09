#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVariantMap>

// One reply of the update service, checked before the screens see any of it: a JSON object
// {"code": number, "data": {"version": text, "description", "downloadUrl", "sha256", "signature":
// text or absent}} of at most kMaxBytes.
struct UpdateReply {
    // Far above any real reply (a few hundred bytes of versions, addresses and release notes).
    static constexpr int kMaxBytes = 256 * 1024;

    enum Outcome {
        Failed,  // no answer, or the service says it failed (code other than 200)
        Refused, // an answer the program does not take; reason says why
        Offered, // code 200 with a version
    };

    Outcome outcome = Failed;
    QString reason;
    QString version;
    QString description;
    QString downloadUrl;
    QString sha256;
    QString signature;

    // Reads body (the whole of it, at most kMaxBytes).
    static UpdateReply read(const QByteArray &body);
    // The answer to a reply longer than kMaxBytes, which is not read to its end.
    static UpdateReply tooLarge();

    // What the update page takes: outcome ("failed", "refused", "offered"), reason and the texts.
    QVariantMap toMap() const;

    Q_DECLARE_TR_FUNCTIONS(UpdateReply)
};
