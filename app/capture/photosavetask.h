#pragma once

// One pending photo save: writes the photo file on a thread of its own and tells the screens how
// it went. It shares the photo record with the caller through QRapho's reference count (the
// caller has finished filling it) and touches nothing of its Recording but its signal.

#include "qrapho.h"

#include <QImage>
#include <QString>

class Recording;

class PhotoSaveTask
{
public:
    PhotoSaveTask(Recording *recording, QString path, QImage picture, QRapho photo);

    // Saves the file, sends the result notice and emits Recording::qmlRefreshImage.
    void run();

    const QString &path() const { return m_path; }

private:
    Recording *m_recording;
    QString m_path;
    QImage m_picture;
    QRapho m_photo;
};
