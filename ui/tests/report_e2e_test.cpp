// The report end to end on the simulated bus: a measured photo of a W6 and of a W8 is saved and
// opened, the report page is shown with its author and remarks, and the export dialog writes the
// PDF, which poppler's tools read back.

#include "programtest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>

namespace
{

QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    for (const QString &line : tool("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class ReportEndToEnd : public ProgramTest
{
protected:
    QString savePhoto()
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

    // Streams, measures a point and a rectangle, saves the photo and opens it on the report page.
    QString photoOnReport()
    {
        if (!drawShape("btn_point", {100, 50}, {100, 50}) || !drawShape("btn_rect", {10, 10}, {60, 40})) {
            ADD_FAILURE() << "the shapes were not drawn";
            return {};
        }
        const QString photo = savePhoto();
        if (photo.isEmpty()) {
            ADD_FAILURE() << "no photo saved";
            return {};
        }
        SignalCount openedPhoto(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
        // Opened from the photos tab.
        if (!openFromAlbum(QFileInfo(photo).fileName()) || !waitFor([&] { return openedPhoto.count > 0; }, 20000)) {
            ADD_FAILURE() << "the photo did not open";
            return {};
        }
        QQuickItem *report = nullptr;
        if (!waitFor([&] { return (report = byName("btn_report")) != nullptr; }, 5000)) {
            ADD_FAILURE() << "no report button";
            return {};
        }
        click(report);
        if (!waitFor([&] { return eval("centralModule.zoReport.visible").toBool(); }, 5000))
            ADD_FAILURE() << "the report page did not show";
        return photo;
    }


    // Opens the export dialog, optionally names the report and confirms; the notice shown after.
    QString exportReport(const QString &name = {})
    {
        // A language switch rebuilds the bar's buttons: the button is looked up again until a
        // click on it opens the dialog.
        const bool shown = waitFor(
            [&] {
                if (eval("centralModule.zoReport.pdfMenu.opened").toBool())
                    return true;
                if (QQuickItem *exportButton = byName("btn_export_pdf"))
                    click(exportButton);
                return false;
            },
            10000);
        if (!shown)
            return "no dialog";
        if (!name.isEmpty() && !typeInto("pdf_file_name", name))
            return "no name field";
        QQuickItem *confirm = nullptr;
        waitFor([&] { return (confirm = byName("message_btn_confirm")) && confirm->isVisible(); }, 5000);
        if (!confirm)
            return "no confirm button";
        click(confirm);
        waitFor([&] { return eval("toast.visible").toBool(); }, 10000);
        return str("toast.text");
    }
    QString reportDir() { return str("centralModule.zoReport.pdf.reportPath"); }
    QString lastReport() { return opened.urls.isEmpty() ? QString() : opened.urls.last().toLocalFile(); }

    OpenedUrls opened;
};

TEST_F(ReportEndToEnd, MeasuredPhotosOfAW6AndAW8BecomeA4Reports)
{
    ASSERT_TRUE(streamFirstCamera());
    const QString device = str("window.connectedDevice");
    const QString serial = str(QString("window.deviceInfoMap['%1'].sn").arg(device));
    ASSERT_FALSE(photoOnReport().isEmpty());
    EXPECT_EQ(eval("centralModule.zoReport.resultRows(window.tempItems).length").toInt(), 5)
        << "the whole image and the rectangle two rows each, the point one";

    ASSERT_TRUE(typeInto("report_author", "Tester"));
    ASSERT_TRUE(typeInto("report_remarks", "Checked at the north wall"));
    ASSERT_EQ(exportReport(), "Export Report File Successfully");
    const QString pdf = lastReport();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(pdf.startsWith(reportDir() + "/report_"));

    EXPECT_TRUE(tool("pdfinfo", {pdf}).contains("(A4)"));
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = tool("pdftotext", {"-layout", pdf, "-"});
    const QString unit = str("window.tempUnitString");
    for (const QString &expected : {QString("Device Information"), QString("Quorvane"), serial,
                                    QString("Environment Information"), QString("Measurement Results"),
                                    QString("P1"), QString("R1:Max Temp"), QString("Tester"),
                                    QString("Checked at the north wall"), unit})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " missing in:\n" << text.toStdString();
    // One picture: the infrared one; a single-sensor camera leaves the visible slot empty.
    EXPECT_EQ(tool("pdfimages", {"-list", pdf}).trimmed().split('\n').size() - 2, 1);

    // The header text is drawn over its grey fill: the rendering shows dark pixels where
    // pdftotext places the word (both in points at 72 dpi).
    const QString prefix = QFileInfo(pdf).absolutePath() + "/render";
    tool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    QFile::remove(prefix + ".png");
    const QString boxes = tool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Device</word>)re");
    const QRegularExpressionMatch m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    int dark = 0;
    for (int y = int(m.captured(2).toDouble()); y < int(m.captured(4).toDouble()); ++y)
        for (int x = int(m.captured(1).toDouble()); x < int(m.captured(3).toDouble()); ++x)
            dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 10) << "the header's text is hidden under its fill";

    // Long remarks continue on a second page, none of their lines lost at the break.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QString("remark line %1").arg(i);
    ASSERT_TRUE(typeInto("report_remarks", lines.join('\n')));
    ASSERT_EQ(exportReport("long"), "Export Report File Successfully");
    const QString longPdf = reportDir() + "/long.pdf";
    EXPECT_EQ(pdfPages(longPdf), 2);
    const QString longText = tool("pdftotext", {longPdf, "-"});
    for (const QString &line : lines)
        EXPECT_TRUE(longText.contains(line + "\n")) << line.toStdString();

    // A name that leaves the folder is refused and writes nothing.
    const QStringList before = QDir(QFileInfo(reportDir()).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(exportReport("../x"), "Export Report File Failed");
    EXPECT_FALSE(QFile::exists(QFileInfo(reportDir()).absolutePath() + "/x.pdf"));
    EXPECT_EQ(QDir(QFileInfo(reportDir()).absolutePath()).entryList(QDir::Files), before);

    // In Chinese the headers are translated in the PDF as well.
    ASSERT_TRUE(chooseLanguage(0));
    // Right after the switch, through the bar's rebuilt button.
    ASSERT_EQ(exportReport("chinese"), QString::fromUtf8("导出报告文件成功"));
    const QString chinese = tool("pdftotext", {reportDir() + "/chinese.pdf", "-"});
    for (const char *header : {"设备信息", "环境信息", "测量结果"})
        EXPECT_TRUE(chinese.contains(QString::fromUtf8(header))) << header;
    ASSERT_TRUE(chooseLanguage(1));

    // A W8 adds its aligned visible picture.
    ASSERT_TRUE(press("btn_export_cancel"));
    ASSERT_TRUE(press("btn_camera"));
    // The list holds the W8 alone before its card is started.
    ASSERT_TRUE(replaceCamera("w8", "W8"));
    ASSERT_TRUE(streamFirstCamera());
    ASSERT_TRUE(eval("window.isDoubleInterface").toBool());
    ASSERT_FALSE(photoOnReport().isEmpty());
    ASSERT_EQ(exportReport("w8"), "Export Report File Successfully");
    EXPECT_EQ(tool("pdfimages", {"-list", reportDir() + "/w8.pdf"}).trimmed().split('\n').size() - 2, 2)
        << "the infrared and the visible picture";
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
