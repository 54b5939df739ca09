#pragma once

// The video player's picture, as the QML type VideoFrameProvider: plays `source` through its
// FFmpegDecoder and paints the newest frame letterboxed on black. Lives on the GUI thread; the
// decoder's signals reach it queued.

#include "ffmpegdecoder.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

class VideoFrameProvider : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double playbackRate READ playbackRate WRITE setPlaybackRate NOTIFY playbackRateChanged)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int playState READ playState NOTIFY playStateChanged)
public:
    explicit VideoFrameProvider(QQuickItem *parent = nullptr);
    ~VideoFrameProvider() override;

    void paint(QPainter *painter) override;

    QString source() const { return m_source; }
    void setSource(const QString &path);
    int duration() const { return m_duration; }
    double playbackRate() const { return 1.0; }
    // The rate stays 1.0.
    void setPlaybackRate(double) {}
    int position() const { return m_position; }
    void setPosition(int seconds);
    int playState() const { return m_playState; }
    FFmpegDecoder *decoder() const { return m_decoder; }

public slots:
    void play();
    void pause();
    void stop();
    void setCurrentFrame(const QImage &image);

signals:
    void sourceChanged();
    void durationChanged();
    void playbackRateChanged();
    void positionChanged();
    void playStateChanged();
    void error(QString text);

private:
    bool refuseWithoutFile();
    // Drops the picture, the position and the duration of the video shown before.
    void clearShown();

    FFmpegDecoder *m_decoder;
    QImage m_frame;
    QString m_source;
    QString m_lastError;
    bool m_opened = false;
    int m_playState = FFmpegDecoder::Stopped;
    int m_duration = 0;
    int m_position = 0;
};
