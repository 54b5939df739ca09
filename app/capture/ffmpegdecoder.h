#pragma once

// Decodes a video file into RGBA images paced at the video's frame rate, on a thread of its own.
//
// Threads: open, play, pause, stop and seek run on the caller's (GUI) thread; run() is the
// decoding thread. The play state, the quit flag and the seek request live under m_mutex, and
// the loop reads them under it, before decoding a frame and again before showing it; m_wake
// wakes a paused loop. While the loop emits a frame and its time (m_showing), pause() waits for
// it, so nothing is shown after pause() returns. The FFmpeg contexts belong to the decoding
// thread while it runs; open() and the destructor stop and join it before touching them.
// Signals are emitted outside the lock.

#include "framepacer.h"

#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>
#include <functional>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class FFmpegDecoder : public QThread
{
    Q_OBJECT
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(qint64 currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(int playState READ playState NOTIFY playStateChanged)
public:
    enum PlayState { Playing = 0, Paused = 1, Stopped = 2 };
    // Microseconds of a monotonic clock, and a sleep of that many microseconds; tests replace both.
    using Clock = std::function<int64_t()>;
    using Sleep = std::function<void(int64_t)>;

    explicit FFmpegDecoder(QObject *parent = nullptr);
    ~FFmpegDecoder() override;

    Q_INVOKABLE bool open(const QString &path);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seek(qint64 seconds);

    qint64 duration() const;
    qint64 currentTime() const;
    int playState() const;
    bool isOpen() const;
    // The pacing period of the open file in microseconds (30 fps when it names no usable rate).
    int64_t framePeriodUs() const;

    void setClock(Clock clock, Sleep sleep);

signals:
    void frameReady(const QImage &image);
    void durationChanged(qint64 duration);
    void currentTimeChanged(qint64 currentTime);
    void playStateChanged(int state);
    void error(const QString &text);

protected:
    void run() override;

private:
    // Stops and joins the decoding thread.
    void halt();
    void release();
    bool fail(const QString &text);
    // The next decoded frame into m_frame; false at the end of the file (the decoder drained).
    bool decodeNext();
    QImage toImage();
    void setState(int state);
    void rewind();
    // With m_mutex held: waits while paused (a seek request ends the wait when seekWakes) and
    // restarts the pacer after a wait. False when the thread is to quit.
    bool holdWhilePaused(bool seekWakes);

    // Guarded by m_mutex.
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    // The decoding thread is emitting a frame; m_shown tells pause() when it is done.
    bool m_showing = false;
    QWaitCondition m_shown;
    int m_state = Stopped;
    bool m_quit = false;
    bool m_seekRequested = false;
    qint64 m_seekTarget = 0;
    qint64 m_duration = 0;
    qint64 m_currentTime = 0;
    bool m_open = false;

    // The decoding thread's while it runs; the GUI thread's otherwise.
    AVFormatContext *m_input = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scaler = nullptr;
    int m_streamIndex = -1;
    int m_timeBaseNum = 0;
    int m_timeBaseDen = 1;
    bool m_draining = false;
    // A frame of the open file has been shown: a file that reaches its end without one is reported.
    bool m_framed = false;
    FramePacer m_pacer;
    Clock m_clock;
    Sleep m_sleep;
};
