// The report end to end on the simulated bus: a measured photo of a W6 and of a W8 is saved and
// opened, the report page is shown with its author and remarks, and the export dialog writes the
// PDF, which poppler's tools read back.

#include "programtest.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>
#include <QtMath>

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

struct Word {
    int page; // from 0
    QString text;
    QRectF box; // points
};

// The PDF's words with their pages and boxes, as poppler places them.
QList<Word> pdfWords(const QString &pdf)
{
    QList<Word> words;
    const QString xml = tool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression re(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int page = -1;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        QString text = m.captured(5)
                           .replace("&lt;", "<")
                           .replace("&gt;", ">")
                           .replace("&quot;", "\"")
                           .replace("&apos;", "'")
                           .replace("&amp;", "&");
        // The ligatures a PDF font may carry (ff, fi, ffi ...) read as their letters.
        for (int i = text.size() - 1; i >= 0; --i)
            if (text.at(i).unicode() >= 0xFB00 && text.at(i).unicode() <= 0xFB06)
                text.replace(i, 1, QString(text.at(i)).normalized(QString::NormalizationForm_KC));
        words << Word{page, text,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return words;
}

QString withoutSpaces(QString text)
{
    text.remove(QRegularExpression(R"(\s)"));
    return text;
}

// The writer's A4 page in points: the content area lies within its margins and above the
// bottom reserve of 60 px it keeps free on every page.
constexpr double kPageWidth = 595, kPageHeight = 842;
constexpr double kMarginLeft = 55, kMarginTop = 20, kMarginRight = 55, kMarginBottom = 60;
const QRectF kContent(kMarginLeft, kMarginTop, kPageWidth - kMarginLeft - kMarginRight,
                      std::round((kPageHeight - kMarginTop - kMarginBottom) / 0.75) * 0.75 - 60 * 0.75);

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
    // Streams, measures a point and a rectangle, saves the photo and opens it on the report page.
    QString photoOnReport()
    {
        if (!drawShape("btn_point", {100, 50}, {100, 50}) || !drawShape("btn_rect", {10, 10}, {60, 40})) {
            ADD_FAILURE() << "the shapes were not drawn";
            return {};
        }
        const QString photo = capturePhoto();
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

    // The text the PDF shows in the column of the cell `item`, from the cell's top on (the rest
    // of that column below it is empty, also on the pages that follow), without whitespace. Words
    // that stray over the cell's sides go to `outside`.
    QString cellText(const QString &pdf, QQuickItem *item, QStringList *outside)
    {
        auto *column = eval("centralModule.zoReport.column").value<QQuickItem *>();
        if (!column || !item) {
            ADD_FAILURE() << "no cell";
            return {};
        }
        const QRectF pt = inPoints(item);
        QString text;
        for (const Word &w : pdfWords(pdf)) {
            const QPointF c = w.box.center();
            if (c.x() < pt.left() || c.x() > pt.right() || (w.page == 0 && c.y() < pt.top()))
                continue;
            text += w.text;
            if (w.box.left() < pt.left() - 0.5 || w.box.right() > pt.right() + 0.5)
                *outside << w.text;
        }
        return withoutSpaces(text);
    }
    // Where the writer puts an item of the report's column on the first page, in points: it puts
    // the column's origin at the page margins, 55 pt from the left and 20 pt from the top, at
    // 96 px per 72 pt.
    QRectF inPoints(QQuickItem *item)
    {
        auto *column = eval("centralModule.zoReport.column").value<QQuickItem *>();
        const QRectF px = item->mapRectToItem(column, QRectF(0, 0, item->width(), item->height()));
        return QRectF(kMarginLeft + px.left() * 0.75, kMarginTop + px.top() * 0.75, px.width() * 0.75,
                      px.height() * 0.75);
    }

    // Chooses a file for a report image slot: a click on its left half, the path typed into the
    // file dialog.
    bool chooseForSlot(const QString &slot, const QString &path)
    {
        QQuickItem *item = byName(slot);
        if (!item || !scrollIntoView(item))
            return false;
        settle();
        QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(item, item->width() / 4, item->height() / 2));
        QFileDialog *dialog = nullptr;
        if (!waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000))
            return false;
        // The dialog selects its file again once its folder is read: the path is typed after.
        QLineEdit *typed = nameBox(dialog);
        auto *list = dialog->findChild<QAbstractItemView *>("listView");
        if (!typed || !list ||
            !waitFor([&] { return list->model() && list->model()->rowCount(list->rootIndex()) > 0; }, 10000))
            return false;
        settle();
        typeInto(dialog, path);
        QTest::keyClick(typed, Qt::Key_Return);
        return waitFor([&] { return !fileDialog(); }, 10000);
    }
    // The colour the first page of a PDF shows at the middle of a report item, at 72 dpi.
    QColor pdfColourAt(const QString &pdf, QQuickItem *item)
    {
        const QString prefix = QFileInfo(pdf).absolutePath() + "/slot";
        tool("pdftoppm", {"-r", "72", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
        const QImage page(prefix + ".png");
        QFile::remove(prefix + ".png");
        return page.isNull() ? QColor() : page.pixelColor(inPoints(item).center().toPoint());
    }
    // Streams the W8 (in place of the camera on the bus unless it is one), takes two photos and
    // opens the first on the report page; the photos' paths.
    QStringList w8PhotosOnReport()
    {
        if (eval("centralModule.zoReport.visible").toBool())
            press("btn_export_cancel");
        press("btn_camera");
        const QStringList names = eval("leftMenu.deviceList.deviceNames").toStringList();
        if (names.size() != 1 || str(QString("window.deviceInfoMap['%1'].productName").arg(names[0])) != "W8")
            if (!replaceCamera("w8", "W8"))
                return {};
        if (!streamFirstCamera())
            return {};
        const QStringList photos{capturePhoto(), capturePhoto()};
        if (photos.contains(QString()) || !openReportOf(photos[0]))
            return {};
        return photos;
    }
    bool openReportOf(const QString &photo)
    {
        SignalCount openedPhoto(eval("controller").value<QObject *>(), SIGNAL(fileNameChanged(QString, QVariantMap)));
        if (!openFromAlbum(QFileInfo(photo).fileName()) || !waitFor([&] { return openedPhoto.count > 0; }, 20000))
            return false;
        return press("btn_report") && waitFor([&] { return eval("centralModule.zoReport.visible").toBool(); }, 5000);
    }

    OpenedUrls opened;
};

// Qt's warnings, as the program writes them.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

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
    EXPECT_TRUE(exportReport("../x").startsWith("Export Report File Failed"));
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

// Long remarks and a long author reach the PDF whole, in order and inside their cells, where
// the page wraps them anywhere (the glyph at each wrap point included) and wherever the page
// breaks, in any language.
TEST_F(ReportEndToEnd, LongRemarksAndAuthorReachThePdfWhole)
{
    // On the report page of a photo: the one the test before left open, or a fresh one.
    if (!eval("centralModule.zoReport.visible").toBool()) {
        ASSERT_TRUE(streamFirstCamera());
        ASSERT_FALSE(photoOnReport().isEmpty());
    }
    struct Case {
        const char *name;
        QString author;
        QString remarks;
    };
    const Case cases[] = {
        {"english", "Alexandra Whitfield-Montgomery, Senior Thermography Inspector",
         "Mug on the table reads above 60 degrees; window pane is cold; radiator fins warm. Inspection "
         "of the north office, second floor, room 2.14, before the heating service visit."},
        {"german", QString::fromUtf8("Dr. Maximiliane Schwarzenbach-Größler, Prüfstelle Nord"),
         QString::fromUtf8(
             "Die Tasse auf dem Tisch zeigt über 60 Grad; die Fensterscheibe ist kalt, die "
             "Heizkörperrippen sind warm. Prüfung des Nordbüros im zweiten Stock, Raum 2.14, vor "
             "dem Besuch des Heizungsdienstes. Außenwände mäßig gedämmt, Fußleisten kühl.")},
        // The author's cell grows with the author alone.
        {"author",
         "Prof. Dr.-Ing. Alexandra Whitfield-Montgomery, Senior Thermography Inspector, Building Physics "
         "Laboratory, North Campus",
         "Checked."},
        // Long enough to run over the end of the first page.
        {"chinese", QString::fromUtf8("欧阳明华（热成像检测工程师，北区检测中心第二实验室）"),
         QString::fromUtf8(
             "桌上的杯子读数超过六十度；窗玻璃很冷；暖气片的散热片温暖。在供暖维修到访之前检查北侧办公室"
             "二楼二点一四号房间。墙角温度偏低，建议复查保温层和窗框密封条的状况。地板下方的管道沿线有"
             "明显的热痕迹，外墙与楼板交界处存在热桥，门框上沿漏风，天花板角落潮湿发凉。建议在下次检测"
             "时使用相同的发射率和距离设置，以便比较前后两次的测量结果，并在报告中注明室外温度和风速。"
             "另外，东侧窗台下的插座附近温度略高，应请电工检查线路连接是否松动，以排除安全隐患。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(typeInto("report_author", c.author));
        ASSERT_TRUE(typeInto("report_remarks", c.remarks));
        ASSERT_EQ(exportReport(c.name), "Export Report File Successfully");
        const QString pdf = reportDir() + "/" + c.name + ".pdf";
        ASSERT_TRUE(QFile::exists(pdf));
        for (const auto &[field, typed] : {std::pair{QString("report_author"), c.author},
                                           std::pair{QString("report_remarks"), c.remarks}}) {
            QStringList outside;
            EXPECT_EQ(cellText(pdf, byName(field), &outside).toStdString(),
                      withoutSpaces(typed).toStdString())
                << field.toStdString();
            EXPECT_TRUE(outside.isEmpty())
                << field.toStdString() << " over the cell's sides: " << outside.join(' ').toStdString();
        }
    }
}

// The row of author, remarks and date breaks across pages as a word processor breaks a table
// row, however far it runs: each of its texts appears once, whole, in its own cell's column,
// nothing is drawn outside a page's content area, and every page holding a part of the row
// shows that part of the author's cell closed by its border, with the row's texts inside.
TEST_F(ReportEndToEnd, TheAuthorRemarksAndDateRowBreaksAcrossPagesAsATableRow)
{
    if (!eval("centralModule.zoReport.visible").toBool()) {
        ASSERT_TRUE(streamFirstCamera());
        ASSERT_FALSE(photoOnReport().isEmpty());
    }
    QQuickItem *authorCell = byName("report_author"), *remarksCell = byName("report_remarks");
    ASSERT_TRUE(authorCell && remarksCell);
    // The date is the cell of the author's row that shows it (the photo's time above may read the same).
    const QString date = str("centralModule.zoReport.dateTime");
    QQuickItem *dateCell = nullptr;
    for (QQuickItem *cell : authorCell->parentItem()->childItems())
        if (cell->property("text").toString() == date)
            dateCell = cell;
    ASSERT_TRUE(dateCell) << "no date in the author's row";

    // Remarks of so many screen lines that the row ends before, across and after the end of the
    // first page, and runs longer than a page; a longer author makes the row cross on its own.
    const QString author = "Alexandra Whitfield-Montgomery, Inspector";
    const QString longAuthor = "Alexandra Whitfield-Montgomery, Senior Thermography Inspector, North Campus";
    const std::pair<QString, int> cases[] = {{author, 1},  {author, 5},  {author, 6},  {author, 7},
                                             {author, 12}, {author, 40}, {author, 75}, {longAuthor, 1}};
    for (const auto &[writer, count] : cases) {
        SCOPED_TRACE(QString("%1 lines, %2 letters of author").arg(count).arg(writer.size()).toStdString());
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QString("remark line %1").arg(i);
        ASSERT_TRUE(typeInto("report_author", writer));
        ASSERT_TRUE(typeInto("report_remarks", lines.join('\n')));
        ASSERT_TRUE(waitFor([&] { return remarksCell->property("lineCount").toInt() == count; }, 5000));
        settle();
        const QString name = QString("row%1_%2").arg(count).arg(writer.size());
        ASSERT_EQ(exportReport(name), "Export Report File Successfully");
        const QString pdf = reportDir() + "/" + name + ".pdf";

        for (const auto &[cell, shown] :
             {std::pair{authorCell, writer}, std::pair{remarksCell, lines.join(' ')},
              std::pair{dateCell, date}}) {
            QStringList outside;
            EXPECT_EQ(cellText(pdf, cell, &outside).toStdString(), withoutSpaces(shown).toStdString());
            EXPECT_TRUE(outside.isEmpty()) << "over the cell's sides: " << outside.join(' ').toStdString();
        }
        const QRectF row = inPoints(authorCell), dateBox = inPoints(dateCell);
        const QList<Word> words = pdfWords(pdf);
        for (const QString &part : date.split(' '))
            EXPECT_EQ(std::count_if(words.begin(), words.end(),
                                    [&](const Word &w) {
                                        return w.text == part &&
                                               (w.page > 0 || w.box.center().y() > row.top());
                                    }),
                      1)
                << part.toStdString() << " not once in the row";
        // A word's box is poppler's, from the font's declared ascent and descent: up to a point
        // beyond the glyphs the writer centres in their line (the pixels below hold to the line).
        for (const Word &w : words)
            EXPECT_TRUE(kContent.adjusted(-1, -1, 1, 1).contains(w.box))
                << w.text.toStdString() << " on page " << w.page + 1 << " outside the content area";

        // The pages at 96 dpi, where the writer's pixels are the page's.
        const auto px = [](double pt) { return pt / 0.75; };
        const QRect content(QPoint(qFloor(px(kContent.left())) - 1, qFloor(px(kContent.top())) - 1),
                            QPoint(qCeil(px(kContent.right())) + 1, qCeil(px(kContent.bottom())) + 1));
        const int left = qRound(px(row.left())), right = qRound(px(row.right())) - 1;
        const auto ink = [](QRgb c) { return qGray(c) < 160; };
        for (int page = 1; page <= pdfPages(pdf); ++page) {
            SCOPED_TRACE(QString("page %1").arg(page).toStdString());
            const QString prefix = QFileInfo(pdf).absolutePath() + "/render";
            tool("pdftoppm", {"-r", "96", "-png", "-singlefile", "-f", QString::number(page), "-l",
                              QString::number(page), pdf, prefix});
            const QImage image = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
            QFile::remove(prefix + ".png");
            ASSERT_FALSE(image.isNull());
            int outsideInk = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    outsideInk += !content.contains(x, y) && qGray(image.pixel(x, y)) < 250;
            EXPECT_EQ(outsideInk, 0) << "pixels drawn in the margins";

            // The row's ink on this page: below its top on the first page, anywhere on the others.
            const int from = page == 1 ? qRound(px(row.top())) : 0;
            int first = -1, last = -1;
            for (int y = from; y < image.height(); ++y)
                for (int x = left; x <= qRound(px(dateBox.right())); ++x)
                    if (ink(image.pixel(x, y))) {
                        first = first < 0 ? y : first;
                        last = y;
                    }
            if (first < 0)
                continue;
            // The part of the author's cell: a line across its top and its bottom, closed at its sides.
            const auto across = [&](int y) {
                for (int x = left + 2; x <= right - 2; ++x)
                    if (!ink(image.pixel(x, y)))
                        return false;
                return true;
            };
            const auto side = [&](int x, int y) {
                return ink(image.pixel(x - 1, y)) || ink(image.pixel(x, y)) || ink(image.pixel(x + 1, y));
            };
            EXPECT_TRUE(across(first) || across(first + 1)) << "no border over the row's part at " << first;
            EXPECT_TRUE(across(last) || across(last - 1)) << "no border under the row's part at " << last;
            int open = 0;
            for (int y = first; y <= last; ++y)
                open += !side(left, y) || !side(right, y);
            EXPECT_EQ(open, 0) << "the author's cell is open at its sides";
        }
    }
}

// The report's image slots take only pictures, and a picture the operator puts into the visible
// one stays there under its own name until deleted, through redraws of the photo; another photo
// shows its own visible picture and caption. Empty slots ask the image provider for nothing.
TEST_F(ReportEndToEnd, ImageSlotsKeepTheirPicturesAndCaptionsTogether)
{
    g_warnings.clear();
    g_previousHandler = qInstallMessageHandler(keepWarning);
    struct Restore {
        ~Restore() { qInstallMessageHandler(g_previousHandler); }
    } restore;
    const QStringList photos = w8PhotosOnReport();
    ASSERT_EQ(photos.size(), 2);
    settle();
    EXPECT_EQ(g_warnings.filter("Failed to get image from provider").size(), 0) << g_warnings.join('\n').toStdString();

    const QString home = QDir::homePath();
    QFile text(home + "/afile.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture here\n");
    text.close();
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(home + "/green.jpg"));
    ASSERT_TRUE(green.save(home + "/logo.png"));

    const auto caption = [&] { return str("window.connectedDevice") + "\r\n" + "Aligned Visual Image"; };
    const auto shot = [&](const QString &slot) {
        waitFor([&] { return !eval("toast.visible").toBool(); }, 10000);
        // The pointer rests on the infrared picture, which shows no hover veil: the pointer of the
        // shared display may have come back to the window over a slot.
        QQuickItem *rest = byName("report_ir_image");
        QTest::mouseMove(view, windowPos(rest, rest->width() / 2, rest->height() / 2));
        settle();
        const QImage whole = view->grabWindow();
        const QRectF r = sceneRect(byName(slot));
        // The grab carries the window's pixels at its scale, which it does not record itself.
        const qreal dpr = view->devicePixelRatio();
        return whole.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect());
    };
    const auto isGreen = [](const QColor &c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    const auto isWhite = [](const QColor &c) { return c.red() > 245 && c.green() > 245 && c.blue() > 245; };
    ASSERT_NE(itemShowing(caption()), nullptr);

    // A file that is no picture is refused with a notice; the slots keep picture and caption.
    ASSERT_TRUE(chooseForSlot("report_logo0", home + "/logo.png"));
    const QImage vlShown = shot("report_vl_image"), logoShown = shot("report_logo0");
    // Each notice as it shows.
    PropertyLog shown(eval("toast").value<QObject *>(), "text", "visible");
    int refusals = 0;
    for (const char *slot : {"report_vl_image", "report_logo0"}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(waitFor([&] { return !eval("toast.visible").toBool(); }, 10000));
        ASSERT_TRUE(chooseForSlot(slot, home + "/afile.txt"));
        ++refusals;
        EXPECT_TRUE(waitFor([&] { return shown.texts.count("Not a readable image: afile.txt") == refusals; }, 5000))
            << shown.texts.join('|').toStdString();
    }
    // The same picture: drawn again at the window's fractional scale, its edges may shift by a
    // fraction of a pixel (a few levels); an emptied or replaced slot differs by far more.
    const auto same = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) > 32 || std::abs(qGreen(p) - qGreen(q)) > 32 ||
                    std::abs(qBlue(p) - qBlue(q)) > 32)
                    return false;
            }
        return true;
    };
    EXPECT_TRUE(same(shot("report_vl_image"), vlShown));
    EXPECT_TRUE(same(shot("report_logo0"), logoShown));
    EXPECT_NE(itemShowing(caption()), nullptr);
    EXPECT_EQ(itemShowing("afile.txt"), nullptr);
    ASSERT_EQ(exportReport("refused"), "Export Report File Successfully");
    QString pdfText = tool("pdftotext", {reportDir() + "/refused.pdf", "-"});
    EXPECT_TRUE(pdfText.contains("Aligned Visual Image")) << pdfText.toStdString();
    EXPECT_FALSE(pdfText.contains("afile.txt"));

    // The operator's picture stays through a redraw of the photo (another palette), captioned
    // by its name on the page and in the PDF.
    ASSERT_TRUE(chooseForSlot("report_vl_image", home + "/green.jpg"));
    EXPECT_TRUE(waitFor([&] { return itemShowing("green.jpg") != nullptr; }, 5000));
    const auto redraw = [&] {
        return press("btn_export_cancel") &&
               choosePalette(eval("controller.paletteColor").toInt() == 1300 ? 301 : 1300) && press("btn_report") &&
               waitFor([&] { return eval("centralModule.zoReport.visible").toBool(); }, 5000);
    };
    ASSERT_TRUE(redraw());
    const QImage vlNow = shot("report_vl_image");
    EXPECT_TRUE(isGreen(vlNow.pixelColor(vlNow.width() / 2, vlNow.height() / 2)));
    ASSERT_EQ(exportReport("chosen"), "Export Report File Successfully");
    pdfText = tool("pdftotext", {reportDir() + "/chosen.pdf", "-"});
    EXPECT_TRUE(pdfText.contains("green.jpg")) << pdfText.toStdString();
    EXPECT_TRUE(isGreen(pdfColourAt(reportDir() + "/chosen.pdf", byName("report_vl_image"))));

    // Deleted, the slot stays empty and uncaptioned through a redraw.
    QQuickItem *vl = byName("report_vl_image");
    settle();
    QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(vl, vl->width() * 3 / 4, vl->height() / 2));
    EXPECT_TRUE(waitFor([&] { return itemShowing("green.jpg") == nullptr; }, 5000));
    ASSERT_TRUE(redraw());
    EXPECT_EQ(itemShowing(caption()), nullptr);
    ASSERT_EQ(exportReport("emptied"), "Export Report File Successfully");
    pdfText = tool("pdftotext", {reportDir() + "/emptied.pdf", "-"});
    EXPECT_FALSE(pdfText.contains("Aligned Visual Image")) << pdfText.toStdString();
    EXPECT_FALSE(pdfText.contains("green.jpg"));
    EXPECT_TRUE(isWhite(pdfColourAt(reportDir() + "/emptied.pdf", byName("report_vl_image"))));

    // Another photo shows its own visible picture and caption.
    ASSERT_TRUE(press("btn_export_cancel"));
    ASSERT_TRUE(openReportOf(photos[1]));
    EXPECT_TRUE(waitFor([&] { return itemShowing(caption()) != nullptr; }, 5000)) << caption().toStdString();
    ASSERT_EQ(exportReport("other"), "Export Report File Successfully");
    pdfText = tool("pdftotext", {reportDir() + "/other.pdf", "-"});
    EXPECT_TRUE(pdfText.contains("Aligned Visual Image")) << pdfText.toStdString();
    const QColor other = pdfColourAt(reportDir() + "/other.pdf", byName("report_vl_image"));
    EXPECT_FALSE(isWhite(other) || isGreen(other)) << other.name().toStdString();
    EXPECT_EQ(g_warnings.filter("Failed to get image from provider").size(), 0) << g_warnings.join('\n').toStdString();
}

// One-line fields keep pasted lines side by side, on the page and in the PDF; a typed ".pdf" is
// not doubled; a refused name or number says why.
TEST_F(ReportEndToEnd, TypedAndPastedTextsAreKeptOrRefusedWithTheReason)
{
    if (!eval("centralModule.zoReport.visible").toBool()) {
        ASSERT_TRUE(streamFirstCamera());
        ASSERT_FALSE(photoOnReport().isEmpty());
    }
    QGuiApplication::clipboard()->setText("line1\nline2\r\nline3\tend");
    ASSERT_TRUE(typeInto("report_author", ""));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(byName("report_author")->property("text").toString().toStdString(), "line1 line2 line3 end");

    for (const auto &[typed, file] : {std::pair{QString("t5.pdf"), QString("t5.pdf")},
                                      std::pair{QString("T6.PDF"), QString("T6.pdf")},
                                      std::pair{QString("v1..2"), QString("v1..2.pdf")}}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(exportReport(typed), "Export Report File Successfully");
        EXPECT_TRUE(QFile::exists(reportDir() + "/" + file));
        EXPECT_FALSE(QFile::exists(reportDir() + "/" + file + ".pdf"));
    }
    QStringList outside;
    EXPECT_EQ(cellText(reportDir() + "/t5.pdf", byName("report_author"), &outside).toStdString(), "line1line2line3end");

    // A name pasted with a line break is one line too.
    QGuiApplication::clipboard()->setText("pasted\nname");
    ASSERT_TRUE(press("btn_export_pdf"));
    ASSERT_TRUE(waitFor([&] { return eval("centralModule.zoReport.pdfMenu.opened").toBool(); }, 5000));
    ASSERT_TRUE(typeInto("pdf_file_name", ""));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(press("message_btn_confirm"));
    EXPECT_TRUE(waitFor([&] { return QFile::exists(reportDir() + "/pasted name.pdf"); }, 10000));

    EXPECT_EQ(exportReport(".pdf").toStdString(),
              "Export Report File Failed: a file name must not be empty, \".\" or \"..\", nor hold a slash or backslash");

    // A number out of range, or a letter, in a field of the measurement panel.
    ASSERT_TRUE(showMeasurements());
    QQuickItem *label = itemShowing("Distance(m)");
    ASSERT_NE(label, nullptr);
    QQuickItem *field = label->parentItem()->childItems().value(1);
    ASSERT_NE(field, nullptr);
    const QString before = field->property("text").toString();
    settle();
    QTest::mouseClick(view, Qt::LeftButton, {}, windowPos(field, field->width() / 2, field->height() / 2));
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    NoticeLog notices(eval("toast").value<QObject *>());
    const QString reason = "Enter a number from 0.25 to 5.00";
    QTest::keyClick(view, 'x');
    EXPECT_TRUE(waitFor([&] { return notices.texts.count(reason) == 1; }, 5000)) << notices.texts.join('|').toStdString();
    // The notice shown anew after the one before has gone.
    PropertyLog shown(eval("toast").value<QObject *>(), "text", "visible");
    const auto noticeAgain = [&](const std::function<void()> &act) {
        if (!waitFor([&] { return !eval("toast.visible").toBool(); }, 10000))
            return false;
        const int before = int(shown.texts.count(reason));
        act();
        return waitFor([&] { return shown.texts.count(reason) > before; }, 5000);
    };
    // Enter does not take a value out of range, and says so again.
    QTest::keyClick(view, '9');
    EXPECT_TRUE(noticeAgain([&] { QTest::keyClick(view, Qt::Key_Return); }));
    EXPECT_EQ(field->property("text").toString().toStdString(), "9");
    // A paste it cannot take says so too; leaving the field brings the former value back, saying why.
    QGuiApplication::clipboard()->setText("a");
    EXPECT_TRUE(noticeAgain([&] { QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier); }));
    EXPECT_EQ(field->property("text").toString().toStdString(), "9");
    EXPECT_TRUE(noticeAgain([&] { QTest::keyClick(view, Qt::Key_Tab); }));
    EXPECT_EQ(field->property("text").toString(), before);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
