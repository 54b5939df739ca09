#pragma once

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

// Plain file operations offered to the screens' scripts. Relative names resolve against the
// process's working folder. GUI thread only.
class BasicFile : public QObject
{
    Q_OBJECT
public:
    explicit BasicFile(QObject *parent = nullptr);

    // The whole file as UTF-8 text; empty when it cannot be opened.
    Q_INVOKABLE QString readFile(const QString &fileName);
    // Replaces the file with `content` and one line end, as UTF-8; false on any open, write or
    // commit failure (the earlier file then stays as it was).
    Q_INVOKABLE bool writeTextFile(const QString &fileName, const QString &content);
    // True only when every file was removed.
    Q_INVOKABLE bool removeFiles(const QStringList &fileNames);
    Q_INVOKABLE bool renameFile(const QString &oldName, const QString &newName);
    // Shows the folder in the desktop's file manager.
    Q_INVOKABLE void openFolder(const QString &folder);
    // True when the folder exists or was made with its missing parents.
    Q_INVOKABLE bool makeFolder(const QString &folder);
    // True when a file or folder is there under that path.
    Q_INVOKABLE static bool exists(const QString &path);

    // Local path of a file URL (a dialog's answer); anything that is not a file URL passes
    // unchanged. Unlike QUrl::toLocalFile, a host "localhost" is no host and a Windows drive
    // loses the "/" before it; another host stays as "//host".
    Q_INVOKABLE static QString urlToLocalPath(const QString &url);
    // File URL of a local path (for a dialog's start folder), "" for "". A relative path is taken
    // from the root, as the dialogs see it.
    Q_INVOKABLE static QString pathToUrl(const QString &path);

private:
    QDir m_dir;
};
