#include "videoframeprovider.h"

#include "uiinteration.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>

VideoFrameProvider::VideoFrameProvider(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_decoder(new FFmpegDecoder(this))
{
    connect(m_decoder, &FFmpegDecoder::frameReady, this, &VideoFrameProvider::setCurrentFrame);
    connect(m_decoder, &FFmpegDecoder::error, this, [this](const QString &text) {
        m_lastError = text;
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST, text);
    });
    connect(m_decoder, &FFmpegDecoder::durationChanged, this, [this](qint64 seconds) {
        m_duration = int(seconds);
        emit durationChanged();
    });
    connect(m_decoder, &FFmpegDecoder::currentTimeChanged, this, [this](qint64 seconds) {
        m_position = int(seconds);
        emit positionChanged();
    });
    connect(
        m_decoder, &FFmpegDecoder::playStateChanged, this,
        [this](int state) {
            m_playState = state;
            emit playStateChanged();
        },
        Qt::QueuedConnection);
}

VideoFrameProvider::~VideoFrameProvider()
{
    // The decoding thread is joined here, while the item is whole: as a child the decoder would go
    // only after QObject's teardown has dropped its connections to this item, and a call the thread
    // queued meanwhile loses its slot object in Qt 5.
    delete m_decoder;
}

void VideoFrameProvider::setSource(const QString &path)
{
    if (path == m_source)
        return;
    if (m_opened)
        m_decoder->stop();
    // What the decoding thread sent before it ended is taken now, so none of it lands after the
    // clear below.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_source = path;
    // Nothing of the video shown before stays on screen: a file that does not open, or holds no
    // frame, would otherwise leave its picture and time under the new name.
    clearShown();
    m_opened = m_decoder->open(path);
    if (!m_opened)
        return; // the decoder's error has shown its text
    emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST,
                                                  tr("Open file:") + QFileInfo(path).completeBaseName());
    m_decoder->play();
}

bool VideoFrameProvider::refuseWithoutFile()
{
    if (m_opened)
        return false;
    emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST, tr("Invalid video:") + m_lastError);
    return true;
}

void VideoFrameProvider::play()
{
    if (!refuseWithoutFile())
        m_decoder->play();
}

void VideoFrameProvider::pause()
{
    if (!refuseWithoutFile())
        m_decoder->pause();
}

void VideoFrameProvider::stop()
{
    if (!refuseWithoutFile())
        m_decoder->stop();
}

void VideoFrameProvider::setPosition(int seconds)
{
    if (refuseWithoutFile())
        return;
    if (seconds >= 0 && seconds <= m_duration && seconds != m_position)
        m_decoder->seek(seconds);
}

void VideoFrameProvider::clearShown()
{
    m_frame = QImage();
    update();
    if (m_position != 0) {
        m_position = 0;
        emit positionChanged();
    }
    if (m_duration != 0) {
        m_duration = 0;
        emit durationChanged();
    }
}

void VideoFrameProvider::setCurrentFrame(const QImage &image)
{
    m_frame = image;
    update();
}

void VideoFrameProvider::paint(QPainter *painter)
{
    const QRectF area = boundingRect();
    painter->fillRect(area, Qt::black);
    if (m_frame.isNull()) {
        painter->setPen(Qt::white);
        painter->drawText(area, Qt::AlignCenter, QString::fromUtf8("等待视频..."));
        return;
    }
    const QSize size = m_frame.size().scaled(area.size().toSize(), Qt::KeepAspectRatio);
    const QRect target((int(area.width()) - size.width()) / 2, (int(area.height()) - size.height()) / 2,
                       size.width(), size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_frame);
}
