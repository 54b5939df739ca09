// Every language through the language menu on a simulated W8: each screen reachable on the live
// program is walked for texts the catalogue translates but that still show in English, and for
// texts that neither elide nor wrap yet run past their box; one screenshot per language and
// screen goes to test-artifacts. English afterwards shows the source texts again.

#include "programtest.h"
#include "waitfor.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>

namespace
{

constexpr int kWait = 20000;
const char *const kCodes[] = {"zh_CN", "en_US", "zh_TW", "ja_JA", "ru_RU", "de_DE", "es_ES",
                              "po_PT", "fr_FR", "ko_KR", "it_IT", "po_PL", "cs_CZ", "du_NL"};

QString sourceDir() { return QStringLiteral(VELQUOR_SOURCE_DIR) + "/translation/"; }

// The sources a catalogue translates into something else: shown as they stand, the screen missed
// its translation.
QSet<QString> translatedSources(const QString &code)
{
    QSet<QString> out;
    QFile ts(sourceDir() + "Dravenscope_" + code + ".ts");
    if (!ts.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&ts);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool finished = xml.attributes().value("type").isEmpty();
            const QString text = xml.readElementText();
            if (finished && !text.isEmpty() && text != source)
                out.insert(source);
        }
    }
    return out;
}

// Texts a language may show as written (translation/same_as_source.tsv).
QSet<QString> sameAsSource(const QString &code)
{
    QSet<QString> out;
    QFile f(sourceDir() + "same_as_source.tsv");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int tab = line.indexOf('\t');
        if (line.startsWith('#') || tab < 0)
            continue;
        if (line.left(tab) == "*" || line.left(tab) == code)
            out.insert(line.mid(tab + 1));
    }
    return out;
}

bool inherits(QObject *o, const char *cls) { return o->inherits(cls); }

class LanguageWalk : public ProgramTest
{
protected:
    // Walks the visible items below `item`, collecting faults of the shown texts.
    void walk(QQuickItem *item, const QString &screen, QStringList &faults)
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.0)
            return;
        if (inherits(item, "QQuickText") || inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit")) {
            const QString text = item->property("text").toString();
            if (!english && translated.contains(text) && !allowed.contains(text))
                faults << screen + ": shows the English \"" + text + "\"";
            const bool elides = item->property("elide").toInt() != Qt::ElideNone;
            const bool wraps = item->property("wrapMode").toInt() != 0;
            const double content = item->property("contentWidth").toDouble();
            // Its box: its own width where set, else the first enclosing item that is not a
            // positioner sizing itself to its children (a tool bar's button around a Column).
            QQuickItem *box = item->width() > 0 && item->width() < content - 2 ? item : item->parentItem();
            while (box && box != item && (box->inherits("QQuickBasePositioner") || box->width() <= 0))
                box = box->parentItem();
            if (inherits(item, "QQuickText") && !elides && !wraps && !text.isEmpty() && box) {
                // The drawn text, centred or aligned within the item, against the box.
                const double left = item->mapToItem(box, QPointF(0, 0)).x();
                const int align = item->property("horizontalAlignment").toInt();
                const double start = left + (align == Qt::AlignHCenter ? (item->width() - content) / 2
                                             : align == Qt::AlignRight ? item->width() - content : 0);
                if (start < -2 || start + content > box->width() + 2)
                    overflow << QString("%1: \"%2\" (%3 wide) runs past its box of %4")
                                    .arg(screen, text).arg(content).arg(box->width());
            }
        }
        for (QQuickItem *child : item->childItems())
            walk(child, screen, faults);
    }
    void shoot(QQuickWindow *w, const QString &name)
    {
        const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/language";
        QDir().mkpath(dir);
        w->grabWindow().save(dir + "/" + code + "_" + name + ".png");
    }
    void check(const QString &screen, QQuickWindow *w, QStringList &faults)
    {
        QCoreApplication::processEvents();
        walk(w->contentItem(), screen, faults);
        shoot(w, screen);
    }

    QString code;
    bool english = false;
    QSet<QString> translated, allowed;
    QStringList overflow;
};

struct Screen {
    const char *name;
    const char *open;   // an expression that shows it, or empty for the window as it stands
    const char *shown;  // true once it is up
    const char *close;
    const char *hidden; // true once it is gone
};

// Screens of the program reachable without a file or a network; one whose object is not in the
// program is passed over.
const Screen kScreens[] = {
    {"main", "", "true", "", "true"},
    {"settings_menu", "leftMenu.settingMenu.popup(leftMenu.footArea, 0, 0)", "leftMenu.settingMenu.opened",
     "leftMenu.settingMenu.close()", "!leftMenu.settingMenu.visible"},
    {"device_menu", "leftMenu.deviceList.deviceMenu.popup(leftMenu.deviceList, 20, 20)",
     "leftMenu.deviceList.deviceMenu.opened", "leftMenu.deviceList.deviceMenu.close()",
     "!leftMenu.deviceList.deviceMenu.visible"},
    {"environment", "leftMenu.envSetting.open()", "leftMenu.envSetting.opened", "leftMenu.envSetting.close()",
     "!leftMenu.envSetting.visible"},
    {"driver", "leftMenu.driverBox.open()", "leftMenu.driverBox.opened", "leftMenu.driverBox.close()",
     "!leftMenu.driverBox.visible"},
    {"about", "leftMenu.aboutBox.open()", "leftMenu.aboutBox.opened", "leftMenu.aboutBox.close()",
     "!leftMenu.aboutBox.visible"},
    {"album", "leftMenu.showMode = 1", "leftMenu.album.visible", "leftMenu.showMode = 0", "!leftMenu.album.visible"},
    {"page_target", "bottomMenu.menuPageIndex = 0", "displaySubMenu.visible", "bottomMenu.menuPageIndex = -1",
     "!displaySubMenu.visible"},
    {"page_palette", "bottomMenu.menuPageIndex = 1", "displaySubMenu.visible", "bottomMenu.menuPageIndex = -1",
     "!displaySubMenu.visible"},
    {"page_image_mode", "bottomMenu.menuPageIndex = 2", "displaySubMenu.visible", "bottomMenu.menuPageIndex = -1",
     "!displaySubMenu.visible"},
    {"page_settings", "bottomMenu.menuPageIndex = 3", "displaySubMenu.visible", "bottomMenu.menuPageIndex = -1",
     "!displaySubMenu.visible"},
};

} // namespace

TEST_F(LanguageWalk, EveryLanguageOnEveryScreen)
{
    ASSERT_TRUE(streamFirstCamera());
    QStringList faults;
    for (int i = 0; i < 14; ++i) {
        code = kCodes[i];
        SCOPED_TRACE(code.toStdString());
        english = i == 1;
        translated = translatedSources(code);
        allowed = sameAsSource(code);
        ASSERT_TRUE(chooseLanguage(i)) << "the language menu did not switch to " << code.toStdString();
        // A notice keeps the language it came in; let the last one go before walking.
        ASSERT_TRUE(waitFor([&] { return !eval("toast.visible").toBool(); }, kWait));

        for (const Screen &s : kScreens) {
            if (*s.open) {
                if (eval(QString("typeof (%1)").arg(QString(s.shown).remove('!'))).toString() == "undefined")
                    continue;
                eval(s.open);
                ASSERT_TRUE(waitFor([&] { return eval(s.shown).toBool(); }, kWait)) << s.name;
            }
            check(QString(s.name), view, faults);
            if (*s.close) {
                eval(s.close);
                ASSERT_TRUE(waitFor([&] { return eval(s.hidden).toBool(); }, kWait)) << s.name;
            }
        }
        // The 3-D window is a window of its own.
        if (auto *w3 = eval("openglModule").value<QQuickWindow *>()) {
            eval("openglModule.show()");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w3, kWait));
            check("3d", w3, faults);
            eval("openglModule.hide()");
            ASSERT_TRUE(waitFor([&] { return !w3->isVisible(); }, kWait));
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(overflow.isEmpty()) << overflow.join('\n').toStdString();

    // English again shows the sources, also after a language with every text translated.
    ASSERT_TRUE(chooseLanguage(5));
    ASSERT_TRUE(chooseLanguage(1));
    EXPECT_EQ("Cancel", str("msgPopup.btnCancle.text"));
    EXPECT_EQ("Settings", str("leftMenu.settingMenu.title"));
}

TEST_F(LanguageWalk, MenusTakeTheirLookAndFont)
{
    click(byName("btn_basicSetting"));
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.settingMenu.opened").toBool(); }, kWait));
    ASSERT_EQ(4, eval("leftMenu.settingMenu.count").toInt());
    ASSERT_EQ(14, eval("leftMenu.settingMenu.languageMenu.count").toInt());
    ASSERT_GE(eval("leftMenu.deviceList.deviceMenu.count").toInt(), 4);
    // Every entry of the gear menu in its 16 px, the device menu's in 14 px.
    for (int k = 1; k < eval("leftMenu.settingMenu.count").toInt(); ++k)
        EXPECT_EQ(16, eval(QString("leftMenu.settingMenu.itemAt(%1).font.pixelSize").arg(k)).toInt()) << k;
    eval("leftMenu.settingMenu.close()");
    for (int k = 0; k < eval("leftMenu.deviceList.deviceMenu.count").toInt(); ++k)
        EXPECT_EQ(14, eval(QString("leftMenu.deviceList.deviceMenu.itemAt(%1).font.pixelSize").arg(k)).toInt()) << k;

    // The language menu: 160 wide, the chosen entry alone in the accent colour.
    const int current = eval("window.currentLanguageIndex").toInt();
    eval("leftMenu.settingMenu.languageMenu.popup(leftMenu.footArea, 0, 0)");
    ASSERT_TRUE(waitFor([&] { return eval("leftMenu.settingMenu.languageMenu.opened").toBool(); }, kWait));
    EXPECT_EQ(160, eval("leftMenu.settingMenu.languageMenu.width").toInt());
    for (int k = 0; k < 14; ++k) {
        const QColor c = eval(QString("leftMenu.settingMenu.languageMenu.itemAt(%1).text_color").arg(k)).value<QColor>();
        EXPECT_EQ(k == current, c == QColor("#F8B616")) << k;
        EXPECT_EQ(16, eval(QString("leftMenu.settingMenu.languageMenu.itemAt(%1).font.pixelSize").arg(k)).toInt()) << k;
    }
    // Every language's own name fits the 160 wide menu.
    QStringList faults;
    code = current >= 0 && current < 14 ? kCodes[current] : "en_US";
    check("language_menu", view, faults);
    EXPECT_TRUE(overflow.isEmpty()) << overflow.join('\n').toStdString();
    eval("leftMenu.settingMenu.languageMenu.close()");
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
