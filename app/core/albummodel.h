#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QVariantList>
#include <QVector>

// The album's entries: the photos (*.jpg) and videos (*.mp4) of the capture folder, newest first
// by modification time (equal times in name order), with each entry's thumbnail. While active
// the folder is read when it is set, on refresh() (the recorder announces the files it writes,
// the album refreshes after its own renames and removals) and when it changes on disk (files
// copied in from outside); while inactive the rows stay as they are, and a change of folder
// empties them. GUI thread only.
class AlbumModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // [modification time "hh:mm:ss", file name] per row, in the rows' order.
    Q_PROPERTY(QVariantList timesAndNames READ timesAndNames NOTIFY entriesChanged)

public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        FilePathRole,
        TimeRole,      // modification time, "hh:mm:ss"
        ThumbnailRole, // a video's thumbnail file (empty when there is none), a photo's own file
    };
    Q_ENUM(Role)

    explicit AlbumModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    bool active() const { return m_active; }
    void setActive(bool active);
    QVariantList timesAndNames() const;

    // Reads the folder again while active; the rows change only when the entries did.
    Q_INVOKABLE void refresh();
    // The thumbnail shown for an entry of the folder.
    Q_INVOKABLE QString thumbnailPath(const QString &fileName) const;

signals:
    void folderChanged();
    void activeChanged();
    // After every change of the rows.
    void entriesChanged();

private:
    struct Entry {
        QString name;
        QDateTime modified;
        QString thumbnail;
        bool operator==(const Entry &o) const
        {
            return name == o.name && modified == o.modified && thumbnail == o.thumbnail;
        }
    };

    void watch();
    void folderEdited();

    QString m_folder;
    bool m_active = true;
    QVector<Entry> m_entries;
    QFileSystemWatcher m_watcher;
    // A change on disk comes as several notifications; one read follows them.
    bool m_readQueued = false;
};
