// Records what the program hands the desktop to open (a finished report, the drivers folder)
// instead of starting a viewer, for as long as it lives.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    explicit OpenedUrls(QString scheme = QStringLiteral("file")) : m_scheme(std::move(scheme))
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> urls;
    QStringList paths() const
    {
        QStringList out;
        for (const QUrl &url : urls)
            out << url.toLocalFile();
        return out;
    }
public slots:
    void open(const QUrl &url) { urls << url; }

private:
    QString m_scheme;
};
