/*
 * Presents the photos and videos of one folder as list rows, and also as a list of time and name
 * pairs. Both setters store the new value, move the file watcher and end in refresh(), which disk
 * notifications also reach once merged. refresh() builds a complete new list and resets the model
 * only when it differs from the stored one; data() and timesAndNames() read just that stored list.
 */
#include "albummodel.h"

#include "capturenames.h"

#include <QDir>
#include <QTimer>

namespace
{
const char kTimeFormat[] = "hh:mm:ss";
} // namespace

AlbumModel::AlbumModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &AlbumModel::folderEdited);
}

int AlbumModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

QVariant AlbumModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return entry.name;
    case FilePathRole:
        return QDir(m_folder).filePath(entry.name);
    case TimeRole:
        return entry.modified.toString(QLatin1String(kTimeFormat));
    case ThumbnailRole:
        return entry.thumbnail;
    default:
        return {};
    }
}

QHash<int, QByteArray> AlbumModel::roleNames() const
{
    return {{FileNameRole, "fileName"},
            {FilePathRole, "filePath"},
            {TimeRole, "time"},
            {ThumbnailRole, "thumbnail"}};
}

void AlbumModel::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    emit folderChanged();
    watch();
    // The rows of an inactive model stay, but not those of another folder.
    if (!m_active && !m_entries.isEmpty()) {
        beginResetModel();
        m_entries.clear();
        endResetModel();
        emit entriesChanged();
    }
    refresh();
}

void AlbumModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    watch();
    refresh();
}

// Removes the old path before adding the current folder, so at most one folder sends
// notifications. removePaths() warns about an empty list, hence the first check.
void AlbumModel::watch()
{
    const QStringList watched = m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (m_active && !m_folder.isEmpty() && QDir(m_folder).exists())
        m_watcher.addPath(m_folder);
}

void AlbumModel::folderEdited()
{
    if (m_readQueued)
        return;
    m_readQueued = true;
    // The zero timer waits for the event loop, so notifications delivered before it fires share
    // one read. The flag is cleared before refresh() so that a later change can queue another, and
    // the context object cancels the call if the model is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_readQueued = false;
        refresh();
    });
}

QVariantList AlbumModel::timesAndNames() const
{
    QVariantList rows;
    rows.reserve(m_entries.size());
    // The explicit QVariant keeps each pair nested: appending a bare QVariantList would
    // concatenate it, turning 3 rows into 6 loose values.
    for (const Entry &entry : m_entries)
        rows.append(QVariant(QVariantList{entry.modified.toString(QLatin1String(kTimeFormat)), entry.name}));
    return rows;
}

void AlbumModel::refresh()
{
    if (!m_active)
        return;
    QVector<Entry> entries;
    if (!m_folder.isEmpty()) {
        // Readable files only, names matched case-sensitively, newest first.
        const QFileInfoList files = QDir(m_folder).entryInfoList(
            {QStringLiteral("*.jpg"), QStringLiteral("*.mp4")},
            QDir::Files | QDir::Readable | QDir::NoDotAndDotDot | QDir::CaseSensitive, QDir::Time);
        entries.reserve(files.size());
        for (const QFileInfo &file : files) {
            // A video without its thumbnail file (a recording stopped before its first frame, a
            // copied-in video) shows an empty thumbnail rather than one that fails to load.
            QString thumbnail = thumbnailPath(file.fileName());
            if (file.suffix() == QLatin1String("mp4") && !QFileInfo::exists(thumbnail))
                thumbnail.clear();
            entries.append({file.fileName(), file.lastModified(), thumbnail});
        }
    }
    // A reset makes views drop their selection and position, so an unchanged read stays silent.
    // The thumbnail takes part in the comparison: one that appears later updates its video's row
    // although name and time are equal.
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    emit entriesChanged();
}

QString AlbumModel::thumbnailPath(const QString &fileName) const
{
    if (fileName.endsWith(QLatin1String(".mp4")))
        return capturenames::videoThumbnailPath(m_folder, fileName);
    return m_folder + QLatin1Char('/') + fileName;
}
