#include "mjpegdecoder.h"

#include "log.h"

#include <QDebug>

#include <turbojpeg.h>

MjpegDecoder::~MjpegDecoder()
{
    release();
}

bool MjpegDecoder::init(int width, int height)
{
    release();
    m_width = width;
    m_height = height;
    m_rejected = 0;
    m_decompressor = tjInitDecompress();
    if (!m_decompressor) {
        log_echo(4, "mjpeg decoder could not be set up: %s", tjGetErrorStr2(nullptr));
        return false;
    }
    return true;
}

bool MjpegDecoder::decode(const uint8_t *data, int size, uint8_t *dst)
{
    if (!m_decompressor || !data || size <= 0 || !dst)
        return false;
    int width = 0, height = 0, subsampling = -1, colourspace = -1;
    if (tjDecompressHeader3(m_decompressor, data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourspace) != 0) {
        qDebug() << "mjpeg frame unreadable:" << tjGetErrorStr2(m_decompressor);
        return false;
    }
    // The buffer is sized for the camera's frame; the chroma layout is the camera's too.
    if (width != m_width || height != m_height || subsampling != TJSAMP_422) {
        ++m_rejected;
        qDebug() << "mjpeg frame dropped: subsampling" << subsampling << "size" << width << "x" << height;
        return false;
    }
    // Chroma is repeated rather than interpolated, as the camera's 4:2:2 layout was converted before.
    const int rc = tjDecompress2(m_decompressor, data, static_cast<unsigned long>(size), dst, m_width,
                                 m_width * 4, m_height, TJPF_RGBA, TJFLAG_FASTUPSAMPLE);
    // A warning (a damaged but decoded frame) still leaves a whole picture.
    if (rc != 0 && tjGetErrorCode(m_decompressor) != TJERR_WARNING) {
        qDebug() << "mjpeg decode failed:" << tjGetErrorStr2(m_decompressor);
        return false;
    }
    return true;
}

void MjpegDecoder::release()
{
    if (m_decompressor) {
        tjDestroy(m_decompressor);
        m_decompressor = nullptr;
    }
    m_width = m_height = 0;
}
