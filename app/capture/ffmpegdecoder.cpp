/*
 * Plays a video's pictures on a thread of its own. open() prepares the FFmpeg contexts, play()
 * starts or wakes the thread, and run() decodes, converts, emits and paces frame by frame. The
 * contexts have no lock, so the thread has to end before open() or the destructor touches them.
 * m_mutex guards the state, the times and the requests to quit or seek; m_wake rouses a paused
 * thread, and m_shown tells pause() that a frame is out. Signals go out without the lock, so a
 * direct slot can call the getters.
 */
#include "ffmpegdecoder.h"

#include "log.h"

#include <QMutexLocker>

#include <chrono>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

FFmpegDecoder::FFmpegDecoder(QObject *parent)
    : QThread(parent), m_clock([] {
          using namespace std::chrono;
          return int64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
      }),
      m_sleep([](int64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); })
{
}

FFmpegDecoder::~FFmpegDecoder()
{
    // Qt aborts the program when a QThread is destroyed while it still runs.
    halt();
    release();
}

// run() calls both without the lock, so they must be set while no thread runs.
void FFmpegDecoder::setClock(Clock clock, Sleep sleep)
{
    m_clock = std::move(clock);
    m_sleep = std::move(sleep);
}

qint64 FFmpegDecoder::duration() const
{
    QMutexLocker lock(&m_mutex);
    return m_duration;
}

qint64 FFmpegDecoder::currentTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_currentTime;
}

int FFmpegDecoder::playState() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

bool FFmpegDecoder::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

int64_t FFmpegDecoder::framePeriodUs() const
{
    return m_pacer.period();
}

void FFmpegDecoder::setState(int state)
{
    {
        QMutexLocker lock(&m_mutex);
        // An unchanged state sends no signal.
        if (m_state == state)
            return;
        m_state = state;
    }
    emit playStateChanged(state);
}

void FFmpegDecoder::halt()
{
    {
        QMutexLocker lock(&m_mutex);
        // Set under the mutex, so the wake cannot fall between a paused thread's check and its
        // wait. The flag stays set until open() or play() clears it.
        m_quit = true;
        m_wake.wakeAll();
    }
    wait();
}

void FFmpegDecoder::release()
{
    avformat_close_input(&m_input);
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    // The calls above take the pointer's address and null it, so release() can run twice or on a
    // half-opened file. This one takes the pointer itself, hence the line after it.
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_streamIndex = -1;
    m_draining = false;
    m_framed = false;
    QMutexLocker lock(&m_mutex);
    m_open = false;
    m_duration = 0;
    m_currentTime = 0;
}

// Releases before it emits, so a slot finds the decoder closed. The fixed false lets open() leave
// in one statement.
bool FFmpegDecoder::fail(const QString &text)
{
    release();
    log_echo(4, "%s", qUtf8Printable(text));
    emit error(text);
    return false;
}

bool FFmpegDecoder::open(const QString &path)
{
    // The contexts are the decoding thread's while it runs, whoever calls.
    halt();
    setState(Stopped);
    release();
    {
        QMutexLocker lock(&m_mutex);
        m_quit = false;
        // A seek still pending from the previous file must not act on this one.
        m_seekRequested = false;
    }
    if (avformat_open_input(&m_input, path.toUtf8().constData(), nullptr, nullptr) != 0)
        return fail(tr("Unable to open video"));
    if (avformat_find_stream_info(m_input, nullptr) < 0)
        return fail(QStringLiteral("Unable to obtain stream information"));
    m_streamIndex = av_find_best_stream(m_input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_streamIndex < 0)
        return fail(QStringLiteral("Video stream not found"));
    AVStream *stream = m_input->streams[m_streamIndex];
    m_timeBaseNum = stream->time_base.num;
    m_timeBaseDen = stream->time_base.den > 0 ? stream->time_base.den : 1;
    AVRational rate = stream->r_frame_rate;
    if (rate.num == 0 || rate.den == 0)
        rate = AVRational{30, 1};
    // Microseconds per frame: 25/1 gives 40000, 30000/1001 gives 33366. The 64-bit factor comes
    // first so that the product does not overflow an int.
    m_pacer.setPeriod(int64_t(1000000) * rate.den / rate.num);
    // FFmpeg counts the duration in microseconds. The division drops the fraction (9.9 s gives 9),
    // and an unknown length gives 0.
    const qint64 seconds = m_input->duration == AV_NOPTS_VALUE ? 0 : m_input->duration / 1000000;
    {
        QMutexLocker lock(&m_mutex);
        m_duration = seconds;
    }
    emit durationChanged(seconds);

    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return fail(QStringLiteral("Unable to find decoder"));
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0)
        return fail(QStringLiteral("Unable to open decoder"));
    m_codec->thread_count = 0; // as many as the machine has
    if (avcodec_open2(m_codec, codec, nullptr) != 0)
        return fail(QStringLiteral("Unable to open decoder"));
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet)
        return fail(QStringLiteral("Unable to open decoder"));
    QMutexLocker lock(&m_mutex);
    // Set last: play() does nothing until every context exists.
    m_open = true;
    m_currentTime = 0;
    return true;
}

void FFmpegDecoder::play()
{
    int previous;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_open || m_state == Playing)
            return;
        previous = m_state;
    }
    // Stopped: the thread has ended or is leaving after the last frame (it set the state before
    // rewinding); let it finish, then start from the beginning.
    if (previous == Stopped)
        wait();
    {
        QMutexLocker lock(&m_mutex);
        // stop() leaves the flag set; a new thread would see it and end at once.
        m_quit = false;
        m_state = Playing;
        m_wake.wakeAll();
    }
    if (!isRunning())
        start(QThread::InheritPriority);
    emit playStateChanged(Playing);
}

void FFmpegDecoder::pause()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_open || m_state != Playing)
            return;
        m_state = Paused;
        // A frame already on its way out goes before the pause is reported; none follows it.
        // (A slot on the decoding thread itself cannot wait for its own frame.)
        while (m_showing && QThread::currentThread() != this)
            m_shown.wait(&m_mutex);
    }
    emit playStateChanged(Paused);
}

// A thread that halt() ended has already set Stopped, and setState() then stays silent. run()
// rewinds on its way out, so the next play() starts at the beginning.
void FFmpegDecoder::stop()
{
    halt();
    setState(Stopped);
}

// Leaves a request for run(), and a later one replaces it. During a pause it makes the thread drop
// the frame it holds, but the jump itself waits for play(). On a stopped decoder it waits for the
// next play() as well.
void FFmpegDecoder::seek(qint64 seconds)
{
    QMutexLocker lock(&m_mutex);
    m_seekRequested = true;
    m_seekTarget = seconds;
    m_wake.wakeAll();
}

// Leaves the next picture in m_frame, feeding packets as long as the decoder asks for more
// (EAGAIN). False means the end of the file or a decoding error.
bool FFmpegDecoder::decodeNext()
{
    for (;;) {
        const int got = avcodec_receive_frame(m_codec, m_frame);
        if (got == 0)
            return true;
        if (got != AVERROR(EAGAIN) || m_draining)
            return false;
        if (av_read_frame(m_input, m_packet) < 0) {
            // The end: frames the decoder still holds (frame threading) come out now.
            avcodec_send_packet(m_codec, nullptr);
            m_draining = true;
            continue;
        }
        if (m_packet->stream_index == m_streamIndex)
            avcodec_send_packet(m_codec, m_packet);
        // av_read_frame() hands over a reference each time; without this, packets of other streams
        // would leak too.
        av_packet_unref(m_packet);
    }
}

QImage FFmpegDecoder::toImage()
{
    // The scaler follows the frame: a size or pixel-format change mid-stream gets a new one.
    m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                    m_frame->width, m_frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    if (!m_scaler)
        return {};
    // The converter's SIMD loops may write whole blocks past a row's end: the picture goes into
    // FFmpeg's own padded allocation, which the image then owns.
    AVFrame *rgba = av_frame_alloc();
    if (!rgba)
        return {};
    rgba->format = AV_PIX_FMT_RGBA;
    rgba->width = m_frame->width;
    rgba->height = m_frame->height;
    if (av_frame_get_buffer(rgba, 0) < 0) {
        av_frame_free(&rgba);
        return {};
    }
    sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, rgba->data, rgba->linesize);
    // The row length comes from FFmpeg, as its rows may be padded. The cleanup function frees the
    // frame with the last copy of the image, so a receiver can keep a picture while later ones are
    // decoded.
    return QImage(
        rgba->data[0], rgba->width, rgba->height, rgba->linesize[0], QImage::Format_RGBA8888,
        [](void *frame) {
            AVFrame *f = static_cast<AVFrame *>(frame);
            av_frame_free(&f);
        },
        rgba);
}

void FFmpegDecoder::rewind()
{
    av_seek_frame(m_input, m_streamIndex, 0, AVSEEK_FLAG_BACKWARD);
    // Drops frames from before the jump. After draining, the decoder takes new packets only once
    // it is flushed.
    avcodec_flush_buffers(m_codec);
    m_draining = false;
}

// The caller must hold m_mutex; the wait gives it up and takes it back. False means quit. With
// seekWakes, a seek request ends the wait even though the state is still Paused. The pacer
// restarts because time spent waiting is not playing time.
bool FFmpegDecoder::holdWhilePaused(bool seekWakes)
{
    bool waited = false;
    while (m_state == Paused && !m_quit && !(seekWakes && m_seekRequested)) {
        m_wake.wait(&m_mutex);
        waited = true;
    }
    if (waited)
        m_pacer.restart();
    return !m_quit;
}

void FFmpegDecoder::run()
{
    m_pacer.restart();
    for (;;) {
        bool seekNow = false;
        qint64 target = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (!holdWhilePaused(false))
                break;
            // Read and cleared under one lock, so a seek that comes later is kept for the next
            // round.
            seekNow = m_seekRequested;
            target = m_seekTarget;
            m_seekRequested = false;
        }
        // With stream -1 the target counts in AV_TIME_BASE units: 12 s is 12000000. The backward
        // flag lands at or before it, on a point where decoding can begin. A failed seek leaves
        // playback where it was.
        if (seekNow && av_seek_frame(m_input, -1, target * AV_TIME_BASE, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(m_codec);
            m_draining = false;
            m_pacer.restart();
            {
                QMutexLocker lock(&m_mutex);
                m_currentTime = target;
            }
            emit currentTimeChanged(target);
        }
        if (!decodeNext()) {
            // Opened, yet not one frame decodes: say so rather than leave the player blank.
            if (!m_framed)
                emit error(tr("Unable to decode video"));
            break;
        }
        const QImage image = toImage();
        {
            // Decoding takes time: a pause that came meanwhile holds this frame until play, a
            // seek drops it.
            QMutexLocker lock(&m_mutex);
            if (!holdWhilePaused(true))
                break;
            // The request stays set, and the top of the loop carries it out.
            if (m_seekRequested)
                continue;
            // Set under the same lock as the check above, so pause() either stops this frame or
            // waits for it.
            m_showing = true;
        }
        m_framed = true;
        emit frameReady(image);
        const int64_t ts = m_frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            // Time base 1/12800 and timestamp 70400 make 5.5 s, cut to 5; the signal therefore
            // comes about once a second.
            const qint64 seconds = qint64(double(m_timeBaseNum) / double(m_timeBaseDen) * double(ts));
            bool changed;
            {
                QMutexLocker lock(&m_mutex);
                changed = seconds != m_currentTime;
                m_currentTime = seconds;
            }
            if (changed)
                emit currentTimeChanged(seconds);
        }
        {
            QMutexLocker lock(&m_mutex);
            // Cleared before the sleep, so that pause() waits for the frame but not for the
            // pacing.
            m_showing = false;
            m_shown.wakeAll();
        }
        const int64_t wait = m_pacer.next(m_clock());
        if (wait > 0)
            m_sleep(wait);
    }
    setState(Stopped);
    rewind();
}
