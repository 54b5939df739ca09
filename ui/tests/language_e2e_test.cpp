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

#include <functional>
#include <vector>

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
        // Positioners place items shown since the last frame only with the next one.
        if (w == view)
            settle();
        QCoreApplication::processEvents();
        walk(w->contentItem(), screen, faults);
        shoot(w, screen);
    }

    QString code;
    // A screen of the program reachable without a file or a network, opened and closed through
    // its controls; one whose object is not in the program is passed over.
    struct Screen {
        QString name;
        std::function<bool()> open, close; // empty: the window as it stands
        QString shown, hidden;             // true once it is up, once it is gone
    };
    std::vector<Screen> screens()
    {
        const auto clicks = [this](QStringList names) {
            return [this, names] {
                for (const QString &n : names)
                    if (!press(n))
                        return false;
                return true;
            };
        };
        const auto aside = [this] { return clickAside(); };
        const auto rightClick = [this](const QString &name) {
            return [this, name] {
                QQuickItem *item = nullptr;
                if (!waitFor([&] { return (item = byName(name)) != nullptr; }, kWait))
                    return false;
                settle();
                QTest::mouseClick(view, Qt::RightButton, {}, windowPos(item, item->width() / 2, item->height() / 2));
                return true;
            };
        };
        std::vector<Screen> out{
            {"main", {}, {}, "true", "true"},
            {"settings_menu", clicks({"btn_basicSetting"}), aside, "leftMenu.settingMenu.opened",
             "!leftMenu.settingMenu.visible"},
            {"device_menu", rightClick("btn_device0"), aside, "leftMenu.deviceList.deviceMenu.opened",
             "!leftMenu.deviceList.deviceMenu.visible"},
            {"environment", clicks({"btn_basicSetting", "menu_env_setting"}), clicks({"message_btn_close"}),
             "leftMenu.envSetting.opened", "!leftMenu.envSetting.visible"},
            // Walked once the check has listed the cameras: the rows are part of the box.
            {"driver",
             [this, clicks] {
                 QQuickItem *refresh = nullptr;
                 return clicks({"btn_basicSetting", "menu_driver"})() &&
                        waitFor([&] { return (refresh = byName("btn_refresh_devices")) && refresh->isEnabled(); },
                                kWait);
             },
             clicks({"message_btn_close"}),
             "leftMenu.driverBox.opened", "!leftMenu.driverBox.visible"},
            {"about", clicks({"btn_basicSetting", "menu_about"}), clicks({"message_btn_close"}),
             "leftMenu.aboutBox.opened", "!leftMenu.aboutBox.visible"},
            {"album", clicks({"btn_album"}), clicks({"btn_camera"}), "leftMenu.album.visible",
             "!leftMenu.album.visible"},
        };
        for (const char *page : {"target", "palette", "image_mode", "settings"})
            out.push_back({QString("page_") + page, clicks({QString("btn_") + page}),
                           clicks({QString("btn_") + page}), "displaySubMenu.visible", "!displaySubMenu.visible"});
        return out;
    }

    bool english = false;
    QSet<QString> translated, allowed;
    QStringList overflow;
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

        for (const Screen &s : screens()) {
            if (s.open) {
                if (eval(QString("typeof (%1)").arg(QString(s.shown).remove('!'))).toString() == "undefined")
                    continue;
                ASSERT_TRUE(s.open()) << s.name.toStdString();
                ASSERT_TRUE(waitFor([&] { return eval(s.shown).toBool(); }, kWait)) << s.name.toStdString();
            }
            check(s.name, view, faults);
            if (s.close) {
                ASSERT_TRUE(s.close()) << s.name.toStdString();
                ASSERT_TRUE(waitFor([&] { return eval(s.hidden).toBool(); }, kWait)) << s.name.toStdString();
            }
        }
        // The 3-D window is a window of its own.
        if (auto *w3 = eval("openglModule").value<QQuickWindow *>()) {
            eval("openglModule.show()");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w3, kWait));
            check("3d", w3, faults);
            ASSERT_TRUE(close3d(w3));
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
    ASSERT_TRUE(clickAside());
    ASSERT_TRUE(waitFor([&] { return !eval("leftMenu.settingMenu.visible").toBool(); }, kWait));
    for (int k = 0; k < eval("leftMenu.deviceList.deviceMenu.count").toInt(); ++k)
        EXPECT_EQ(14, eval(QString("leftMenu.deviceList.deviceMenu.itemAt(%1).font.pixelSize").arg(k)).toInt()) << k;

    // The language menu: 160 wide, the chosen entry alone in the accent colour.
    const int current = eval("window.currentLanguageIndex").toInt();
    ASSERT_TRUE(openLanguageMenu());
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
    ASSERT_TRUE(clickAside());
    EXPECT_TRUE(waitFor([&] { return !eval("leftMenu.settingMenu.visible").toBool(); }, kWait));
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
