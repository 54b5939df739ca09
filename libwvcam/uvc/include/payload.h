// Assembly of UVC payloads (header + data) into frames. Runs on the event thread; every length that
// comes from the device is checked against the buffers here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace uvc
{

constexpr size_t kFrameBufferBytes = 16u << 20;
constexpr size_t kMetaBufferBytes = 4096;

struct FrameBuffers {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
    size_t bytes = 0;
    std::unique_ptr<uint8_t[]> meta;
    size_t meta_capacity = 0;
    size_t meta_bytes = 0;
    uint32_t pts = 0;
    uint32_t scr_stc = 0;
    uint16_t scr_sof = 0;
    bool has_pts = false;
    bool has_scr = false;

    void allocate(size_t frame_capacity, size_t meta_capacity);
    void clear();
};

struct PayloadStats {
    uint64_t frames = 0;
    uint64_t error_payloads = 0;  // ERR bit set
    uint64_t bad_headers = 0;     // header length < 2, > payload, or short for its PTS/SCR flags
    uint64_t overflow_frames = 0; // dropped: more data than the frame buffer holds
    uint64_t short_frames = 0;    // dropped: ended before the fixed frame size was collected
    uint64_t meta_truncated = 0;
};

class PayloadAssembler
{
public:
    // Called when a frame is complete; the sink may swap `frame` with buffers of the same capacity.
    using Sink = void (*)(void *ctx, FrameBuffers &frame);

    PayloadAssembler(size_t frame_capacity = kFrameBufferBytes, size_t meta_capacity = kMetaBufferBytes);
    void set_sink(Sink sink, void *ctx)
    {
        sink_ = sink;
        ctx_ = ctx;
    }
    // Uncompressed formats have a fixed frame size; a frame ended (EOF or FID toggle) with fewer
    // bytes lost payloads on the way and is dropped. 0 = sizes vary (compressed), no check.
    void set_min_frame_bytes(size_t bytes) { min_frame_bytes_ = bytes; }
    void feed(const uint8_t *payload, size_t size);
    const PayloadStats &stats() const { return stats_; }
    size_t collected() const { return fill_.bytes; }
    size_t frame_capacity() const { return fill_.capacity; }

private:
    void complete();
    void discard();

    FrameBuffers fill_;
    uint8_t fid_ = 0;
    bool overflow_ = false; // the frame being collected outgrew its buffer and will be dropped
    size_t min_frame_bytes_ = 0;
    Sink sink_ = nullptr;
    void *ctx_ = nullptr;
    PayloadStats stats_;
};

} // namespace uvc
