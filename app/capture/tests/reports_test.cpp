/*
 * Writes PDF reports with ZoPdf and reads them back through the poppler command-line tools, then
 * checks BasicFile's path conversion and file operations. A report takes three steps: initPainter
 * names the file, the paint calls place items, and releasePainter finishes it; the tools can read
 * it only after that. Items are placed in 96 dpi pixels from the corner of the content area, while
 * the tools answer in points or rendered page pixels, so the tests add the margins and convert.
 * Pictures pass through ImageProvider's static store, which the tests share, so a test deletes the
 * key it added.
 */
#include "basicfile.h"
#include "datatype.h"
#include "imageprovider.h"
#include "imagestore.h"
#include "uiinteration.h"
#include "zopdf.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Returns the tool's standard output untrimmed. A timeout, a failed start or a non-zero exit code
// fails the test with the tool's error text, but the caller still goes on with whatever output
// there is.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns -1 if pdfinfo prints no "Pages:" line, which no expected count matches.
int pageCount(const QString &pdf)
{
    for (const QString &line : run("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

int imageCount(const QString &pdf)
{
    // Two header lines, then one line per picture.
    return run("pdfimages", {"-list", pdf}).trimmed().split('\n').size() - 2;
}

// Page `page` (from 1) rendered at the writer's 96 dpi.
QImage renderPage(const QString &pdf, int page)
{
    // With -singlefile, pdftoppm writes exactly prefix.png without a page number. Each call
    // overwrites the picture beside the PDF, so it is loaded before the next page is rendered.
    const QString prefix = QFileInfo(pdf).absolutePath() + "/render";
    run("pdftoppm", {"-r", "96", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), pdf,
                     prefix});
    return QImage(prefix + ".png");
}

int countPixels(const QImage &img, const std::function<bool(QColor)> &match)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += match(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The limits leave room for colour shifts in rendering. White fails on green and blue, black on
// red.
bool reddish(QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

class ZoPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Replaces the opening of the finished file, so no viewer starts and the tests can check
        // what would have been opened.
        pdf.setFileOpener([this](const QString &path) { opened << path; });
    }
    QString path(const QString &name = "report.pdf") const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
    ZoPdf pdf;
    QStringList opened;
};

enum class Kind { Label, Rect, Image };

TEST_F(ZoPdfTest, PageRuleBreaksByTopEdgeForBoxesAndBottomEdgeForImages)
{
    ImageProvider::addImage("pagerule", QImage(QSize(4, 4), QImage::Format_RGB888));
    struct Case {
        const char *what;
        Kind kind;
        // Given in content heights because the height in pixels is known only after initPainter.
        double yInPages; // top edge, in content heights
        double height;
        int page;
    };
    // Taking a content height of 1000: both items at 0.99 start at 990 and end at 1090. The
    // rectangle goes by its top edge and stays on page 0; the image goes by its bottom edge and
    // moves to page 1 rather than being cut.
    const Case cases[] = {
        {"label on the first page", Kind::Label, 0.5, 30, 0},
        {"label below the first page", Kind::Label, 1.01, 30, 1},
        {"rectangle ending past the page end stays", Kind::Rect, 0.99, 100, 0},
        {"image crossing the page end moves on", Kind::Image, 0.99, 100, 1},
        {"item two pages down", Kind::Rect, 2.5, 30, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pdf.initPainter(path()));
        const int h = pdf.contentHeight();
        ASSERT_GT(h, 900) << "A4 at 96 dpi less the margins";
        const QRectF rect(10, c.yInPages * h, 100, c.height);
        switch (c.kind) {
        case Kind::Label: pdf.paintLabel("x", rect, Qt::black, QFont(), Qt::transparent, 0, Qt::transparent); break;
        case Kind::Rect: pdf.paintRect(rect, Qt::black, 0, Qt::transparent); break;
        case Kind::Image: pdf.paintImage(rect, "image://ImageProvider/pagerule/0.5"); break;
        }
        EXPECT_EQ(pdf.pageIndex(), c.page);
        ASSERT_TRUE(pdf.releasePainter());
        // pageIndex counts from 0 and pdfinfo from 1. The item at 2.5 heights gives three pages,
        // so the pages skipped on the way exist as blank ones.
        EXPECT_EQ(pageCount(path()), c.page + 1);
    }
    ImageProvider::deleteImage("pagerule");
}

TEST_F(ZoPdfTest, ItemOnALaterPageIsDrawnMovedUpByThePagesBefore)
{
    ASSERT_TRUE(pdf.initPainter(path()));
    const int h = pdf.contentHeight();
    // The top is 200 px into the second page's content, so the rectangle covers 200 to 300 there.
    // The probe at 250 lies inside it and the one at 150 above it.
    pdf.paintRect(QRectF(100, h + 200, 200, 100), Qt::red, 0, Qt::transparent);
    ASSERT_TRUE(pdf.releasePainter());

    const QImage page2 = renderPage(path(), 2);
    ASSERT_FALSE(page2.isNull());
    // The content starts at the top margin of 20 pt (about 27 px at 96 dpi) and 55 pt at the left.
    const QPoint origin(qRound(55 / 72.0 * 96), qRound(20 / 72.0 * 96));
    EXPECT_TRUE(reddish(page2.pixelColor(origin + QPoint(200, 250))));
    EXPECT_FALSE(reddish(page2.pixelColor(origin + QPoint(200, 150))));
    EXPECT_EQ(countPixels(renderPage(path(), 1), reddish), 0);
}

TEST_F(ZoPdfTest, RectanglesDrawOnlyWhatIsVisible)
{
    ASSERT_TRUE(pdf.initPainter(path()));
    // A border needs both a width and a visible colour: this one has the colour but no width, the
    // next a width but no colour. Neither may leave a mark, not even the hairline that a pen of
    // width 0 draws in Qt.
    pdf.paintRect(QRectF(100, 100, 200, 100), Qt::transparent, 0, Qt::red);
    pdf.paintRect(QRectF(100, 300, 200, 100), Qt::transparent, 5, Qt::transparent);
    ASSERT_TRUE(pdf.releasePainter());
    EXPECT_EQ(countPixels(renderPage(path(), 1), [](QColor c) { return c != Qt::white; }), 0);

    ASSERT_TRUE(pdf.initPainter(path()));
    pdf.paintRect(QRectF(100, 100, 200, 100), Qt::transparent, 2, Qt::red);
    ASSERT_TRUE(pdf.releasePainter());
    const QImage page = renderPage(path(), 1);
    const QPoint origin(qRound(55 / 72.0 * 96), qRound(20 / 72.0 * 96));
    // The first probe is on the top edge, the second in the middle of the area, the third 5 px
    // below the edge, which a 2 px line does not reach.
    EXPECT_TRUE(reddish(page.pixelColor(origin + QPoint(200, 100))));
    EXPECT_FALSE(reddish(page.pixelColor(origin + QPoint(200, 150)))) << "an outline only";
    EXPECT_FALSE(reddish(page.pixelColor(origin + QPoint(200, 105)))) << "2 px wide";
}

TEST_F(ZoPdfTest, ImagesComeFromTheStoreAndAMissingKeyDrawsNothing)
{
    QImage blue(QSize(16, 8), QImage::Format_RGB888);
    blue.fill(Qt::blue);
    ImageProvider::addImage("zopdfTest", blue);
    ASSERT_TRUE(pdf.initPainter(path()));
    // The key is the part between the provider's name and the last number. The next URL names a
    // key that is not stored and the third lacks the provider part, so one picture ends up in the
    // file.
    pdf.paintImage(QRectF(0, 0, 160, 80), "image://ImageProvider/zopdfTest/0.25");
    pdf.paintImage(QRectF(0, 100, 160, 80), "image://ImageProvider/absentKey/0.25");
    pdf.paintImage(QRectF(0, 200, 160, 80), "image://zopdfTest");
    ASSERT_TRUE(pdf.releasePainter());
    EXPECT_EQ(imageCount(path()), 1);
    EXPECT_FALSE(imageStore::contains("absentKey")) << "reading leaves the store as it was";
    ImageProvider::deleteImage("zopdfTest");
}

TEST_F(ZoPdfTest, LabelsWrapCjkTextInTheGivenFamily)
{
    ASSERT_TRUE(pdf.initPainter(path()));
    const int id = QFontDatabase::addApplicationFont(VELQUOR_SOURCE_DIR "/font/DroidSansFallbackFull.ttf");
    ASSERT_GE(id, 0);
    // The family name is asked of the loaded font file itself, so the label does not depend on
    // what is installed.
    const QFont font(QFontDatabase::applicationFontFamilies(id).value(0), 30);
    pdf.paintLabel(QString::fromUtf8("设备信息 Device Information"), QRectF(0, 0, 120, 90), Qt::black, font,
                   Qt::lightGray, 1, Qt::black);
    ASSERT_TRUE(pdf.releasePainter());
    const QString text = run("pdftotext", {path(), "-"});
    // The parts are searched one by one, because wrapping may put line breaks between them.
    EXPECT_TRUE(text.contains(QString::fromUtf8("设备信息"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Device")) << text.toStdString();
}

// A line a text field already broke comes out whole as one line inside its rectangle, set smaller
// where the PDF's font is wider than the rectangle, below the labels' floor too.
TEST_F(ZoPdfTest, ALineATextFieldBrokeStaysWholeInsideItsRectangle)
{
    const QString line = "Mug on the table reads above 60 degrees; windo";
    struct Case {
        const char *what;
        double width;
    };
    // At 260 px the text has to shrink below the label size, and at 60 px below the smallest size
    // labels otherwise keep. At 600 px it fits as it is.
    const Case cases[] = {
        {"wider than the line", 600},
        {"narrower than the line at the label size", 260},
        {"narrower than the line at the floor", 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pdf.initPainter(path()));
        const QRectF rect(100, 200, c.width, 18);
        // The label tests leave out this last argument; WrapAnywhere is what a text field's own
        // lines are passed with.
        pdf.paintLabel(line, rect, Qt::black, QFont(), Qt::transparent, 0, Qt::transparent,
                       QTextOption::WrapAnywhere);
        ASSERT_TRUE(pdf.releasePainter());

        const QString xml = run("pdftotext", {"-bbox", path(), "-"});
        // The delimiter "re" is needed because the pattern itself contains )" and would end a
        // plain raw string there.
        const QRegularExpression re(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QString text;
        QSet<QString> tops;
        // The content starts 55 pt from the left, at 96 px per 72 pt.
        const double left = 55 + rect.left() * 0.75, right = 55 + rect.right() * 0.75;
        for (auto it = re.globalMatch(xml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            text += m.captured(5);
            tops << m.captured(2);
            EXPECT_GE(m.captured(1).toDouble(), left - 0.5) << m.captured(5).toStdString();
            EXPECT_LE(m.captured(3).toDouble(), right + 0.5) << m.captured(5).toStdString();
        }
        // pdftotext gives single words without the spaces between them, so the spaces are taken
        // out of the expected line too.
        EXPECT_EQ(text.toStdString(), QString(line).remove(' ').toStdString());
        // Words on one line share their top, so a second value means that the line was broken.
        EXPECT_EQ(tops.size(), 1) << xml.toStdString();
    }
}

TEST_F(ZoPdfTest, EveryReportStartsOnItsFirstPageAndIsOpenedWhenFinished)
{
    ASSERT_TRUE(pdf.initPainter(path("first.pdf")));
    pdf.paintRect(QRectF(0, 3 * pdf.contentHeight(), 10, 10), Qt::black, 0, Qt::transparent);
    // Starts a new report while the first is unfinished and three pages down. The first is
    // dropped, and the page index must go back to 0, or the second report would begin with blank
    // pages.
    ASSERT_TRUE(pdf.initPainter(path("second.pdf")));
    EXPECT_EQ(pdf.pageIndex(), 0);
    pdf.paintRect(QRectF(0, 10, 10, 10), Qt::black, 0, Qt::transparent);
    ASSERT_TRUE(pdf.releasePainter());
    EXPECT_EQ(pageCount(path("second.pdf")), 1);
    EXPECT_FALSE(QFile::exists(path("first.pdf"))) << "an abandoned report leaves no file";
    EXPECT_EQ(opened, QStringList{path("second.pdf")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"second.pdf"}) << "no temporary file remains";

    pdf.paintRect(QRectF(0, 0, 10, 10), Qt::black, 0, Qt::transparent); // idle: nothing happens
    EXPECT_FALSE(pdf.releasePainter());
}

TEST_F(ZoPdfTest, AFileThatCannotBeOpenedFailsWithANotice)
{
    QSignalSpy notices(UiInteration::instance(), &UiInteration::signal_message);
    const QString bad = dir.path() + "/missing/folder/report.pdf";
    EXPECT_FALSE(pdf.initPainter(bad));
    // Asserted before notices[0] is read, which would be out of range with no notice.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].value<DataType::UiSigType_e>(), DataType::UI_SIG_TOAST);
    EXPECT_EQ(notices[0][1].toString(), "Open file failed:" + bad);
    // After a failed initPainter there is nothing to finish, so the release fails too and no file
    // is opened.
    EXPECT_FALSE(pdf.releasePainter());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ZoPdfTest, ReportPathIsCreatedAndChangesOnlyToANewFolder)
{
    EXPECT_TRUE(pdf.reportPath().endsWith("/report"));
    EXPECT_TRUE(QDir(pdf.reportPath()).exists());

    QSignalSpy changed(&pdf, &ZoPdf::reportPathChanged);
    EXPECT_FALSE(pdf.setReportPath(""));
    // The same path again is refused without a signal; the count of 1 at the end belongs to the
    // nested folder alone.
    EXPECT_FALSE(pdf.setReportPath(pdf.reportPath()));
    EXPECT_EQ(changed.size(), 0);

    const QString nested = dir.path() + "/a/b";
    EXPECT_TRUE(pdf.setReportPath(nested));
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_EQ(pdf.reportPath(), nested);
    EXPECT_EQ(changed.size(), 1);
}

// A report's name keeps it inside the report folder.
TEST(ZoPdfName, OnlyNamesThatStayInTheFolder)
{
    // The rule goes by the whole name: dots inside it are fine, while "." and ".." alone, both
    // kinds of slash, control characters, DEL and an empty name are refused.
    struct Case {
        QString name;
        bool valid;
    } cases[] = {
        {"report_2026-01-02_10_11_12", true},
        {QString::fromUtf8("温度 report.v2"), true},
        {"a.b", true},
        {"", false},
        {"../up", false},
        {"a..b", true},
        {"v1..2", true},
        {".", false},
        {"..", false},
        {"sub/name", false},
        {"sub\\name", false},
        {QString("tab\there"), false},
        {QString("nul") + QChar(0) + "x", false},
        {QString("del") + QChar(0x7f), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZoPdf::isValidReportName(c.name), c.valid) << c.name.toStdString();
}

// The folder dialogs' URLs and the stored paths, both ways.
TEST(BasicFile, FileUrlsAndLocalPaths)
{
    // The rows fix the special cases. localhost is dropped in any letter case, while another host
    // becomes a //host path. A drive letter loses the slash before it, but "1:2" is no drive. An
    // unescaped ? or # stays part of the path, and text that is no file URL comes back unchanged,
    // its %20 included.
    struct Case {
        const char *url;
        const char *path;
    } toPath[] = {
        {"file:///home/op/Thermal Photos", "/home/op/Thermal Photos"},
        {"file:///home/op/Thermal%20Photos/%C3%A9t%C3%A9", "/home/op/Thermal Photos/été"},
        {"file://localhost/srv/album", "/srv/album"},
        {"FILE://LocalHost/srv/album", "/srv/album"},
        {"file:///C:/Users/op/Pictures", "C:/Users/op/Pictures"},
        {"file:///c:/a%20b", "c:/a b"},
        {"file://nas/share/album", "//nas/share/album"},
        {"file:/tmp/album", "/tmp/album"},
        {"file:///tmp/a%23b%3Fc", "/tmp/a#b?c"},
        {"file:///tmp/a?b#c", "/tmp/a?b#c"},
        {"file:///tmp/1:2", "/tmp/1:2"},
        {"/already/a/path", "/already/a/path"},
        {"C:/already", "C:/already"},
        {"http://example.com/a%20b", "http://example.com/a%20b"},
        {"", ""},
    };
    for (const Case &c : toPath)
        EXPECT_EQ(BasicFile::urlToLocalPath(QString::fromUtf8(c.url)), QString::fromUtf8(c.path)) << c.url;

    // The characters a URL would read as its own are escaped, the percent sign among them: "100%"
    // has to become "100%25" to come back unchanged.
    struct Round {
        const char *path;
        const char *url;
    } toUrl[] = {
        {"/tmp/a b#c?d", "file:///tmp/a%20b%23c%3Fd"},
        {"/home/op/été", "file:///home/op/%C3%A9t%C3%A9"},
        {"C:/Users/op", "file:///C:/Users/op"},
        {"/tmp/100%", "file:///tmp/100%25"},
        {"", ""},
    };
    for (const Round &r : toUrl) {
        const QString url = BasicFile::pathToUrl(QString::fromUtf8(r.path));
        EXPECT_EQ(url, QString::fromUtf8(r.url)) << r.path;
        EXPECT_EQ(BasicFile::urlToLocalPath(url), QString::fromUtf8(r.path)) << r.path;
    }
}

TEST(BasicFile, Slots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The working folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder is deleted.
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    BasicFile file;

    // Writing gives the content, one line end, in UTF-8; reading gives it back.
    const QString text = QString::fromUtf8("x 温度");
    EXPECT_TRUE(file.writeTextFile("a.txt", text));
    QFile a("a.txt");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), text.toUtf8() + "\n");
    EXPECT_EQ(file.readFile("a.txt"), text + "\n");
    // Qt treats a null and an empty QString as equal, so a missing file reads the same as an empty
    // one.
    EXPECT_EQ(file.readFile("missing.txt"), QString());
    EXPECT_FALSE(file.writeTextFile("no/such/folder/b.txt", "x"));

    // Relative names resolve against the working folder.
    EXPECT_TRUE(file.renameFile("a.txt", "b.txt"));
    // a.txt was moved away by the rename before, so there is nothing left to rename.
    EXPECT_FALSE(file.renameFile("a.txt", "c.txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/b.txt"));

    EXPECT_TRUE(file.removeFiles({}));
    EXPECT_FALSE(file.removeFiles({"missing.txt", "b.txt"}));
    EXPECT_FALSE(QFile::exists("b.txt")) << "the other file is removed all the same";

    EXPECT_TRUE(file.makeFolder(dir.path()));
    EXPECT_TRUE(file.makeFolder("d/e/f"));
    EXPECT_TRUE(QDir("d/e/f").exists());
    // Creates an empty file, closed when the temporary QFile goes at the end of the statement. A
    // file in the place of the parent folder must make makeFolder fail.
    QFile("plain").open(QIODevice::WriteOnly);
    EXPECT_FALSE(file.makeFolder("plain/sub"));

    EXPECT_TRUE(file.exists("plain"));
    EXPECT_TRUE(file.exists(dir.path() + "/d/e"));
    EXPECT_FALSE(file.exists("PLAIN"));
    EXPECT_FALSE(file.exists("missing.txt"));

    QDir::setCurrent(was);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before any ZoPdf exists, so that a default report folder derived from the home directory
    // is not made in the user's own.
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DOCUMENTS_DIR");
    QGuiApplication app(argc, argv);
    // QSignalSpy can store the UiSigType_e argument of signal_message only if the type is
    // registered.
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
