/*
 * Records the screen to video, or saves bursts of photos, on one recorder thread, and writes
 * single photos on a thread of their own. Producers put frames into a ring at m_writeIndex and
 * run() takes them out: a video encodes the newest frame at a fixed rate, while a burst saves slot
 * after slot from m_readIndex. A start joins the previous run, sizes the ring and sets the mode
 * fields before it sets m_isRecording and starts the thread. m_ringMutex guards the slots and
 * m_photoMutex the photo threads with their pending names. Whoever switches m_isRecording from
 * true to false, run() or stopRecording(), is the one to report the end.
 */
#include "recording.h"

#include "appdirs.h"
#include "capturenames.h"
#include "log.h"
#include "photosavetask.h"
#include "uiinteration.h"
#include "videoencoder.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <chrono>
#include <cstring>
#include <unistd.h>

// Burst frames are brought to this size whatever their own shape, since enqueueCapture ignores the
// aspect ratio.
const QSize Recording::kBurstFrameSize(768, 576);

namespace
{
const char kTimeFormat[] = "yyyy_MMdd_hhmmss_zzz";
const char kBurstTimeFormat[] = "yyyyMMdd_hhmmss_zzz";

// A steady clock is needed here: setting the system time during a capture must not stretch or skip
// the frame deadlines.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Gives -1 when the volume can't be examined, which checkFolder treats like a full disk.
qint64 volumeFreeBytes(const QString &folder)
{
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.bytesAvailable() : -1;
}

void toast(const QString &text)
{
    emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST, text);
}
} // namespace

// The clock and the free-space query are held as replaceable functions, so setTimeSource and
// setFreeSpaceSource can swap them; both start out with the real system values.
Recording::Recording(QObject *parent)
    : QThread(parent), m_now([] { return QDateTime::currentDateTime(); }), m_freeSpace(volumeFreeBytes),
      m_encoder(std::make_unique<VideoEncoder>())
{
    // Queued signals can carry a QRapho between threads only once the type is registered.
    qRegisterMetaType<QRapho>("QRapho");
    m_capturePath = documentsDataDir() + QStringLiteral("album");
    qDebug() << "Recording:" << documentsDataDir() << m_capturePath;
    m_captureDir = QDir(m_capturePath);
    makeThumbnailFolder(m_capturePath);
    resizeRings(kDefaultBufferCount);
    log_printf(1, "Recording");
}

Recording::~Recording()
{
    // Cleared before the join, as run() leaves its loop on this flag. A burst still saves the
    // frames waiting in its ring first, so the destructor can take that long.
    m_isRecording.store(false);
    joinRecorder();
    // No photo thread may outlive the object whose signal it emits.
    std::vector<std::unique_ptr<QThread>> threads;
    {
        // The threads are moved out under the lock but waited for without it: each needs
        // m_photoMutex for its last step, so waiting with the mutex held would deadlock.
        std::lock_guard<std::mutex> lock(m_photoMutex);
        threads.swap(m_photoThreads);
    }
    for (auto &thread : threads)
        thread->wait();
    // Each photo thread's last step unlocks this mutex: taking it joins them for the sanitizer.
    {
        std::lock_guard<std::mutex> joined(m_photoMutex);
    }
    m_encoder->close();
}

QString Recording::capturePath() const
{
    return m_captureDir.absolutePath();
}

void Recording::setTempItems(const QList<TempItem> &items)
{
    m_tempItems = items;
}

void Recording::setTimeSource(TimeSource source)
{
    m_now = std::move(source);
}

void Recording::setFreeSpaceSource(FreeSpaceSource source)
{
    m_freeSpace = std::move(source);
}

// Returns false both for a refused path and for the folder already in use, and emits nothing in
// either case. A capture that is running isn't affected, because its file, burst folder and
// thumbnail path were fixed when it started.
bool Recording::setCapturePath(const QString &path)
{
    if (path.isEmpty() || QDir(path).absolutePath() == capturePath())
        return false;
    // Folders are chosen in the folder dialog, always whole paths; a relative one comes only from a
    // damaged settings file and would put the captures into whatever the working folder is.
    if (QDir::isRelativePath(path)) {
        log_echo(3, "capture folder %s is no whole path, not taken", qUtf8Printable(path));
        return false;
    }
    makeThumbnailFolder(path);
    m_capturePath = path;
    m_captureDir = QDir(path);
    emit capturePathChanged(path);
    return true;
}

bool Recording::makeThumbnailFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    if (!dir.exists(QLatin1String(capturenames::kThumbnailFolder)))
        dir.mkdir(QLatin1String(capturenames::kThumbnailFolder));
    return true;
}

// Creates the folder if needed, then requires write access and enough free space. The captures go
// through this before any file is made, so a refusal leaves at most an empty folder behind.
bool Recording::checkFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // The result isn't looked at: a folder that could not be created fails the access check that
    // follows.
    makeThumbnailFolder(folder);
    // The user's own access check: what this process may do, not just the permission bits.
    if (::access(QFile::encodeName(QDir(folder).absolutePath()).constData(), W_OK) != 0) {
        log_echo(4, "current folder is only read!");
        return false;
    }
    const qint64 freeBytes = m_freeSpace ? m_freeSpace(folder) : -1;
    // The shift turns bytes into whole MiB, rounded down: 1,500,000 bytes count as 1. A negative
    // value means the space is unknown and is refused too.
    if (freeBytes < 0 || (freeBytes >> 20) < kMinFreeMiB) {
        log_echo(4, "No enough room for save photos!");
        return false;
    }
    return true;
}

// Waits for the recorder thread and orders its writes before whatever the caller does next: the
// acquire load pairs with the release at the very end of run(). Callers can then read m_endMessage
// or rebuild the rings. It returns at once if the thread never ran.
void Recording::joinRecorder()
{
    wait();
    (void)m_runsEnded.load(std::memory_order_acquire);
}

bool Recording::readyToStart(const char *busyText)
{
    if (m_isRecording.load()) {
        log_echo(4, "%s", busyText);
        return false;
    }
    // A thread that ended its run on its own may still be closing its file.
    joinRecorder();
    return true;
}

// Drops all stored frames and puts both indices back to 0. Equal indices mean an empty ring, so a
// burst can queue at most count - 1 frames: with 4 slots, a write index of 3 and a read index of 0
// already count as full. The recorder must be joined first, since run() reads the ring size once
// and keeps it.
void Recording::resizeRings(int count)
{
    std::lock_guard<std::mutex> lock(m_ringMutex);
    m_imageRing.clear();
    m_imageRing.resize(size_t(count));
    m_photoRing.clear();
    m_photoRing.resize(size_t(count));
    m_ringSize.store(count);
    m_writeIndex.store(0);
    m_readIndex.store(0);
}

// Each refusal emits isRecordingChanged(false, ...) with its reason, except when a recording is
// already running, which is only logged so that listeners don't take the running one for ended.
bool Recording::startRecording(const QString &path, const QString &name, const QSize &frameSize,
                               int frameRate, int maxSeconds, int bufferCount)
{
    if (!readyToStart("recording is running"))
        return false;
    // A frame rate below 1 has to be refused before the frame period is computed by dividing by
    // it.
    if (frameRate < 1 || maxSeconds < 2 || bufferCount < 1) {
        emit isRecordingChanged(false, tr("Start recording failed, param invalid"));
        return false;
    }
    if (!checkFolder(path)) {
        emit isRecordingChanged(false, tr("Folder is inValid"));
        return false;
    }
    resizeRings(bufferCount);
    {
        // Taken under the lock because recordPicture reads these fields there. Clearing
        // m_overlayKnown makes recordPicture drop pictures until setOverlay has been called for
        // this recording's size.
        std::lock_guard<std::mutex> lock(m_ringMutex);
        m_frameSize = frameSize;
        m_overlay = RecordingOverlay();
        m_overlayKnown = false;
    }

    // A recording never replaces a file: an automatic name moves on to a free one, a given name
    // that exists (or that would leave the folder) is refused.
    const QString folder = QDir(path).absolutePath();
    QString videoPath;
    if (!name.isEmpty()) {
        videoPath = capturenames::isPlainName(name)
                        ? folder + QLatin1Char('/') + name + QStringLiteral(".mp4")
                        : QString();
    } else {
        videoPath = capturenames::freePath(folder, QStringLiteral("VQ") + m_now().toString(kTimeFormat),
                                           QStringLiteral(".mp4"),
                                           [](const QString &p) { return QFileInfo::exists(p); });
    }
    // Built from the capture folder and not from path, because removeFiles and renameFile look for
    // the thumbnail there.
    m_thumbnailPath = QDir::cleanPath(
        capturenames::videoThumbnailPath(m_captureDir.absolutePath(), QFileInfo(videoPath).fileName()));
    qDebug() << "thumbnailName" << m_thumbnailPath;

    // NewOnly makes the check for an existing file and the creation one step, so the name is
    // claimed even if another program picks it at the same moment. The file is then closed for the
    // encoder, which gets its path.
    QFile file(videoPath);
    if (videoPath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        log_echo(4, "rec_file open fail, errorString: %s!",
                 qUtf8Printable(videoPath.isEmpty() ? QStringLiteral("bad name") : file.errorString()));
        emit isRecordingChanged(false, tr("Video name is inValid"));
        return false;
    }
    file.close();

    if (!m_encoder->init(videoPath.toUtf8().constData(), frameSize.width(), frameSize.height(), frameRate)) {
        log_echo(4, "recording ffmpeg encode init fail , maxRecTime: %d,frameSize:%d, %d, frame_rate:%d",
                 int(m_maxTime), frameSize.width(), frameSize.height(), frameRate);
        QFile::remove(videoPath); // the empty file made above
        emit isRecordingChanged(false, tr("Recording ffmpeg encode init fail"));
        return false;
    }

    m_endMessage.clear();
    m_frameInterval.store(0);
    // Whole milliseconds, rounded down: 25 frames a second give 40 ms, 30 give 33 ms. run() uses
    // this period both for its deadlines and for the recorded time.
    m_framePeriod = 1000 / frameRate;
    m_maxTime = maxSeconds;
    if (m_recordingTime.exchange(0) != 0)
        emit recordingTimeChanged();
    m_videoMode.store(true);
    // Set after the fields above and before start(): producers begin to store frames on this flag,
    // and run() would leave its loop at once if it found it false.
    m_isRecording.store(true);
    start(QThread::InheritPriority);

    log_echo(1,
             "recording start_thread, path_name:%s, maxRecTime: %d,frameSize:%d, %d, frame_rate:%d, "
             "m_framePeriod:%d, bufferCount:%d",
             qUtf8Printable(videoPath), maxSeconds, frameSize.width(), frameSize.height(), frameRate,
             m_framePeriod, bufferCount);
    emit isRecordingChanged(true, QString());
    return true;
}

void Recording::addOneFrame(const QVariant &image, int, int)
{
    if (!m_isRecording.load())
        return;
    const int n = m_ringSize.load();
    // Only a burst can be full. A video overwrites old slots freely, because its recorder wants
    // nothing but the newest frame.
    if ((m_writeIndex.load() + 1) % n == m_readIndex.load() && !m_videoMode.load()) {
        log_echo(4, "lost frame, recording frame array is full");
        return;
    }
    // Scaled (unless grabbed at the video's size) and brought to 32-bit words once here, so the
    // recorder thread only hands rows to the encoder. The shown picture comes as 32-bit words
    // already and is taken as it is.
    QImage frame = image.value<QImage>();
    if (frame.size() != m_frameSize)
        frame = frame.scaled(m_frameSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!isWordFormat(frame.format()))
        frame = frame.convertToFormat(QImage::Format_RGB32);
    std::lock_guard<std::mutex> lock(m_ringMutex);
    storeFrameLocked(std::move(frame));
}

// Composes picture and overlay straight into the next ring slot. The lock is held throughout, so
// the slot, empty while its image is moved out, can't be seen in that state, and the index moves
// on only once the frame is complete.
void Recording::recordPicture(const QImage &picture)
{
    if (!m_isRecording.load() || !m_videoMode.load() || picture.isNull())
        return;
    std::lock_guard<std::mutex> lock(m_ringMutex);
    const size_t write = size_t(m_writeIndex.load());
    if (!m_overlayKnown || write >= m_imageRing.size())
        return;
    // The slot's previous frame is drawn over in place: the recorder has long let go of it
    // (it only ever holds the newest), so no frame is allocated while recording.
    QImage frame = std::move(m_imageRing[write]);
    composeRecordingFrame(frame, m_frameSize, picture, m_overlay);
    storeFrameLocked(std::move(frame));
}

void Recording::setOverlay(const QVariant &image)
{
    // Built before the lock is taken, so the recorder and the producers aren't held up meanwhile.
    const RecordingOverlay overlay(image.value<QImage>(), m_frameSize);
    std::lock_guard<std::mutex> lock(m_ringMutex);
    m_overlay = overlay;
    m_overlayKnown = true;
}

// The caller must hold m_ringMutex. The slot is filled before the index moves, since run()
// compares the indices without the lock and must find a finished frame behind them. There is no
// check for a full ring here; addOneFrame makes it for bursts.
void Recording::storeFrameLocked(QImage frame)
{
    const int write = m_writeIndex.load();
    if (size_t(write) >= m_imageRing.size())
        return;
    m_imageRing[size_t(write)] = std::move(frame);
    m_writeIndex.store((write + 1) % m_ringSize.load());
}

void Recording::stopRecording()
{
    // Starts and stops run in one order on this object's thread: a stop asked for elsewhere
    // (Transfer's thread when the stream stops) is posted there, so it can neither race a start
    // for m_endMessage nor report "stopped" after a recording that started later.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &Recording::stopRecording, Qt::QueuedConnection);
        return;
    }
    // If run() has already ended by itself, the flag is false and the end has been or will be
    // reported there, so nothing more is done.
    if (!m_isRecording.exchange(false))
        return;
    // m_endMessage is written by run() while it closes the video, so it may be read only after the
    // join.
    joinRecorder();
    emit isRecordingChanged(false, m_endMessage);
}

// Hands out a QImage that shares its pixels with the slot, so the lock is not held while the frame
// is encoded. If the slot is later replaced, the caller's image keeps its content. A negative
// index turns into a huge size_t and gives a null image like any other index out of range.
QImage Recording::slotImage(int index)
{
    std::lock_guard<std::mutex> lock(m_ringMutex);
    return size_t(index) < m_imageRing.size() ? m_imageRing[size_t(index)] : QImage();
}

void Recording::advanceReadIndex()
{
    m_readIndex.store((m_readIndex.load() + 1) % m_ringSize.load());
}

bool Recording::isWordFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Returns false for a missing frame, a wrong size or an unsupported format, which run() counts as
// a failed frame.
bool Recording::encodeImage(const QImage &image)
{
    if (image.isNull() || image.size() != m_frameSize)
        return false;
    if (isWordFormat(image.format()))
        return m_encoder->encodeFrame32(image.constBits(), int(image.bytesPerLine()));
    if (image.format() != QImage::Format_RGB888)
        return false;
    // Rows can go over in one piece only when they have no padding: 768 pixels take 2304 bytes, a
    // multiple of four, but 767 take 2301 and are padded to 2304, so they have to be packed.
    const int rowBytes = 3 * image.width();
    if (image.bytesPerLine() == rowBytes)
        return m_encoder->encodeFrame(image.constBits());
    // QImage pads rows to four bytes; the encoder takes them one directly after the other.
    std::vector<uint8_t> packed(size_t(rowBytes) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(packed.data() + size_t(y) * size_t(rowBytes), image.constScanLine(y), size_t(rowBytes));
    return m_encoder->encodeFrame(packed.data());
}

qint64 Recording::elapsedMs() const
{
    return m_startClock.elapsed();
}

void Recording::run()
{
    // Counts failures in a row and goes back to 0 with each written frame, whereas burstFailures
    // adds up over the whole burst. Ticks before the first frame fail as well, so a video that
    // never gets a picture ends with an error.
    int failures = 0;
    int burstFailures = 0;
    qint64 deadline = -1;
    QString reason;
    bool thumbnailSaved = false;
    // Video mode: ticks of the grid from the first written frame on (0: none yet).
    qint64 videoTicks = 0;
    const bool videoMode = m_videoMode.load();
    const int n = m_ringSize.load();

    for (;;) {
        // A stopped video ends at once; a stopped burst goes on until the frames already queued
        // are saved.
        if (!m_isRecording.load() && (videoMode || m_readIndex.load() == m_writeIndex.load()))
            break;
        if (videoMode) {
            // The read index stays at 0 during a video, so this takes slot 0, and differing
            // indices show that a frame has arrived. A failed save is tried again on the next
            // pass.
            if (!thumbnailSaved && m_writeIndex.load() != m_readIndex.load()) {
                const QImage first = slotImage(m_readIndex.load());
                thumbnailSaved = !first.isNull() && first.save(m_thumbnailPath, "JPG");
            }
            // Deadlines advance by a fixed period, not from the time the last frame was finished,
            // so delays don't add up. With 40 ms and a start at 1000 they are 1040, 1080 and 1120;
            // if the thread is back only at 1130, it encodes without sleeping and next waits for
            // 1160.
            const qint64 now = steadyMs();
            if (deadline < 0)
                deadline = now + m_framePeriod;
            if (deadline > now)
                msleep(static_cast<unsigned long>(deadline - now));
            deadline += m_framePeriod;

            // The newest frame is the one before the write index; adding n keeps the result from
            // going negative, so write index 0 with 4 slots gives slot 3. If no new picture has
            // come, the same one is encoded again and the video keeps its pace.
            const bool written = encodeImage(slotImage((m_writeIndex.load() - 1 + n) % n));
            if (written || videoTicks > 0)
                ++videoTicks;
            if (written) {
                failures = 0;
            } else {
                log_echo(4, "recording frame write fail");
                if (++failures > kMaxFrameFailures) {
                    log_echo(4, "recording error!");
                    reason = tr("Recording error: fail count") + QStringLiteral(" > 25");
                    break;
                }
            }
        } else if (m_readIndex.load() == m_writeIndex.load()) {
            // The ring is empty: a short sleep keeps the loop from spinning while it still checks
            // the end conditions.
            msleep(1);
        } else if (!saveBurstSlot() && ++burstFailures > kMaxBurstFailures) {
            log_echo(4, "save rapho error: fail_count > 10");
            reason = tr("Save rapho error: fail count");
            break;
        }

        // The end conditions are looked at on every pass, also when no frame came.
        // A video's time is that of its grid from its first frame on: the ticks before the
        // screens delivered a frame are not part of it, and a machine that falls behind catches
        // up on the grid, so a time limit gives that much video.
        const int elapsed = int((videoMode ? videoTicks * m_framePeriod : elapsedMs()) / 1000);
        if (elapsed != m_recordingTime.load()) {
            m_recordingTime.store(elapsed);
            emit recordingTimeChanged();
        }
        // An interval above 0 marks a burst limited by number; videos and timed bursts are limited
        // by time. Reaching a limit breaks out directly, so frames still queued then are not
        // saved.
        if (m_frameInterval.load() > 0) {
            if (m_remainingCount.load() <= 0) {
                log_echo(4, "capture finished, Exceeded maximum number");
                reason = tr("Exceeded maximum number");
                break;
            }
        } else if (elapsed >= m_maxTime) {
            log_echo(4, "capture finished, Exceeded maximum time");
            reason = tr("Exceeded maximum time");
            break;
        }
    }

    log_echo(1, "capture finished");
    m_frameInterval.store(0);
    // Only one of this thread and stopRecording reports the end.
    const bool reportHere = m_isRecording.exchange(false) && !reason.isEmpty();
    // The encoder is closed before the end is reported, so listeners find a finished file. If
    // closing fails, that message replaces the reason for the end.
    if (videoMode && !m_encoder->close()) {
        log_echo(4, "recording error: the video file was not completed");
        m_endMessage = tr("Recording error: the video file was not completed");
    }
    {
        // Lets go of the photo handles, so that records of unsaved frames aren't held until the
        // next start.
        std::lock_guard<std::mutex> lock(m_ringMutex);
        for (QRapho &photo : m_photoRing)
            photo = QRapho();
    }
    if (reportHere)
        emit isRecordingChanged(false, m_endMessage.isEmpty() ? reason : m_endMessage);
    // Has to stay the last step, as joinRecorder relies on it to cover all that the run wrote.
    m_runsEnded.fetch_add(1, std::memory_order_release);
}

// Saves the oldest queued frame, and drops it if saving fails. Image and photo are taken out under
// the lock but written without it, so a slow disk doesn't block enqueueCapture. The read index
// moves only after the write, so the slot counts as occupied until then.
bool Recording::saveBurstSlot()
{
    QImage image;
    QRapho photo;
    {
        std::lock_guard<std::mutex> lock(m_ringMutex);
        const size_t slot = size_t(m_readIndex.load());
        if (slot < m_imageRing.size()) {
            image = std::move(m_imageRing[slot]);
            m_imageRing[slot] = QImage();
            photo = m_photoRing[slot];
            m_photoRing[slot] = QRapho();
        }
    }
    // Frames without "id" or "timeStample" give equal names; a counter keeps them apart.
    const QString stem = QStringLiteral("Cap_") + image.text(QStringLiteral("id")) + QLatin1Char('_') +
                         image.text(QStringLiteral("timeStample"));
    const QString path =
        capturenames::freePath(m_burstDir.absolutePath(), stem, QLatin1Char('.') + m_burstFormat,
                               [](const QString &p) { return QFileInfo::exists(p); });
    const bool saved = !image.isNull() && photo.saveToFile(path, image);
    if (saved) {
        // Only saved photos use up the number asked for, so a failed one is made up by a later
        // frame.
        m_remainingCount.fetch_sub(1);
        m_savedCount.fetch_add(1);
    } else {
        log_echo(4, "cap_photos save fail, path:%s", qUtf8Printable(path));
    }
    advanceReadIndex();
    return saved;
}

// Does the checks and setup shared by both kinds of burst, without starting the thread. The format
// becomes the file suffix and so must pass the same name check as a file name.
bool Recording::startBurst(const QString &folder, const QString &name, const QString &format, int bufferCount)
{
    if (!readyToStart("capturing is running"))
        return false;
    if (bufferCount < 1 || !capturenames::isPlainName(format)) {
        log_echo(4, "capture parameters are invalid");
        emit isRecordingChanged(false, tr("Start recording failed, param invalid"));
        return false;
    }
    resizeRings(bufferCount);
    // Stays empty when the given name isn't plain, which the check below refuses. An empty folder
    // is refused too, since the path would otherwise begin at the root of the file system.
    QString burstPath;
    if (name.isEmpty())
        burstPath = folder + QStringLiteral("/Photos_") + m_now().toString(kBurstTimeFormat);
    else if (capturenames::isPlainName(name))
        burstPath = folder + QLatin1Char('/') + name;
    m_burstDir = QDir(burstPath);
    if (burstPath.isEmpty() || folder.isEmpty() || !checkFolder(burstPath)) {
        emit isRecordingChanged(false, tr("Folder is inValid"));
        return false;
    }
    m_savedCount.store(0);
    m_burstFormat = format;
    return true;
}

bool Recording::savePhotosByNum(const QString &folder, const QString &name, int frameInterval, int maxNumber,
                                const QString &format, int bufferCount)
{
    if (frameInterval < 1) {
        emit isRecordingChanged(false, tr("Start recording failed, param invalid"));
        return false;
    }
    if (!startBurst(folder, name, format, bufferCount))
        return false;
    m_frameInterval.store(frameInterval);
    // Starting at -1 makes the first frame number 0, which is accepted: with an interval of 3,
    // frames 0, 3 and 6 are taken.
    m_frameCounter = -1;
    m_remainingCount.store(maxNumber);
    m_startClock.start();
    m_videoMode.store(false);
    m_isRecording.store(true);
    start(QThread::InheritPriority);
    log_echo(1, "save photos by num, interval:%d, max:%d, dir path:%s, bufferCount:%d", frameInterval,
             maxNumber, qUtf8Printable(m_burstDir.absolutePath()), bufferCount);
    emit isRecordingChanged(true, QString());
    return true;
}

bool Recording::savePhotosByTime(const QString &folder, const QString &name, int framePeriod, int maxSeconds,
                                 const QString &format, int bufferCount)
{
    if (!startBurst(folder, name, format, bufferCount))
        return false;
    m_frameInterval.store(0);
    m_framePeriod = framePeriod;
    m_maxTime = maxSeconds;
    m_startClock.start();
    // Set one period back so that the first frame is accepted at once: with 500 ms and a start at
    // 10000 this is 9500, and the next frame is due from 10500.
    m_lastAcceptedMs = steadyMs() - framePeriod;
    m_videoMode.store(false);
    m_isRecording.store(true);
    start(QThread::InheritPriority);
    log_echo(1, "save photos by time, dir path:%s, framePeriod:%d, max_time:%d, bufferCount:%d",
             qUtf8Printable(m_burstDir.absolutePath()), framePeriod, maxSeconds, bufferCount);
    emit isRecordingChanged(true, QString());
    return true;
}

// Thins out the incoming frames, by count or by time, and queues the rest for saveBurstSlot.
void Recording::enqueueCapture(const QImage &image, const QRapho &photo)
{
    if (!m_isRecording.load())
        return;
    const bool videoMode = m_videoMode.load();
    if (m_frameInterval.load() > 0) {
        if (++m_frameCounter % m_frameInterval.load() != 0)
            return;
    } else if (!videoMode) {
        // The gap is measured from the last accepted frame, not on a fixed grid: with a 100 ms
        // period and a frame every 40 ms, those at 0, 120 and 240 are taken.
        const qint64 now = steadyMs();
        if (now - m_lastAcceptedMs < m_framePeriod)
            return;
        m_lastAcceptedMs = now;
    }
    const int n = m_ringSize.load();
    const int write = m_writeIndex.load();
    const int next = (write + 1) % n;
    // The counter or time above has already moved on, so a frame lost here isn't replaced by the
    // next one; a full period or interval passes first.
    if (next == m_readIndex.load() && !videoMode) {
        log_echo(4, "lost frame, recording frame array is full");
        return;
    }
    QImage frame = image.scaled(kBurstFrameSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The texts must be on the scaled image, because saveBurstSlot builds the file name from them.
    for (const QString &key : image.textKeys())
        frame.setText(key, image.text(key));
    std::lock_guard<std::mutex> lock(m_ringMutex);
    if (size_t(write) >= m_imageRing.size())
        return;
    m_imageRing[size_t(write)] = std::move(frame);
    if (!videoMode)
        m_photoRing[size_t(write)] = photo;
    m_writeIndex.store(next);
}

// Frees the threads that are done, so the list doesn't grow with every photo. Running ones stay,
// as a QThread must not be destroyed while it runs. It takes m_photoMutex itself and must be
// called without it.
void Recording::pruneFinishedPhotoThreads()
{
    std::lock_guard<std::mutex> lock(m_photoMutex);
    for (auto it = m_photoThreads.begin(); it != m_photoThreads.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            it = m_photoThreads.erase(it);
        } else {
            ++it;
        }
    }
}

// True means that the save was started, not that the file is written. A given name is used as it
// is; only automatic names are moved on to a free one.
bool Recording::saveOnePhoto(const QString &folder, const QString &name, const QImage &picture,
                             const QRapho &photo)
{
    if (picture.isNull() || photo.isEmpty())
        return false;
    if (!name.isEmpty() && !capturenames::isPlainName(name)) {
        log_echo(4, "rapho save fail, bad name:%s", qUtf8Printable(name));
        toast(tr("Save image failed: invalid file name"));
        return false;
    }
    makeThumbnailFolder(folder);
    pruneFinishedPhotoThreads();

    // Held from choosing the name to storing the thread, so two callers can't pick the same
    // automatic name, and the new thread can't release its name before it is in the list.
    std::lock_guard<std::mutex> lock(m_photoMutex);
    QString path;
    if (!name.isEmpty()) {
        path = folder + QLatin1Char('/') + name + QStringLiteral(".jpg");
    } else {
        // Two saves in one millisecond get different names; a save still running holds its name.
        path = capturenames::freePath(
            folder, QStringLiteral("VQ") + m_now().toString(kTimeFormat), QStringLiteral(".jpg"),
            [this](const QString &p) { return m_pendingPhotos.contains(p) || QFileInfo::exists(p); });
    }
    m_pendingPhotos.insert(path);
    auto task = std::make_shared<PhotoSaveTask>(this, path, picture, photo);
    // The lambda's shared pointer keeps the task alive until the thread is done. The name is
    // released only after run(), when a written file is itself enough to mark it as taken.
    std::unique_ptr<QThread> thread(QThread::create([this, task] {
        task->run();
        std::lock_guard<std::mutex> done(m_photoMutex);
        m_pendingPhotos.remove(task->path());
    }));
    thread->start();
    m_photoThreads.push_back(std::move(thread));
    return true;
}

// Goes on after a failure, so one bad name doesn't keep the others; the result is true only if
// every named file was removed. A thumbnail that can't be removed is just logged.
bool Recording::removeFiles(const QStringList &names)
{
    bool all = true;
    for (const QString &name : names) {
        const bool plain = capturenames::isPlainName(name);
        const bool removed = plain && QFile::remove(m_captureDir.absoluteFilePath(name));
        if (plain && name.endsWith(QLatin1String(".mp4")) &&
            !QFile::remove(capturenames::videoThumbnailPath(capturePath(), name)))
            log_echo(4, "remove file:%s failed", qUtf8Printable(name));
        if (!removed) {
            all = false;
            toast(tr("Remove file:") + name + tr(" failed"));
        }
    }
    return all;
}

// Both names must be plain, which keeps the file in the capture folder. The result tells only
// about the file itself: a thumbnail that could not be moved along is logged and doesn't undo the
// rename.
bool Recording::renameFile(const QString &oldName, const QString &newName)
{
    if (!capturenames::isPlainName(oldName) || !capturenames::isPlainName(newName))
        return false;
    // QFile::rename never replaces an existing file.
    const bool renamed =
        QFile::rename(m_captureDir.absoluteFilePath(oldName), m_captureDir.absoluteFilePath(newName));
    if (renamed && newName.endsWith(QLatin1String("mp4"))) {
        const bool moved = QFile::rename(capturenames::videoThumbnailPath(capturePath(), oldName),
                                         capturenames::videoThumbnailPath(capturePath(), newName));
        qDebug() << "find thumbnail file" << (moved ? "success" : "failed");
    }
    return renamed;
}
