// The driver page end to end: the program on the simulated bus (every model), the gear menu's
// "Driver" box listing what the real driver tool reports, the installer folder handed to the
// desktop services, a refresh that leaves the window painting while a slow tool runs, the short
// notice over an open message box, and a Chinese tool tip in the CJK-capable family.

#include "programtest.h"

#include <QDir>
#include <QImage>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace
{

double changedShare(const QImage &a, const QImage &b, const QRect &r)
{
    const QImage x = a.copy(r).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.copy(r).convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 0;
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            changed += x.pixel(col, row) != y.pixel(col, row);
    return double(changed) / (double(x.width()) * x.height());
}

class DriverPage : public ProgramTest
{
protected:
    // Opens the box through the gear menu; returns the page once loaded.
    QQuickItem *openDriverBox()
    {
        QQuickItem *gear = byName("btn_basicSetting");
        EXPECT_NE(gear, nullptr);
        if (!gear)
            return nullptr;
        click(gear);
        QQuickItem *item = nullptr;
        EXPECT_TRUE(waitFor([&] { return (item = byName("menu_driver")) != nullptr; }, 5000))
            << "no settings menu";
        if (!item)
            return nullptr;
        click(item);
        QQuickItem *refresh = nullptr;
        EXPECT_TRUE(waitFor([&] { return (refresh = byName("btn_refresh_devices")) != nullptr; }, 10000))
            << "the driver page did not open";
        return refresh ? refresh->parentItem() : nullptr;
    }
    bool settled(QObject *page)
    {
        return waitFor([&] { return !page->property("checking").toBool(); }, 60000);
    }
    // The row's cells as the page shows them: name, driver text.
    QStringList rowTexts(QObject *page, int row)
    {
        return {evalOn(page, QString("rows[%1].displayName").arg(row)).toString(),
                evalOn(page, QString("rowRepeater.itemAt(%1).children[1].text").arg(row)).toString()};
    }
};

} // namespace

TEST_F(DriverPage, ListsTheCheckOpensTheInstallerAndStaysResponsive)
{
    // A W6 this user may not open joins the preset's cameras: the one row without a driver.
    ASSERT_FALSE(simctl({"plug", R"({"model":"w6","access":false})"}).isNull());

    QObject *page = openDriverBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));

    struct Row {
        const char *name, *driver;
    };
    const Row expected[] = {
        {"W5", "velquor-udev.inf"},   {"W6", "velquor-udev.inf"},    {"W7", "velquor-udev.inf"},
        {"W8", "velquor-udev.inf"},   {"W8", "velquor-udev.inf"},    {"TX83", "velquor-udev.inf"},
        {"TX84", "velquor-udev.inf"}, {"W6Max", "velquor-udev.inf"}, {"W6", "Not Installed"}};
    const int rows = int(std::size(expected));
    ASSERT_EQ(rows, page->property("deviceCount").toInt());
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QStringList({expected[i].name, expected[i].driver}), rowTexts(page, i));
        QQuickItem *install = byName(QString("btn_install_driver%1").arg(i));
        ASSERT_NE(install, nullptr);
        const bool unbound = QString(expected[i].driver) == "Not Installed";
        EXPECT_EQ(unbound, install->isEnabled());
        EXPECT_EQ(QColor(unbound ? "#F8B616" : "#555555"),
                  install->property("backgroundColor").value<QColor>());
    }
    EXPECT_EQ(170 + 50 * rows, eval("leftMenu.driverBox.height").toInt());

    // Install: the "drivers" folder of the working folder as a local file, and the page's message.
    OpenedUrls recorder;
    click(byName(QString("btn_install_driver%1").arg(rows - 1)));
    ASSERT_EQ(1, recorder.urls.size());
    EXPECT_EQ(QUrl::fromLocalFile(QDir::currentPath() + "/drivers"), recorder.urls[0]);
    EXPECT_TRUE(QFile::exists(recorder.urls[0].toLocalFile() + "/60-velquor-cameras.rules"));
    EXPECT_TRUE(QFile::exists(recorder.urls[0].toLocalFile() + "/install-udev-rule.sh"));
    QObject *message = page->property("message").value<QObject *>();
    ASSERT_TRUE(waitFor([&] { return message->property("opened").toBool(); }, 5000));
    EXPECT_EQ("Run install-udev-rule.sh as administrator to install driver",
              message->property("message").toString());

    // A notice shown while the message box is open is drawn above it.
    QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
    view->update();
    swapped.wait(2000);
    const QImage before = view->grabWindow();
    eval("toast.show('Driver check finished', 4000)");
    ASSERT_TRUE(waitFor([&] { return eval("toast.opacity").toDouble() == 1.0; }, 3000));
    const QImage with = view->grabWindow();
    auto *toast = eval("toast").value<QQuickItem *>();
    const qreal dpr = with.devicePixelRatio();
    const QRectF area(QPointF(view->width() - toast->width(), view->height() - toast->height()) / 2,
                      QSizeF(toast->width(), toast->height()));
    EXPECT_GT(changedShare(before, with, QRectF(area.topLeft() * dpr, area.size() * dpr).toRect()), 0.3)
        << "the notice is hidden under the message box";
    with.save(QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/driver_e2e_notice_over_box.png");
    click(byName("message_btn_confirm"));
    ASSERT_TRUE(waitFor([&] { return !message->property("visible").toBool(); }, 5000));

    // A tool tip in Chinese uses the CJK-capable family, which has a glyph for every character.
    const QString chinese = QString::fromUtf8("驱动安装完成后请重新插入相机");
    auto *tip =
        eval(QString("Qt.createQmlObject('import \"qrc:/ui/BasicComponent\"; ZoToolTip { text: \"%1\" }', "
                     "leftMenu)")
                 .arg(chinese))
            .value<QObject *>();
    ASSERT_NE(tip, nullptr);
    tip->setProperty("visible", true);
    ASSERT_TRUE(waitFor([&] { return tip->property("opened").toBool(); }, 3000));
    const QFont tipFont = evalOn(tip, "contentItem.font").value<QFont>();
    EXPECT_EQ(eval("global.cjkFontFamily").toString(), tipFont.family());
    const QRawFont raw = QRawFont::fromFont(tipFont);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(eval("global.cjkFontFamily").toString(), raw.familyName())
        << "font matching chose another family";
    for (const QChar c : chinese)
        EXPECT_TRUE(raw.supportsCharacter(c))
            << "no glyph for U+" << QString::number(c.unicode(), 16).toStdString();
    tip->setProperty("visible", false);
    tip->deleteLater();

    // No camera: only the title and the refresh button, in a box 170 high.
    ASSERT_FALSE(simctl({"reset", "none"}).isNull());
    click(byName("btn_refresh_devices"));
    ASSERT_TRUE(waitFor([&] { return page->property("deviceCount").toInt() == 0; }, 60000));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(nullptr, byName("btn_install_driver0"));
    EXPECT_NE(nullptr, byName("btn_refresh_devices"));
    EXPECT_EQ(170, eval("leftMenu.driverBox.height").toInt());

    // A tool that takes 3 s: the window keeps painting, the refresh button waits, closing and
    // reopening the box starts no second check, and the rows arrive when the tool ends.
    ASSERT_FALSE(simctl({"plug", "w8"}).isNull());
    qputenv("VELQUOR_PNPUTIL_DELAY_MS", "3000");
    auto *manager = page->property("driverManager").value<QObject *>();
    QSignalSpy arrived(manager, SIGNAL(deviceItemsChanged()));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QSignalSpy frames(view, &QQuickWindow::frameSwapped);
    click(byName("btn_refresh_devices"));
    ASSERT_TRUE(page->property("checking").toBool());
    click(byName("message_btn_close")); // the framed box's close button
    ASSERT_TRUE(waitFor([&] { return !eval("leftMenu.driverBox.visible").toBool(); }, 5000));
    ASSERT_EQ(page, openDriverBox());
    // Both keep advancing while the tool runs: a blocked GUI thread would let them move only after.
    const auto checking = [&] { return page->property("checking").toBool(); };
    ASSERT_TRUE(waitFor([&] { return (ticks >= 20 && frames.count() >= 3) || !checking(); }, 60000));
    EXPECT_TRUE(checking()) << "the GUI thread was blocked (ticks " << ticks << ", frames " << frames.count()
                            << ")";
    EXPECT_FALSE(byName("btn_refresh_devices")->isEnabled());
    EXPECT_EQ(0, page->property("deviceCount").toInt());
    ASSERT_TRUE(settled(page));
    qunsetenv("VELQUOR_PNPUTIL_DELAY_MS");
    EXPECT_EQ(1, arrived.count()) << "the reopened box started a second check";
    EXPECT_EQ(2, page->property("deviceCount").toInt());
    EXPECT_EQ(QStringList({"W8", "velquor-udev.inf"}), rowTexts(page, 1));
    EXPECT_TRUE(byName("btn_refresh_devices")->isEnabled());
    EXPECT_EQ(170 + 100, eval("leftMenu.driverBox.height").toInt());
}

// A camera whose functions a foreign kernel driver holds: the check asks for its removal through
// the elevated start (here an elevation program that agrees without asking), the tool releases the
// interfaces, and the next check shows the camera correctly bound. A dismissed prompt is told.
TEST_F(DriverPage, RemovesAForeignDriverAndTellsADismissedElevation)
{
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    const QString log = scripts.filePath("elevated.log");
    const auto script = [&](const QString &name, const QString &body) {
        QFile f(scripts.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\necho \"$@\" >> '" + log + "'\n" + body).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        return QFile::encodeName(f.fileName());
    };
    const QByteArray agree = script("agree", "exec \"$@\"\n");
    const QByteArray dismiss = script("dismiss", "exit 126\n");
    const auto requests = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).count('\n') : 0;
    };
    qputenv("VELQUOR_PKEXEC", agree);
    ASSERT_FALSE(simctl({"reset", R"([{"model":"w8","serial":"F8","kernel_driver":"vqtest"}])"}).isNull());

    if (QQuickItem *close = byName("message_btn_close"))
        click(close);
    ASSERT_TRUE(waitFor([&] { return !eval("leftMenu.driverBox.visible").toBool(); }, 5000));
    QObject *page = openDriverBox();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(2, page->property("deviceCount").toInt());
    // The rows show what the tool printed before the removal.
    EXPECT_EQ(QStringList({"W8", "vqtest.inf"}), rowTexts(page, 0));
    EXPECT_EQ(2, requests()) << "one removal per camera function";

    click(byName("btn_refresh_devices"));
    ASSERT_TRUE(waitFor([&] { return rowTexts(page, 0).value(1) == "velquor-udev.inf"; }, 60000))
        << rowTexts(page, 0).join(",").toStdString();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(QStringList({"W8", "velquor-udev.inf"}), rowTexts(page, 1));
    EXPECT_EQ(2, requests()) << "a correctly bound camera is left alone";

    // Another such camera, and the user dismisses the prompt.
    qputenv("VELQUOR_PKEXEC", dismiss);
    ASSERT_FALSE(simctl({"plug", R"({"model":"w8","serial":"G8","kernel_driver":"vqtest"})"}).isNull());
    click(byName("btn_refresh_devices"));
    ASSERT_TRUE(waitFor(
        [&] {
            return eval("msgPopup.opened").toBool() &&
                   str("msgPopup.message") == "User refuses administrator privileges";
        },
        60000))
        << str("msgPopup.message").toStdString();
    ASSERT_TRUE(settled(page));
    qunsetenv("VELQUOR_PKEXEC");
    ASSERT_EQ(4, page->property("deviceCount").toInt());
    EXPECT_EQ(QStringList({"W8", "vqtest.inf"}), rowTexts(page, 2));
    EXPECT_EQ(4, requests());
    EXPECT_TRUE(answerMessage());
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
