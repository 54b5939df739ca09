#include "videoencoder.h"

#include "log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <libyuv/convert.h>

namespace
{
// Fragments start at key frames, with an empty header first, so every finished fragment can be
// played on its own once it is on disk.
const char kMovFlags[] = "frag_keyframe+empty_moov+default_base_moof";
} // namespace

VideoEncoder::~VideoEncoder()
{
    close();
}

bool VideoEncoder::init(const char *path, int width, int height, int frameRate, int threads)
{
    release();
    if (!path || width <= 0 || height <= 0 || frameRate <= 0) {
        log_echo(4, "video encoder: bad arguments");
        return false;
    }
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        log_echo(4, "avcodec_find_encoder failed!");
        return false;
    }
    log_echo(1, "encoder: %s", codec->name);

    m_encoder = avcodec_alloc_context3(codec);
    if (!m_encoder) {
        log_echo(4, "avcodec_alloc_context3 error!");
        return false;
    }
    m_width = width;
    m_height = height;
    m_nextTimestamp = 0;
    m_frameIndex = 0;
    m_pending.clear();
    m_step = double(kTimeScale) / double(frameRate);

    m_encoder->width = width;
    m_encoder->height = height;
    m_encoder->bit_rate = kBitRate;
    m_encoder->time_base = AVRational{1, frameRate};
    m_encoder->framerate = AVRational{frameRate, 1};
    m_encoder->gop_size = kGopSize;
    m_encoder->has_b_frames = 0;
    m_encoder->max_b_frames = 0;
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_encoder->thread_count = threads;
    m_encoder->qmin = kMinQuantiser;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    const int opened = avcodec_open2(m_encoder, codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        log_echo(4, "Couldn't open Encodec");
        release();
        return false;
    }

    if (avformat_alloc_output_context2(&m_output, nullptr, nullptr, path) < 0 || !m_output) {
        log_echo(4, "avformat_alloc_output_context2 failed!");
        release();
        return false;
    }
    m_stream = avformat_new_stream(m_output, nullptr);
    if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, m_encoder) < 0) {
        log_echo(4, "avformat_new_stream failed!");
        release();
        return false;
    }
    m_stream->id = 0;
    m_stream->codecpar->codec_tag = 0;
    // Each fragment reaches the disk as soon as the muxer writes it.
    m_output->flags |= AVFMT_FLAG_FLUSH_PACKETS;

    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet) {
        log_echo(4, "video encoder: out of memory");
        release();
        return false;
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        log_echo(4, "video encoder: out of memory");
        release();
        return false;
    }

    if (avio_open(&m_output->pb, path, AVIO_FLAG_WRITE) < 0) {
        log_echo(4, "avio_open failed!");
        release();
        return false;
    }
    m_fileOpen = true;
    AVDictionary *muxOptions = nullptr;
    av_dict_set(&muxOptions, "movflags", kMovFlags, 0);
    const int header = avformat_write_header(m_output, &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0) {
        log_echo(4, "avformat_write_header failed!");
        release();
        return false;
    }
    return true;
}

// libyuv names packed formats by their little-endian word: its RAW is R, G, B bytes in memory, its
// ARGB is B, G, R, A bytes (QImage's 0xffRRGGBB words). Both give BT.601 video-range YUV, as
// swscale's default conversion does, at a small part of its cost, with each chroma sample the mean
// of its 2 x 2 pixels. Its vector loops finish each row's tail from a copy, so nothing past the
// caller's last row is read.
bool VideoEncoder::encodeFrame(const uint8_t *rgb)
{
    return convertAndSend(rgb, 3 * m_width, libyuv::RAWToI420);
}

bool VideoEncoder::encodeFrame32(const uint8_t *pixels, int stride)
{
    if (stride < 4 * m_width)
        return false;
    return convertAndSend(pixels, stride, libyuv::ARGBToI420);
}

bool VideoEncoder::convertAndSend(const uint8_t *pixels, int stride, ToI420 convert)
{
    if (!pixels || !m_output)
        return false;
    if (av_frame_make_writable(m_frame) < 0)
        return false;
    if (convert(pixels, stride, m_frame->data[0], m_frame->linesize[0], m_frame->data[1],
                m_frame->linesize[1], m_frame->data[2], m_frame->linesize[2], m_width, m_height) != 0)
        return false;

    const int64_t timestamp = m_nextTimestamp;
    m_nextTimestamp = int64_t(double(m_nextTimestamp) + m_step);
    m_frame->pts = m_frameIndex;
    if (avcodec_send_frame(m_encoder, m_frame) != 0)
        return false;
    ++m_frameIndex;
    m_pending.push_back(timestamp);
    m_pending.push_back(m_nextTimestamp - timestamp);
    return writePackets();
}

bool VideoEncoder::writePackets()
{
    for (;;) {
        const int got = avcodec_receive_packet(m_encoder, m_packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        if (m_pending.size() < 2) { // the encoder returned more packets than it was given frames
            av_packet_unref(m_packet);
            return false;
        }
        m_packet->pts = m_packet->dts = m_pending.front();
        m_pending.pop_front();
        m_packet->duration = m_pending.front();
        m_pending.pop_front();
        m_packet->stream_index = m_stream->index;
        av_packet_rescale_ts(m_packet, AVRational{1, kTimeScale}, m_stream->time_base);
        const int written = av_interleaved_write_frame(m_output, m_packet);
        av_packet_unref(m_packet);
        if (written < 0) {
            log_echo(4, "video encoder: packet write failed");
            return false;
        }
    }
}

bool VideoEncoder::close()
{
    if (!m_output)
        return true;
    bool ok = true;
    // Frames still inside the encoder belong at the end of the file.
    if (avcodec_send_frame(m_encoder, nullptr) == 0)
        ok = writePackets();
    if (av_write_trailer(m_output) < 0) {
        log_echo(4, "av_write_trailer failed!");
        ok = false;
    }
    if (m_fileOpen) {
        m_fileOpen = false;
        if (avio_closep(&m_output->pb) < 0) {
            log_echo(4, "avio_close failed!");
            ok = false;
        }
    }
    release();
    return ok;
}

void VideoEncoder::release()
{
    if (m_output) {
        if (m_fileOpen)
            avio_closep(&m_output->pb);
        avformat_free_context(m_output);
        m_output = nullptr;
    }
    m_fileOpen = false;
    m_stream = nullptr;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_encoder);
    m_pending.clear();
}
