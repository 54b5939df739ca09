// The main window as the program builds it, with stand-ins for the camera-side QML types:
// start-up language from the settings file, notice routing, the message box, accessible
// names, window dragging without a window manager, and a screenshot checked by its structure.

#include "framelessview.h"
#include "imageprovider.h"
#include "imagestore.h"
#include "leakcheck.h"
#include "qmllanguage.h"
#include "qmlstubs.h"
#include "screenharness.h"
#include "uiinteration.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QProcess>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The window as start-up builds it; clicks wait one more frame so positioners have laid out.
using MainWindow = ScreenHarness;

// Returns false when the condition does not come true in time. On success the event loop runs for
// another 50 ms, and the condition is not checked again after that, so a state that may flip back
// must be tested by the caller.
bool waitForLaidOut(const std::function<bool()> &cond, int ms = 3000)
{
    if (!waitFor(cond, ms))
        return false;
    QTest::qWait(50);
    return true;
}

// The folder given to the window holds its settings.ini, so a test that wants stored values must
// call writeSettings() before open().
class MainWindowTest : public ::testing::Test
{
protected:
    // Returns void because a fatal assertion can only be used in such a function. A failed open
    // ends this helper but not the calling test. The file is closed when the helper returns, so
    // the text is complete before a window reads it.
    void writeSettings(const QString &text)
    {
        QFile f(dir.filePath("settings.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A window that did not load is recorded as a failure and still returned, so each caller
    // asserts ready() before it evaluates expressions in it.
    std::unique_ptr<MainWindow> open()
    {
        auto w = std::make_unique<MainWindow>(dir.path());
        EXPECT_TRUE(w->ready()) << w->errors();
        return w;
    }

    // GoogleTest builds a new fixture for each test, so no settings carry over between tests.
    // Windows are locals of the test bodies and are gone before this folder is removed.
    QTemporaryDir dir;
};

TEST_F(MainWindowTest, StartsInEnglishWhenTheStoredLanguageIsMissingOrOutOfRange)
{
    // The null string stands for no settings file at all; 14 and -1 lie on either side of the
    // accepted indices.
    const QString cases[] = {QString(), "[General]\ncurrentLanguage=14\n", "[General]\ncurrentLanguage=-1\n"};
    for (const QString &settings : cases) {
        // The rounds share one folder, so the file of the round before is removed and each start
        // sees its own text or none.
        QFile::remove(dir.filePath("settings.ini"));
        if (!settings.isEmpty())
            writeSettings(settings);
        {
            // Leave German behind from an earlier run, so the start-up switch is what is seen.
            QQmlEngine other;
            // Index 5 is German, the same index that gives "Abbrechen" in the next test. Without
            // this step the English texts could simply be those the process began with.
            QmlLanguage(&other).setLanguage(5);
        }
        auto w = open();
        ASSERT_TRUE(w->ready());
        EXPECT_EQ(w->eval("msgPopup.btnCancle.text").toString(), "Cancel") << settings.toStdString();
        EXPECT_EQ(w->eval("msgPopup.btnConfirm.text").toString(), "Confirm");
        // Only the missing file pins the index to 1. For 14 and -1 the texts shown are what
        // counts, and the index is left open.
        if (settings.isEmpty()) {
            EXPECT_EQ(w->eval("window.currentLanguageIndex").toInt(), 1);
        }
    }
}

TEST_F(MainWindowTest, StoredLanguageAppliesSwitchesBackAndPersists)
{
    // Both stored values differ from those set later, 5 against 1 and 0 against 2, so finding the
    // later ones in the file proves that they were written.
    writeSettings("[General]\ncurrentLanguage=5\naustraliaMessageBox=0\n");
    {
        // The inner block destroys the window before the file is read back, so whatever it writes
        // on closing is included.
        auto w = open();
        ASSERT_TRUE(w->ready());
        EXPECT_EQ(w->eval("msgPopup.btnCancle.text").toString(), "Abbrechen");
        EXPECT_EQ(w->eval("global.mirrorString").toString(), "Keine");
        // What the language menu does: store the index and switch.
        w->eval("window.currentLanguageIndex = 1, language.setLanguage(1)");
        EXPECT_EQ(w->eval("msgPopup.btnCancle.text").toString(), "Cancel");
        EXPECT_EQ(w->eval("global.mirrorString").toString(), "None");
        w->eval("window.australiaMessageBox = 2");
    }
    QSettings stored(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(stored.value("currentLanguage").toInt(), 1);
    EXPECT_EQ(stored.value("australiaMessageBox").toInt(), 2);
}

TEST_F(MainWindowTest, SettingsFileIsCreatedWithItsFolderOnTheFirstChange)
{
    const QString config = dir.filePath("not/yet/there");
    {
        // Built directly instead of through open(), which passes the existing temporary folder;
        // here none of the three nested folders exists yet.
        MainWindow w(config);
        ASSERT_TRUE(w.ready()) << w.errors();
        w.eval("window.eraserMessageBox = false");
    }
    QSettings stored(config + "/settings.ini", QSettings::IniFormat);
    // An absent key also reads as false through toBool(), so the existence of the file is checked
    // on its own.
    EXPECT_TRUE(QFile::exists(config + "/settings.ini"));
    EXPECT_EQ(stored.value("eraserMessageBox").toBool(), false);
}

// Follows a picture along its whole path: stored under "main", announced by the controller, turned
// into a provider URL by the central view, and loaded by the QML Image from that URL.
TEST_F(MainWindowTest, LiveViewShowsTheStoredPictureThroughTheProvider)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    QImage frame(256, 192, QImage::Format_RGB888);
    frame.fill(QColor(200, 40, 10));
    ImageProvider::addImage("main", frame);
    // The pipeline announces each stored frame of the stream.
    QObject *controller = w->eval("controller").value<QObject *>();
    controller->setProperty("isStreaming", true);
    // QML methods with untyped parameters appear to the meta-object system as taking QVariant, so
    // even the empty argument is passed as one; another type would not match the signature.
    ASSERT_TRUE(QMetaObject::invokeMethod(controller, "qmlRefreshImage", Q_ARG(QVariant, QVariant())));
    EXPECT_TRUE(w->eval("centralModule.imageSource").toString().startsWith("image://ImageProvider/main/"));
    EXPECT_TRUE(
        waitForLaidOut([&] { return w->eval("centralModule.displayImage.status === Image.Ready").toBool(); }));
    EXPECT_EQ(w->eval("centralModule.displayImage.sourceSize").toSize(), QSize(256, 192));

    // The screens write to the store through "displayProvider".
    w->eval("displayProvider.deleteImage('zopdf2')");
    // Deleting keeps the name in the store with a null picture: contains() is true, storedImage()
    // is null and hasImage() answers false. Code that asks whether there is something to show must
    // therefore use hasImage() and not the mere presence of the name.
    EXPECT_TRUE(imageStore::contains("zopdf2"));
    EXPECT_TRUE(ImageProvider::storedImage("zopdf2").isNull());
    EXPECT_FALSE(w->eval("displayProvider.addImageFromLocal('zopdf1', '/nonexistent/logo.png')").toBool());
    EXPECT_FALSE(w->eval("displayProvider.hasImage('zopdf2')").toBool());
}

// Two controller properties serve as witnesses: confirming the first box would set rotate to 90,
// cancelling it sets flip to 1. If the second box kept the first one's functions, its Confirm
// button would turn rotate from 0 to 90.
TEST_F(MainWindowTest, MessageBoxNeverRunsAnActionOfAnEarlierBox)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    w->view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->view.get()));

    // A confirm question, cancelled by the operator.
    w->eval("msgPopup.message = 'Delete?', msgPopup.confirmFun = function() { controller.rotate = 90 }, "
            "msgPopup.cancleFun = function() { controller.flip = 1 }, msgPopup.open()");
    // A QML popup reports opened only once its enter transition is over, and visible turns false
    // only after the exit transition. Waiting on these two keeps the clicks off a box that is
    // still moving.
    ASSERT_TRUE(waitForLaidOut([&] { return w->eval("msgPopup.opened").toBool(); }));
    w->clickOn("msgPopup.btnCancle");
    ASSERT_TRUE(waitForLaidOut([&] { return !w->eval("msgPopup.visible").toBool(); }));
    EXPECT_EQ(w->eval("controller.flip").toInt(), 1) << "cancel ran its own action";
    EXPECT_EQ(w->eval("controller.rotate").toInt(), 0);

    // A box that sets no actions, as a notice from native code, opened and confirmed.
    w->eval("msgPopup.message = 'Welcome', msgPopup.open()");
    ASSERT_TRUE(waitForLaidOut([&] { return w->eval("msgPopup.opened").toBool(); }));
    w->clickOn("msgPopup.btnConfirm");
    ASSERT_TRUE(waitForLaidOut([&] { return !w->eval("msgPopup.visible").toBool(); }));
    EXPECT_EQ(w->eval("controller.rotate").toInt(), 0) << "the cancelled Delete ran";

    // The exit question: cancel keeps the window open.
    w->clickOn("topMenu.closeButton");
    ASSERT_TRUE(waitForLaidOut([&] { return w->eval("msgPopup.opened").toBool(); }));
    EXPECT_EQ(w->eval("msgPopup.message").toString(), "Are you sure to exit?");
    w->clickOn("msgPopup.btnCancle");
    ASSERT_TRUE(waitForLaidOut([&] { return !w->eval("msgPopup.visible").toBool(); }));
    EXPECT_TRUE(w->view->isVisible());
}

TEST_F(MainWindowTest, NoticesFromNativeCodeReachTheirWidgets)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    // The signals are emitted on the shared instance and the widgets are checked without waiting,
    // so a notice has to be delivered within the emit itself.
    UiInteration *ui = UiInteration::instance();

    // A message box text is shown as written: markup in a product name or path stays text.
    emit ui->signal_message(DataType::UI_SIG_MSG, QStringLiteral("Open file failed:/tmp/<b>x</b>&y.jpg"));
    // Right after opening, the enter transition may still run; then visible is already true while
    // opened is not, so either one counts.
    EXPECT_TRUE(w->eval("msgPopup.opened || msgPopup.visible").toBool());
    EXPECT_EQ(w->eval("msgPopup.message").toString(), "Open file failed:/tmp/&lt;b&gt;x&lt;/b&gt;&amp;y.jpg");
    w->eval("msgPopup.close()");

    emit ui->signal_message(DataType::UI_SIG_TOAST, QStringLiteral("Lost connection"));
    EXPECT_EQ(w->eval("toast.text").toString(), "Lost connection");
    EXPECT_EQ(w->eval("toast.displayTime").toInt(), 1500);

    // The flag is true before the first capture notice, so the false found below can be put down
    // to the successful capture.
    EXPECT_TRUE(w->eval("temperature.isChanged").toBool());
    // The payload is a list of a success flag and a text. The text does not reach the toast, which
    // shows a fixed sentence chosen by the flag, for 2000 ms instead of the 1500 ms of a plain
    // toast.
    emit ui->signal_message(DataType::UI_SIG_CAPTURE, QVariantList{true, QStringLiteral("ignored")});
    EXPECT_EQ(w->eval("toast.text").toString(), "Save image successfully");
    EXPECT_EQ(w->eval("toast.displayTime").toInt(), 2000);
    EXPECT_FALSE(w->eval("temperature.isChanged").toBool());

    emit ui->signal_message(DataType::UI_SIG_CAPTURE, QVariantList{false, QString()});
    EXPECT_EQ(w->eval("toast.text").toString(), "Save image failed");

    // Other types are dropped.
    emit ui->signal_message(DataType::UI_SIG_NODE_VALUE, QStringLiteral("dropped"));
    // The toast still holds the sentence of the step before, which shows that the dropped notice
    // did not touch it.
    EXPECT_EQ(w->eval("toast.text").toString(), "Save image failed");
    EXPECT_FALSE(w->eval("msgPopup.opened").toBool());
}

// The stored number works as a set of bits, one for each family: the W6 notice adds 1 and the W7
// notice adds 2. Starting from 0 it goes to 1, then to 3; after the reset to 0, W7 alone gives 2.
// A family whose bit is set gets no further notice.
TEST_F(MainWindowTest, WelcomeNoticeShowsOncePerFamilyAndEscapesTheProductName)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    w->eval("global.welcomePopup('W6 MAX', 'AB00036XYZ')");
    EXPECT_TRUE(w->eval("msgPopup.opened || msgPopup.visible").toBool());
    EXPECT_TRUE(w->eval("msgPopup.message").toString().contains("W6 MAX"));
    EXPECT_EQ(w->eval("window.australiaMessageBox").toInt(), 1);
    // The text is emptied so that a repeated notice would show up as a new message; it stays empty
    // because bit 1 is already set.
    w->eval("msgPopup.close(), msgPopup.message = ''");
    w->eval("global.welcomePopup('W6 MAX', 'AB00036XYZ')");
    EXPECT_EQ(w->eval("msgPopup.message").toString(), "");

    w->eval("global.welcomePopup('W7', '12345678G0')");
    EXPECT_EQ(w->eval("window.australiaMessageBox").toInt(), 3);
    w->eval("msgPopup.close()");

    w->eval("window.australiaMessageBox = 0");
    w->eval("global.welcomePopup('W7', '12345678G<i>')");
    EXPECT_TRUE(w->eval("msgPopup.message").toString().contains("W7"));
    w->eval("global.welcomePopup('W6 MAX', 'AB00037XYZ')");
    // Had AB00037 been accepted like AB00036, bit 1 would have been added and the value would be
    // 3.
    EXPECT_EQ(w->eval("window.australiaMessageBox").toInt(), 2) << "other serial numbers get no notice";
}

TEST_F(MainWindowTest, HelpersOfTheGlobalObject)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    // 3725 seconds are 1 × 3600 + 2 × 60 + 5.
    EXPECT_EQ(w->eval("global.toTime(3725)").toString(), "01:02:05");
    // A missing part counts as 0, so 1.2 equals 1.2.0. Parts are compared as numbers: 10 is above
    // 9 although it sorts lower as text.
    EXPECT_EQ(w->eval("global.compareBasicVersions('1.2', '1.2.0')").toInt(), 0);
    EXPECT_EQ(w->eval("global.compareBasicVersions('1.10', '1.9')").toInt(), 1);
    EXPECT_EQ(w->eval("global.compareBasicVersions('develop', '1.0')").toInt(), -1);
    // A version without a dot gives -1 even against the smaller 0.5, as do a word and undefined.
    // So -1 means either lower or not comparable.
    EXPECT_EQ(w->eval("global.compareBasicVersions('1', '0.5')").toInt(), -1);
    EXPECT_EQ(w->eval("global.compareBasicVersions(undefined, '0.5')").toInt(), -1);
    EXPECT_EQ(w->eval("global.escapeHtml('<a href=\"x\">&</a>')").toString(),
              "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    EXPECT_EQ(w->eval("window.tempUnitString").toString(), QString::fromUtf8("°C"));
    // The display unit is the controller's environment unit, in both directions.
    w->eval("window.tempUnitIndex = 1");
    EXPECT_EQ(w->eval("controller.envParams.envTempUnit").toInt(), 1);
    EXPECT_EQ(w->eval("window.tempUnitString").toString(), QString::fromUtf8("°F"));
    // 100 × 9 / 5 + 32 = 212, and the next line takes the same pair backwards.
    EXPECT_DOUBLE_EQ(w->eval("global.tempUnitFromC(100)").toDouble(), 212.0);
    EXPECT_DOUBLE_EQ(w->eval("global.tempUnitToC(212)").toDouble(), 100.0);
    w->eval("controller.envParams.envTempUnit = 2");
    EXPECT_EQ(w->eval("window.tempUnitIndex").toInt(), 2);
    EXPECT_EQ(w->eval("window.tempUnitString").toString(), "K");
    EXPECT_DOUBLE_EQ(w->eval("global.tempUnitFromC(0)").toDouble(), 273.15);
}

// Every accessible interface below `iface`, by name.
void collectNames(QAccessibleInterface *iface, QStringList &names, int depth = 0)
{
    // Children may come back as null, and the depth limit of 40 ends the recursion however deep
    // the tree is.
    if (!iface || depth > 40)
        return;
    if (!iface->text(QAccessible::Name).isEmpty())
        names << iface->text(QAccessible::Name);
    for (int i = 0; i < iface->childCount(); ++i)
        collectNames(iface->child(i), names, depth + 1);
}

TEST_F(MainWindowTest, ControlsCarryTheirAccessibleNames)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    w->view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->view.get()));
    // Qt Quick maintains its accessibility tree only while accessibility is active, which is
    // normally switched on by an assistive tool; here the test does it before the tree is queried.
    QAccessible::setActive(true);
    w->eval("msgPopup.btnClose.visible = true, msgPopup.open()");
    // Popup content hangs below the window's overlay only while the popup is shown, so the box
    // must be open before the tree is walked from the window.
    ASSERT_TRUE(waitForLaidOut([&] { return w->eval("msgPopup.opened").toBool(); }));

    QStringList names;
    collectNames(QAccessible::queryAccessibleInterface(w->view.get()), names);
    for (const char *name : {"btn_minWindow", "btn_maxWindow", "btn_closeWindow", "message_btn_confirm",
                             "message_btn_cancle", "message_btn_close"})
        EXPECT_TRUE(names.contains(name)) << name << " not among " << names.join(",").toStdString();
    w->eval("msgPopup.close()");
}

TEST_F(MainWindowTest, TitleBarDragsTheWindowWithoutAWindowManager)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    w->view->moveToScreenCenter();
    w->view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->view.get()));

    // Halfway down the 60 px title bar, on a spot without a button.
    const QPoint inTitle(700, 30);
    EXPECT_EQ(w->view->hitTest(inTitle), FrameLessView::HitCaption);
    EXPECT_EQ(w->view->hitTest(w->centreOf("topMenu.closeButton")), FrameLessView::HitClient)
        << "the close button gets its press";
    EXPECT_EQ(w->view->hitTest(QPoint(2, 400)), FrameLessView::HitLeft);

    if (w->view->startSystemMove()) {
        GTEST_SKIP() << "a window manager is running; it moves the window itself";
    }
    const QPoint start = w->view->position();
    // Without a system move the view has to shift itself from these mouse events. Positions are
    // relative to the window, so moving the pointer by (50, 40) must move the window by the same
    // amount.
    QTest::mousePress(w->view.get(), Qt::LeftButton, {}, inTitle);
    QTest::mouseMove(w->view.get(), inTitle + QPoint(50, 40));
    EXPECT_TRUE(waitForLaidOut([&] { return w->view->position() == start + QPoint(50, 40); }))
        << "at " << w->view->position().x() << "," << w->view->position().y();
    // The window moved under the pointer, which is again over the same point of the title bar.
    QTest::mouseRelease(w->view.get(), Qt::LeftButton, {}, inTitle);
    EXPECT_EQ(w->view->position(), start + QPoint(50, 40));

    // Resizing from the right edge keeps the minimum width.
    const QPoint edge(w->view->width() - 2, 300);
    // The pull of 1000 px would leave 280 of the 1280 px width, so the window has to stop at its
    // minimum of 960.
    QTest::mousePress(w->view.get(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(w->view.get(), edge - QPoint(1000, 0));
    QTest::mouseRelease(w->view.get(), Qt::LeftButton, {}, edge - QPoint(1000, 0));
    EXPECT_TRUE(waitForLaidOut([&] { return w->view->width() == 960; })) << "width " << w->view->width();
}

TEST_F(MainWindowTest, FramesFollowThePanels)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    // Mapping to null gives scene coordinates, so items with different parents can be compared.
    // arg() replaces every %1 with the item's name.
    auto rect = [&](const char *item) {
        return w->eval(QString("%1.mapToItem(null, 0, 0, %1.width, %1.height)").arg(item)).toRectF().toRect();
    };
    EXPECT_EQ(rect("topMenu"), QRect(0, 0, 1280, 60));
    EXPECT_EQ(rect("leftMenu"), QRect(0, 63, 240, 657));
    // The title bar takes 60 px and a divider 3, so panels begin at 63. The view is 720 - 63 - 73
    // = 584 px high and ends at 647; another 3 px divider leads to the tool bar at 650, whose 70
    // px reach the bottom edge at 720.
    EXPECT_EQ(rect("centralModule"), QRect(240, 63, 1040, 720 - 63 - 73));
    EXPECT_EQ(rect("bottomMenu"), QRect(240, 650, 1040, 70));
    EXPECT_EQ(rect("rightMenu").width(), 20);

    w->eval("leftMenu.opened = false, rightMenu.contentVisible = true, bottomMenu.menuPageIndex = 1");
    // QRect::right() is left + width - 1, so 19 means that 20 px remain visible.
    EXPECT_EQ(rect("leftMenu").right(), 19) << "a 20 px strip stays";
    EXPECT_EQ(rect("rightMenu"), QRect(1280 - 309, 63, 309, 720 - 63 - 73));
    EXPECT_EQ(rect("centralModule"), QRect(0, 63, 1280 - 309, 720 - 63 - 73));
    EXPECT_EQ(rect("bottomMenu"), QRect(20, 650, 1260, 70));
    EXPECT_EQ(rect("displaySubMenu"), QRect(20, 650 - 3 - 65, 1260 - 309, 65));
    EXPECT_TRUE(w->eval("displaySubMenu.visible").toBool());

    w->eval("displaySubMenu.currentDisplayMenu = 3, bottomMenu.menuPageIndex = 2");
    EXPECT_EQ(w->eval("displaySubMenu.currentDisplayMenu").toInt(), -1) << "a new page resets the tool";
}

bool near(QColor a, QColor b, int tolerance = 8)
{
    // Each colour channel has to be within the tolerance by itself; alpha is not compared.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

QString backendName(QQuickWindow *window)
{
    // Any graphics API other than the software renderer is called "opengl". The name becomes part
    // of the grab's file name, by which the comparison test finds its child's picture.
    return window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "opengl";
}
// VELQUOR_SHOT_DIR: where a child run of the comparison below writes its grab.
QString shotPath(const QString &backend)
{
    // The variable keeps a child's grab in its parent's temporary folder, apart from the pictures
    // in the build folder.
    QString artefacts = qEnvironmentVariable("VELQUOR_SHOT_DIR");
    if (artefacts.isEmpty())
        artefacts = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(artefacts);
    return artefacts + "/main_window_" + backend + ".png";
}

TEST_F(MainWindowTest, ScreenshotShowsTheFramesOfTheMainWindow)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    w->view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->view.get()));
    QTest::qWait(300);
    const QImage shot = w->view->grabWindow();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(shotPath(backendName(w->view.get()))));

    const qreal r = shot.devicePixelRatio();
    // Probes use logical coordinates while the grab is in device pixels: at a ratio of 2, (700,
    // 30) reads the pixel (1400, 60).
    auto at = [&](int x, int y) { return shot.pixelColor(int(x * r), int(y * r)); };
    ASSERT_EQ(int(shot.width() / r), 1280);
    ASSERT_EQ(int(shot.height() / r), 720);

    struct Probe {
        const char *what;
        QPoint pos;
        QColor colour;
    };
    const Probe probes[] = {
        {"title bar", {700, 30}, QColor("#1F1F1F")},
        {"divider under the title bar", {700, 61}, Qt::black},
        {"left panel", {120, 300}, QColor("#1D1D1D")},
        {"left panel's right line", {238, 300}, Qt::black},
        {"picture view, black while nothing streams", {700, 300}, Qt::black},
        {"divider above the tool bar", {700, 720 - 70 - 2}, Qt::black},
        {"bottom tool bar", {700, 690}, QColor("#1D1D1D")},
    };
    for (const Probe &p : probes)
        EXPECT_TRUE(near(at(p.pos.x(), p.pos.y()), p.colour))
            << p.what << ": " << at(p.pos.x(), p.pos.y()).name().toStdString();

    // The logo carries the accent colour; each title button draws a light icon.
    auto hasColour = [&](QRect area, std::function<bool(QColor)> match) {
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
        // inclusive bounds.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (match(at(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(QRect(20, 12, 180, 36), [](QColor c) { return near(c, QColor("#F8B616"), 40); }));
    for (const char *button : {"topMenu.minButton", "topMenu.maxButton", "topMenu.closeButton"}) {
        const QPoint c = w->centreOf(button);
        // The square reaches 10 px to each side of the button's centre. The bar's #1F1F1F has a
        // lightness of 31, so a value above 120 can only come from something drawn on it.
        EXPECT_TRUE(hasColour(QRect(c - QPoint(10, 10), QSize(20, 20)), [](QColor px) {
            return px.lightness() > 120;
        })) << button;
    }
}

// The other scene graph draws the same window: this test runs the screenshot test above in a
// child process on the other backend and compares the two grabs pixel by pixel. Text and curved
// edges are antialiased differently by the two renderers; everything else, the window's shadow
// included, is within the probes' tolerance.
TEST_F(MainWindowTest, ScreenshotMatchesOnTheOtherSceneGraph)
{
    auto w = open();
    ASSERT_TRUE(w->ready());
    w->view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->view.get()));
    QTest::qWait(300);
    // Both grabs are brought to the same format without alpha, so only the visible colours are
    // compared.
    const QImage mine = w->view->grabWindow().convertToFormat(QImage::Format_RGB32);
    const QString other = backendName(w->view.get()) == "software" ? "opengl" : "software";
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELQUOR_SHOT_DIR", shots.path());
    if (other == "software")
        env.insert("QT_QUICK_BACKEND", "software");
    else
        env.remove("QT_QUICK_BACKEND");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names only the screenshot test, so the child writes its grab and does not start a
    // child of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MainWindowTest.ScreenshotShowsTheFramesOfTheMainWindow"});
    ASSERT_TRUE(child.waitForFinished(90000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // If the file cannot be read the image is null, and the size check below fails before any
    // pixel is compared.
    const QImage theirs = QImage(shots.filePath("main_window_" + other + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(theirs.size(), mine.size());

    qint64 off = 0;
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x) {
            const bool close = near(mine.pixelColor(x, y), theirs.pixelColor(x, y));
            off += !close;
            // The shadow along the top edge and the plain areas below it match everywhere.
            if (y < 8) {
                ASSERT_TRUE(close) << "shadow row " << y << " column " << x << ": "
                                   << mine.pixelColor(x, y).name().toStdString() << " vs "
                                   << theirs.pixelColor(x, y).name().toStdString();
            }
        }
    // At a pixel ratio of 1 there are 1280 × 720 = 921600 pixels, so fewer than 4608 may differ.
    EXPECT_LT(double(off) / (double(mine.width()) * mine.height()), 0.005) << off << " pixels differ";
}

} // namespace

int main(int argc, char **argv)
{
    // QTest's event helpers cast the application object to QApplication.
    QApplication app(argc, argv);
    registerQmlStubs();
    ::testing::InitGoogleTest(&argc, argv);
    // The result is kept so that the leak check can run after the last test, while the application
    // object still exists.
    const int result = RUN_ALL_TESTS();
    checkLeaksNow();
    return result;
}
