#pragma once

// H.264 in a fragmented MP4 file from 24-bit RGB frames, over FFmpeg (colour conversion by libyuv).
//
// init() runs on the caller's thread before the recorder thread starts; encodeFrame() and close()
// then run on the recorder thread only, and the next init() comes after that thread has ended,
// so the writer has no lock of its own.
//
// The file is fragmented at every key frame and each fragment is flushed to disk as it is
// written, so a program that dies mid-recording leaves a playable file up to its last fragment.

#include <cstdint>
#include <deque>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class VideoEncoder
{
public:
    // Time stamps of the written packets are in units of 1/kTimeScale s.
    static constexpr int kTimeScale = 90000;
    static constexpr int kBitRate = 4000000;
    static constexpr int kGopSize = 50;
    // The finest quantiser the rate control may choose. A thermal picture is smooth and upscaled:
    // left free, the encoder spends the whole bit rate on it at quantiser 4-6, which costs about a
    // third more encoding time and eight times the file size for a difference of under half a grey
    // level (55 dB PSNR at 14). Busy scenes still get the full bit rate above the floor.
    static constexpr int kMinQuantiser = 14;
    // One encoder thread costs the least CPU per second of 768 x 576 video, eight the most
    // (recording_bench measures 1, 2, 4 and 8), and still encodes a frame in a tenth of its period;
    // more threads only add slice overhead and wake-ups.
    static constexpr int kDefaultThreads = 1;

    VideoEncoder() = default;
    // Closes a writer that is still open.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    // Opens path (UTF-8) for frames of width x height at frameRate per second. A failure releases
    // whatever was allocated and leaves the writer closed.
    bool init(const char *path, int width, int height, int frameRate, int threads = kDefaultThreads);
    // Encodes height rows of 3 x width bytes, one directly after the other; nothing past the last
    // row is read. False for a null pointer, a closed writer, or when the encoder or the file
    // refuses the frame.
    bool encodeFrame(const uint8_t *rgb);
    // The same for height rows of 0xffRRGGBB words (QImage's RGB32, or an opaque ARGB32), stride
    // bytes apart: the recorded frames as drawn, converted once, straight to the encoder's format.
    bool encodeFrame32(const uint8_t *pixels, int stride);
    // Drains the encoder, writes the trailer and releases everything. False when the file could not
    // be completed. Nothing (true) when the writer is already closed.
    bool close();

    bool isOpen() const { return m_output != nullptr; }

private:
    void release();
    // Writes every packet the encoder has ready; false when a write fails.
    bool writePackets();

    // A packed-pixel to planar YUV 4:2:0 conversion of libyuv's.
    using ToI420 = int (*)(const uint8_t *src, int srcStride, uint8_t *y, int yStride, uint8_t *u,
                           int uStride, uint8_t *v, int vStride, int width, int height);
    // Converts stride-spaced rows into the frame and hands it to the encoder.
    bool convertAndSend(const uint8_t *pixels, int stride, ToI420 convert);

    AVFormatContext *m_output = nullptr;
    AVStream *m_stream = nullptr;
    AVCodecContext *m_encoder = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_fileOpen = false;
    // Time stamp of the next frame, in 1/kTimeScale s; each step is the integer part of
    // (previous + kTimeScale / frame rate).
    int64_t m_nextTimestamp = 0;
    double m_step = 0;
    // The encoder counts frames in its own time base (1/frame rate); the packets leave in frame
    // order (no B-frames), so each one takes the oldest time stamp still waiting here.
    int64_t m_frameIndex = 0;
    std::deque<int64_t> m_pending;
};
