#include "payload.h"

#include "bytes.h"
#include "log.h"

#include <cstring>

namespace uvc
{

namespace
{
constexpr uint8_t kFid = 0x01;
constexpr uint8_t kEof = 0x02;
constexpr uint8_t kPts = 0x04;
constexpr uint8_t kScr = 0x08;
constexpr uint8_t kErr = 0x40;
} // namespace

void FrameBuffers::allocate(size_t frame_capacity, size_t meta_cap)
{
    // Left uninitialised on purpose: 16 MiB per buffer, only the filled part is ever read.
    data.reset(new uint8_t[frame_capacity]);
    capacity = frame_capacity;
    meta.reset(new uint8_t[meta_cap]);
    meta_capacity = meta_cap;
    clear();
}

void FrameBuffers::clear()
{
    bytes = 0;
    meta_bytes = 0;
    pts = scr_stc = 0;
    scr_sof = 0;
    has_pts = has_scr = false;
}

PayloadAssembler::PayloadAssembler(size_t frame_capacity, size_t meta_capacity)
{
    fill_.allocate(frame_capacity, meta_capacity);
}

void PayloadAssembler::discard()
{
    fill_.clear();
    overflow_ = false;
}

void PayloadAssembler::complete()
{
    if (overflow_) {
        ++stats_.overflow_frames;
        discard();
        return;
    }
    if (fill_.bytes < min_frame_bytes_) {
        // Debug level only: a bad link drops frames at the camera rate.
        ++stats_.short_frames;
        WVCAM_LOGD("short frame dropped: %zu of %zu bytes (%llu so far)", fill_.bytes, min_frame_bytes_,
                   static_cast<unsigned long long>(stats_.short_frames));
        discard();
        return;
    }
    ++stats_.frames;
    if (sink_)
        sink_(ctx_, fill_);
    fill_.clear();
}

void PayloadAssembler::feed(const uint8_t *payload, size_t size)
{
    if (!payload || size == 0)
        return;
    const size_t header = payload[0];
    if (header < 2 || header > size) {
        ++stats_.bad_headers;
        return;
    }
    const uint8_t flags = payload[1];
    const size_t needed = 2 + ((flags & kPts) ? 4 : 0) + ((flags & kScr) ? 6 : 0);
    if (header < needed) {
        ++stats_.bad_headers;
        return;
    }
    if (flags & kErr) {
        ++stats_.error_payloads;
        return;
    }

    const uint8_t fid = flags & kFid;
    if (fid != fid_ && (fill_.bytes > 0 || overflow_))
        complete();
    fid_ = fid;

    size_t off = 2;
    if (flags & kPts) {
        fill_.pts = le32(payload + off);
        fill_.has_pts = true;
        off += 4;
    }
    if (flags & kScr) {
        fill_.scr_stc = le32(payload + off);
        fill_.scr_sof = le16(payload + off + 4);
        fill_.has_scr = true;
        off += 6;
    }
    if (header > off) {
        size_t meta = header - off;
        size_t room = fill_.meta_capacity - fill_.meta_bytes;
        if (meta > room) {
            ++stats_.meta_truncated;
            meta = room;
        }
        std::memcpy(fill_.meta.get() + fill_.meta_bytes, payload + off, meta);
        fill_.meta_bytes += meta;
    }

    const size_t data = size - header;
    if (data > 0 && !overflow_) {
        if (data > fill_.capacity - fill_.bytes) {
            overflow_ = true; // keep swallowing until the frame ends, then drop it
            fill_.bytes = 0;
        } else {
            std::memcpy(fill_.data.get() + fill_.bytes, payload + header, data);
            fill_.bytes += data;
        }
    }
    if ((flags & kEof) && (fill_.bytes > 0 || overflow_))
        complete();
}

} // namespace uvc
