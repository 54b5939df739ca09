#include "mjpegdecoder.h"

#include "log.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

MjpegDecoder::~MjpegDecoder()
{
    release();
}

bool MjpegDecoder::init(int width, int height)
{
    m_width = width;
    m_height = height;
    m_rejected = 0;
    m_packet = av_packet_alloc();
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!codec) {
        qDebug() << "Codec not found codec";
        return false;
    }
    m_codecContext = avcodec_alloc_context3(codec);
    if (!m_codecContext) {
        log_echo(4, "avcodec_alloc_context3 error!");
        return false;
    }
    const int rc = avcodec_open2(m_codecContext, codec, nullptr);
    if (rc < 0) {
        qDebug() << "open codec failed" << rc;
        avcodec_free_context(&m_codecContext);
        return false;
    }
    m_frame = av_frame_alloc();
    m_swsContext = sws_getContext(width, height, AV_PIX_FMT_YUVJ422P, width, height, AV_PIX_FMT_RGBA,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    return m_frame && m_swsContext && m_packet;
}

bool MjpegDecoder::decode(const uint8_t *data, int size, uint8_t *dst)
{
    if (!m_codecContext || !m_packet || !m_frame || !m_swsContext || !data || size <= 0 || !dst)
        return false;
    m_packet->data = const_cast<uint8_t *>(data);
    m_packet->size = size;
    int rc = avcodec_send_packet(m_codecContext, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (rc < 0) {
        qDebug() << "avcodec_send_packet failed" << rc;
        return false;
    }
    rc = avcodec_receive_frame(m_codecContext, m_frame);
    if (rc < 0) {
        qDebug() << "avcodec_receive_frame failed" << rc;
        return false;
    }
    // The conversion context reads exactly width x height of YUVJ422P; anything else would be
    // read past its planes or written past dst.
    if (m_frame->format != AV_PIX_FMT_YUVJ422P || m_frame->width != m_width || m_frame->height != m_height) {
        ++m_rejected;
        qDebug() << "mjpeg frame dropped: format" << m_frame->format << "size" << m_frame->width << "x"
                 << m_frame->height;
        av_frame_unref(m_frame);
        return false;
    }
    uint8_t *planes[4] = {dst, nullptr, nullptr, nullptr};
    int strides[4] = {m_width * 4, 0, 0, 0};
    sws_scale(m_swsContext, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
    av_frame_unref(m_frame);
    return true;
}

void MjpegDecoder::release()
{
    if (m_swsContext) {
        sws_freeContext(m_swsContext);
        m_swsContext = nullptr;
    }
    if (m_codecContext)
        avcodec_free_context(&m_codecContext);
    if (m_frame)
        av_frame_free(&m_frame);
    if (m_packet)
        av_packet_free(&m_packet);
    m_width = m_height = 0;
}
