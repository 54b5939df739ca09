/*
 * Turns the service's bytes into one of three outcomes and a set of texts. read checks size,
 * syntax, code, data and version in that order and stops at the first failure, so later steps can
 * rely on the earlier ones. A default UpdateReply stands for a plain failure; a refusal adds its
 * reason, and toMap flattens the result for QML.
 */
#include "updatereply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace
{

QString wrongType(const char *field)
{
    return UpdateReply::tr("The reply has a wrong type for %1").arg(QLatin1String(field));
}

// A text field that may be absent (or null); false when it holds anything but text.
bool optionalText(const QJsonObject &data, const char *key, QString *out)
{
    const QJsonValue v = data.value(QLatin1String(key));
    // The target is left as it was, here an empty string, so an absent field does not spoil the
    // offer.
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    *out = v.toString();
    return true;
}

// Starts from a new object, so texts read before the fault are not passed on.
UpdateReply refused(const QString &reason)
{
    UpdateReply r;
    r.outcome = UpdateReply::Refused;
    r.reason = reason;
    return r;
}

} // namespace

UpdateReply UpdateReply::tooLarge()
{
    return refused(tr("The reply is larger than %1 KB").arg(kMaxBytes / 1024));
}

UpdateReply UpdateReply::read(const QByteArray &body)
{
    if (body.isEmpty())
        return UpdateReply();
    // Checked before parsing, so an oversized body costs no parser work.
    if (body.size() > kMaxBytes)
        return tooLarge();
    // Qt's parser refuses nesting beyond 1024 levels itself (without deep recursion).
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(tr("The reply is not valid JSON: %1").arg(error.errorString()));
    if (!doc.isObject())
        return refused(tr("The reply is not a JSON object"));
    const QJsonObject reply = doc.object();
    const QJsonValue code = reply.value(QLatin1String("code"));
    // A missing code is undefined and ends here too, as does "200" in quotes.
    if (!code.isDouble())
        return refused(wrongType("code"));
    // Decided before data is looked at: an error reply such as {"code":404} is a failure, not a
    // malformed reply. Comparing as double keeps 200.5 from passing.
    if (code.toDouble() != 200)
        return UpdateReply();
    const QJsonValue dataValue = reply.value(QLatin1String("data"));
    if (!dataValue.isObject())
        return refused(wrongType("data"));
    const QJsonObject data = dataValue.toObject();
    const QJsonValue version = data.value(QLatin1String("version"));
    if (!version.isString())
        return refused(wrongType("data.version"));

    UpdateReply r;
    r.outcome = Offered;
    r.version = version.toString();
    // Pairs each key with the path named in the refusal and the member it fills. The pointers lead
    // into r, which is dropped as a whole if one field has the wrong type.
    const struct {
        const char *key;
        const char *field;
        QString *out;
    } texts[] = {
        {"description", "data.description", &r.description},
        {"downloadUrl", "data.downloadUrl", &r.downloadUrl},
        {"sha256", "data.sha256", &r.sha256},
        {"signature", "data.signature", &r.signature},
    };
    for (const auto &t : texts)
        if (!optionalText(data, t.key, t.out))
            return refused(wrongType(t.field));
    return r;
}

QVariantMap UpdateReply::toMap() const
{
    // Indexed by outcome, so the words must stay in the order of the enum's values.
    static const char *const kOutcomes[] = {"failed", "refused", "offered"};
    return QVariantMap{
        {QStringLiteral("outcome"), QLatin1String(kOutcomes[outcome])},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("version"), version},
        {QStringLiteral("description"), description},
        {QStringLiteral("downloadUrl"), downloadUrl},
        {QStringLiteral("sha256"), sha256},
        {QStringLiteral("signature"), signature},
    };
}
