// UVC streaming: probe/commit negotiation, isochronous and bulk transfers, one callback thread per
// stream, halted-endpoint recovery and stop.
#include "uvc_internal.h"

#include "bytes.h"
#include "log.h"

#include <algorithm>
#include <cstring>

#include <pthread.h>

namespace uvc
{

namespace
{

// Each transfer gets its own buffer. start_streaming carries on with fewer when memory or
// submissions run out, and fails only when it is left with none.
constexpr int kTransfersPerStream = 100;
// A timeout does not end a stream: stream_done puts a timed-out transfer straight back in.
constexpr unsigned kTransferTimeoutMs = 5000;
constexpr int kMaxIsoPackets = 32;
// Bounds the buffer size that a camera can ask for through dwMaxPayloadTransferSize, and keeps it
// within the int that libusb takes as a transfer length.
constexpr size_t kMaxBulkTransferBytes = 16u << 20;
// Least time between two clears of one stream's halted endpoint: a camera that halts again at
// once costs a few clears and resubmissions a second, not a spinning event thread.
constexpr auto kClearHaltSpacing = std::chrono::milliseconds(250);
// The smallest probe/commit reply: the 26-byte layout of UVC 1.0.
constexpr int kMinCtrlBytes = 26;

constexpr uint8_t kReqSetCur = 0x01;
constexpr uint8_t kReqGetCur = 0x81;
constexpr uint8_t kReqGetMax = 0x83;
// The selectors sit in the high byte because they are passed unshifted as wValue of the control
// request.
constexpr uint16_t kProbeControl = 0x0100;
constexpr uint16_t kCommitControl = 0x0200;

} // namespace

// ---- probe/commit -------------------------------------------------------------------------------

size_t ctrl_length(uint16_t bcd_uvc)
{
    // The version is BCD, so 0x0110 is 1.10: 0x0100 gives 26 bytes, 0x0110 and later give 34. The
    // buffer in query_ctrl is sized for the larger result.
    return bcd_uvc < 0x0110 ? 26 : 34;
}

// `out` must hold `length` bytes and `length` must be at least 26, as the fields up to that offset
// are written without a check. Multi-byte fields go through put16 and put32 because their offsets,
// such as 18 and 22, are not aligned for a 32-bit access.
void ctrl_encode(const StreamCtrl &c, uint8_t *out, size_t length)
{
    std::memset(out, 0, length);
    put16(out + 0, c.bmHint);
    out[2] = c.bFormatIndex;
    out[3] = c.bFrameIndex;
    put32(out + 4, c.dwFrameInterval);
    put16(out + 8, c.wKeyFrameRate);
    put16(out + 10, c.wPFrameRate);
    put16(out + 12, c.wCompQuality);
    put16(out + 14, c.wCompWindowSize);
    put16(out + 16, c.wDelay);
    put32(out + 18, c.dwMaxVideoFrameSize);
    put32(out + 22, c.dwMaxPayloadTransferSize);
    if (length >= 34) {
        put32(out + 26, c.dwClockFrequency);
        out[30] = c.bmFramingInfo;
        out[31] = c.bPreferredVersion;
        out[32] = c.bMinVersion;
        out[33] = c.bMaxVersion;
    }
}

// Takes a reply of any length: a field is read only when all its bytes arrived, and the others
// keep the value the caller had in `c`. A 26-byte reply, for example, sets
// dwMaxPayloadTransferSize from bytes 22 to 25 and leaves dwClockFrequency and the fields after it
// alone.
void ctrl_decode(const uint8_t *in, size_t length, StreamCtrl &c)
{
    if (length >= 2)
        c.bmHint = le16(in);
    if (length >= 3)
        c.bFormatIndex = in[2];
    if (length >= 4)
        c.bFrameIndex = in[3];
    if (length >= 8)
        c.dwFrameInterval = le32(in + 4);
    if (length >= 10)
        c.wKeyFrameRate = le16(in + 8);
    if (length >= 12)
        c.wPFrameRate = le16(in + 10);
    if (length >= 14)
        c.wCompQuality = le16(in + 12);
    if (length >= 16)
        c.wCompWindowSize = le16(in + 14);
    if (length >= 18)
        c.wDelay = le16(in + 16);
    if (length >= 22)
        c.dwMaxVideoFrameSize = le32(in + 18);
    if (length >= 26)
        c.dwMaxPayloadTransferSize = le32(in + 22);
    if (length >= 30)
        c.dwClockFrequency = le32(in + 26);
    if (length >= 34) {
        c.bmFramingInfo = in[30];
        c.bPreferredVersion = in[31];
        c.bMinVersion = in[32];
        c.bMaxVersion = in[33];
    }
}

namespace
{

// Null when either the format or the frame index is unknown to this interface, so callers must
// check before using the result.
const FrameDesc *find_frame(const StreamingInterface &si, uint8_t format_index, uint8_t frame_index)
{
    const FormatDesc *fmt = si.format(format_index);
    return fmt ? fmt->frame(frame_index) : nullptr;
}

// Sends or reads one probe or commit block for the interface named in `ctrl`. A set leaves `ctrl`
// as it was; a read overwrites it only after a long enough reply, so a failed request does not
// leave it half updated. libusb's negative codes are returned unchanged.
int query_ctrl(DeviceHandle *devh, StreamCtrl &ctrl, uint8_t request, uint16_t selector)
{
    const ControlInterface *ci = current_control(devh);
    // Without a control interface the 34-byte layout is assumed.
    const size_t len = ctrl_length(ci ? ci->bcd_uvc : 0x0110);
    uint8_t buf[34];
    const bool set = request == kReqSetCur;
    if (set)
        ctrl_encode(ctrl, buf, len);
    else
        std::memset(buf, 0, sizeof buf);
    // 0x21 is a class request to an interface from host to device, 0xA1 the same from device to
    // host. wIndex carries the interface number.
    int rc = libusb_control_transfer(devh->usb, set ? 0x21 : 0xA1, request, selector, ctrl.bInterfaceNumber,
                                     buf, uint16_t(len), kControlTimeoutMs);
    if (rc < 0)
        return rc;
    // A reply without the payload sizes agrees on nothing.
    if (!set && rc < kMinCtrlBytes)
        return kErrIo;
    if (!set) {
        ctrl_decode(buf, std::min(size_t(rc), len), ctrl);
        // The device's indexes are only trusted once they name a descriptor we know.
        if (ci) {
            for (const auto &si : ci->streams) {
                if (si.number != ctrl.bInterfaceNumber)
                    continue;
                const FrameDesc *f = find_frame(si, ctrl.bFormatIndex, ctrl.bFrameIndex);
                // A camera may report a frame size of zero; the descriptor's value stands in,
                // since negotiate rejects a zero size.
                if (ctrl.dwMaxVideoFrameSize == 0 && f)
                    ctrl.dwMaxVideoFrameSize = f->max_frame_buffer;
            }
            // The 26-byte layout has no clock field, so the frequency comes from the control
            // interface's descriptor instead.
            if (len == 26)
                ctrl.dwClockFrequency = ci->clock_frequency;
        }
    }
    return kSuccess;
}

// ---- streaming ----------------------------------------------------------------------------------

// Bytes of one frame of an uncompressed format, whose size is fixed by the frame descriptor; 0 for
// compressed or frame-based formats, whose frames vary in size.
size_t fixed_frame_bytes(const FormatDesc &fmt, FrameFormat format, uint32_t width, uint32_t height)
{
    constexpr uint8_t kUncompressedSubtype = 0x04;
    if (fmt.subtype != kUncompressedSubtype)
        return 0;
    // Widened before multiplying, so that the product is computed in size_t and not in 32 bits
    // where size_t is larger.
    const size_t pixels = size_t(width) * height;
    switch (format) {
    case kFormatYuyv:
    case kFormatUyvy:
    case kFormatGray16:
        return pixels * 2;
    case kFormatGray8:
    case kFormatBy8:
    case kFormatBa81:
    case kFormatSgrbg8:
    case kFormatSgbrg8:
    case kFormatSrggb8:
    case kFormatSbggr8:
        return pixels;
    case kFormatNv12:
        return pixels * 3 / 2;
    default:
        return 0;
    }
}

} // namespace

// Passes the packets of one isochronous transfer to the assembler in bus order. A packet that
// failed is left out, but its slot in the buffer is still stepped over.
void feed_iso_packets(PayloadAssembler &assembler, const libusb_transfer &xfer)
{
    size_t offset = 0;
    for (int i = 0; i < xfer.num_iso_packets; ++i) {
        const libusb_iso_packet_descriptor &p = xfer.iso_packet_desc[i];
        // Stops at the first packet whose slot would reach past the buffer. The sign test comes
        // first because a negative length would turn into a huge size_t.
        if (xfer.length < 0 || offset + p.length > size_t(xfer.length))
            break;
        if (p.status == LIBUSB_TRANSFER_COMPLETED)
            assembler.feed(xfer.buffer + offset, std::min<size_t>(p.actual_length, p.length));
        // Slots are spaced by the requested length, not by what arrived: with 3072-byte packets
        // the second starts at offset 3072 even if the first delivered only 12 bytes.
        offset += p.length;
    }
}

namespace
{

// Sink of the assembler, reached from stream_done through feed(). It swaps buffers instead of
// copying, so the assembler goes on with whatever `held` contained. A frame the callback thread
// has not picked up yet is thereby replaced by the newer one.
void frame_complete(void *ctx, FrameBuffers &frame)
{
    auto *s = static_cast<Stream *>(ctx);
    std::lock_guard<std::mutex> lock(s->mutex);
    std::swap(s->held, frame);
    // Counts completed frames, including replaced ones, so a callback that sees 5 and then 8 has
    // missed two. The first frame gets 1, which differs from the 0 that callback_thread starts
    // with.
    s->held_sequence = ++s->sequence;
    s->cond.notify_all();
}

// Completion of a stream transfer. It ends in one of three ways: the transfer is submitted again,
// parked until recover_halted has cleared the endpoint, or taken off the list and freed. Data is
// fed before the stream's mutex is taken, because frame_complete locks that same non-recursive
// mutex.
void LIBUSB_CALL stream_done(libusb_transfer *xfer)
{
    auto *s = static_cast<Stream *>(xfer->user_data);
    bool resubmit = false;
    switch (xfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
        // Bulk transfers are allocated with zero packets, which tells the two kinds apart here.
        if (xfer->num_iso_packets == 0) {
            size_t n = std::min<size_t>(size_t(std::max(xfer->actual_length, 0)), size_t(xfer->length));
            s->assembler.feed(xfer->buffer, n);
        } else {
            feed_iso_packets(s->assembler, *xfer);
        }
        resubmit = true;
        break;
    case LIBUSB_TRANSFER_TIMED_OUT:
    // Whatever these transfers carried is dropped; only the transfer itself is reused.
    case LIBUSB_TRANSFER_OVERFLOW:
        resubmit = true;
        break;
    case LIBUSB_TRANSFER_STALL:
        break;
    // These transfers are freed below. If all of them end this way without a stop, the stream
    // stays in the handle's list and its callback thread keeps waiting until a stop removes it.
    default: // cancelled, error, no device
        break;
    }
    // The running check and the resubmission happen under the stream's mutex: a stop clears the
    // flag and cancels under the same mutex, so no transfer goes back in after its cancel pass.
    std::unique_lock<std::mutex> lock(s->mutex);
    const bool running = s->running.load(std::memory_order_acquire);
    if (xfer->status == LIBUSB_TRANSFER_STALL && running) {
        // A halted endpoint answers every transfer at once until the halt is cleared: park the
        // transfer and let the event thread clear the halt between its turns.
        s->parked.push_back(xfer);
        std::lock_guard<std::mutex> halt_lock(s->devh->ctx->halt_mutex);
        // Many transfers can stall on one halt; the flag keeps the stream in the queue just once.
        if (!s->halt_queued) {
            s->halt_queued = true;
            s->devh->ctx->halted.push_back(s);
        }
        // A parked transfer stays in `transfers` and in `live`, so a stop still has to account for
        // it.
        return;
    }
    // A failed submission falls through to the cleanup below, since libusb will not complete that
    // transfer again.
    if (resubmit && running && libusb_submit_transfer(xfer) == 0)
        return;
    auto it = std::find(s->transfers.begin(), s->transfers.end(), xfer);
    const bool listed = it != s->transfers.end();
    if (listed)
        s->transfers.erase(it); // a stop no longer cancels it
    // Freed before it stops counting as live: a stop that returns has no transfer left allocated.
    lock.unlock();
    libusb_free_transfer(xfer); // LIBUSB_TRANSFER_FREE_BUFFER frees the data too
    lock.lock();
    if (listed)
        --s->live;
    // Wakes a stop waiting for `live` to reach zero. That stop may delete the stream as soon as it
    // gets the mutex, so nothing may use `s` after this.
    s->cond.notify_all();
}

// Delivers frames to the user's callback, away from the event thread. A slow callback therefore
// does not hold up completions; it only skips frames, because just the newest one is held.
void callback_thread(Stream *s)
{
    // Linux limits a thread name to 15 characters plus the terminator; a longer one is refused.
    pthread_setname_np(pthread_self(), "wvcam-frames");
    std::unique_lock<std::mutex> lock(s->mutex);
    uint32_t last = 0;
    for (;;) {
        s->cond.wait(lock, [&] { return !s->running.load() || s->held_sequence != last; });
        // Tested before the frame is taken, so a frame still held when the stream stops is not
        // delivered.
        if (!s->running.load())
            break;
        last = s->held_sequence;
        // Rotate instead of copying: the held buffers become the record, the record's old
        // buffers (same capacity) wait for the next completed frame.
        std::swap(s->held, s->record_buffers);
        Frame &f = s->record;
        // These pointers are good only until the callback returns: the next swap hands the same
        // buffers back to `held`, where new frames replace them.
        f.data = s->record_buffers.data.get();
        f.bytes = s->record_buffers.bytes;
        f.meta = s->record_buffers.meta.get();
        f.meta_bytes = s->record_buffers.meta_bytes;
        f.width = s->width;
        f.height = s->height;
        f.format = s->format;
        f.step = s->format == kFormatYuyv ? size_t(s->width) * 2 : s->format == kFormatNv12 ? s->width : 0;
        f.sequence = last;
        // The callback runs unlocked, so frame_complete can keep swapping in newer frames and the
        // mutex is not held during user code.
        lock.unlock();
        if (s->callback)
            s->callback(&f, s->callback_ctx);
        lock.lock();
    }
}

// Frees transfers that were never submitted (libusb does not hold them).
void free_unsubmitted(Stream *s, const std::vector<libusb_transfer *> &unsubmitted)
{
    std::lock_guard<std::mutex> lock(s->mutex);
    for (libusb_transfer *t : unsubmitted) {
        // Skips a transfer that is no longer listed, so that it is neither freed twice nor
        // subtracted from `live` twice.
        auto it = std::find(s->transfers.begin(), s->transfers.end(), t);
        if (it == s->transfers.end())
            continue;
        s->transfers.erase(it);
        --s->live;
        libusb_free_transfer(t);
    }
}

// Frees the parked transfers; the caller holds the stream's mutex.
void free_parked(Stream *s)
{
    for (libusb_transfer *t : s->parked) {
        auto it = std::find(s->transfers.begin(), s->transfers.end(), t);
        if (it != s->transfers.end()) {
            s->transfers.erase(it);
            --s->live;
        }
        libusb_free_transfer(t);
    }
    s->parked.clear();
    s->cond.notify_all();
}

} // namespace

// Clears the halt of each halted stream whose last clear is far enough back, then resubmits its
// parked transfers. Runs on the event thread between its turns, never inside a completion.
void recover_halted(Context *ctx)
{
    std::unique_lock<std::mutex> lock(ctx->halt_mutex);
    const auto now = std::chrono::steady_clock::now();
    // The index moves on only past streams that stay queued; after an erase the next one has slid
    // into the same place. The size is read anew each turn because a stop can remove entries while
    // the lock is released.
    for (size_t i = 0; i < ctx->halted.size();) {
        Stream *s = ctx->halted[i];
        if (now - s->last_clear < kClearHaltSpacing) {
            ++i;
            continue;
        }
        ctx->halted.erase(ctx->halted.begin() + long(i));
        // Reset before the clear, so that transfers which stall again afterwards can queue the
        // stream once more.
        s->halt_queued = false;
        ctx->recovering = s;
        // Released for the blocking clear, and also because the stream's mutex is taken below: the
        // lock order puts that one before `halt_mutex`.
        lock.unlock();

        s->last_clear = now;
        // A failure is only logged and the transfers still go back in. If they stall again they
        // are parked anew, and the next attempt waits for kClearHaltSpacing.
        int rc = libusb_clear_halt(s->devh->usb, s->si->endpoint);
        if (rc != 0)
            WVCAM_LOGE("clear halt of endpoint 0x%02x failed (%d)", s->si->endpoint, rc);
        {
            std::lock_guard<std::mutex> stream_lock(s->mutex);
            std::vector<libusb_transfer *> parked;
            // Empties the shared list first, so that after the loop it contains just the transfers
            // that failed to go back in or found the stream stopped.
            parked.swap(s->parked);
            for (libusb_transfer *t : parked)
                if (!s->running.load(std::memory_order_acquire) || libusb_submit_transfer(t) != 0)
                    s->parked.push_back(t);
            free_parked(s); // what could not go back in
        }

        lock.lock();
        // From here on a stop waiting in stop_stream may go ahead and its caller may delete the
        // stream, so `s` must not be touched after this.
        ctx->recovering = nullptr;
        ctx->halt_cond.notify_all();
    }
}

namespace
{

// Stops one stream. Returns false when libusb still owns transfers after the bound; the stream
// must then stay allocated because their completions would still reach it.
bool stop_stream(Stream *s, bool keep_interface)
{
    bool reaped;
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->running.store(false, std::memory_order_release);
        // libusb does not own parked transfers, so cancelling them would bring no completion and
        // `live` would not reach zero.
        free_parked(s);
        for (libusb_transfer *t : s->transfers) {
            int rc = libusb_cancel_transfer(t);
            // NOT_FOUND means the transfer is no longer in progress; it may already have
            // completed, with stream_done waiting for this mutex.
            if (rc != 0 && rc != LIBUSB_ERROR_NOT_FOUND)
                WVCAM_LOGE("transfer cancel failed (%d), waiting for its completion", rc);
        }
        // The wait releases the mutex, which lets stream_done remove and free the transfers one by
        // one.
        reaped = s->cond.wait_for(lock, kReapBound, [&] { return s->live == 0; });
        if (!reaped)
            WVCAM_LOGE("%zu transfers still owned by libusb after the stop bound, left allocated", s->live);
        s->cond.notify_all();
    }
    {
        // No longer running, so it cannot be queued again; the event thread may still hold it.
        Context *ctx = s->devh->ctx;
        std::unique_lock<std::mutex> lock(ctx->halt_mutex);
        ctx->halted.erase(std::remove(ctx->halted.begin(), ctx->halted.end(), s), ctx->halted.end());
        s->halt_queued = false;
        // Keeps the stream allocated while recover_halted works on it without `halt_mutex`.
        ctx->halt_cond.wait(lock, [&] { return ctx->recovering != s; });
    }
    libusb_clear_halt(s->devh->usb, s->si->endpoint);
    if (s->thread.joinable())
        s->thread.join();
    if (!keep_interface) {
        // Back to the zero-bandwidth setting before giving the interface up.
        if (s->iso)
            libusb_set_interface_alt_setting(s->devh->usb, s->si->number, 0);
        release_interface(s->devh, s->si->number);
    }
    return reaped;
}

} // namespace

// ---- negotiation --------------------------------------------------------------------------------

uint32_t choose_interval(const FrameDesc &frame, uint32_t fps)
{
    if (!frame.intervals.empty()) {
        for (uint32_t iv : frame.intervals) {
            if (iv == 0)
                continue;
            // Integer division absorbs the rounding in descriptors: 10000000 / 333333 is 30, so
            // that interval matches 30 fps.
            if (fps == 0 || 10000000u / iv == fps)
                return iv;
        }
        return 0;
    }
    // Without a list the descriptor gives a range, whose shortest interval is its fastest rate.
    if (fps == 0)
        return frame.min_interval;
    const uint32_t iv = 10000000u / fps;
    // An fps above 10000000 divides to 0, which is rejected here as well.
    if (iv == 0 || iv < frame.min_interval || iv > frame.max_interval)
        return 0;
    const uint32_t distance = iv - frame.min_interval;
    if (frame.interval_step == 0)
        return distance == 0 ? iv : 0;
    // The interval must lie a whole number of steps above the minimum. With minimum and step both
    // 333333, 15 fps gives 666666, a distance of one step, and is accepted.
    return distance % frame.interval_step == 0 ? iv : 0;
}

// Bytes the endpoint can carry per service interval. A SuperSpeed value takes precedence;
// otherwise bits 0 to 10 hold the packet size and bits 11 and 12 the additional packets. For
// 0x1400 that is 1024 * (2 + 1) = 3072.
size_t iso_packet_bytes(const EndpointView &ep)
{
    if (ep.ss_bytes_per_interval)
        return ep.ss_bytes_per_interval;
    return size_t(ep.max_packet & 0x7FF) * (((ep.max_packet >> 11) & 3) + 1);
}

// Agrees on a stream with the camera and leaves the result in `ctrl` for start_streaming to
// commit. On success the streaming interface stays claimed. The first frame that fits size, format
// and rate decides: if the camera refuses it, that error is returned and no other is tried.
int negotiate(DeviceHandle *devh, StreamCtrl &ctrl, FrameFormat format, uint32_t width, uint32_t height,
              uint32_t fps)
{
    const ControlInterface *ci = devh ? current_control(devh) : nullptr;
    if (!ci)
        return kErrInvalidParam;
    for (const auto &si : ci->streams) {
        for (const auto &fmt : si.formats) {
            if (!format_matches(format, fmt.guid))
                continue;
            for (const auto &frame : fmt.frames) {
                if (frame.width != width || frame.height != height)
                    continue;
                ctrl.bInterfaceNumber = si.number;
                int rc = claim_interface(devh, si.number);
                if (rc != kSuccess)
                    return rc;
                // The result is ignored on purpose: the fields that matter are set below, and the
                // ones taken from this reply merely fill the rest of the probe.
                query_ctrl(devh, ctrl, kReqGetMax, kProbeControl); // only a starting point

                const uint32_t interval = choose_interval(frame, fps);
                if (interval == 0) {
                    // This frame lacks the rate, but a later descriptor of the same size may have
                    // it, so the search goes on with the claim given back.
                    release_idle_interface(devh, si.number);
                    continue;
                }
                // Bit 0 of the hint asks the camera to keep dwFrameInterval fixed while it adjusts
                // the other fields.
                ctrl.bmHint = 1;
                ctrl.bFormatIndex = fmt.index;
                ctrl.bFrameIndex = frame.index;
                ctrl.dwFrameInterval = interval;
                ctrl.bInterfaceNumber = si.number;
                // Streaming on a probe the camera refused would start with nothing agreed.
                rc = query_ctrl(devh, ctrl, kReqSetCur, kProbeControl);
                // The camera may change what was proposed, so its own version is read back and
                // returned to the caller.
                if (rc == kSuccess)
                    rc = query_ctrl(devh, ctrl, kReqGetCur, kProbeControl);
                // start_streaming sizes its transfers from these two values.
                if (rc == kSuccess && (ctrl.dwMaxVideoFrameSize == 0 || ctrl.dwMaxPayloadTransferSize == 0))
                    rc = kErrInvalidMode;
                if (rc != kSuccess)
                    release_idle_interface(devh, si.number);
                return rc;
            }
        }
    }
    return kErrInvalidMode;
}

// ---- start and stop -----------------------------------------------------------------------------

int start_streaming(DeviceHandle *devh, const StreamCtrl &ctrl_in, FrameCallback callback, void *ctx)
{
    if (!devh)
        return kErrInvalidParam;
    // One stream per interface: a second start is refused before it sends anything to the camera.
    for (Stream *s : devh->streams)
        if (s->si->number == ctrl_in.bInterfaceNumber)
            return kErrBusy;
    const ControlInterface *ci = current_control(devh);
    const StreamingInterface *si = nullptr;
    if (ci)
        for (const auto &candidate : ci->streams)
            if (candidate.number == ctrl_in.bInterfaceNumber)
                si = &candidate;
    if (!si)
        return kErrInvalidParam;

    int rc = claim_interface(devh, si->number);
    if (rc != kSuccess)
        return rc;
    StreamCtrl ctrl = ctrl_in;
    rc = query_ctrl(devh, ctrl, kReqSetCur, kCommitControl);
    if (rc != kSuccess) {
        release_interface(devh, si->number);
        return rc;
    }

    std::unique_ptr<Stream> s;
    try {
        s = std::make_unique<Stream>();
    } catch (...) {
        return kErrNoMem;
    }
    s->devh = devh;
    // Kept as a pointer, not a copy, so the interface description must outlive the stream; a stop
    // still reads its number and endpoint.
    s->si = si;
    s->ctrl = ctrl;
    s->control_index = devh->current;
    s->callback = callback;
    s->callback_ctx = ctx;
    s->assembler.set_sink(frame_complete, s.get());

    auto fail = [&](int code) {
        release_interface(devh, si->number);
        return code;
    };

    const FormatDesc *fmt = si->format(ctrl.bFormatIndex);
    s->format = fmt ? format_from_guid(fmt->guid) : kFormatUnknown;
    if (s->format == kFormatUnknown)
        return fail(kErrNotSupported);
    // With an unknown frame index the size stays 0 by 0, which also makes the minimum frame size
    // 0.
    if (const FrameDesc *f = fmt->frame(ctrl.bFrameIndex)) {
        s->width = f->width;
        s->height = f->height;
    }
    // A short frame of a fixed-size format would reach the caller with a stale tail.
    s->assembler.set_min_frame_bytes(fixed_frame_bytes(*fmt, s->format, s->width, s->height));

    // Find the interface's alternate settings and the stream's endpoint.
    const InterfaceView *itf = nullptr;
    for (const auto &i : devh->config.interfaces)
        if (!i.alts.empty() && i.alts[0].number == si->number)
            itf = &i;
    if (!itf)
        return fail(kErrInvalidParam);

    // An isochronous interface has a zero-bandwidth setting besides its working ones, while a bulk
    // interface has a single setting.
    const bool iso = itf->alts.size() > 1;
    s->iso = iso;
    size_t packet_bytes = 0;
    int packets = 0;
    size_t transfer_bytes = 0;
    if (iso) {
        const AltSettingView *chosen = nullptr;
        for (const auto &alt : itf->alts) {
            for (const auto &ep : alt.endpoints) {
                // The mask keeps the direction bit and the endpoint number and drops the reserved
                // bits.
                if ((ep.address & 0x8F) != si->endpoint)
                    continue;
                const size_t bytes = iso_packet_bytes(ep);
                // Takes the first setting in descriptor order that can carry the agreed payload,
                // and sizes packets by the endpoint's capacity, not by that payload.
                if (bytes > 0 && bytes >= ctrl.dwMaxPayloadTransferSize) {
                    chosen = &alt;
                    packet_bytes = bytes;
                }
                break;
            }
            if (chosen)
                break;
        }
        if (!chosen)
            return fail(kErrInvalidMode);
        // Rounds up to the packets one frame needs, then limits them. A 20000-byte frame in
        // 3072-byte packets needs 7, or 21504 bytes per transfer; a 614400-byte frame would need
        // 200 and is held to 32, so it spans several transfers.
        size_t want = (size_t(ctrl.dwMaxVideoFrameSize) + packet_bytes - 1) / packet_bytes;
        packets = int(std::clamp<size_t>(want, 1, kMaxIsoPackets));
        transfer_bytes = packet_bytes * size_t(packets);
        rc = libusb_set_interface_alt_setting(devh->usb, si->number, chosen->alternate);
        if (rc != 0)
            return fail(map_usb_error(rc));
    } else {
        transfer_bytes = ctrl.dwMaxPayloadTransferSize;
        // negotiate rejects a zero payload size, but a caller can pass in a `ctrl` of its own; the
        // endpoint's packet size and then 512 are the fallbacks.
        if (transfer_bytes == 0)
            for (const auto &ep : itf->alts[0].endpoints)
                if ((ep.address & 0x8F) == si->endpoint)
                    transfer_bytes = ep.max_packet;
        if (transfer_bytes == 0)
            transfer_bytes = 512;
        transfer_bytes = std::min(transfer_bytes, kMaxBulkTransferBytes);
    }

    for (int i = 0; i < kTransfersPerStream; ++i) {
        libusb_transfer *t = libusb_alloc_transfer(iso ? packets : 0);
        uint8_t *buf = t ? static_cast<uint8_t *>(std::malloc(transfer_bytes)) : nullptr;
        if (!t || !buf) {
            if (t)
                libusb_free_transfer(t);
            break;
        }
        if (iso) {
            libusb_fill_iso_transfer(t, devh->usb, si->endpoint, buf, int(transfer_bytes), packets,
                                     stream_done, s.get(), kTransferTimeoutMs);
            libusb_set_iso_packet_lengths(t, unsigned(packet_bytes));
        } else {
            libusb_fill_bulk_transfer(t, devh->usb, si->endpoint, buf, int(transfer_bytes), stream_done,
                                      s.get(), kTransferTimeoutMs);
        }
        // Ties the buffer to the transfer, so each later libusb_free_transfer releases both.
        t->flags |= LIBUSB_TRANSFER_FREE_BUFFER;
        s->transfers.push_back(t);
        // Counted from allocation on, so a transfer that is not submitted must go through
        // free_unsubmitted to keep the count right.
        ++s->live;
    }
    if (s->transfers.empty())
        return fail(kErrNoMem);

    // Set before the thread starts, since callback_thread leaves as soon as it finds the flag
    // false.
    s->running = true;
    try {
        s->thread = std::thread(callback_thread, s.get());
    } catch (...) {
        s->running = false;
        free_unsubmitted(s.get(), std::vector<libusb_transfer *>(s->transfers));
        return fail(kErrNoMem);
    }

    // Submissions complete on the event thread, which also edits the list: work on a snapshot.
    std::vector<libusb_transfer *> pending;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        pending = s->transfers;
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        rc = libusb_submit_transfer(pending[i]);
        if (rc == 0)
            continue;
        // With the first submission refused nothing is in flight, so all transfers can be freed
        // here and the stream dropped after the join.
        if (i == 0) {
            s->running = false;
            free_unsubmitted(s.get(), pending);
            {
                std::lock_guard<std::mutex> lock(s->mutex);
                s->cond.notify_all();
            }
            s->thread.join();
            return fail(map_usb_error(rc));
        }
        WVCAM_LOGE("transfer %zu of %zu not submitted (%d)", i, pending.size(), rc);
        // From `i` on none was submitted, so they can be freed directly. The earlier ones belong
        // to libusb and keep the stream going with fewer transfers.
        free_unsubmitted(s.get(), std::vector<libusb_transfer *>(pending.begin() + long(i), pending.end()));
        break;
    }
    // The handle's list now owns the stream; stop_interface or stop_streaming deletes it once its
    // transfers are reaped.
    devh->streams.push_back(s.release());
    return kSuccess;
}

// Stops the stream on one interface and gives the interface up. If no stream runs there, it only
// drops the claim a negotiation may have left.
void stop_interface(DeviceHandle *devh, uint8_t number)
{
    if (!devh)
        return;
    auto it = std::find_if(devh->streams.begin(), devh->streams.end(),
                           [&](const Stream *s) { return s->si->number == number; });
    if (it != devh->streams.end()) {
        Stream *s = *it;
        // Taken off the list whether or not the stop succeeds, so the interface no longer counts
        // as busy and the stream is not stopped twice.
        devh->streams.erase(it);
        if (stop_stream(s, false))
            delete s;
        return;
    }
    release_idle_interface(devh, number);
}

// Stops all streams of the handle one after another, so the reap bound applies to each in turn.
// With `keep_interfaces` set, the claims and the current alternate settings stay as they are.
void stop_streaming(DeviceHandle *devh, bool keep_interfaces)
{
    if (!devh)
        return;
    for (Stream *s : devh->streams) {
        if (stop_stream(s, keep_interfaces))
            delete s;
        // else: left allocated on purpose, libusb may still complete its transfers
    }
    devh->streams.clear();
}

} // namespace uvc
