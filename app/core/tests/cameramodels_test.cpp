// The model table: the display rules a device record carries, and that no model is named outside it.
#include "cameramodels.h"
#include "datatype.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

// Each record gets nothing but a product name, so both rules must follow from that name alone. The
// empty string and lower-case "w5" get the same answers as W6 (floor 0, low gain from 100), which
// shows that the match is case-sensitive.
TEST(ModelDisplay, DeviceRecordCarriesItsModelsRules)
{
    struct Case {
        const char *product;
        int floor;
        // Lower end of the first gain range. Its upper end, 600, and the whole second range, -20
        // to 150, are the same for each row.
        int lowGainFrom;
    } cases[] = {{"W5", 150, 150}, {"W7", 150, 100},   {"W6", 0, 100}, {"W8", 0, 100}, {"TX83", 0, 100},
                 {"TX84", 0, 100}, {"W6 MAX", 0, 100}, {"", 0, 100},   {"w5", 0, 100}};
    for (const Case &c : cases) {
        DeviceInfo info;
        info.productName = QString::fromLatin1(c.product);
        EXPECT_EQ(info.lowGainFloor(), c.floor) << c.product;
        EXPECT_EQ(info.gainRanges(), (QVariantList{QVariant(QVariantList{c.lowGainFrom, 600}),
                                                   QVariant(QVariantList{-20, 150})}))
            << c.product;
    }
}

TEST(ModelTable, LookupsAgreeRowByRow)
{
    for (const ModelInfo &m : camera_models()) {
        // Addresses are compared, so a lookup must return the table's own row, not a copy. Two
        // rows sharing a key would also fail here, since a lookup can return only one of them.
        EXPECT_EQ(model_for_name(QLatin1String(m.model)), &m);
        EXPECT_EQ(model_for_pid(m.pid), &m);
        EXPECT_EQ(model_for_product(m.productType), &m);
        EXPECT_EQ(model_for_reply(QLatin1String(m.replies[0])), &m);
    }
    EXPECT_EQ(model_for_name(QStringLiteral("W6 MAX")), nullptr);
}

// Adding a model is a row of the table: no program or screen source names a model, a
// product-name reply or a product ID, or compares a product type with one of its values. The
// once-only welcome notice names its models by design.
TEST(ModelTable, NoModelIsNamedOutsideTheTable)
{
    QStringList needles;
    for (const ModelInfo &m : camera_models()) {
        for (const char *r : m.replies)
            if (r) {
                // The quotes are part of the needle, so only a complete string literal matches, in
                // either quoting style.
                needles << QStringLiteral("\"%1\"").arg(QLatin1String(r));
                needles << QStringLiteral("'%1'").arg(QLatin1String(r));
            }
        needles << QStringLiteral("\"%1\"").arg(QLatin1String(m.model))
                << QStringLiteral("'%1'").arg(QLatin1String(m.model))
                << QStringLiteral("0x%1").arg(m.pid, 4, 16, QLatin1Char('0'));
    }
    // A reply may equal its model's name; without this, one offending line would be reported
    // twice.
    needles.removeDuplicates();
    // Catches "t == PRODUCT_X" and "PRODUCT_X != t", but lets the plain assignment "t = PRODUCT_X"
    // through.
    const QRegularExpression typeCompared(QStringLiteral(R"([=!]=\s*PRODUCT_|\bPRODUCT_\w+\s*[=!]=)"));
    const QString root = QStringLiteral(VELQUOR_SOURCE_DIR);
    int files = 0;
    for (const char *folder : {"app", "ui"}) {
        QDirIterator it(root + '/' + folder, {"*.cpp", "*.h", "*.qml", "*.js"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            if (relative.contains(QLatin1String("/tests/")) || relative.contains(QLatin1String("/fuzz/")) ||
                relative.contains(QLatin1String("/bench/")) ||
                relative == QLatin1String("app/core/cameramodels.cpp"))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            QTextStream in(&file);
            bool welcome = false;
            for (int line = 1; !in.atEnd(); ++line) {
                const QString text = in.readLine();
                // The skipped stretch ends only at a brace indented by exactly four spaces, so
                // deeper blocks don't end it. Reindenting that function would leave the rest of
                // its file unchecked.
                if (text.contains(QLatin1String("function welcomePopup(")))
                    welcome = true;
                else if (welcome && text == QLatin1String("    }"))
                    welcome = false;
                if (welcome)
                    continue;
                for (const QString &n : needles)
                    EXPECT_FALSE(text.contains(n, Qt::CaseInsensitive))
                        << relative.toStdString() << ":" << line << " names " << n.toStdString();
                EXPECT_FALSE(typeCompared.match(text).hasMatch())
                    << relative.toStdString() << ":" << line << " decides by a product type";
            }
        }
    }
    // With a wrong source root the loops would find nothing and pass; this minimum makes that
    // fail.
    EXPECT_GT(files, 50);
}
