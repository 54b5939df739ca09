#pragma once

// The recorder: MP4 videos of what the live view shows, single photo saves, burst captures and
// the album's file operations, as the QML type Recording.
//
// Threads:
// - GUI thread: the QML calls, addOneFrame, setOverlay, enqueueCapture, the properties, the folder
//   and file operations, the starts and the stops. stopRecording called on another thread
//   (Transfer's, when the stream stops) is posted to the GUI thread and returns at once.
// - Transfer's thread: recordPicture, with each picture the live view is handed.
// - The recorder thread (run): encodes the newest frame on a fixed grid in video mode, saves the
//   ring's frames in capture (burst) mode.
// - One thread per photo save (PhotoSaveTask); the destructor waits for all of them.
// Signals emitted on the recorder and photo threads reach QML queued.

#include "datatype.h"
#include "framesink.h"
#include "qrapho.h"
#include "recordingframe.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VideoEncoder;

class Recording : public QThread, public PhotoSink
{
    Q_OBJECT
    Q_PROPERTY(QString capturePath READ capturePath WRITE setCapturePath NOTIFY capturePathChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QList<TempItem> tempItems READ tempItems WRITE setTempItems)
    Q_PROPERTY(int recordingTime READ recordingTime NOTIFY recordingTimeChanged)
public:
    // Local time for automatic file names; tests hold it still.
    using TimeSource = std::function<QDateTime()>;
    // Bytes this user may still write on the volume of a folder; negative when unknown.
    using FreeSpaceSource = std::function<qint64(const QString &folder)>;

    static constexpr int kDefaultBufferCount = 32;
    static constexpr int kMaxFrameFailures = 25;
    static constexpr int kMaxBurstFailures = 10;
    static constexpr qint64 kMinFreeMiB = 500;
    static const QSize kBurstFrameSize;

    explicit Recording(QObject *parent = nullptr);
    ~Recording() override;

    QString capturePath() const;
    bool isRecording() const { return m_isRecording.load(); }
    QList<TempItem> tempItems() const { return m_tempItems; }
    void setTempItems(const QList<TempItem> &items);
    int recordingTime() const { return m_recordingTime.load(); }

    Q_INVOKABLE bool setCapturePath(const QString &path);
    Q_INVOKABLE bool startRecording(const QString &path, const QString &name, const QSize &frameSize,
                                    int frameRate, int maxSeconds, int bufferCount = kDefaultBufferCount);
    // flip and rotate are not used: the frame is recorded as the screen shows it.
    Q_INVOKABLE void addOneFrame(const QVariant &image, int flip, int rotate);
    // The live view's frames of a video recording, drawn here rather than grabbed from the
    // window: each picture the view is handed, stretched to the video's size, with the latest
    // overlay over it. Pictures wait for the recording's first overlay (setOverlay, a null image
    // for none), so no frame lacks the measurements the view shows.
    void recordPicture(const QImage &picture) override;
    // What the view draws over the picture (its measurement layer), grabbed at the video's size
    // whenever it changes; a null image (or no image) for nothing.
    Q_INVOKABLE void setOverlay(const QVariant &image);
    // Ends the recording and waits for its file; from another thread only posts that.
    Q_INVOKABLE void stopRecording() override;

    // Saves one photo on a thread of its own; false (and nothing started) for a null picture, an
    // empty record or a name that would leave the folder.
    Q_INVOKABLE bool saveOnePhoto(const QString &folder, const QString &name, const QImage &picture,
                                  const QRapho &photo) override;
    // Names are relative to the capture folder; true only when every file was removed.
    Q_INVOKABLE bool removeFiles(const QStringList &names);
    // Renames inside the capture folder (with a video's thumbnail); never replaces a file.
    Q_INVOKABLE bool renameFile(const QString &oldName, const QString &newName);

    Q_INVOKABLE bool savePhotosByTime(const QString &folder, const QString &name, int framePeriod,
                                      int maxSeconds, const QString &format, int bufferCount);
    Q_INVOKABLE bool savePhotosByNum(const QString &folder, const QString &name, int frameInterval,
                                     int maxNumber, const QString &format, int bufferCount);
    Q_INVOKABLE void enqueueCapture(const QImage &image, const QRapho &photo);

    // Creates the folder and its "thumbnail" subfolder; always true (checkFolder finds failures).
    bool makeThumbnailFolder(const QString &folder);
    // makeThumbnailFolder, then the folder must be writable with at least 500 MiB free.
    bool checkFolder(const QString &folder);

    void setTimeSource(TimeSource source);
    void setFreeSpaceSource(FreeSpaceSource source);

signals:
    void capturePathChanged(QString path);
    void isRecordingChanged(bool recording, QVariant message);
    void recordingTimeChanged();
    void qmlRefreshImage();

protected:
    void run() override;

private:
    // Waits for a recorder thread that has cleared isRecording and is finishing its file.
    // False (nothing waited) while a recording or burst is still running.
    bool readyToStart(const char *busyText);
    // Waits for the recorder thread to end, in a way the thread sanitizer sees as a join
    // (QThread::wait is not one to it).
    void joinRecorder();
    void resizeRings(int count);
    // The image (and photo) in a slot, taken under the ring lock.
    QImage slotImage(int index);
    void advanceReadIndex();
    // Stores frame into the slot at the write index and advances it; m_ringMutex held.
    void storeFrameLocked(QImage frame);
    bool encodeImage(const QImage &image);
    // 32-bit word formats the encoder takes as they are (0xffRRGGBB, alpha ignored).
    static bool isWordFormat(QImage::Format format);
    // One burst save from the slot at the read index; false when it failed.
    bool saveBurstSlot();
    bool startBurst(const QString &folder, const QString &name, const QString &format, int bufferCount);
    void pruneFinishedPhotoThreads();
    qint64 elapsedMs() const;

    // GUI thread only.
    QString m_capturePath;
    QDir m_captureDir;
    QList<TempItem> m_tempItems;
    TimeSource m_now;
    FreeSpaceSource m_freeSpace;
    qint64 m_lastAcceptedMs = 0; // burst by time: monotonic time of the last accepted frame
    int m_frameCounter = -1;     // burst by number: frames offered since the start

    // Set by the starts before the thread runs, read by the thread.
    QDir m_burstDir;
    QString m_burstFormat;
    QSize m_frameSize;
    QString m_thumbnailPath;
    int m_framePeriod = 0; // ms
    qint64 m_maxTime = 0;  // s
    // Elapsed time of a burst; started by the burst starts, read by the recorder thread.
    QElapsedTimer m_startClock;
    std::unique_ptr<VideoEncoder> m_encoder;

    std::atomic<bool> m_isRecording{false};
    // Counts the recorder thread's finished runs; stored last by run, read after each wait.
    std::atomic<unsigned> m_runsEnded{0};
    std::atomic<bool> m_videoMode{false};
    std::atomic<int> m_frameInterval{0};
    std::atomic<int> m_remainingCount{0};
    std::atomic<int> m_savedCount{0};
    std::atomic<int> m_recordingTime{0};
    // Why the thread ended on its own, or the file error. Cleared by the starts and read by
    // stopRecording, both on this object's thread (stopRecording posts itself there); written by
    // the recorder thread, and read by the others only once that thread has ended.
    QString m_endMessage;

    // The rings: slot contents and the vectors' sizes are guarded by m_ringMutex, so an image is
    // never assigned on one thread while the recorder copies it. The indexes are atomic. The
    // overlay and whether the running recording has had one yet are guarded by it too.
    // Standard mutexes here, and below: the thread sanitizer sees them (Qt's futex-based ones are
    // invisible to it).
    std::mutex m_ringMutex;
    RecordingOverlay m_overlay;
    bool m_overlayKnown = false;
    std::vector<QImage> m_imageRing;
    std::vector<QRapho> m_photoRing;
    std::atomic<int> m_writeIndex{0};
    std::atomic<int> m_readIndex{0};
    std::atomic<int> m_ringSize{kDefaultBufferCount};

    // Photo save threads and the names they are about to write, guarded by m_photoMutex.
    std::mutex m_photoMutex;
    std::vector<std::unique_ptr<QThread>> m_photoThreads;
    QSet<QString> m_pendingPhotos;
};
