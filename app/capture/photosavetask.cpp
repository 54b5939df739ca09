/*
 * Writes one photo to disk by way of QRapho::saveToFile and reports success or failure to the
 * screens through UiInteration.
 */
#include "photosavetask.h"

#include "log.h"
#include "recording.h"
#include "uiinteration.h"

#include <utility>

PhotoSaveTask::PhotoSaveTask(Recording *recording, QString path, QImage picture, QRapho photo)
    : m_recording(recording), m_path(std::move(path)), m_picture(std::move(picture)),
      m_photo(std::move(photo))
{
}

void PhotoSaveTask::run()
{
    if (m_photo.saveToFile(m_path, m_picture)) {
        emit UiInteration::instance()->signal_message(
            DataType::UI_SIG_CAPTURE, QVariantList{true, QStringLiteral("Save image successfully")});
    } else {
        log_echo(4, "rapho save fail, path:%s", qUtf8Printable(m_path));
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG,
                                                      QStringLiteral("Save this rapho file failed"));
    }
    // Sent after a failure as well, and last, so a screen refreshing on it finds a saved photo in
    // place; m_recording must outlive this call.
    emit m_recording->qmlRefreshImage();
}
