// The update service's replies as the update page receives them: sizes, nesting and types.

#include "updatereply.h"

#include <gtest/gtest.h>

namespace
{

// The brackets match, so the text is well-formed JSON and its depth alone is put to the test:
// nested(2, "") gives [[]].
QByteArray nested(int depth, const QByteArray &inner)
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// The code is pasted in without quotes, so the default 200 arrives as a JSON number; a row that
// wants text brings its own quotes. The data must already be JSON, or the whole body stops
// parsing.
QByteArray withData(const QByteArray &data, const QByteArray &code = "200")
{
    return "{\"code\":" + code + ",\"data\":" + data + "}";
}

// The table pins outcome and reason for each body; the texts of the one complete reply are
// compared after it.
TEST(UpdateReply, OnlyAWellFormedReplyOffersAVersion)
{
    const QByteArray good =
        withData(R"({"version":"2.1.0.3","description":"notes","downloadUrl":"https://d/s",
                                        "sha256":"ab","signature":"c2ln"})");
    // The description alone is kMaxBytes long, so this body is over the limit although it is valid
    // JSON with a version. It must fail on size and not get as far as its content.
    const QByteArray padded = withData("{\"version\":\"2.1.0.3\",\"description\":\"" +
                                       QByteArray(UpdateReply::kMaxBytes, 'x') + "\"}");
    // Trailing spaces are legal in JSON, so padding good to kMaxBytes keeps it Offered, and one
    // space more makes it Refused for size alone. The two nesting rows fail at different steps:
    // 100000 levels stop the parser, while 1000 levels stay below its limit of 1024 and are
    // refused because the description is not text.
    const struct {
        const char *name;
        QByteArray body;
        UpdateReply::Outcome outcome;
        const char *reason; // start of the reason
    } cases[] = {
        {"well formed", good, UpdateReply::Offered, ""},
        {"only a version", withData(R"({"version":"1.0.0.0","downloadUrl":null})"), UpdateReply::Offered, ""},
        {"just at the limit", good + QByteArray(UpdateReply::kMaxBytes - good.size(), ' '),
         UpdateReply::Offered, ""},
        {"empty", "", UpdateReply::Failed, ""},
        {"failure code", withData(R"({"version":"3.0.0.0"})", "500"), UpdateReply::Failed, ""},
        {"failure code, no data", R"({"code":404})", UpdateReply::Failed, ""},
        {"one byte too many", good + QByteArray(UpdateReply::kMaxBytes + 1 - good.size(), ' '),
         UpdateReply::Refused, "The reply is larger than 256 KB"},
        {"huge", padded, UpdateReply::Refused, "The reply is larger than 256 KB"},
        {"not JSON", "<html>", UpdateReply::Refused, "The reply is not valid JSON"},
        {"cut short", good.left(good.size() / 2), UpdateReply::Refused, "The reply is not valid JSON"},
        {"nested 100000 deep", nested(100000, ""), UpdateReply::Refused, "The reply is not valid JSON"},
        {"an array", "[1,2]", UpdateReply::Refused, "The reply is not a JSON object"},
        {"a number", "200", UpdateReply::Refused, "The reply is not valid JSON"},
        {"code as text", withData(R"({"version":"1.0.0.0"})", "\"200\""), UpdateReply::Refused,
         "The reply has a wrong type for code"},
        {"no code", R"({"data":{"version":"1.0.0.0"}})", UpdateReply::Refused,
         "The reply has a wrong type for code"},
        {"data an array", withData("[]"), UpdateReply::Refused, "The reply has a wrong type for data"},
        {"no version", withData(R"({"downloadUrl":"https://d/s"})"), UpdateReply::Refused,
         "The reply has a wrong type for data.version"},
        {"version an object", withData(R"({"version":{"major":2}})"), UpdateReply::Refused,
         "The reply has a wrong type for data.version"},
        {"version a number", withData(R"({"version":2.1})"), UpdateReply::Refused,
         "The reply has a wrong type for data.version"},
        {"address a number", withData(R"({"version":"1.0.0.0","downloadUrl":7})"), UpdateReply::Refused,
         "The reply has a wrong type for data.downloadUrl"},
        {"digest a list", withData(R"({"version":"1.0.0.0","sha256":["ab"]})"), UpdateReply::Refused,
         "The reply has a wrong type for data.sha256"},
        {"signature true", withData(R"({"version":"1.0.0.0","signature":true})"), UpdateReply::Refused,
         "The reply has a wrong type for data.signature"},
        {"notes nested 1000 deep",
         withData("{\"version\":\"1.0.0.0\",\"description\":" + nested(1000, "") + "}"), UpdateReply::Refused,
         "The reply has a wrong type for data.description"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reason is compared by its start because the JSON error carries the parser's own
        // words after the fixed part.
        const UpdateReply r = UpdateReply::read(c.body);
        EXPECT_EQ(r.outcome, c.outcome);
        // Any text starts with an empty string, so rows without a reason need the separate check
        // that none was given.
        if (*c.reason)
            EXPECT_TRUE(r.reason.startsWith(QString::fromUtf8(c.reason))) << r.reason.toStdString();
        else
            EXPECT_TRUE(r.reason.isEmpty()) << r.reason.toStdString();
        if (r.outcome != UpdateReply::Offered) {
            EXPECT_TRUE(r.version.isEmpty() && r.downloadUrl.isEmpty());
        }
    }

    const UpdateReply r = UpdateReply::read(good);
    EXPECT_EQ(r.version, "2.1.0.3");
    EXPECT_EQ(r.description, "notes");
    EXPECT_EQ(r.downloadUrl, "https://d/s");
    EXPECT_EQ(r.sha256, "ab");
    EXPECT_EQ(r.signature, "c2ln");
    // toMap picks its word with the outcome as an index, so each of the three outcomes is checked
    // once; a changed order of the values would show up here.
    const QVariantMap map = r.toMap();
    EXPECT_EQ(map.value("outcome").toString(), "offered");
    EXPECT_EQ(map.value("downloadUrl").toString(), "https://d/s");
    EXPECT_EQ(UpdateReply::read("<html>").toMap().value("outcome").toString(), "refused");
    EXPECT_EQ(UpdateReply::read("").toMap().value("outcome").toString(), "failed");
}

} // namespace
