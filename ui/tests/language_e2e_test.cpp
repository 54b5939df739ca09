// Every language through the language menu on a simulated W8: each screen and box reachable on
// the live program, and those of one photo taken and opened from the album (with the mouse resting
// on a report logo slot for its hover texts), is walked for texts the catalogue translates but that
// still show in English, for texts that run past their box, are elided, break inside a word or are
// drawn smaller than the English text in their place, and for controls whose text does not fit
// their room, covers another of their texts or is drawn below a legible size; one screenshot per
// language and screen goes to test-artifacts. English afterwards shows the source texts again.

#include "programtest.h"
#include "waitfor.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJSValue>
#include <QLineF>
#include <QQuickWindow>
#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{

constexpr int kWait = 20000;
const char *const kCodes[] = {"zh_CN", "en_US", "zh_TW", "ja_JA", "ru_RU", "de_DE", "es_ES",
                              "po_PT", "fr_FR", "ko_KR", "it_IT", "po_PL", "cs_CZ", "du_NL"};

QString sourceDir() { return QStringLiteral(VELQUOR_SOURCE_DIR) + "/translation/"; }

// The sources a catalogue translates into something else, by their translations: a source shown
// as it stands means the screen missed its translation.
QHash<QString, QString> translatedSources(const QString &code)
{
    QHash<QString, QString> out;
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
                out.insert(text, source);
        }
    }
    return out;
}

// The texts of the interface: every source and translation of the catalogues. Names and paths
// the screens show are not among them.
QSet<QString> interfaceTexts()
{
    QSet<QString> out;
    for (const char *code : kCodes) {
        QFile ts(sourceDir() + "Dravenscope_" + code + ".ts");
        if (!ts.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&ts);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                (xml.name() == QLatin1String("source") || xml.name() == QLatin1String("translation")))
                out.insert(xml.readElementText());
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

// The smallest a control's text may be drawn, in pixels: the tool bar labels' 11 px type, the
// smallest size the screens give a control's text. Texts get smaller through their font fitting
// (fontSizeMode) and through the scale of an item above them.
constexpr double kLegiblePixels = 11;
// How far a text stays off the edge of a control that has no padding of its own (an item drawn as
// a button).
constexpr double kClear = 2;

// A control whose text must fit it: a button of Qt's templates (menu items and tabs among them),
// or an item the screens draw as a button or tab (by its accessible role).
bool isControl(QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton"))
        return true;
    for (QObject *child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            const int role = child->property("role").toInt();
            return role == QAccessible::Button || role == QAccessible::PageTab ||
                   role == QAccessible::MenuItem || role == QAccessible::CheckBox ||
                   role == QAccessible::RadioButton;
        }
    return false;
}

// The room a control leaves a text on the rows from `top` to `bottom` (the control's coordinates):
// its width less its padding, and inside its rounded ends.
std::pair<double, double> textRoom(QQuickItem *control, double top, double bottom)
{
    const double w = control->width(), h = control->height();
    const double r = std::min(control->property("radius").toDouble(), std::min(w, h) / 2);
    double inset = 0;
    if (r > 0) {
        // The text's row farthest into a rounded corner.
        const double d = std::min(r, std::max({0.0, r - top, bottom - (h - r)}));
        inset = r - std::sqrt(r * r - d * d);
    }
    if (control->inherits("QQuickControl"))
        return {std::max(inset, control->property("leftPadding").toDouble()),
                w - std::max(inset, control->property("rightPadding").toDouble())};
    return {inset + kClear, w - inset - kClear};
}

// How a text is laid out in its own width at the size it is drawn, as Qt Quick lays it out: its
// lines, the widest of them, and the breaks that fall inside a word (where no line may break).
struct Layout {
    QStringList lines;
    bool brokenInWord = false;
    double widest = 0, width = 0;
};

Layout layoutOf(QQuickItem *item)
{
    Layout out;
    const QString text = item->property("text").toString();
    QFont font = item->property("font").value<QFont>();
    // A text fitted to its box is drawn at the size fitting chose.
    const QJSValue info = item->property("fontInfo").value<QJSValue>();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(info.property("pointSize").toNumber());
    else
        font.setPixelSize(info.property("pixelSize").toInt());
    out.width =
        item->width() - item->property("leftPadding").toDouble() - item->property("rightPadding").toDouble();
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(item->property("wrapMode").toInt()));
    option.setUseDesignMetrics(item->property("renderType").toInt() == 0);
    doc.setDefaultTextOption(option);
    const int format = item->property("textFormat").toInt();
    constexpr int kStyledText = 4;
    if (format == Qt::RichText || format == kStyledText ||
        (format == Qt::AutoText && Qt::mightBeRichText(text)))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    doc.setTextWidth(out.width);
    doc.size(); // lays the document out
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, block.text());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            out.lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
            out.widest = std::max(out.widest, line.naturalTextWidth());
            if (i + 1 < layout->lineCount()) {
                breaks.setPosition(line.textStart() + line.textLength());
                out.brokenInWord = out.brokenInWord || !breaks.isAtBoundary();
            }
        }
    }
    return out;
}

// The size a text is drawn at, in pixels of the window: its font's, through the scale of the
// items above it.
double drawnPixels(QQuickItem *item)
{
    const double scale = QLineF(item->mapToScene(QPointF(0, 0)), item->mapToScene(QPointF(1, 0))).length();
    return item->property("fontInfo").value<QJSValue>().property("pixelSize").toNumber() * scale;
}

class LanguageWalk : public ProgramTest
{
protected:
    // Walks the visible items below `item`, collecting faults of the shown texts; `path` places the
    // item in the window (the child indices down to it), the same in every language.
    void walk(QQuickItem *item, const QString &screen, QStringList &faults, const QString &path = {},
              QQuickItem *control = nullptr)
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.0)
            return;
        if (fitControls && isControl(item))
            control = item;
        if (inherits(item, "QQuickText"))
            checkText(item, screen, path, control);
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
        const QList<QQuickItem *> children = item->childItems();
        for (int i = 0; i < children.size(); ++i)
            walk(children[i], screen, faults, path + "/" + QString::number(i), control);
    }
    // Tells a fault of a shown text once a language.
    void tell(const QString &screen, const QString &text, const QString &what)
    {
        if (!told.contains(code + text + what)) {
            told.insert(code + text + what);
            unfit << QString("%1 %2: \"%3\" %4").arg(code, screen, text, what);
        }
    }
    // Any text shown, a table cell's, a box's label or a hover text: broken only where a line may
    // break, inside its own box, not elided when it is a text of the interface (a name or a path
    // may be), and (once every language is walked) not drawn smaller than the English text in its
    // place. A text on a control is held to the control's room as well.
    void checkText(QQuickItem *item, const QString &screen, const QString &path, QQuickItem *control)
    {
        const QString text = item->property("text").toString();
        if (!fitControls || text.trimmed().isEmpty() || item->property("color").value<QColor>().alpha() == 0)
            return;
        const bool wraps = item->property("wrapMode").toInt() != 0;
        const Layout layout = wraps ? layoutOf(item) : Layout{};
        static const QSet<QString> ofInterface = interfaceTexts();
        if (item->property("truncated").toBool() && ofInterface.contains(text))
            tell(screen, text, "is elided");
        if (layout.brokenInWord)
            tell(screen, text, "breaks inside a word: \"" + layout.lines.join("\" / \"") + "\"");
        if (layout.widest > layout.width + 1)
            tell(screen, text,
                 QString("has a line %1 px wide in its box's %2 px")
                     .arg(layout.widest, 0, 'f', 1)
                     .arg(layout.width));
        const double height = item->property("contentHeight").toDouble();
        if (height > item->height() + 1)
            tell(screen, text, QString("is %1 px high in its box's %2 px").arg(height).arg(item->height()));
        const QString source = english ? text : sourceOf.value(text, text);
        drawn[screen + path + "\t" + source][code] = {text, drawnPixels(item)};
        if (control)
            checkInControl(item, control, screen, wraps ? layout.widest : item->implicitWidth());
    }
    // A text drawn on a control: at its own size (neither fitted nor elided) it fits the control's
    // room (a wrapping text with its widest line), it is drawn inside that room, over none of the
    // control's other texts, and at a legible size.
    void checkInControl(QQuickItem *item, QQuickItem *control, const QString &screen, double natural)
    {
        const QString text = item->property("text").toString();
        const double drawn = item->property("contentWidth").toDouble();
        const double height = item->property("contentHeight").toDouble();
        const QRectF at = item->mapRectToItem(control, QRectF(0, 0, item->width(), item->height()));
        const int align = item->property("horizontalAlignment").toInt();
        const int valign = item->property("verticalAlignment").toInt();
        const double left = at.left() + (align == Qt::AlignHCenter ? (item->width() - drawn) / 2
                                         : align == Qt::AlignRight ? item->width() - drawn
                                                                   : 0);
        const double top = at.top() + (valign == Qt::AlignVCenter  ? (item->height() - height) / 2
                                       : valign == Qt::AlignBottom ? item->height() - height
                                                                   : 0);
        const auto [from, to] = textRoom(control, top, top + height);
        if (natural > to - from || left < from || left + drawn > to || item->property("truncated").toBool())
            tell(screen, text,
                 QString("needs %1 px, drawn from %2 to %3, where its control leaves %4 to %5")
                     .arg(natural, 0, 'f', 1)
                     .arg(left, 0, 'f', 1)
                     .arg(left + drawn, 0, 'f', 1)
                     .arg(from, 0, 'f', 1)
                     .arg(to, 0, 'f', 1));
        const QRectF ink(left, top, drawn, height);
        for (const auto &[other, otherText] : std::as_const(textsOn[control]))
            if (const QRectF both = ink & other; both.width() > 1 && both.height() > 1)
                tell(screen, text, "is drawn over \"" + otherText + "\"");
        textsOn[control].push_back({ink, text});
        const double pixels = drawnPixels(item);
        if (pixels < kLegiblePixels)
            tell(screen, text, QString("is drawn at %1 px, below %2 px").arg(pixels).arg(kLegiblePixels));
    }
    // Each translated text drawn smaller than the English one in its place: a text fitted to its
    // box is held to the size English is fitted to.
    QStringList smallerThanEnglish() const
    {
        QStringList out;
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
            const auto en = it->find("en_US");
            if (en == it->cend())
                continue;
            for (auto lang = it->cbegin(); lang != it->cend(); ++lang) {
                const QString line = QString("%1 %2: \"%3\" is drawn at %4 px, its English \"%5\" at %6 px")
                                         .arg(lang.key(), it.key().section('/', 0, 0), lang->text)
                                         .arg(lang->pixels)
                                         .arg(en->text)
                                         .arg(en->pixels);
                if (lang->pixels < en->pixels - 0.5 && !out.contains(line))
                    out << line;
            }
        }
        return out;
    }
    void shoot(QQuickWindow *w, const QString &name)
    {
        const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/language";
        QDir().mkpath(dir);
        w->grabWindow().save(dir + "/" + code + "_" + name + ".png");
    }
    // `fit`: whether the texts are held to their room, their English size and the legible size.
    void check(const QString &screen, QQuickWindow *w, QStringList &faults, bool fit = true)
    {
        fitControls = fit;
        // Positioners place items shown since the last frame only with the next one.
        if (w == view)
            settle();
        QCoreApplication::processEvents();
        textsOn.clear();
        walk(w->contentItem(), screen, faults);
        shoot(w, screen);
    }

    QString code;
    // A screen or box of the program, opened and closed through its controls; one whose object is
    // not in the program is passed over.
    struct Screen {
        QString name;
        std::function<bool()> open, close; // empty: the window as it stands
        QString shown, hidden;             // true once it is up, once it is gone
    };
    std::function<bool()> clicks(const QStringList &names)
    {
        return [this, names] {
            for (const QString &n : names)
                if (!press(n))
                    return false;
            return true;
        };
    }
    std::function<bool()> rightClick(const QString &name)
    {
        return [this, name] {
            QQuickItem *item = nullptr;
            if (!waitFor([&] { return (item = byName(name)) != nullptr; }, kWait))
                return false;
            settle();
            QTest::mouseClick(view, Qt::RightButton, {},
                              windowPos(item, item->width() / 2, item->height() / 2));
            return true;
        };
    }
    // Clicks the entry showing a text of the screens, as the current language shows it.
    std::function<bool()> clickShowing(const char *context, const char *source)
    {
        return [this, context, source] {
            const QString text = QCoreApplication::translate(context, source);
            QQuickItem *item = nullptr;
            if (!waitFor([&] { return (item = itemShowing(text)) != nullptr; }, kWait))
                return false;
            click(item);
            return true;
        };
    }
    // Rests the mouse on the left half of the named control until a text of the screens shows,
    // as the current language shows it.
    std::function<bool()> hoverShowing(const QString &name, const char *context, const char *source)
    {
        return [this, name, context, source] {
            const QString text = QCoreApplication::translate(context, source);
            QQuickItem *item = nullptr;
            if (!waitFor([&] { return (item = byName(name)) != nullptr; }, kWait) || !scrollIntoView(item))
                return false;
            return waitFor(
                [&] {
                    settle();
                    // From just above it into it: a move to where the mouse already is tells nothing.
                    QTest::mouseMove(view, windowPos(item, item->width() / 4, -4));
                    QTest::mouseMove(view, windowPos(item, item->width() / 4, item->height() / 2));
                    return itemShowing(text, item) != nullptr;
                },
                kWait);
        };
    }
    std::function<bool()> both(std::function<bool()> first, std::function<bool()> second)
    {
        return [first, second] { return first() && second(); };
    }
    // The screens of the live program, a camera streaming.
    std::vector<Screen> liveScreens()
    {
        const auto aside = [this] { return clickAside(); };
        std::vector<Screen> out{
            {"main", {}, {}, "true", "true"},
            {"settings_menu", clicks({"btn_basicSetting"}), aside, "leftMenu.settingMenu.opened",
             "!leftMenu.settingMenu.visible"},
            {"language_menu", [this] { return openLanguageMenu(); }, aside,
             "leftMenu.settingMenu.languageMenu.opened", "!leftMenu.settingMenu.visible"},
            {"device_menu", rightClick("btn_device0"), aside, "leftMenu.deviceList.deviceMenu.opened",
             "!leftMenu.deviceList.deviceMenu.visible"},
            {"device_box", both(rightClick("btn_device0"), clickShowing("ZoDeviceInfo", "Device Info")),
             clicks({"message_btn_close"}), "leftMenu.deviceList.deviceBox.opened",
             "!leftMenu.deviceList.deviceBox.visible"},
            {"environment", clicks({"btn_basicSetting", "menu_env_setting"}), clicks({"message_btn_close"}),
             "leftMenu.envSetting.opened", "!leftMenu.envSetting.visible"},
            // Walked once the check has listed the cameras: the rows are part of the box.
            {"driver",
             [this] {
                 QQuickItem *refresh = nullptr;
                 return clicks({"btn_basicSetting", "menu_driver"})() &&
                        waitFor([&] { return (refresh = byName("btn_refresh_devices")) && refresh->isEnabled(); },
                                kWait);
             },
             clicks({"message_btn_close"}), "leftMenu.driverBox.opened", "!leftMenu.driverBox.visible"},
            {"about", clicks({"btn_basicSetting", "menu_about"}), clicks({"message_btn_close"}),
             "leftMenu.aboutBox.opened", "!leftMenu.aboutBox.visible"},
            // The question before the program closes, answered "Cancel".
            {"message_box", clicks({"btn_closeWindow"}), clicks({"message_btn_cancle"}), "msgPopup.opened",
             "!msgPopup.visible"},
            {"album", clicks({"btn_album"}), clicks({"btn_camera"}), "leftMenu.album.visible",
             "!leftMenu.album.visible"},
        };
        for (const char *page : {"target", "palette", "image_mode", "settings"})
            out.push_back({QString("page_") + page, clicks({QString("btn_") + page}),
                           clicks({QString("btn_") + page}), "displaySubMenu.visible", "!displaySubMenu.visible"});
        out.push_back({"recording", clicks({"btn_recording"}), clicks({"btn_record_stop"}),
                       "window.isRecording && displaySubMenu.visible", "!window.isRecording"});
        return out;
    }
    // The screens of a photo opened from the album.
    std::vector<Screen> photoScreens()
    {
        return {
            {"photo", {}, {}, "true", "true"},
            {"album_menu", rightClick("btn_image0"), [this] { return clickAside(); },
             "leftMenu.album.contextMenu.opened", "!leftMenu.album.contextMenu.visible"},
            {"rename_box", both(rightClick("btn_image0"), clicks({"menu_album_rename"})),
             clicks({"message_btn_cancle"}), "leftMenu.album.renameBox.opened",
             "!leftMenu.album.renameBox.visible"},
            {"report", clicks({"btn_report"}), {}, "centralModule.zoReport.visible", "true"},
            // The first logo slot's add and delete texts, the mouse resting on its left half.
            {"logo_hover", hoverShowing("report_logo0", "ZoReport", "Add Logo"),
             clicks({"btn_export_cancel"}), "centralModule.zoReport.visible",
             "!centralModule.zoReport.visible"},
            {"export_dialog", clicks({"btn_report", "btn_export_pdf"}),
             clicks({"message_btn_cancle", "btn_export_cancel"}), "centralModule.zoReport.pdfMenu.opened",
             "!centralModule.zoReport.visible"},
        };
    }
    // Switches to language `i` through the language menu and walks `screens` in it.
    void walkLanguage(int i, const std::vector<Screen> &screens, QStringList &faults)
    {
        code = kCodes[i];
        SCOPED_TRACE(code.toStdString());
        english = i == 1;
        sourceOf = translatedSources(code);
        translated = QSet<QString>(sourceOf.cbegin(), sourceOf.cend());
        allowed = sameAsSource(code);
        ASSERT_TRUE(chooseLanguage(i)) << "the language menu did not switch to " << code.toStdString();
        // A notice keeps the language it came in; let the last one go before walking.
        ASSERT_TRUE(waitFor([&] { return !eval("toast.visible").toBool(); }, kWait));

        for (const Screen &s : screens) {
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
    }
    bool english = false;
    QSet<QString> translated, allowed;
    QHash<QString, QString> sourceOf; // a translation's English source
    bool fitControls = true;
    QStringList overflow, unfit;
    QSet<QString> told;
    // The texts each control shows on the screen being walked, where they are drawn.
    QHash<QQuickItem *, std::vector<std::pair<QRectF, QString>>> textsOn;
    // Each text's drawn size by language, by its screen, place and English source.
    struct Drawn {
        QString text;
        double pixels = 0;
    };
    QHash<QString, QHash<QString, Drawn>> drawn;
};

} // namespace

TEST_F(LanguageWalk, EveryLanguageOnEveryScreen)
{
    ASSERT_TRUE(streamFirstCamera());
    // A camera this user may not open: the driver page's row without a driver.
    ASSERT_FALSE(simctl({"plug", R"({"model":"w6","access":false})"}).isNull());
    QStringList faults;
    for (int i = 0; i < 14; ++i) {
        walkLanguage(i, liveScreens(), faults);
        if (HasFatalFailure())
            return;
        // The 3-D window is a window of its own. No control shows it, and its 65 px buttons have no
        // room for the English names either: its texts are held to no room or size.
        if (auto *w3 = eval("openglModule").value<QQuickWindow *>()) {
            eval("openglModule.show()");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w3, kWait));
            check("3d", w3, faults, false);
            ASSERT_TRUE(close3d(w3));
        }
    }
    // One photo, opened from the album, serves every language.
    const QString photo = QFileInfo(capturePhoto()).fileName();
    ASSERT_FALSE(photo.isEmpty()) << "no photo taken";
    SignalCount opened(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
    ASSERT_TRUE(openFromAlbum(photo));
    ASSERT_TRUE(waitFor([&] { return opened.count > 0; }, kWait)) << "the photo did not open";
    for (int i = 0; i < 14; ++i) {
        walkLanguage(i, photoScreens(), faults);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(overflow.isEmpty()) << overflow.join('\n').toStdString();
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join('\n').toStdString();
    const QStringList smaller = smallerThanEnglish();
    EXPECT_TRUE(smaller.isEmpty()) << smaller.join('\n').toStdString();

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
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join('\n').toStdString();
    ASSERT_TRUE(clickAside());
    EXPECT_TRUE(waitFor([&] { return !eval("leftMenu.settingMenu.visible").toBool(); }, kWait));
}

// The gear menu opens with its foot on the gear button's top edge, the first time after each
// switch as well: a switch changes the menu's height with the texts and fonts of the language.
TEST_F(LanguageWalk, TheGearMenuOpensRightAboveItsButtonAfterASwitch)
{
    const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/language";
    QDir().mkpath(dir);
    for (const int i : {0, 1, 3, 5, 9, 4, 1}) {
        SCOPED_TRACE(kCodes[i]);
        ASSERT_TRUE(chooseLanguage(i));
        ASSERT_TRUE(press("btn_basicSetting"));
        QQuickItem *menu = nullptr;
        ASSERT_TRUE(waitFor([&] { return (menu = byName("menu_settings")) != nullptr; }, kWait));
        settle();
        view->grabWindow().save(dir + "/gear_menu_" + kCodes[i] + ".png");
        const QRectF box = sceneRect(menu), gear = sceneRect(byName("btn_basicSetting"));
        EXPECT_NEAR(box.bottom(), gear.top(), 1.0) << "menu from " << box.top() << " to " << box.bottom();
        EXPECT_NEAR(box.left(), gear.left(), 1.0);
        ASSERT_TRUE(clickAside());
        ASSERT_TRUE(waitFor([&] { return byName("menu_settings") == nullptr; }, kWait));
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
