#pragma once

#include <cstdint>

// Decodes the dual-sensor camera's MJPEG visible frames straight into RGBA of the same size, the
// layout the fusion reads, with libjpeg-turbo (faster than FFmpeg's decoder followed by a colour
// conversion: bench/mjpeg_bench compares the two).
class MjpegDecoder
{
public:
    MjpegDecoder() = default;
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder &) = delete;
    MjpegDecoder &operator=(const MjpegDecoder &) = delete;

    bool init(int width, int height);
    // dst receives width * height * 4 bytes. A frame of another size or chroma layout than the
    // camera's (4:2:2) is dropped (false) and dst is left untouched.
    bool decode(const uint8_t *data, int size, uint8_t *dst);
    void release();

    // Frames dropped for an unexpected chroma layout or size since init.
    unsigned rejectedFrames() const { return m_rejected; }

private:
    void *m_decompressor = nullptr; // tjhandle
    int m_width = 0;
    int m_height = 0;
    unsigned m_rejected = 0;
};
