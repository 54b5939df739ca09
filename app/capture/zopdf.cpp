#include "zopdf.h"

#include "capturenames.h"

#include "appdirs.h"
#include "datatype.h"
#include "imageprovider.h"
#include "log.h"
#include "uiinteration.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextOption>
#include <QUrl>

namespace
{
constexpr int kDpi = 96;
constexpr int kPageBottomReserve = 60; // pixels under the content kept free on every page
constexpr qreal kLabelPointSize = 11;
// Smallest size a label is set in to fit its cell, and the steps down to it.
constexpr qreal kLabelFloorPointSize = 7;
constexpr qreal kLabelSizeStep = 0.5;

bool isInvisible(const QColor &c) { return c.alpha() == 0; }

// Sets `font` to the largest size from the label size down to the floor at which `text`, broken
// at word boundaries only, fits `box` on `device`; false when even the floor does not fit.
bool fitToBox(QFont &font, const QString &text, const QSizeF &box, QPaintDevice *device)
{
    for (qreal size = kLabelPointSize; size >= kLabelFloorPointSize; size -= kLabelSizeStep) {
        font.setPointSizeF(size);
        const QRectF need =
            QFontMetricsF(font, device)
                .boundingRect(QRectF(QPointF(0, 0), box), Qt::AlignCenter | Qt::TextWordWrap, text);
        if (need.width() <= box.width() && need.height() <= box.height())
            return true;
    }
    font.setPointSizeF(kLabelFloorPointSize);
    return false;
}

// Sets `font` to the label size or, where a line of `text` left unbroken is wider than `width` on
// `device` at that size, to the size at which the widest line fits.
void fitToWidth(QFont &font, const QString &text, qreal width, QPaintDevice *device)
{
    font.setPointSizeF(kLabelPointSize);
    if (width <= 0)
        return;
    const QRectF unbounded(0, 0, width, 1e6);
    // Widths grow with the size almost in proportion; a second look takes up what is left over.
    for (int pass = 0; pass < 3; ++pass) {
        const qreal need = QFontMetricsF(font, device).boundingRect(unbounded, Qt::AlignCenter, text).width();
        if (need <= width)
            return;
        font.setPointSizeF(font.pointSizeF() * width / need * 0.99);
    }
}
} // namespace

ZoPdf::ZoPdf(QObject *parent)
    : QObject(parent)
    , m_opener([](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    const QString path = documentsDataDir() + QStringLiteral("report");
    ensureReportDir(path);
    m_reportDir = QDir(path);
}

ZoPdf::~ZoPdf()
{
    qDebug() << "~ZoPdf";
    closeReport();
}

QString ZoPdf::reportPath() const { return m_reportDir.absolutePath(); }

bool ZoPdf::ensureReportDir(const QString &path)
{
    QDir dir(path);
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

bool ZoPdf::setReportPath(const QString &path)
{
    if (path.isEmpty() || QDir(path).absolutePath() == reportPath())
        return false;
    if (!ensureReportDir(path))
        return false;
    m_reportDir = QDir(path);
    emit reportPathChanged();
    return true;
}

void ZoPdf::setFileOpener(FileOpener opener) { m_opener = std::move(opener); }

void ZoPdf::closeReport()
{
    m_painter.reset();
    m_writer.reset();
    m_file.reset(); // an uncommitted save file drops its temporary file
}

bool ZoPdf::isValidReportName(const QString &name)
{
    return capturenames::isPlainName(name);
}

bool ZoPdf::initPainter(const QString &filePath)
{
    closeReport();
    // Written beside the target and renamed into place when finished, so a failed report never
    // leaves a truncated file where an earlier one stood.
    auto file = std::make_unique<QSaveFile>(filePath);
    if (!file->open(QIODevice::WriteOnly)) {
        log_printf(4, "generate_report_pdf %s, error: %s", qUtf8Printable(filePath),
                   qUtf8Printable(file->errorString()));
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST,
                                                      tr("Open file failed:") + filePath);
        return false;
    }
    m_file = std::move(file);
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setPageSize(QPageSize(QPageSize::A4));
    m_writer->setResolution(kDpi);
    m_writer->setPageMargins(QMarginsF(55, 20, 55, 60), QPageLayout::Point);
    m_painter = std::make_unique<QPainter>(m_writer.get());
    m_contentHeight = m_painter->viewport().height() - kPageBottomReserve;
    m_pageIndex = 0;
    m_painter->setPen(QPen(Qt::black, 1));
    return true;
}

qreal ZoPdf::applyPageRule(qreal edge)
{
    const qreal h = m_contentHeight;
    if (h > 0) {
        while (h < edge - m_pageIndex * h) {
            m_writer->newPage();
            ++m_pageIndex;
        }
    }
    return m_pageIndex * h;
}

void ZoPdf::paintRect(const QRectF &rect, const QColor &fill, int borderWidth, const QColor &borderColor)
{
    if (!m_painter)
        return;
    const bool borderVisible = borderWidth > 0 && !isInvisible(borderColor);
    if (isInvisible(fill) && !borderVisible)
        return;
    const QRectF r = rect.translated(0, -applyPageRule(rect.y()));
    m_painter->fillRect(r, fill);
    if (borderWidth > 0) {
        m_painter->save();
        m_painter->setPen(QPen(borderColor, borderWidth));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(r);
        m_painter->restore();
    }
}

void ZoPdf::paintLabel(const QString &text, const QRectF &rect, const QColor &textColor, const QFont &font,
                       const QColor &background, int borderWidth, const QColor &borderColor, int wrapMode)
{
    if (!m_painter)
        return;
    const QRectF r = rect.translated(0, -applyPageRule(rect.y()));
    // The screens' family carries the CJK glyphs; the size is the PDF's own so the PDF reads the
    // same at any interface scale.
    QFont pdfFont = m_painter->font();
    if (!font.family().isEmpty())
        pdfFont.setFamily(font.family());
    pdfFont.setPointSizeF(kLabelPointSize);
    // A caption's CR LF is one line break.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    qDebug() << "paintLabel" << shown << rect << textColor << background << borderWidth << borderColor
             << pdfFont;

    const bool borderVisible = borderWidth > 0 && !isInvisible(borderColor);
    if (borderVisible || !isInvisible(background))
        paintRect(rect, background, borderWidth, borderColor);

    m_painter->save();
    m_painter->setPen(QPen(textColor));
    QTextOption option(Qt::AlignCenter);
    if (wrapMode == QTextOption::WrapAnywhere) {
        // A line the screen broke stays one line in its rectangle: the PDF's font may set it
        // wider than the screen's did, and breaking it again would push a part over the lines
        // around it or off the page. It is set smaller instead, with no floor: the screen showed
        // it in this width at about the label size.
        fitToWidth(pdfFont, shown, r.width(), m_painter->device());
        option.setWrapMode(QTextOption::NoWrap);
    } else {
        // A text that does not fit even at the floor breaks inside its words there and is cut
        // at the cell's edges rather than drawn over them.
        const bool fits = fitToBox(pdfFont, shown, r.size(), m_painter->device());
        option.setWrapMode(fits ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_painter->setClipRect(r, Qt::IntersectClip);
    }
    m_painter->setFont(pdfFont);
    m_painter->drawText(r, shown, option);
    m_painter->restore();
}

void ZoPdf::paintImage(const QRectF &rect, const QString &source)
{
    if (!m_painter)
        return;
    const QStringList parts = source.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return;
    const QImage image = ImageProvider::storedImage(parts.at(3));
    if (image.isNull())
        return;
    const QRectF r = rect.translated(0, -applyPageRule(rect.y() + rect.height()));
    m_painter->drawImage(r, image);
}

void ZoPdf::newPage()
{
    if (!m_painter)
        return;
    m_writer->newPage();
    ++m_pageIndex;
}

bool ZoPdf::releasePainter()
{
    if (!m_file)
        return false;
    const QString path = m_file->fileName();
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    const bool committed = ended && m_file->error() == QFileDevice::NoError && m_file->commit();
    if (!committed)
        log_printf(4, "generate_report_pdf %s, error: %s", qUtf8Printable(path),
                   qUtf8Printable(m_file->errorString()));
    m_file.reset();
    m_pageIndex = 0;
    m_contentHeight = 0;
    if (committed && m_opener)
        m_opener(path);
    return committed;
}
