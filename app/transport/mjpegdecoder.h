#pragma once

#include <cstdint>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;

// Decodes the dual-sensor camera's MJPEG visible frames into RGBA of the same size.
class MjpegDecoder
{
public:
    MjpegDecoder() = default;
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder &) = delete;
    MjpegDecoder &operator=(const MjpegDecoder &) = delete;

    bool init(int width, int height);
    // dst receives width * height * 4 bytes. A frame of another size or pixel format than the
    // set-up one is dropped (false): the conversion context is made for exactly that input.
    bool decode(const uint8_t *data, int size, uint8_t *dst);
    void release();

    // Frames dropped for an unexpected pixel format or size since init.
    unsigned rejectedFrames() const { return m_rejected; }

private:
    AVCodecContext *m_codecContext = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_width = 0;
    int m_height = 0;
    SwsContext *m_swsContext = nullptr;
    unsigned m_rejected = 0;
};
