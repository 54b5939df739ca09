// A photo of a simulated W8, captured and reopened from the album by its controls: its report
// page keeps the export bar off the page, its PDF keeps every table text whole inside its cell
// with the visible picture's caption whole; and tools/rapho_read.py reads from the photo file the
// temperatures the program shows for it, its pixels and its measurement items.

#include "programtest.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace
{

QString artefacts()
{
    const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/savedphoto";
    QDir().mkpath(dir);
    return dir;
}

QString tool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    useSystemLibraries(p);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (exitCode)
        *exitCode = p.exitCode();
    else
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    QString text;
    QRectF box; // points
};

// Words of the PDF's first page with their boxes, as poppler places them.
QList<Word> pdfWords(const QString &pdf)
{
    QList<Word> words;
    const QString xml = tool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The fi and fl ligatures a PDF font may carry read as their letters.
        words << Word{m.captured(5)
                          .replace("&amp;", "&")
                          .replace(QChar(0xFB01), QLatin1String("fi"))
                          .replace(QChar(0xFB02), QLatin1String("fl")),
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return words;
}

class SavedPhotoEndToEnd : public ProgramTest
{
protected:
    QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QString text(const QString &name)
    {
        QQuickItem *item = byName(name);
        return item ? item->property("text").toString() : QString();
    }

    // Sets the environment box's emissivity with the keyboard: a click at its slider's upper end
    // (1.00), then Left, a tenth a press, until the box shows `shown`; then closes the box.
    bool emissivityByKeys(const QString &shown)
    {
        if (!press("btn_basicSetting") || !press("menu_env_setting"))
            return false;
        QQuickItem *label = nullptr;
        if (!waitFor([&] { return (label = itemShowing("Emissivity")) != nullptr; }, 5000)) {
            ADD_FAILURE() << "no emissivity row";
            return false;
        }
        QQuickItem *row = label->parentItem()->childItems().value(1);
        QQuickItem *valueBox = row ? row->childItems().value(0) : nullptr;
        QQuickItem *slider = row ? row->childItems().value(1) : nullptr;
        if (!valueBox || !slider) {
            ADD_FAILURE() << "no emissivity slider";
            return false;
        }
        settle();
        QTest::mouseClick(view, Qt::LeftButton, {},
                          windowPos(slider, slider->width() - 1, slider->height() / 2));
        bool set = waitFor([&] { return itemShowing("1.00", valueBox) != nullptr; }, 5000);
        for (int i = 0; set && i < 100 && !itemShowing(shown, valueBox); ++i)
            QTest::keyClick(view, Qt::Key_Left);
        set = set && itemShowing(shown, valueBox);
        press("message_btn_close");
        return set;
    }

    // Captures the live picture through the tool bar and opens the photo from the album: the
    // photo's path.
    QString captureAndOpen()
    {
        const QString folder = str("recording.capturePath");
        const QStringList before = QDir(folder).entryList({"*.jpg"}, QDir::Files);
        if (!press("btn_capture"))
            return {};
        QString photo;
        waitFor(
            [&] {
                for (const QString &name : QDir(folder).entryList({"*.jpg"}, QDir::Files))
                    if (!before.contains(name))
                        photo = folder + "/" + name;
                return !photo.isEmpty();
            },
            20000);
        if (photo.isEmpty() || !press("btn_album") ||
            !waitFor([&] { return byName("btn_image0") != nullptr; }, 10000))
            return {};
        // The album lists the newest first.
        settle();
        QQuickItem *row = byName("btn_image0");
        const QPoint at = windowPos(row, row->width() / 2, row->height() / 2);
        // Open once the program has drawn the photo, as the operator sees it.
        SignalCount drawn(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        if (!waitFor([&] { return eval("controller.isRapho").toBool(); }, 20000))
            return {};
        // The photo's own frame is drawn after it counts as open (it may already be).
        const int seen = drawn.count;
        waitFor([&] { return drawn.count > seen; }, 3000);
        if (!waitFor([&] { return byName("btn_report") && byName("btn_report")->isEnabled(); }, 20000))
            return {};
        return photo;
    }

    OpenedUrls opened;
    static QString s_photo;
};
QString SavedPhotoEndToEnd::s_photo;

TEST_F(SavedPhotoEndToEnd, PhotoReaderPrintsTheTemperaturesTheProgramShows)
{
    ASSERT_TRUE(streamFirstCamera());
    // At half the emissivity the correction bends most, so an average of corrected pixels lies
    // far from the program's average of the words corrected once.
    ASSERT_TRUE(emissivityByKeys("0.50"));
    // Over the hot mug, the person and the room; a line across the picture; a point.
    ASSERT_TRUE(drawShape("btn_rect", {150, 60}, {235, 150}));
    ASSERT_TRUE(drawShape("btn_line", {20, 150}, {230, 40}));
    ASSERT_TRUE(drawShape("btn_point", {212, 107}, {212, 107}));
    const QString photo = s_photo = captureAndOpen();
    ASSERT_FALSE(photo.isEmpty()) << "no photo captured and opened";
    ASSERT_TRUE(press("btn_measurements"));
    // The panel's rows: the whole image, then the items as drawn.
    const QStringList names{"Global", "R1", "L1", "P1"};
    ASSERT_TRUE(
        waitFor([&] { return !text(QString("measure_%1_avg").arg(names.size() - 1)).isEmpty(); }, 10000));
    for (int row = 0; row < names.size(); ++row)
        ASSERT_EQ(text(QString("measure_%1_name").arg(row)), names[row]);
    // A row's values as the measurement panel shows them ("61.5°C").
    auto shown = [&](const QString &name) {
        const QRegularExpressionMatch m = QRegularExpression(R"((-?\d+\.\d))").match(text(name));
        return m.hasMatch() ? m.captured(1).toDouble() : NAN;
    };
    const double shownMax = shown("measure_0_max"), shownMin = shown("measure_0_min");
    ASSERT_TRUE(std::isfinite(shownMax) && std::isfinite(shownMin)) << text("measure_0_max").toStdString();

    // The build's copy of the reader, run as its document says, from a folder of its own: it finds
    // the tables of its build beside it, wherever the build folder is.
    const QString reader = QStringLiteral(VELQUOR_RUNTIME_DIR) + "/rapho_read.py";
    const QString elsewhere = artefacts() + "/reader-cwd";
    QDir().mkpath(elsewhere);
    auto grid = [&](const QStringList &options, QString *header, QString *errors = nullptr) {
        QProcess p;
        useSystemLibraries(p);
        p.setWorkingDirectory(elsewhere);
        p.start("python3", QStringList{reader} + options + QStringList{photo});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        std::vector<std::vector<double>> rows;
        for (const QString &line : lines) {
            if (line.startsWith('#')) {
                *header += line + "\n";
                continue;
            }
            if (line.isEmpty())
                continue;
            rows.emplace_back();
            for (const QString &v : line.split(','))
                rows.back().push_back(v.toDouble());
        }
        return rows;
    };
    QString header, rawHeader, errors;
    const auto shownRows = grid({}, &header, &errors);
    ASSERT_FALSE(shownRows.empty()) << header.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    // The reader says what it prints.
    EXPECT_TRUE(header.contains("corrected") && header.contains("emissivity 0.50")) << header.toStdString();

    // Each item's maximum, minimum and average as the panel shows them, the average too: the
    // program's is the mean of the item's words corrected once, not a mean of corrected pixels.
    for (int row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(names[row].toStdString());
        const QRegularExpressionMatch m =
            QRegularExpression("^# " + names[row] +
                                   R"(: max (-?[\d.]+) .*, min (-?[\d.]+) .*, avg (-?[\d.]+) )",
                               QRegularExpression::MultilineOption)
                .match(header);
        ASSERT_TRUE(m.hasMatch()) << "no line of the item: " << header.toStdString();
        const QString at = QString("measure_%1_").arg(row);
        EXPECT_NEAR(m.captured(1).toDouble(), shown(at + "max"), 0.056) << text(at + "max").toStdString();
        EXPECT_NEAR(m.captured(2).toDouble(), shown(at + "min"), 0.056) << text(at + "min").toStdString();
        EXPECT_NEAR(m.captured(3).toDouble(), shown(at + "avg"), 0.056) << text(at + "avg").toStdString();
    }
    double mx = -1e9, mn = 1e9, sum = 0;
    for (const auto &row : shownRows)
        for (double t : row) {
            mx = std::max(mx, t);
            mn = std::min(mn, t);
            sum += t;
        }
    // The panel rounds to one decimal, the reader to two.
    EXPECT_NEAR(mx, shownMax, 0.056) << header.toStdString();
    EXPECT_NEAR(mn, shownMin, 0.056) << header.toStdString();
    // The photo tells the two averages apart: the mean of the corrected pixels is not the shown one.
    const double pixelMean = sum / double(shownRows.size() * shownRows[0].size());
    EXPECT_GT(std::abs(pixelMean - shown("measure_0_avg")), 0.2) << pixelMean;

    // Pixel by pixel: the program's own reading of the opened photo at a few places.
    auto *controller = eval("controller").value<QObject *>();
    const int h = int(shownRows.size()), w = int(shownRows[0].size());
    for (const QPoint p :
         {QPoint(0, 0), QPoint(w / 2, h / 2), QPoint(w - 1, h - 1), QPoint(w / 4, 3 * h / 4)}) {
        float t = 0;
        QMetaObject::invokeMethod(controller, "getPixelTemp", Qt::DirectConnection, Q_RETURN_ARG(float, t),
                                  Q_ARG(int, p.x()), Q_ARG(int, p.y()));
        EXPECT_NEAR(shownRows[size_t(p.y())][size_t(p.x())], double(t), 0.006) << p.x() << "," << p.y();
    }

    // The stored values stay available, and are said to be what they are.
    const auto rawRows = grid({"--raw"}, &rawHeader);
    ASSERT_EQ(rawRows.size(), shownRows.size());
    EXPECT_TRUE(rawHeader.contains("raw")) << rawHeader.toStdString();
    // Without the tables the reader cannot correct, and says so, on stderr too, rather than passing
    // raw values off.
    QString missingHeader, missingErrors;
    grid({"--tables", artefacts() + "/no-such-folder"}, &missingHeader, &missingErrors);
    EXPECT_TRUE(missingHeader.contains("raw") && missingHeader.contains("not corrected"))
        << missingHeader.toStdString();
    EXPECT_TRUE(missingErrors.contains("not corrected") && missingErrors.contains("no-such-folder"))
        << missingErrors.toStdString();
}

TEST_F(SavedPhotoEndToEnd, ReportPageAndPdfKeepEveryTextWholeInsideItsCell)
{
    // The photo the reader's test opened, or a new one.
    if (s_photo.isEmpty()) {
        ASSERT_TRUE(streamFirstCamera());
        ASSERT_FALSE((s_photo = captureAndOpen()).isEmpty()) << "no photo captured and opened";
    }
    ASSERT_TRUE(press("btn_report"));
    ASSERT_TRUE(waitFor([&] { return byName("report_page") != nullptr; }, 10000));
    ASSERT_TRUE(waitFor([&] { return byName("btn_export_pdf") != nullptr; }, 10000));
    settle();

    // The export bar lies over none of the page: the page's visible part ends above the strip.
    QQuickItem *page = byName("report_page");
    QQuickItem *strip = byName("sub_menu_strip");
    ASSERT_NE(strip, nullptr);
    view->grabWindow().save(artefacts() + "/report_page.png");
    EXPECT_FALSE(sceneRect(page).intersects(sceneRect(strip)))
        << "the export bar covers the report from y " << sceneRect(strip).top() << ", the page reaches "
        << sceneRect(page).bottom();
    // Scrolled by the wheel, the rows stay readable above the bar.
    const QPoint centre = windowPos(page, page->width() / 2, page->height() / 2);
    QTest::mouseMove(view, centre);
    for (int i = 0; i < 30; ++i) {
        QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(0, -40), QPoint(0, -120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
        QGuiApplication::sendEvent(view, &wheel);
        QTest::qWait(20);
    }
    settle();
    view->grabWindow().save(artefacts() + "/report_page_scrolled.png");

    ASSERT_TRUE(press("btn_export_pdf"));
    ASSERT_TRUE(waitFor([&] { return byName("message_btn_confirm") != nullptr; }, 10000));
    ASSERT_TRUE(press("message_btn_confirm"));
    ASSERT_TRUE(waitFor([&] { return !opened.urls.isEmpty(); }, 20000)) << "no PDF written";
    const QString pdf = opened.urls.last().toLocalFile();
    tool("pdftoppm",
         {"-r", "144", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, artefacts() + "/report_pdf_page1"});
    const QImage shot(artefacts() + "/report_pdf_page1.png");
    ASSERT_FALSE(shot.isNull());
    const double scale = 2.0; // 144 dpi pixels per point

    const QList<Word> words = pdfWords(pdf);
    QStringList texts;
    for (const Word &w : words)
        texts << w.text;
    // Texts that wrapped inside a word would show here as pieces.
    for (const char *whole : {"Atmospheric", "Temperature", "Reflection", "Environment", "Information",
                              "Measurement", "Results", "LastModified", "Aligned", "Visual", "Image"})
        EXPECT_TRUE(texts.contains(QString(whole)))
            << whole << " is not whole in the PDF: " << texts.join(' ').toStdString();
    const QRegularExpression date(R"(^\d{4}-\d{2}-\d{2}$)"), time(R"(^\d{2}:\d{2}:\d{2}$)");
    EXPECT_GE(texts.filter(date).size(), 1) << "no whole date: " << texts.join(' ').toStdString();
    EXPECT_GE(texts.filter(time).size(), 1) << "no whole time of day: " << texts.join(' ').toStdString();

    // Every word inside a bordered cell stays inside that cell's borders. A border is a line of
    // dark pixels longer than any glyph, found from the word's middle outwards.
    auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && qGray(shot.pixel(x, y)) < 140;
    };
    auto verticalLine = [&](int x, int cy, int reach) {
        for (int y = cy - reach; y <= cy + reach; ++y)
            if (!dark(x, y) && !dark(x - 1, y) && !dark(x + 1, y))
                return false;
        return true;
    };
    auto horizontalLine = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (!dark(x, y) && !dark(x, y - 1) && !dark(x, y + 1))
                return false;
        return true;
    };
    int inCells = 0;
    QStringList outside;
    for (const Word &w : words) {
        const QRectF box(w.box.topLeft() * scale, w.box.bottomRight() * scale);
        const int cx = int(box.center().x()), cy = int(box.center().y());
        const int reach = 14; // about a third of a cell's height: more than a glyph's stroke
        int left = -1, right = -1, top = -1, bottom = -1;
        for (int x = cx; x >= 0 && left < 0; --x)
            if (verticalLine(x, cy, reach))
                left = x;
        for (int x = cx; x < shot.width() && right < 0; ++x)
            if (verticalLine(x, cy, reach))
                right = x;
        if (left < 0 || right < 0 || right - left > 400)
            continue; // not in a table cell
        for (int y = cy; y >= 0 && top < 0; --y)
            if (horizontalLine(y, left + 3, right - 3))
                top = y;
        for (int y = cy; y < shot.height() && bottom < 0; ++y)
            if (horizontalLine(y, left + 3, right - 3))
                bottom = y;
        if (top < 0 || bottom < 0)
            continue;
        ++inCells;
        const QRectF cell(QPointF(left, top), QPointF(right, bottom));
        if (!cell.adjusted(-1, -1, 1, 1).contains(box))
            outside << QString("%1 (%2,%3 %4x%5 in the cell %6,%7 %8x%9)")
                           .arg(w.text)
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height())
                           .arg(cell.x())
                           .arg(cell.y())
                           .arg(cell.width())
                           .arg(cell.height());
    }
    EXPECT_GT(inCells, 20) << "table cells not found in the rendered page";
    EXPECT_TRUE(outside.isEmpty()) << "drawn over their cell's borders: " << outside.join("; ").toStdString();

    // The caption under the visible picture stays whole below the picture, above the tables.
    auto find = [&](const QString &t) {
        for (const Word &w : words)
            if (w.text == t)
                return w.box;
        return QRectF();
    };
    const QRectF aligned = find("Aligned"), image = find("Image"), device = find("Device");
    ASSERT_FALSE(aligned.isNull());
    ASSERT_FALSE(device.isNull());
    EXPECT_LT(aligned.bottom(), device.top()) << "the caption runs into the tables";
    EXPECT_NEAR(aligned.center().y(), image.center().y(), 1.0) << "the caption's line is broken";
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
