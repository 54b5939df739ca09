/*
 * Drives UVC cameras through libusb: finds and opens them, negotiates a format by probe and
 * commit, and streams frames to a callback. The open devices of a Context share one event thread,
 * started by the first open and joined by the last close. Stream data runs from stream_done
 * through the payload assembler to frame_complete, which leaves the newest frame for the stream's
 * own callback thread. Callers negotiate first and pass the resulting StreamCtrl to
 * start_streaming. Stopping relies on the event thread still running, since cancelled transfers
 * come back through it.
 */
#include "uvc.h"

#include "bytes.h"
#include "log.h"
#include "payload.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace uvc
{

namespace
{

// An upper limit: start_streaming carries on with fewer when allocation or submission gives out
// earlier.
constexpr int kTransfersPerStream = 100;
constexpr unsigned kTransferTimeoutMs = 5000;
constexpr int kMaxIsoPackets = 32;
// 16 MiB. Caps the bulk transfer size, which otherwise follows a number reported by the camera.
constexpr size_t kMaxBulkTransferBytes = 16u << 20;
constexpr size_t kStatusBytes = 32;
// How long a stop or a close waits for libusb to hand back cancelled transfers.
constexpr auto kReapBound = std::chrono::milliseconds(2000);
// Least time between two clears of one stream's halted endpoint: a camera that halts again at
// once costs a few clears and resubmissions a second, not a spinning event thread.
constexpr auto kClearHaltSpacing = std::chrono::milliseconds(250);
// The smallest probe/commit reply: the 26-byte layout of UVC 1.0.
constexpr int kMinCtrlBytes = 26;

constexpr uint8_t kReqSetCur = 0x01;
constexpr uint8_t kReqGetCur = 0x81;
constexpr uint8_t kReqGetMax = 0x83;
constexpr uint16_t kProbeControl = 0x0100;
constexpr uint16_t kCommitControl = 0x0200;

// Negative libusb codes pass through unchanged. Anything else becomes kErrIo, which covers callers
// that got 0 from libusb but no descriptor, so that a failure is not returned as success.
int map_usb_error(int rc)
{
    return rc < 0 ? rc : kErrIo;
}

} // namespace

struct Stream;

// One status interrupt transfer. Owned by its device handle; left allocated (never freed) when
// libusb still holds the transfer after the reap bound.
struct StatusTransfer {
    // Null when there is nothing left to free, which cancel_status checks first.
    libusb_transfer *xfer = nullptr;
    uint8_t buffer[kStatusBytes] = {};
    // Set before the submission and cleared as the last thing the completion does; once it reads
    // false, libusb and the completion are done with this object.
    std::atomic<bool> in_flight{false};
    ControlInterface control; // copy: the completion decodes against it
};

// One libusb session with the devices opened in it and the thread that handles their events.
// `mutex` guards `open_devices` and the start of the thread; the halt fields further down have a
// mutex of their own.
struct Context {
    libusb_context *usb = nullptr;
    std::mutex mutex;
    std::vector<DeviceHandle *> open_devices;
    std::thread event_thread;
    std::atomic<bool> stop{false};

    // Streams whose endpoint halted. Clearing a halt is synchronous I/O, which must not run
    // inside a completion, so the event thread does it between its turns. `recovering` is the
    // stream it works on with `halt_mutex` released; a stop waits until that is not its own.
    // Lock order: a stream's mutex before `halt_mutex`.
    std::mutex halt_mutex;
    std::condition_variable halt_cond;
    std::vector<Stream *> halted;
    Stream *recovering = nullptr;
};

// An open camera. It owns the libusb handle, a reference on the device, its status transfers and
// its running streams. `config` and `info` are filled during open and must stay put afterwards,
// because streams keep pointers into `info`.
struct DeviceHandle {
    Context *ctx = nullptr;
    libusb_device *dev = nullptr;
    libusb_device_handle *usb = nullptr;
    ConfigView config;
    DeviceInfo info;
    // Index into `info.controls` of the control interface that negotiate and start_streaming work
    // on.
    size_t current = 0;
    // Both sets are indexed by interface number. `detached` remembers where a kernel driver was
    // removed, so that release_interface attaches it again there and nowhere else.
    std::bitset<256> claimed;
    std::bitset<256> detached;
    std::vector<std::unique_ptr<StatusTransfer>> status;
    // Raw pointers because a stream whose transfers libusb does not hand back must outlive this
    // handle; the others are deleted when they are stopped.
    std::vector<Stream *> streams;
};

// One running video stream, shared by the transfer completions, its callback thread and the thread
// that starts and stops it. `mutex` guards the transfer lists, `live`, and `held` with its
// sequence number. Three sets of frame buffers of equal capacity rotate by swapping: one being
// assembled, one in `held`, one in `record_buffers`.
struct Stream {
    DeviceHandle *devh = nullptr;
    // Points into the device handle's `info`.
    const StreamingInterface *si = nullptr;
    StreamCtrl ctrl;
    size_t control_index = 0;
    FrameFormat format = kFormatUnknown;
    uint32_t width = 0, height = 0;
    bool iso = false; // isochronous: the interface has alternate settings to leave again
    std::atomic<bool> running{false};

    // Completions feed it without holding `mutex`, because frame_complete takes that mutex itself.
    PayloadAssembler assembler;
    FrameBuffers held;
    // Counts completed frames, taken or not, so a gap in the numbers the callback sees tells how
    // many were replaced before delivery.
    uint32_t sequence = 0;
    uint32_t held_sequence = 0;

    std::mutex mutex;
    std::condition_variable cond;
    std::vector<libusb_transfer *> transfers; // still owned by libusb or about to be submitted
    // Goes up and down together with `transfers`; a stop waits for it to reach 0 before the stream
    // may be deleted.
    size_t live = 0;
    // Transfers that completed with STALL, held back until the event thread cleared the halt
    // (counted in `live`, not owned by libusb). Guarded by `mutex`.
    std::vector<libusb_transfer *> parked;
    bool halt_queued = false;                         // in Context::halted; guarded by its halt_mutex
    std::chrono::steady_clock::time_point last_clear; // event thread only

    FrameCallback callback = nullptr;
    void *callback_ctx = nullptr;
    std::thread thread;

    Frame record;
    FrameBuffers record_buffers; // what `record` points into while the callback runs

    // The buffers are allocated up front with the assembler's sizes, since a swap hands them to
    // the assembler to be filled.
    Stream() : assembler(kFrameBufferBytes, kMetaBufferBytes)
    {
        held.allocate(kFrameBufferBytes, kMetaBufferBytes);
        record_buffers.allocate(kFrameBufferBytes, kMetaBufferBytes);
    }
};

// ---- probe/commit -------------------------------------------------------------------------------

size_t ctrl_length(uint16_t bcd_uvc)
{
    // Versions before 1.1 use the short layout, without the clock, framing and version fields.
    return bcd_uvc < 0x0110 ? 26 : 34;
}

// `out` needs room for `length` bytes. With 26 the last five fields are left out; values are
// little-endian at fixed offsets, independent of how the struct is laid out.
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

// Takes over only the fields that lie completely within `length`, so a short reply leaves the
// remaining fields of `c` at their former values. A reply of 26 bytes, for instance, sets
// everything up to dwMaxPayloadTransferSize and keeps the clock frequency.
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

// Null when the device has no control interface at `current`, as with a handle from bare_handle.
const ControlInterface *current_control(const DeviceHandle *devh)
{
    return devh->current < devh->info.controls.size() ? &devh->info.controls[devh->current] : nullptr;
}

const FrameDesc *find_frame(const StreamingInterface &si, uint8_t format_index, uint8_t frame_index)
{
    const FormatDesc *fmt = si.format(format_index);
    return fmt ? fmt->frame(frame_index) : nullptr;
}

// Sends or fetches one probe or commit block for the interface named in `ctrl.bInterfaceNumber`. A
// set leaves `ctrl` untouched; a get overwrites it with the reply and fills gaps from the
// descriptors. On an error `ctrl` keeps its former contents.
int query_ctrl(DeviceHandle *devh, StreamCtrl &ctrl, uint8_t request, uint16_t selector)
{
    const ControlInterface *ci = current_control(devh);
    // Without a control interface the long layout is used; 34 bytes is also the size of `buf`, the
    // longest that ctrl_length returns.
    const size_t len = ctrl_length(ci ? ci->bcd_uvc : 0x0110);
    uint8_t buf[34];
    const bool set = request == kReqSetCur;
    if (set)
        ctrl_encode(ctrl, buf, len);
    else
        std::memset(buf, 0, sizeof buf);
    // 0x21 sends to the interface and 0xA1 reads from it. The final 0 means no timeout, so the
    // call waits until the transfer ends.
    int rc = libusb_control_transfer(devh->usb, set ? 0x21 : 0xA1, request, selector, ctrl.bInterfaceNumber,
                                     buf, uint16_t(len), 0);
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
                // A camera that reports a frame size of 0 gets the one from its frame descriptor,
                // provided its format and frame indexes exist there.
                const FrameDesc *f = find_frame(si, ctrl.bFormatIndex, ctrl.bFrameIndex);
                if (ctrl.dwMaxVideoFrameSize == 0 && f)
                    ctrl.dwMaxVideoFrameSize = f->max_frame_buffer;
            }
            // The short layout has no clock field, so the value comes from the control interface's
            // descriptor.
            if (len == 26)
                ctrl.dwClockFrequency = ci->clock_frequency;
        }
    }
    return kSuccess;
}

// Detaches the kernel driver where there is one and claims the interface. Claiming one that is
// already held does nothing, so negotiation and start_streaming can both call it. No driver
// attached, or a platform that cannot detach, is not an error.
int claim_interface(DeviceHandle *devh, uint8_t number)
{
    if (devh->claimed.test(number))
        return kSuccess;
    int rc = libusb_detach_kernel_driver(devh->usb, number);
    if (rc == 0)
        devh->detached.set(number);
    else if (rc != LIBUSB_ERROR_NOT_FOUND && rc != LIBUSB_ERROR_NOT_SUPPORTED)
        return rc;
    rc = libusb_claim_interface(devh->usb, number);
    if (rc != 0)
        return rc;
    devh->claimed.set(number);
    return kSuccess;
}

// Undoes claim_interface. The interface has to be released before the kernel driver can be
// attached again. Does nothing for an interface that is not claimed, so callers can run it over
// all 256 numbers.
void release_interface(DeviceHandle *devh, uint8_t number)
{
    if (!devh->claimed.test(number))
        return;
    libusb_release_interface(devh->usb, number);
    devh->claimed.reset(number);
    if (devh->detached.test(number)) {
        libusb_attach_kernel_driver(devh->usb, number);
        devh->detached.reset(number);
    }
}

// Releases a streaming interface that a negotiation claimed, unless a stream runs on it.
void release_idle_interface(DeviceHandle *devh, uint8_t number)
{
    // A stream on this interface still needs the claim, so it is left alone.
    for (const Stream *s : devh->streams)
        if (s->si->number == number)
            return;
    release_interface(devh, number);
}

// ---- status endpoint ----------------------------------------------------------------------------

// Decodes a status packet against its control interface. No receiver is registered for the events,
// so this only checks the packet; lengths come from the device and are bounded here.
} // namespace

// The low four bits of the first byte choose the class. Fewer than 2 bytes, or fewer than 4 for
// the control class, are ignored.
void decode_status(const ControlInterface &control, const uint8_t *data, size_t length)
{
    if (length < 2)
        return;
    switch (data[0] & 0x0F) {
    case 1: { // control class
        if (length < 4)
            return;
        const uint8_t originator = data[1];
        bool known = false;
        for (const auto &t : control.terminals)
            known |= t.id == originator;
        for (const auto &u : control.processing_units)
            known |= u.id == originator;
        (void)known;
        return;
    }
    case 2: // streaming class: button press packets carry 4 bytes
        return;
    default:
        return;
    }
}

namespace
{

// The length is clamped at both ends, since `actual_length` is signed and must not exceed the
// buffer. Clearing `in_flight` has to stay last: from then on cancel_status may free the transfer
// and this object.
void LIBUSB_CALL status_done(libusb_transfer *xfer)
{
    auto *st = static_cast<StatusTransfer *>(xfer->user_data);
    if (xfer->status == LIBUSB_TRANSFER_COMPLETED) {
        size_t n = std::min<size_t>(size_t(std::max(xfer->actual_length, 0)), kStatusBytes);
        decode_status(st->control, st->buffer, n);
    }
    // Read once: not submitted again.
    st->in_flight.store(false, std::memory_order_release);
}

// Polls `done` every millisecond until it holds or kReapBound has passed. The condition changes
// through a completion, so events must still be handled on another thread meanwhile.
template <typename Pred> bool wait_bounded(Pred done)
{
    const auto deadline = std::chrono::steady_clock::now() + kReapBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Cancels the status transfers, waits for each to come back and frees it. Must run while the event
// thread is alive, otherwise the completions waited for would not arrive.
void cancel_status(DeviceHandle *devh)
{
    for (auto &st : devh->status) {
        if (!st->xfer)
            continue;
        if (st->in_flight.load(std::memory_order_acquire)) {
            // LIBUSB_ERROR_NOT_FOUND means the transfer is no longer pending; its completion has
            // run or is about to, and the wait below covers both.
            int rc = libusb_cancel_transfer(st->xfer);
            if (rc != 0 && rc != LIBUSB_ERROR_NOT_FOUND)
                WVCAM_LOGE("status transfer cancel failed (%d)", rc);
            if (!wait_bounded([&] { return !st->in_flight.load(std::memory_order_acquire); })) {
                WVCAM_LOGE("status transfer still owned by libusb, left allocated");
                st.release(); // intentionally leaked: libusb may still complete it
                continue;
            }
        }
        libusb_free_transfer(st->xfer);
        st->xfer = nullptr;
    }
    devh->status.clear();
}

// ---- streaming ----------------------------------------------------------------------------------

// Bytes of one frame of an uncompressed format, whose size is fixed by the frame descriptor; 0 for
// compressed or frame-based formats, whose frames vary in size.
size_t fixed_frame_bytes(const FormatDesc &fmt, FrameFormat format, uint32_t width, uint32_t height)
{
    // The width and height come from the frame descriptor. 640 x 480 gives 614400 bytes for YUYV,
    // 307200 for the 8-bit formats and 460800 for NV12.
    constexpr uint8_t kUncompressedSubtype = 0x04;
    if (fmt.subtype != kUncompressedSubtype)
        return 0;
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

// Every packet has a fixed slot of `length` bytes in the buffer, however little arrived. With
// slots of 1024 bytes the third packet starts at 2048 even if the second brought 200 bytes, so the
// offset moves by `length`, not `actual_length`. Failed packets are skipped but still take up
// their slot.
void feed_iso_packets(PayloadAssembler &assembler, const libusb_transfer &xfer)
{
    size_t offset = 0;
    for (int i = 0; i < xfer.num_iso_packets; ++i) {
        const libusb_iso_packet_descriptor &p = xfer.iso_packet_desc[i];
        // Stops at a slot that would reach past the end of the transfer's buffer.
        if (xfer.length < 0 || offset + p.length > size_t(xfer.length))
            break;
        if (p.status == LIBUSB_TRANSFER_COMPLETED)
            assembler.feed(xfer.buffer + offset, std::min<size_t>(p.actual_length, p.length));
        offset += p.length;
    }
}

namespace
{

// The assembler's sink. It trades the finished frame for the buffers in `held`, which the
// assembler goes on to fill. A frame that the callback thread has not yet taken is replaced, so a
// slow callback loses frames instead of holding up the transfers.
void frame_complete(void *ctx, FrameBuffers &frame)
{
    auto *s = static_cast<Stream *>(ctx);
    std::lock_guard<std::mutex> lock(s->mutex);
    std::swap(s->held, frame);
    s->held_sequence = ++s->sequence;
    s->cond.notify_all();
}

// Completion of a stream transfer: passes its data to the assembler, then submits it again, parks
// it, or takes it off the list and frees it. A transfer that ends with an error or is refused on
// resubmission is not replaced; the stream goes on with the remaining ones.
void LIBUSB_CALL stream_done(libusb_transfer *xfer)
{
    auto *s = static_cast<Stream *>(xfer->user_data);
    bool resubmit = false;
    switch (xfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
        if (xfer->num_iso_packets == 0) {
            size_t n = std::min<size_t>(size_t(std::max(xfer->actual_length, 0)), size_t(xfer->length));
            // Feeding happens before the stream's mutex is taken: a completed frame calls
            // frame_complete, which locks the same mutex and would deadlock.
            s->assembler.feed(xfer->buffer, n);
        } else {
            feed_iso_packets(s->assembler, *xfer);
        }
        resubmit = true;
        break;
    // No data is used from these, but the endpoint still works, so the transfer goes back in. A
    // timeout just means that the camera sent nothing for 5 seconds.
    case LIBUSB_TRANSFER_TIMED_OUT:
    case LIBUSB_TRANSFER_OVERFLOW:
        resubmit = true;
        break;
    case LIBUSB_TRANSFER_STALL:
        break;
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
        // Many transfers can stall at once, yet the stream is queued a single time; one clear
        // serves everything parked by then.
        if (!s->halt_queued) {
            s->halt_queued = true;
            s->devh->ctx->halted.push_back(s);
        }
        return;
    }
    if (resubmit && running && libusb_submit_transfer(xfer) == 0)
        return;
    // Removal from the list and the count happen together under the mutex, and the notification
    // wakes a stop that waits for the count to reach 0.
    auto it = std::find(s->transfers.begin(), s->transfers.end(), xfer);
    if (it != s->transfers.end()) {
        s->transfers.erase(it);
        --s->live;
    }
    s->cond.notify_all();
    // Once the mutex is free a waiting stop may go on and delete the stream, so only `xfer` is
    // touched after this.
    lock.unlock();
    libusb_free_transfer(xfer); // LIBUSB_TRANSFER_FREE_BUFFER frees the data too
}

// Waits for a frame newer than the last one, takes it and runs the user's callback without the
// mutex, so that completions can store further frames meanwhile. The callback must not stop its
// own stream: stop_stream joins this thread.
void callback_thread(Stream *s)
{
    pthread_setname_np(pthread_self(), "wvcam-frames");
    std::unique_lock<std::mutex> lock(s->mutex);
    // Matches `held_sequence` before the first frame, which gets number 1.
    uint32_t last = 0;
    for (;;) {
        s->cond.wait(lock, [&] { return !s->running.load() || s->held_sequence != last; });
        // Stopping takes precedence: a frame that is still waiting at that moment is dropped.
        if (!s->running.load())
            break;
        last = s->held_sequence;
        // Rotate instead of copying: the held buffers become the record, the record's old
        // buffers (same capacity) wait for the next completed frame.
        std::swap(s->held, s->record_buffers);
        Frame &f = s->record;
        // The pointers hold for the duration of the callback. The next round swaps these buffers
        // away, so a callback that needs the data longer has to copy it.
        f.data = s->record_buffers.data.get();
        f.bytes = s->record_buffers.bytes;
        f.meta = s->record_buffers.meta.get();
        f.meta_bytes = s->record_buffers.meta_bytes;
        f.width = s->width;
        f.height = s->height;
        f.format = s->format;
        // Bytes per row: a 640-pixel row is 1280 for YUYV and 640 for NV12. Other formats report
        // 0.
        f.step = s->format == kFormatYuyv ? size_t(s->width) * 2 : s->format == kFormatNv12 ? s->width : 0;
        f.sequence = last;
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
        // Looks the transfer up first and frees it only if the stream still lists it, which keeps
        // the list, the count and the memory in step.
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
    // Parked transfers are not with libusb and no completion will come for them, so they are taken
    // off the count here; otherwise a stop would wait for them in vain.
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

// Clears the halt of each halted stream whose last clear is far enough back, then resubmits its
// parked transfers. Runs on the event thread between its turns, never inside a completion.
void recover_halted(Context *ctx)
{
    std::unique_lock<std::mutex> lock(ctx->halt_mutex);
    // One time for the whole pass: a stream that halts again during the pass has `last_clear`
    // equal to `now`, so it is skipped until a later turn and the loop ends.
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < ctx->halted.size();) {
        Stream *s = ctx->halted[i];
        if (now - s->last_clear < kClearHaltSpacing) {
            ++i;
            continue;
        }
        // The index stays where it is, as the next entry moves into this place. `size()` is read
        // anew each round because completions and stops may change the list while the lock is
        // released.
        ctx->halted.erase(ctx->halted.begin() + long(i));
        s->halt_queued = false;
        // Set before the lock is dropped. From here until it is reset, a stop of this stream
        // waits, so the stream cannot be deleted during the clear and the resubmissions.
        ctx->recovering = s;
        lock.unlock();

        s->last_clear = now;
        int rc = libusb_clear_halt(s->devh->usb, s->si->endpoint);
        if (rc != 0)
            WVCAM_LOGE("clear halt of endpoint 0x%02x failed (%d)", s->si->endpoint, rc);
        {
            // Taken with `halt_mutex` released, which respects the lock order. Under this mutex
            // `running` cannot change, so no transfer is submitted after a stop has made its
            // cancel pass.
            std::lock_guard<std::mutex> stream_lock(s->mutex);
            // Moved into a local list because refused transfers are put back on `s->parked` during
            // the loop.
            std::vector<libusb_transfer *> parked;
            parked.swap(s->parked);
            for (libusb_transfer *t : parked)
                if (!s->running.load(std::memory_order_acquire) || libusb_submit_transfer(t) != 0)
                    s->parked.push_back(t);
            free_parked(s); // what could not go back in
        }

        lock.lock();
        ctx->recovering = nullptr;
        ctx->halt_cond.notify_all();
    }
}

// Stops one stream. Returns false when libusb still owns transfers after the bound; the stream
// must then stay allocated because their completions would still reach it.
bool stop_stream(Stream *s, bool keep_interface)
{
    bool reaped;
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->running.store(false, std::memory_order_release);
        // Comes before the cancel loop, so that only transfers submitted to libusb are left to
        // cancel.
        free_parked(s);
        for (libusb_transfer *t : s->transfers) {
            int rc = libusb_cancel_transfer(t);
            if (rc != 0 && rc != LIBUSB_ERROR_NOT_FOUND)
                WVCAM_LOGE("transfer cancel failed (%d), waiting for its completion", rc);
        }
        // The wait releases the mutex, which lets stream_done run, remove the cancelled transfers
        // and lower `live`.
        reaped = s->cond.wait_for(lock, kReapBound, [&] { return s->live == 0; });
        if (!reaped)
            WVCAM_LOGE("%zu transfers still owned by libusb after the stop bound, left allocated", s->live);
        // Wakes the callback thread, which then sees that `running` is false and ends.
        s->cond.notify_all();
    }
    {
        // No longer running, so it cannot be queued again; the event thread may still hold it.
        Context *ctx = s->devh->ctx;
        // Locked after the stream's mutex has been released. Waiting for `recovering` with that
        // mutex held would block recover_halted, which needs it to finish.
        std::unique_lock<std::mutex> lock(ctx->halt_mutex);
        ctx->halted.erase(std::remove(ctx->halted.begin(), ctx->halted.end(), s), ctx->halted.end());
        s->halt_queued = false;
        ctx->halt_cond.wait(lock, [&] { return ctx->recovering != s; });
    }
    libusb_clear_halt(s->devh->usb, s->si->endpoint);
    // Waits for a callback that is still running, with no time limit. Joined even when transfers
    // remain, so the user's callback does not run after the stop.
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

// Handles the libusb events of all devices in the context. Each turn lasts at most about 50 ms
// without events, so the stop flag and streams waiting for their halt to be cleared are looked at
// regularly. A halt is usually noticed sooner, because the stalled completion itself ends the
// turn.
void event_loop(Context *ctx)
{
    pthread_setname_np(pthread_self(), "wvcam-events");
    while (!ctx->stop.load(std::memory_order_acquire)) {
        timeval tv{0, 50 * 1000};
        libusb_handle_events_timeout_completed(ctx->usb, &tv, nullptr);
        recover_halted(ctx);
    }
}

} // namespace

// ---- context and devices ------------------------------------------------------------------------

int context_create(Context **out)
{
    if (!out)
        return kErrInvalidParam;
    auto ctx = std::make_unique<Context>();
    int rc = libusb_init(&ctx->usb);
    if (rc != 0)
        return map_usb_error(rc);
    *out = ctx.release();
    return kSuccess;
}

// Closes the devices still open before libusb_exit, which must come after the last use of the
// session. Handles of these devices are invalid afterwards.
void context_exit(Context *ctx)
{
    if (!ctx)
        return;
    for (;;) {
        DeviceHandle *devh = nullptr;
        {
            // The lock covers just the look at the list: close takes the same mutex to remove the
            // device, so it must be called with it released.
            std::lock_guard<std::mutex> lock(ctx->mutex);
            if (ctx->open_devices.empty())
                break;
            devh = ctx->open_devices.front();
        }
        close(devh);
    }
    if (ctx->event_thread.joinable()) {
        ctx->stop = true;
        ctx->event_thread.join();
    }
    libusb_exit(ctx->usb);
    delete ctx;
}

// Lists the cameras among the connected devices, judged by the ids and the first configuration.
// Devices whose descriptors cannot be read are passed over without an error. The caller has to
// give the references back, for example with device_list_free.
int device_list(Context *ctx, std::vector<libusb_device *> &out)
{
    out.clear();
    if (!ctx)
        return kErrInvalidParam;
    libusb_device **list = nullptr;
    ssize_t n = libusb_get_device_list(ctx->usb, &list);
    if (n < 0)
        return map_usb_error(int(n));
    for (ssize_t i = 0; i < n && list[i]; ++i) {
        libusb_device_descriptor dd;
        if (libusb_get_device_descriptor(list[i], &dd) != 0)
            continue;
        libusb_config_descriptor *cfg = nullptr;
        if (libusb_get_config_descriptor(list[i], 0, &cfg) != 0 || !cfg)
            continue;
        ConfigView view = config_from_libusb(cfg);
        libusb_free_config_descriptor(cfg);
        // Takes a reference of its own, because freeing libusb's list below drops the one that the
        // list holds.
        if (is_camera(dd.idVendor, dd.idProduct, view))
            out.push_back(libusb_ref_device(list[i]));
    }
    libusb_free_device_list(list, 1);
    return kSuccess;
}

void device_unref(libusb_device *dev)
{
    if (dev)
        libusb_unref_device(dev);
}

void device_list_free(std::vector<libusb_device *> &list)
{
    for (libusb_device *d : list)
        libusb_unref_device(d);
    list.clear();
}

namespace
{

// `has` tells a missing or unreadable string from one that was read but is empty. Index 0 means
// that the device has no such string.
void read_string(libusb_device_handle *h, uint8_t index, bool &has, std::string &out)
{
    has = false;
    out.clear();
    if (!h || index == 0)
        return;
    unsigned char buf[64] = {};
    int rc = libusb_get_string_descriptor_ascii(h, index, buf, sizeof buf);
    if (rc < 0)
        return;
    // At most 63 characters are kept, and the text ends early at an embedded zero byte.
    size_t n = std::min<size_t>(size_t(rc), sizeof buf - 1);
    out.assign(reinterpret_cast<const char *>(buf), strnlen(reinterpret_cast<const char *>(buf), n));
    has = true;
}

// Fills the ids from the device and the strings through `h`. A null `h` leaves the strings absent,
// and that is not an error.
int describe(libusb_device *dev, libusb_device_handle *h, DeviceDescriptor &out)
{
    out = DeviceDescriptor{};
    libusb_device_descriptor dd;
    int rc = libusb_get_device_descriptor(dev, &dd);
    if (rc != 0)
        return map_usb_error(rc);
    out.vid = dd.idVendor;
    out.pid = dd.idProduct;
    read_string(h, dd.iSerialNumber, out.has_serial, out.serial);
    read_string(h, dd.iManufacturer, out.has_manufacturer, out.manufacturer);
    read_string(h, dd.iProduct, out.has_product, out.product);
    return kSuccess;
}

} // namespace

// Opens the device for a moment to read the strings. If it cannot be opened, for lack of
// permission for instance, the ids are still delivered.
int device_descriptor(libusb_device *dev, DeviceDescriptor &out)
{
    if (!dev)
        return kErrInvalidParam;
    libusb_device_handle *h = nullptr;
    if (libusb_open(dev, &h) != 0)
        h = nullptr; // strings stay absent
    int rc = describe(dev, h, out);
    if (h)
        libusb_close(h);
    return rc;
}

// Uses the handle that is already open instead of opening the device a second time.
int device_descriptor(DeviceHandle *devh, DeviceDescriptor &out)
{
    if (!devh)
        return kErrInvalidParam;
    return describe(devh->dev, devh->usb, out);
}

// Collects the identity of each listed camera and leaves the choice to the overload that works on
// identities. Success gives the caller one reference, to be returned with device_unref; otherwise
// `out` is null.
int find_device(Context *ctx, uint16_t vid, uint16_t pid, const char *product, int index, libusb_device **out)
{
    *out = nullptr;
    std::vector<libusb_device *> list;
    int rc = device_list(ctx, list);
    if (rc != kSuccess)
        return rc;
    std::vector<DeviceIdentity> ids;
    for (libusb_device *d : list) {
        DeviceIdentity id;
        libusb_device_descriptor dd;
        if (libusb_get_device_descriptor(d, &dd) == 0) {
            id.vid = dd.idVendor;
            id.pid = dd.idProduct;
        }
        // Strings cost an open: only read them for devices that pass the id test.
        if (product && (vid == 0 || id.vid == vid) && (pid == 0 || id.pid == pid)) {
            DeviceDescriptor desc;
            if (device_descriptor(d, desc) == kSuccess) {
                id.has_product = desc.has_product;
                id.product = desc.product;
            }
        }
        // Added even when the descriptor could not be read, so that a position in `ids` is the
        // same position in `list`.
        ids.push_back(std::move(id));
    }
    int pos = uvc::find_device(ids, vid, pid, product, index);
    // The chosen device needs its own reference before the list's references are dropped.
    if (pos >= 0)
        *out = libusb_ref_device(list[size_t(pos)]);
    device_list_free(list);
    return pos >= 0 ? kSuccess : kErrNotFound;
}

// Reads the first configuration without opening the device.
int device_info(libusb_device *dev, DeviceInfo &out)
{
    libusb_config_descriptor *cfg = nullptr;
    int rc = libusb_get_config_descriptor(dev, 0, &cfg);
    if (rc != 0 || !cfg)
        return map_usb_error(rc);
    ConfigView view = config_from_libusb(cfg);
    libusb_free_config_descriptor(cfg);
    return parse_device_info(view, out);
}

// ---- open and close -----------------------------------------------------------------------------

int open(Context *ctx, libusb_device *dev, DeviceHandle **out)
{
    *out = nullptr;
    if (!ctx || !dev)
        return kErrInvalidParam;
    auto devh = std::make_unique<DeviceHandle>();
    devh->ctx = ctx;
    int rc = libusb_open(dev, &devh->usb);
    if (rc != 0)
        return map_usb_error(rc);
    devh->dev = libusb_ref_device(dev);

    // Common way out for failures after the device was opened. Releasing goes over all interface
    // numbers, as those not claimed are skipped, and must come before the handle is closed.
    auto fail = [&](int code) {
        for (size_t n = 0; n < devh->claimed.size(); ++n)
            release_interface(devh.get(), uint8_t(n));
        libusb_close(devh->usb);
        libusb_unref_device(devh->dev);
        return code;
    };

    libusb_config_descriptor *cfg = nullptr;
    rc = libusb_get_config_descriptor(dev, 0, &cfg);
    if (rc != 0 || !cfg)
        return fail(map_usb_error(rc));
    devh->config = config_from_libusb(cfg);
    libusb_free_config_descriptor(cfg);
    rc = parse_device_info(devh->config, devh->info);
    if (rc != kSuccess)
        return fail(rc);
    // Control interfaces stay claimed while the device is open; streaming interfaces are claimed
    // during negotiation or start.
    for (const auto &ci : devh->info.controls) {
        rc = claim_interface(devh.get(), ci.number);
        if (rc != kSuccess)
            return fail(rc);
    }

    {
        // Joining the list and starting the thread form one step under the lock, so two opens at
        // the same time cannot both start an event thread.
        std::lock_guard<std::mutex> lock(ctx->mutex);
        ctx->open_devices.push_back(devh.get());
        if (!ctx->event_thread.joinable()) {
            ctx->stop = false;
            try {
                ctx->event_thread = std::thread(event_loop, ctx);
            } catch (...) {
                // The lock is still held, so the last entry is the one added above.
                ctx->open_devices.pop_back();
                return fail(kErrNoMem);
            }
        }
    }

    for (const auto &ci : devh->info.controls) {
        // Status transfers are optional: without an endpoint, or when allocating or submitting
        // fails, the open still succeeds.
        if (ci.status_endpoint == 0)
            continue;
        auto st = std::make_unique<StatusTransfer>();
        st->control = ci;
        st->xfer = libusb_alloc_transfer(0);
        if (!st->xfer)
            continue;
        // A timeout of 0 leaves the transfer pending until the camera reports something or
        // cancel_status cancels it.
        libusb_fill_interrupt_transfer(st->xfer, devh->usb, ci.status_endpoint, st->buffer, int(kStatusBytes),
                                       status_done, st.get(), 0);
        // Set before submitting, because the completion may run before the submit call returns and
        // its false would then be overwritten.
        st->in_flight = true;
        if (libusb_submit_transfer(st->xfer) != 0)
            st->in_flight = false;
        devh->status.push_back(std::move(st));
    }
    devh->current = 0;
    *out = devh.release();
    return kSuccess;
}

// Streams and status transfers are taken down first, while the event thread can still return their
// transfers; only then does the device leave the context's list. The last device also ends the
// event thread, and a later open starts a new one.
void close(DeviceHandle *devh)
{
    if (!devh)
        return;
    stop_streaming(devh, false);
    cancel_status(devh);
    for (size_t n = 0; n < devh->claimed.size(); ++n)
        release_interface(devh, uint8_t(n));

    Context *ctx = devh->ctx;
    bool last;
    {
        std::lock_guard<std::mutex> lock(ctx->mutex);
        auto &v = ctx->open_devices;
        v.erase(std::remove(v.begin(), v.end(), devh), v.end());
        last = v.empty();
    }
    // The flag has to be set before libusb_close, so that the thread finds it when the close wakes
    // it.
    if (last)
        ctx->stop = true;
    libusb_close(devh->usb); // also wakes the event thread
    if (last && ctx->event_thread.joinable())
        ctx->event_thread.join();
    libusb_unref_device(devh->dev);
    delete devh;
}

// Wraps a libusb handle that the caller opened, with no context, device or descriptors. Such a
// handle goes to free_bare_handle, not to close, which uses the context.
DeviceHandle *bare_handle(libusb_device_handle *usb)
{
    auto *devh = new DeviceHandle;
    devh->usb = usb;
    return devh;
}

// Deletes the wrapper alone; the libusb handle stays open and remains the caller's.
void free_bare_handle(DeviceHandle *devh)
{
    delete devh;
}

// `devh` must not be null. The reference is valid until the device is closed.
const DeviceInfo &info(const DeviceHandle *devh)
{
    return devh->info;
}
libusb_device_handle *usb_handle(DeviceHandle *devh)
{
    return devh ? devh->usb : nullptr;
}

// Affects later calls of negotiate and start_streaming; streams already running keep the interface
// they were started on.
int set_current_control(DeviceHandle *devh, size_t index)
{
    if (!devh || index >= devh->info.controls.size())
        return kErrInvalidParam;
    devh->current = index;
    return kSuccess;
}

// ---- negotiation --------------------------------------------------------------------------------

uint32_t choose_interval(const FrameDesc &frame, uint32_t fps)
{
    // Intervals count units of 100 ns. The whole-number division forgives rounding in the
    // descriptor: 10000000 / 333333 gives 30, so 333333 serves 30 fps. The first match wins, an
    // `fps` of 0 takes the first nonzero entry, and a result of 0 means that nothing fits.
    if (!frame.intervals.empty()) {
        for (uint32_t iv : frame.intervals) {
            if (iv == 0)
                continue;
            if (fps == 0 || 10000000u / iv == fps)
                return iv;
        }
        return 0;
    }
    if (fps == 0)
        return frame.min_interval;
    // A continuous range accepts only intervals on its grid. With minimum and step both 333333, 15
    // fps gives 666666, a distance of exactly one step, and is accepted if the maximum allows it.
    // The check against 0 catches rates above 10000000.
    const uint32_t iv = 10000000u / fps;
    if (iv == 0 || iv < frame.min_interval || iv > frame.max_interval)
        return 0;
    // Cannot wrap below zero, since smaller intervals were refused above.
    const uint32_t distance = iv - frame.min_interval;
    if (frame.interval_step == 0)
        return distance == 0 ? iv : 0;
    return distance % frame.interval_step == 0 ? iv : 0;
}

// Bytes the endpoint can carry per interval. Without a SuperSpeed value it is the packet size in
// bits 0 to 10 times one more than bits 11 and 12: 0x1400 means 1024 x 3 = 3072.
size_t iso_packet_bytes(const EndpointView &ep)
{
    if (ep.ss_bytes_per_interval)
        return ep.ss_bytes_per_interval;
    return size_t(ep.max_packet & 0x7FF) * (((ep.max_packet >> 11) & 3) + 1);
}

// Finds the first frame descriptor of the current control interface that matches format, size and
// rate, then settles the details with the camera by probe. On success `ctrl` holds what the camera
// agreed to and the streaming interface stays claimed for start_streaming; stop_interface gives it
// up if no stream follows.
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
                query_ctrl(devh, ctrl, kReqGetMax, kProbeControl); // only a starting point

                const uint32_t interval = choose_interval(frame, fps);
                // This frame cannot run at the wanted rate, but another descriptor of the same
                // size might, so the search goes on.
                if (interval == 0) {
                    release_idle_interface(devh, si.number);
                    continue;
                }
                // Set after the query above, whose reply may have overwritten these fields.
                ctrl.bmHint = 1;
                ctrl.bFormatIndex = fmt.index;
                ctrl.bFrameIndex = frame.index;
                ctrl.dwFrameInterval = interval;
                ctrl.bInterfaceNumber = si.number;
                // Streaming on a probe the camera refused would start with nothing agreed.
                rc = query_ctrl(devh, ctrl, kReqSetCur, kProbeControl);
                // The camera may adjust what was proposed, so its answer is read back and replaces
                // the proposal in `ctrl`.
                if (rc == kSuccess)
                    rc = query_ctrl(devh, ctrl, kReqGetCur, kProbeControl);
                // Without both sizes neither the frames nor the transfers could be dimensioned.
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
    // One stream per interface; a second start has to wait until the first is stopped.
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

    // Normally claimed by negotiate already, in which case this changes nothing.
    int rc = claim_interface(devh, si->number);
    if (rc != kSuccess)
        return rc;
    StreamCtrl ctrl = ctrl_in;
    // The commit makes the camera adopt the settings, so it comes before choosing the alternate
    // setting and submitting transfers.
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

    // An unknown format index and a format without a known equivalent end the same way; below this
    // check `fmt` is not null.
    const FormatDesc *fmt = si->format(ctrl.bFormatIndex);
    s->format = fmt ? format_from_guid(fmt->guid) : kFormatUnknown;
    if (s->format == kFormatUnknown)
        return fail(kErrNotSupported);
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

    // Tells the two transfer kinds apart by the number of alternate settings: an interface with
    // just one is taken as bulk.
    const bool iso = itf->alts.size() > 1;
    s->iso = iso;
    size_t packet_bytes = 0;
    int packets = 0;
    size_t transfer_bytes = 0;
    if (iso) {
        const AltSettingView *chosen = nullptr;
        // Takes the first setting, in descriptor order, whose endpoint carries the agreed payload
        // size in one interval. Settings without this endpoint, such as an idle one, are passed
        // over.
        for (const auto &alt : itf->alts) {
            for (const auto &ep : alt.endpoints) {
                // The mask keeps the direction bit and the endpoint number.
                if ((ep.address & 0x8F) != si->endpoint)
                    continue;
                const size_t bytes = iso_packet_bytes(ep);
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
        // Enough packets for one frame, rounded up and held between 1 and 32. A frame of 614400
        // bytes in packets of 3072 would need 200, so 32 are used and a transfer holds 98304
        // bytes.
        size_t want = (size_t(ctrl.dwMaxVideoFrameSize) + packet_bytes - 1) / packet_bytes;
        packets = int(std::clamp<size_t>(want, 1, kMaxIsoPackets));
        transfer_bytes = packet_bytes * size_t(packets);
        rc = libusb_set_interface_alt_setting(devh->usb, si->number, chosen->alternate);
        if (rc != 0)
            return fail(map_usb_error(rc));
    } else {
        // `ctrl_in` need not come from negotiate, so a payload size of 0 is possible; the
        // endpoint's packet size and then 512 stand in for it.
        transfer_bytes = ctrl.dwMaxPayloadTransferSize;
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
        // The buffer must come from malloc, because LIBUSB_TRANSFER_FREE_BUFFER makes libusb
        // release it with free.
        uint8_t *buf = t ? static_cast<uint8_t *>(std::malloc(transfer_bytes)) : nullptr;
        if (!t || !buf) {
            if (t)
                libusb_free_transfer(t);
            // Running out of memory here just ends the loop; the stream runs with the transfers
            // obtained so far, as long as there is at least one.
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
        t->flags |= LIBUSB_TRANSFER_FREE_BUFFER;
        s->transfers.push_back(t);
        ++s->live;
    }
    if (s->transfers.empty())
        return fail(kErrNoMem);

    // Must be true before the thread starts and before the first submission: the callback thread
    // ends as soon as it sees false, and stream_done would free transfers instead of resubmitting
    // them.
    s->running = true;
    try {
        s->thread = std::thread(callback_thread, s.get());
    } catch (...) {
        s->running = false;
        // Passes a copy, since free_unsubmitted erases from `s->transfers` while it goes through
        // its argument.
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
        // Nothing has reached libusb yet, so the start can be undone completely: free the
        // transfers, wake and join the callback thread, and only then let the stream be destroyed.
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
        // Those from `i` on were not submitted and can be freed here; the earlier ones belong to
        // libusb and its completions, and the stream runs on them.
        free_unsubmitted(s.get(), std::vector<libusb_transfer *>(pending.begin() + long(i), pending.end()));
        break;
    }
    // From here the device handle's list holds the stream, and stop_interface or stop_streaming
    // disposes of it.
    devh->streams.push_back(s.release());
    return kSuccess;
}

// Stops the stream on this interface and gives the interface up. Without a stream it releases a
// claim left by a negotiation, if there is one.
void stop_interface(DeviceHandle *devh, uint8_t number)
{
    if (!devh)
        return;
    auto it = std::find_if(devh->streams.begin(), devh->streams.end(),
                           [&](const Stream *s) { return s->si->number == number; });
    if (it != devh->streams.end()) {
        Stream *s = *it;
        // Taken off the list whatever the outcome: a stream that could not be reaped stays
        // allocated but no longer belongs to the handle.
        devh->streams.erase(it);
        if (stop_stream(s, false))
            delete s;
        return;
    }
    release_idle_interface(devh, number);
}

// Stops the streams one after another, and each may use the full reap bound. With
// `keep_interfaces` the claims and alternate settings stay as they are, for a restart without
// claiming again.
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
