#include "qmllanguage.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>

namespace
{

TEST(QmlLanguage, EveryCatalogueIsInTheResources)
{
    const char *codes[] = {"zh_CN", "en_US", "zh_TW", "ja_JA", "ru_RU", "de_DE", "es_ES",
                           "po_PT", "fr_FR", "ko_KR", "it_IT", "po_PL", "cs_CZ", "du_NL"};
    for (int i = 0; i < QmlLanguage::kLanguageCount; ++i) {
        const QString path = QmlLanguage::catalogPath(i);
        EXPECT_EQ(path, QString(":/translation/Dravenscope_%1.qm").arg(codes[i]));
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    for (int outside : {-1, 14, 1000})
        EXPECT_EQ(QmlLanguage::catalogPath(outside), ":/translation/Dravenscope_en_US.qm");
}

TEST(QmlLanguage, TranslatedBindingsSwitchAndSwitchBack)
{
    QQmlEngine engine;
    QmlLanguage language(&engine);
    // The screens translate with their file's base name as the context.
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nQtObject { property string label: qsTr(\"Cancel\") }",
                      QUrl("qrc:/ui/ZoComponent/ZoMessageBox.qml"));
    std::unique_ptr<QObject> obj(component.create());
    ASSERT_TRUE(obj) << component.errorString().toStdString();
    QSignalSpy spy(&language, &QmlLanguage::currentLanguageIndexChanged);

    language.setLanguage(5);
    EXPECT_EQ(obj->property("label").toString(), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("TopMenu", "Are you sure to exit?"),
              "Möchten Sie das Programm wirklich beenden?");
    EXPECT_EQ(spy.count(), 1);

    language.setLanguage(1);
    EXPECT_EQ(obj->property("label").toString(), "Cancel");

    // Back to German, then an index outside the table: English source texts again.
    language.setCurrentLanguageIndex(5);
    EXPECT_EQ(obj->property("label").toString(), "Abbrechen");
    language.setLanguage(14);
    EXPECT_EQ(obj->property("label").toString(), "Cancel");
    language.setLanguage(5);
    language.setLanguage(-1);
    EXPECT_EQ(obj->property("label").toString(), "Cancel");
}

// A text of Qt's own catalogue as the application translates it now. Through a function of its
// own, so the program's catalogue tools do not take Qt's texts for the program's.
std::string qtText(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source).toStdString();
}

// Qt's own dialogs (file and folder dialogs, their buttons) take Qt's catalogue of the chosen
// language, found under the catalogues' own codes (ja_JA, po_PT, po_PL, du_NL among them).
TEST(QmlLanguage, QtsOwnCatalogueFollowsTheLanguage)
{
    const char *fileName[QmlLanguage::kLanguageCount] = {
        "文件名称(&N)：",      // zh_CN
        "File &name:",         // en_US
        "檔名(&N)：",          // zh_TW
        "ファイル名(&N):",     // ja_JA
        "&Имя файла:",         // ru_RU
        "Datei&name:",         // de_DE
        "&Nombre de fichero:", // es_ES
        "&Nome do Ficheiro:",  // po_PT: Portugal's, not Brazil's
        "&Nom de fichier :",   // fr_FR
        "파일 이름(&N):",      // ko_KR
        "&Nome del file:",     // it_IT
        "Nazwa &pliku:",       // po_PL
        "Název &souboru:",     // cs_CZ
        "Bestands&naam:",      // du_NL
    };
    QQmlEngine engine;
    QmlLanguage language(&engine);
    for (int i = 0; i < QmlLanguage::kLanguageCount; ++i) {
        language.setLanguage(i);
        EXPECT_EQ(qtText("QFileDialog", "File &name:"), fileName[i])
            << QmlLanguage::localeCode(i).toStdString();
    }
    // The buttons' texts come from the platform theme's context.
    language.setLanguage(5);
    EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), "Abbrechen");
    // Switching back drops the former language's catalogue, also for an index outside the table.
    language.setLanguage(1);
    EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), "Cancel");
    language.setLanguage(13);
    language.setLanguage(14);
    EXPECT_EQ(qtText("QFileDialog", "File &name:"), "File &name:");
}

TEST(QmlLanguage, EnglishAndGermanCataloguesAreComplete)
{
    // Every text the interface shows has a finished translation in these two catalogues.
    for (const char *code : {"en_US", "de_DE"}) {
        QFile ts(QString(VELQUOR_SOURCE_DIR "/translation/Dravenscope_%1.ts").arg(code));
        ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << ts.fileName().toStdString();
        QXmlStreamReader xml(&ts);
        int messages = 0;
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                ++messages;
                const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
                const QString text = xml.readElementText();
                EXPECT_FALSE(unfinished || text.isEmpty()) << code << ": " << source.toStdString();
            }
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " line " << xml.lineNumber();
        EXPECT_GT(messages, 0);
    }
}

TEST(QmlLanguage, TextWithoutEntryFallsBackToEnglish)
{
    QQmlEngine engine;
    QmlLanguage language(&engine);
    language.setLanguage(8);
    EXPECT_EQ(QCoreApplication::translate("ZoMessageBox", "Confirm"), "Confirmer");
    // A text the catalogue does not list shows in English (held in a variable, so lupdate does not collect it).
    const char *unlisted = "Not a catalogue text";
    EXPECT_EQ(QCoreApplication::translate("ZoMessageBox", unlisted), unlisted);
    language.setLanguage(1);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
