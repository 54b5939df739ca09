#pragma once

#include <QColor>
#include <QDir>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTextOption>

#include <functional>
#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

// Writes the report page the screens lay out into an A4 PDF. The screens walk the page and call
// one paint operation per visible item, in page coordinates of one continuous vertical axis; this
// class breaks that axis into pages, paints and finishes the file.
//
// GUI thread only. Pictures are read from the image store by key through its lock.
class ZoPdf : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString reportPath READ reportPath WRITE setReportPath NOTIFY reportPathChanged)
public:
    // Opens a finished report (a local path) for the user; the desktop's PDF handler by default.
    using FileOpener = std::function<void(const QString &path)>;

    explicit ZoPdf(QObject *parent = nullptr);
    ~ZoPdf() override;

    QString reportPath() const;
    // False for an empty or the current path and when the folder cannot be made.
    Q_INVOKABLE bool setReportPath(const QString &path);

    // Whether a report name keeps the report inside the report folder (the capture files' rule).
    Q_INVOKABLE static bool isValidReportName(const QString &name);

    // Starts a report at `filePath` on page 0. False (with a notice) when the file cannot be opened.
    Q_INVOKABLE bool initPainter(const QString &filePath);
    Q_INVOKABLE void paintRect(const QRectF &rect, const QColor &fill, int borderWidth, const QColor &borderColor);
    // The text stays inside `rect`. Wrapped at word boundaries (`wrapMode` a QTextOption::WrapMode
    // as QML's Text.wrapMode gives it), a text too large for the rectangle is set smaller, down to a
    // floor; a WrapAnywhere text is a line a text field or area already broke: it stays one line,
    // set smaller when wider than the rectangle.
    Q_INVOKABLE void paintLabel(const QString &text, const QRectF &rect, const QColor &textColor, const QFont &font,
                                const QColor &background, int borderWidth, const QColor &borderColor,
                                int wrapMode = QTextOption::WordWrap);
    // `source` is "image://ImageProvider/<key>/<nonce>"; an absent key draws nothing.
    Q_INVOKABLE void paintImage(const QRectF &rect, const QString &source);
    // Begins the next page: what follows is drawn on it, whatever its page rule gave.
    Q_INVOKABLE void newPage();
    // Finishes the file and moves it into place; false when anything of the write failed (the
    // earlier file at the path, if any, is then left as it was). Opens the report on success.
    Q_INVOKABLE bool releasePainter();

    void setFileOpener(FileOpener opener);
    // Usable page height in device pixels while a report is open, else 0.
    Q_INVOKABLE int contentHeight() const { return m_contentHeight; }
    int pageIndex() const { return m_pageIndex; }

signals:
    void reportPathChanged();

private:
    bool ensureReportDir(const QString &path);
    void closeReport();
    // Begins as many pages as needed for an item whose edge lies at `edge`; returns the shift up.
    qreal applyPageRule(qreal edge);

    QDir m_reportDir;
    // Destroyed in the order painter, writer, file (closeReport).
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pageIndex = 0;
    int m_contentHeight = 0;
    FileOpener m_opener;
};
