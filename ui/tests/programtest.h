#pragma once

// A test of the program's own window (programdriver.h runs it): finds the window, evaluates QML
// expressions, finds controls by their accessible names, clicks them and drives the simulated bus
// this process serves through velquor-simctl.

#include "appdirs.h"
#include "file_bytes.h"
#include "opened_urls.h"
#include "programdriver.h"
#include "waitfor.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

// The values a property of the screens takes, as texts, in order: read each time it changes or,
// given a flag, each time the flag turns true.
class PropertyLog : public QObject
{
    Q_OBJECT
public:
    PropertyLog(QObject *item, const char *property, const char *shownFlag = nullptr)
        : m_item(item), m_property(property), m_flag(shownFlag)
    {
        QQmlProperty(item, QString::fromLatin1(m_flag ? m_flag : m_property))
            .connectNotifySignal(this, SLOT(changed()));
    }
    QStringList texts;
public slots:
    void changed()
    {
        if (!m_flag || m_item->property(m_flag).toBool())
            texts << m_item->property(m_property).toString();
    }

private:
    QPointer<QObject> m_item;
    const char *m_property;
    const char *m_flag;
};

// Text notices as the short notice shows them, in order.
class NoticeLog : public PropertyLog
{
public:
    explicit NoticeLog(QObject *toast) : PropertyLog(toast, "text") {}
};

// The messages of the global message box, one each time it opens.
class MessageBoxLog : public PropertyLog
{
public:
    explicit MessageBoxLog(QObject *box) : PropertyLog(box, "message", "opened") {}
};

// Looks at the screens at the moment the short notice first shows the given text.
class AtNotice : public QObject
{
    Q_OBJECT
public:
    AtNotice(QObject *toast, QString text, std::function<void()> look)
        : m_toast(toast), m_text(std::move(text)), m_look(std::move(look))
    {
        QQmlProperty(toast, "text").connectNotifySignal(this, SLOT(changed()));
    }
    bool seen = false;
public slots:
    void changed()
    {
        if (!seen && m_toast->property("text").toString() == m_text) {
            seen = true;
            m_look();
        }
    }

private:
    QObject *m_toast;
    QString m_text;
    std::function<void()> m_look;
};

// Counts a signal of the program as the test's thread receives it. The program emits many of its
// signals on its worker threads, often before the test would start to wait; a QSignalSpy's wait()
// misses such a signal, and the spy is appended to on the emitting thread. Here the signal is queued
// to the test's thread, so one sent before the wait still counts, and `count` is touched by this
// thread only: wait with waitFor([&] { return seen.count > before; }).
class SignalCount : public QObject
{
    Q_OBJECT
public:
    SignalCount(QObject *sender, const char *signal)
    {
        connect(sender, signal, this, SLOT(record()), Qt::QueuedConnection);
    }
    int count = 0;
public slots:
    void record() { ++count; }
};

// A photo as tools/rapho_read.py reads it (its JSON form).
inline QJsonObject raphoRead(const QString &path)
{
    QProcess p;
    p.start("python3", {QStringLiteral(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py", "--json", path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A process of the system's own tools (ffmpeg, ffprobe): with the system's libusb, not the
// simulated bus this test's library path points at (a sanitizer build's cannot load into them).
// The environment of a second copy of this test program, started as the program starts for a user
// whose home is `home`, with no camera; `childFlag` tells the copy the part it plays.
inline QProcessEnvironment childProgramEnvironment(const QString &home, const char *childFlag)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_DOCUMENTS_DIR");
    env.insert("VELQUOR_SIM", "none");
    env.insert("VELQUOR_SIM_CONTROL", home + "/sim.sock");
    env.insert(childFlag, "1");
    return env;
}

inline void useSystemLibraries(QProcess &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_LIBRARY_PATH");
    p.setProcessEnvironment(env);
}

// ffprobe's answer for `args`, one CSV line per entry.
inline QStringList ffprobe(const QStringList &args)
{
    QProcess p;
    useSystemLibraries(p);
    p.start("ffprobe", QStringList{"-v", "error", "-of", "csv=p=0"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Share of the pixels that differ between two pictures (all of them when the sizes differ).
inline double changedShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            changed += p[col] != q[col];
    }
    return double(changed) / (double(x.width()) * x.height());
}

// Share of the pixels that are nearly black.
inline double darkShare(const QImage &image)
{
    if (image.isNull())
        return 1.0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 dark = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            dark += qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]) < 24;
    }
    return double(dark) / (double(rgb.width()) * rgb.height());
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitFor(
            [&] {
                for (QWindow *w : QGuiApplication::topLevelWindows())
                    if (auto *v = qobject_cast<QQuickView *>(w); v && v->rootObject())
                        view = v;
                return view != nullptr;
            },
            10000))
            << "the program built no window";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 10000));
        QAccessible::setActive(true);
    }
    // The screens reported no script error while the test ran (the first test also answers for
    // the start-up).
    void TearDown() override
    {
        static const QStringList kScriptErrors{"Error:",
                                               "TypeError",
                                               "ReferenceError",
                                               "Cannot assign to non-existent property",
                                               "Failed to get image from provider",
                                               "Cannot open"};
        QStringList found;
        for (const QString &message : ProgramMessages::take())
            for (const QString &error : kScriptErrors)
                if (message.contains(error)) {
                    found << message;
                    break;
                }
        EXPECT_TRUE(found.isEmpty()) << "script errors in the program's messages:\n"
                                     << found.join('\n').toStdString();
    }

    QVariant eval(const QString &expression) { return evalOn(view->rootObject(), expression); }
    // An expression in the scope of a QML object (its id scope and properties).
    QVariant evalOn(QObject *scope, const QString &expression)
    {
        QQmlExpression expr(qmlContext(scope), scope, expression);
        const QVariant v = expr.evaluate();
        if (expr.hasError())
            ADD_FAILURE() << expr.error().toString().toStdString() << " in " << expression.toStdString();
        return v;
    }
    QString str(const QString &expression) { return eval(expression).toString(); }
    // The album's files as its list shows them, top to bottom.
    QStringList albumNames()
    {
        QStringList out;
        for (const QVariant &row : eval("leftMenu.album.filesGrouped").toList())
            out << row.toList().value(1).toString();
        return out;
    }

    QQuickItem *byName(const QString &name) { return itemByAccessibleName(view->contentItem(), name); }
    QPoint windowPos(QQuickItem *item, double x, double y)
    {
        return item->mapToScene(QPointF(x, y)).toPoint();
    }
    // Lets the window draw a frame: positioners and layouts place items shown or rebuilt since the
    // last frame only then, and an item's position read before is not where the user sees it.
    // Qt's own file dialog as shown (the generic theme offers no native one).
    QFileDialog *fileDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    QLineEdit *nameBox(QFileDialog *dialog) { return dialog->findChild<QLineEdit *>("fileNameEdit"); }
    // Types into a file dialog's name box as the operator does: the dialog in front, the box in
    // focus, what it held replaced.
    void typeInto(QFileDialog *dialog, const QString &text)
    {
        QApplication::setActiveWindow(dialog);
        QLineEdit *box = nameBox(dialog);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void settle()
    {
        QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
        view->update();
        swapped.wait(2000);
    }
    void click(QQuickItem *item)
    {
        QPointer<QQuickItem> target(item);
        settle();
        if (!target) {
            ADD_FAILURE() << "the control went away before the click";
            return;
        }
        clickCentre(item);
    }
    // Clicks the control of that name as it stands once the window has settled: a control rebuilt
    // meanwhile (a device card after a scan) is the one clicked, not the one that went away.
    bool clickNamed(const QString &name)
    {
        settle();
        QQuickItem *item = byName(name);
        // A list being rebuilt (the device cards after a scan that changed them) holds no control
        // for a moment: the rebuilt one is clicked.
        if (!item && waitFor([&] { return byName(name) != nullptr; }, 5000)) {
            settle();
            item = byName(name);
        }
        if (!item) {
            ADD_FAILURE() << "no control " << name.toStdString();
            return false;
        }
        clickCentre(item);
        return true;
    }
    // Waits for the named control to show and clicks it as it stands once the window has settled;
    // a control rebuilt just then (a device card after a scan) is waited for again.
    bool press(const QString &name)
    {
        const bool clicked = waitFor(
            [&] {
                if (!byName(name))
                    return false;
                settle();
                QQuickItem *item = byName(name);
                if (item)
                    clickCentre(item);
                return item != nullptr;
            },
            10000);
        if (!clicked)
            ADD_FAILURE() << "no control " << name.toStdString();
        return clicked;
    }
    QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void clickCentre(QQuickItem *item)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(item, item->width() / 2, item->height() / 2));
    }

    // Double-clicks a control at its centre, as a user opens a row or a card. The item is used at
    // once: a list rebuilt meanwhile (the album after a change of its folder) frees its rows.
    void doubleClick(QQuickItem *item)
    {
        if (!item) {
            ADD_FAILURE() << "nothing to double-click";
            return;
        }
        const QPoint at = windowPos(item, item->width() / 2, item->height() / 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    }
    // The first shown item below `item` whose text is `text`, as the screen shows it.
    QQuickItem *itemShowing(const QString &text, QQuickItem *item = nullptr)
    {
        if (!item)
            item = view->contentItem();
        if (!item || !item->isVisible())
            return nullptr;
        if (item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = itemShowing(text, child))
                return found;
        return nullptr;
    }

    // The message box: whether it shows, what it says, and an answer through one of its buttons
    // (message_btn_confirm, message_btn_cancle, message_btn_close).
    bool messageShown() { return eval("msgPopup.opened").toBool(); }
    QString messageText() { return str("msgPopup.message"); }
    // The program's log as written so far.
    QString logText() { return QString::fromUtf8(fileBytes(documentsDataDir() + "logs/rotating-log.txt")); }
    bool answerMessage(const QString &button = "message_btn_confirm")
    {
        if (!waitFor([&] { return messageShown(); }, 10000)) {
            ADD_FAILURE() << "no message to answer with " << button.toStdString();
            return false;
        }
        if (!press(button))
            return false;
        return waitFor([&] { return !eval("msgPopup.visible").toBool(); }, 5000);
    }

    // Takes a photo with the tool bar's Capture button: its path, once the recorder has saved it.
    QString capturePhoto()
    {
        const QString folder = str("recording.capturePath");
        const QStringList before = QDir(folder).entryList({"*.jpg"}, QDir::Files);
        SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
        if (!press("btn_capture") || !waitFor([&] { return saved.count > 0; }, 20000))
            return {};
        for (const QString &name : QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Time))
            if (!before.contains(name))
                return folder + "/" + name;
        return {};
    }

    // The row of a file in the album's list.
    QQuickItem *albumRow(const QString &name)
    {
        const int at = int(albumNames().indexOf(name));
        return at < 0 ? nullptr : byName(QString("btn_image%1").arg(at));
    }
    // Opens a file of the capture folder from the photos tab with a double click on its row. The
    // question whether to keep changed measurements is answered "Cancel" (not saved).
    bool openFromAlbum(const QString &name)
    {
        if (!press("btn_album"))
            return false;
        if (!waitFor([&] { return albumRow(name) != nullptr; }, 10000)) {
            ADD_FAILURE() << "no album row " << name.toStdString() << " in "
                          << albumNames().join(',').toStdString();
            return false;
        }
        // The row as it stands once the window has settled.
        settle();
        doubleClick(albumRow(name));
        if (messageShown() && messageText() == "Save the changes?")
            return answerMessage("message_btn_cancle");
        return true;
    }

    // Clicks `button` on the strip page of tool bar button `page`, opening the page unless it
    // shows; `opened` tells whether it was opened here.
    bool onPage(const QString &page, const QString &button, bool *opened = nullptr)
    {
        const bool shown = byName(button) != nullptr;
        if (opened)
            *opened = !shown;
        if (!shown && !press(page))
            return false;
        return press(button);
    }
    // Closes the open page of the strip through its tool bar button.
    void closePage()
    {
        static const char *const pages[] = {"btn_target", "btn_palette", "btn_image_mode", "btn_settings"};
        const int open = eval("bottomMenu.menuPageIndex").toInt();
        if (open >= 0 && open < 4)
            press(pages[open]);
    }
    bool choosePalette(int value)
    {
        bool opened = false;
        const bool done = onPage("btn_palette", QString("btn_palette_%1").arg(value), &opened) &&
                          waitFor([&] { return eval("controller.paletteColor").toInt() == value; }, 5000);
        if (opened)
            closePage();
        return done;
    }
    // Turns the picture with the display page's Rotate button, a quarter per click.
    bool rotateTo(int angle)
    {
        bool opened = false;
        for (int i = 0; i < 4 && eval("controller.rotate").toInt() != angle; ++i) {
            const int from = eval("controller.rotate").toInt();
            const QString name = from ? QString("btn_rotate_%1").arg(from) : QString("btn_rotate");
            bool openedNow = false;
            if (!onPage("btn_settings", name, &openedNow) ||
                !waitFor([&] { return eval("controller.rotate").toInt() != from; }, 5000))
                break;
            opened = opened || openedNow;
        }
        if (opened)
            closePage();
        return eval("controller.rotate").toInt() == angle;
    }
    bool mirror(bool on)
    {
        bool opened = false;
        if ((eval("controller.flip").toInt() != 0) != on && onPage("btn_settings", "btn_mirror", &opened))
            waitFor([&] { return (eval("controller.flip").toInt() != 0) == on; }, 5000);
        if (opened)
            closePage();
        return (eval("controller.flip").toInt() != 0) == on;
    }

    // Closes an open menu as a user does, with a click beside it: on the picture area, where a click
    // without a drawing tool does nothing.
    bool clickAside()
    {
        auto *centre = eval("centralModule").value<QQuickItem *>();
        if (!centre)
            return false;
        settle();
        QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(centre, centre->width() / 2, centre->height() / 4));
        return true;
    }
    // Opens the gear menu's language list: the gear, then its "Language" entry.
    bool openLanguageMenu()
    {
        if (!eval("leftMenu.settingMenu.opened").toBool())
            click(byName("btn_basicSetting"));
        QQuickItem *sub = nullptr;
        if (!waitFor([&] { return (sub = byName("menu_language")) != nullptr ||
                                  (sub = languageEntry()) != nullptr; }, 20000))
            return false;
        return waitFor([&] {
                if (byName("menu_item_language0") != nullptr)
                    return true;
                if (QQuickItem *l = languageEntry())
                    click(l);
                return false;
            }, 20000);
    }
    // Picks a language the way an operator does: gear, "Language", the entry.
    bool chooseLanguage(int index)
    {
        if (!openLanguageMenu())
            return false;
        QQuickItem *entry = nullptr;
        if (!waitFor([&] { return (entry = byName(QString("menu_item_language%1").arg(index))) != nullptr; }, 20000))
            return false;
        click(entry);
        return waitFor([&] { return eval("window.currentLanguageIndex").toInt() == index &&
                                    !eval("leftMenu.settingMenu.visible").toBool(); }, 20000);
    }
    // Closes the 3-D window with its own close button.
    bool close3d(QQuickWindow *window)
    {
        QQuickItem *close = itemByAccessibleName(window->contentItem(), "3d_btn_close");
        if (!close) {
            ADD_FAILURE() << "no close button on the 3-D window";
            return false;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        return waitFor([&] { return !window->isVisible(); }, 20000);
    }
    // The gear menu's "Language" entry (the item carrying the sub-menu).
    QQuickItem *languageEntry()
    {
        if (!eval("leftMenu.settingMenu.opened").toBool())
            return nullptr;
        return eval("leftMenu.settingMenu.itemAt(0)").value<QQuickItem *>();
    }

    // Scrolls the view holding `item` with the mouse wheel until the item's first line shows.
    bool scrollIntoView(QQuickItem *item)
    {
        QQuickItem *flick = item->parentItem();
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        for (int i = 0; flick && i < 100; ++i) {
            settle();
            const QRectF box = sceneRect(flick), r = sceneRect(item);
            if (box.contains(QRectF(r.left(), r.top(), 1, qMin(r.height(), 30.0))))
                return true;
            const QPointF at = box.center();
            QWheelEvent wheel(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, r.top() > box.top() ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Flickable measures the wheel's speed by the events' times.
            static ulong stamp = 0;
            stamp = qMax(stamp + 500, ulong(QDateTime::currentMSecsSinceEpoch() % 100000000));
            wheel.setTimestamp(stamp);
            QGuiApplication::sendEvent(view, &wheel);
            waitFor([&] { return !flick->property("moving").toBool(); }, 2000);
        }
        return flick == nullptr;
    }
    // Types into the field of that name as a user does: a click, then the keys; `replace` selects
    // what it holds first. A line break is typed as Return.
    bool typeInto(const QString &name, const QString &text, bool replace = true)
    {
        if (!waitFor([&] { return byName(name) != nullptr; }, 10000)) {
            ADD_FAILURE() << "no field " << name.toStdString();
            return false;
        }
        QQuickItem *field = byName(name);
        if (!scrollIntoView(field)) {
            ADD_FAILURE() << "the field " << name.toStdString() << " does not scroll into view";
            return false;
        }
        // Its first line, where a tall text area shows its start.
        QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(field, field->width() / 2, qMin(field->height(), 30.0) / 2));
        if (replace)
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            if (c == '\n')
                QTest::keyClick(view, Qt::Key_Return);
            else if (c.unicode() < 0x80)
                QTest::keyClick(view, c.toLatin1());
            else // a key of a layout that types this letter: the key event carries it as its text
                QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        return true;
    }

    // Opens the measurement panel at the right with its arrow button, unless it shows.
    bool showMeasurements()
    {
        if (!eval("rightMenu.contentVisible").toBool() && !press("btn_measurements"))
            return false;
        return waitFor([&] { return eval("rightMenu.contentVisible").toBool(); }, 5000);
    }

    // The card of the connected camera on the camera tab.
    QQuickItem *connectedCard(const QString &prefix = "btn_device")
    {
        if (!byName("btn_device0"))
            press("btn_camera");
        const int at =
            int(eval("leftMenu.deviceList.deviceNames").toStringList().indexOf(str("window.connectedDevice")));
        return at < 0 ? nullptr : byName(prefix + QString::number(at));
    }
    // Starts or stops the connected camera's stream with its card's Start/Stop button.
    bool setStreaming(bool on)
    {
        if (eval("window.isStreaming").toBool() == on)
            return true;
        QQuickItem *button = connectedCard("btn_device_start");
        if (!button) {
            ADD_FAILURE() << "no card of the connected camera";
            return false;
        }
        click(button);
        return waitFor([&] { return eval("window.isStreaming").toBool() == on; }, 20000);
    }
    // Disconnects the connected camera with a double click on its card.
    bool disconnectCamera()
    {
        if (!eval("window.isConnected").toBool())
            return true;
        QQuickItem *card = connectedCard();
        if (!card) {
            ADD_FAILURE() << "no card of the connected camera";
            return false;
        }
        doubleClick(card);
        return waitFor([&] { return !eval("window.isConnected").toBool(); }, 10000);
    }

    // The canvas layer over the picture (it carries the picture's scale).
    QQuickItem *canvasLayer()
    {
        QQuickItem *area = byName("mouse_canvas");
        return area ? area->parentItem() : nullptr;
    }
    // Presses and releases the mouse on the canvas at two temperature-image pixels, as a user draws
    // (the picture neither turned nor mirrored).
    void drawOnCanvas(QPoint from, QPoint to)
    {
        QQuickItem *canvas = canvasLayer();
        if (!canvas) {
            ADD_FAILURE() << "no canvas";
            return;
        }
        const double scale =
            canvas->property("realScale").toDouble() * canvas->property("vlScaled").toDouble();
        const QPoint a = windowPos(canvas, (from.x() + 0.5) * scale, (from.y() + 0.5) * scale);
        const QPoint b = windowPos(canvas, (to.x() + 0.5) * scale, (to.y() + 0.5) * scale);
        QTest::mousePress(view, Qt::LeftButton, {}, a);
        if (a != b) {
            QTest::mouseMove(view, (a + b) / 2);
            QTest::mouseMove(view, b);
            // The window system tells of the real pointer, resting elsewhere, while the press is
            // held (it did so late under load): that is no move of the drawing pointer.
            const QPoint rest(view->width() / 2, view->height() / 2);
            QEnterEvent entered(rest, rest, view->mapToGlobal(rest));
            QCoreApplication::sendEvent(view, &entered);
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    }
    // Draws one shape with the measurement page's tool (btn_point, btn_line, btn_rect) and puts
    // the tool away again; a page opened for it is closed.
    bool drawShape(const QString &tool, QPoint from, QPoint to)
    {
        const int before = eval("temperature.tempItems.length").toInt();
        bool opened = false;
        if (!onPage("btn_target", tool, &opened))
            return false;
        drawOnCanvas(from, to);
        const bool drawn = waitFor([&] { return eval("temperature.tempItems.length").toInt() > before; }, 5000);
        if (eval("window.shapeType").toInt() != 0)
            press(tool);
        if (opened)
            closePage();
        return drawn;
    }

    // Moves a slider of the environment box (by its label) to one end and closes the box.
    bool environmentToEnd(const QString &label, bool upper)
    {
        if (!press("btn_basicSetting") || !press("menu_env_setting"))
            return false;
        QQuickItem *text = nullptr;
        if (!waitFor([&] { return (text = itemShowing(label)) != nullptr; }, 5000)) {
            ADD_FAILURE() << "no environment row " << label.toStdString();
            return false;
        }
        QQuickItem *row = text->parentItem()->childItems().value(1);
        QQuickItem *slider = row ? row->childItems().value(1) : nullptr;
        if (!slider) {
            ADD_FAILURE() << "no slider beside " << label.toStdString();
            return false;
        }
        settle();
        QTest::mouseClick(view, Qt::LeftButton, {},
                          windowPos(slider, upper ? slider->width() - 1 : 1, slider->height() / 2));
        const QVariant to = slider->property(upper ? "to" : "from");
        const bool moved = waitFor([&] { return slider->property("value") == to; }, 5000);
        press("message_btn_close");
        return moved;
    }

    // Runs velquor-simctl against the bus this process serves; returns its JSON reply. The program
    // serves its bus from its first look at USB, which may come after its window shows.
    QJsonDocument simctl(const QStringList &args)
    {
        const QString socket = qEnvironmentVariable("VELQUOR_SIM_CONTROL");
        if (!waitFor([&] { return QFileInfo::exists(socket); }, 20000)) {
            ADD_FAILURE() << "the program never served its bus on " << socket.toStdString();
            return {};
        }
        QProcess p;
        p.start(QStringLiteral(VELQUOR_RUNTIME_DIR) + "/velquor-simctl", args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            ADD_FAILURE() << "velquor-simctl " << args.join(' ').toStdString() << ": "
                          << p.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput());
    }

    // The recorded time the recording bar shows beside its stop button, in seconds; -1 while no
    // recording bar shows.
    int recordingTimeShown()
    {
        QQuickItem *stop = byName("btn_record_stop");
        if (!stop || !stop->parentItem())
            return -1;
        static const QRegularExpression hms(QStringLiteral("^(\\d+):(\\d\\d):(\\d\\d)$"));
        std::function<int(QQuickItem *)> shown = [&](QQuickItem *item) {
            if (!item->isVisible())
                return -1;
            const QRegularExpressionMatch m = hms.match(item->property("text").toString());
            if (m.hasMatch())
                return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
            for (QQuickItem *child : item->childItems())
                if (const int seconds = shown(child); seconds >= 0)
                    return seconds;
            return -1;
        };
        return shown(stop->parentItem());
    }
    // Starts a recording with the tool bar's Recording button; the new video's path once the
    // recording bar shows and the file is in the capture folder, empty when it does not start.
    QString startRecordingFromToolBar()
    {
        const QDir folder(str("recording.capturePath"));
        const QStringList before = folder.entryList({"*.mp4"}, QDir::Files);
        if (!press("btn_recording"))
            return {};
        QString video;
        const bool started = waitFor(
            [&] {
                for (const QString &name : folder.entryList({"*.mp4"}, QDir::Files))
                    if (!before.contains(name))
                        video = folder.filePath(name);
                return !video.isEmpty() && recordingTimeShown() >= 0;
            },
            20000);
        if (!started)
            ADD_FAILURE() << "no recording started from the Recording button";
        return started ? video : QString();
    }
    // Records with the Recording button until the recording bar shows at least `seconds`, then
    // stops with the bar's stop button; the finished video's path, or empty.
    QString recordFor(int seconds)
    {
        const QString video = startRecordingFromToolBar();
        if (video.isEmpty())
            return {};
        if (!waitFor([&] { return recordingTimeShown() >= seconds; }, 30000 + 2000 * seconds)) {
            ADD_FAILURE() << "the recording bar never showed " << seconds << " s";
            return {};
        }
        if (!press("btn_record_stop"))
            return {};
        if (!waitFor([&] { return recordingTimeShown() < 0 && !eval("window.isRecording").toBool(); },
                     20000)) {
            ADD_FAILURE() << "the recording did not stop";
            return {};
        }
        return video;
    }

    // Waits for frames drawn after now, so a screenshot shows the state just set.
    bool freshFrames(int count = 3)
    {
        SignalCount refreshed(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
        if (!waitFor([&] { return refreshed.count >= count; }, 5000))
            return false;
        QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
        view->update();
        return swapped.wait(2000);
    }

    // Connects the first listed camera and waits for its live picture. A dual-sensor camera's first
    // picture comes after its fusion renderer and the views' rebuild at the visible size: on a loaded
    // 2-core machine with llvmpipe that takes several seconds after the stream starts.
    bool streamFirstCamera()
    {
        if (!waitFor([&] { return byName("btn_device_start0") != nullptr; }, 20000)) {
            ADD_FAILURE() << "no device card";
            return false;
        }
        if (!press("btn_device_start0"))
            return false;
        if (!waitFor([&] { return eval("window.isConnected && window.isStreaming").toBool(); }, 20000)) {
            ADD_FAILURE() << "the camera did not start streaming";
            return false;
        }
        if (!waitFor([&] { return eval("centralModule.pictureLoaded").toBool(); }, 20000)) {
            ADD_FAILURE() << "the streaming camera's picture did not load";
            return false;
        }
        return true;
    }

    // Unplugs the only camera on the bus and plugs `model` (a simulator preset) in its place;
    // true once the device list holds that model alone, by its product name.
    bool replaceCamera(const QString &model, const QString &productName)
    {
        const QJsonArray bus = simctl({"list"}).array();
        if (bus.size() != 1) {
            ADD_FAILURE() << "not one camera on the bus but " << bus.size();
            return false;
        }
        simctl({"unplug", QString::number(bus.at(0).toObject().value("id").toInt())});
        if (!waitFor([&] { return !eval("window.isConnected").toBool(); }, 20000)) {
            ADD_FAILURE() << "the unplugged camera stayed connected";
            return false;
        }
        simctl({"plug", model});
        return waitFor(
            [&] {
                const QStringList names = eval("leftMenu.deviceList.deviceNames").toStringList();
                return names.size() == 1 &&
                       str(QString("window.deviceInfoMap['%1'].productName").arg(names[0])) == productName;
            },
            20000);
    }

    QQuickView *view = nullptr;
};

// Empties a HOME inside the build tree, so each run starts with fresh settings and captures.
inline void freshHome()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty() &&
        QDir::cleanPath(QString::fromLocal8Bit(home)).startsWith(QStringLiteral(VELQUOR_BINARY_DIR) + "/")) {
        QDir(QString::fromLocal8Bit(home)).removeRecursively();
        QDir().mkpath(QString::fromLocal8Bit(home));
    }
}
