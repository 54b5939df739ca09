/*
 * Finds the video functions in a configuration descriptor and streams from one of them. uvcParse
 * collects the frame formats; a UvcStream built from one must run negotiate before start, which
 * sizes its buffers from the negotiated control block. From then on onTransfer passes data to
 * payload, finishFrame queues whole frames under mtx, and the transfer is submitted again.
 * Callbacks run on whichever thread handles libusb events, so stop must drain them before the
 * stream is destroyed.
 */
#include "uvc_host.h"

#include <cstring>

namespace
{

uint16_t le16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void parseStreaming(const libusb_interface_descriptor &alt, UvcFunction &fn)
{
    const uint8_t *p = alt.extra;
    int left = alt.extra_length;
    // Frame descriptors name neither endpoint nor format, so these values carry over from the
    // descriptors before them. The input header must come first and each format ahead of its
    // frames.
    uint8_t ep = 0;
    bool mjpeg = false;
    uint8_t formatIndex = 0;
    while (left >= 3) {
        int len = p[0];
        // A length under 3 could stall the loop or hide the subtype byte. Here a bad length ends
        // the walk and keeps the frames found so far, whereas uvcParse returns nothing.
        if (len < 3 || len > left)
            break;
        if (p[1] == 0x24) {
            switch (p[2]) {
            case 0x01: // input header
                if (len >= 13)
                    ep = p[6];
                break;
            case 0x04: // uncompressed format
            case 0x06: // MJPEG format
                mjpeg = p[2] == 0x06;
                formatIndex = p[3];
                break;
            case 0x05:
            case 0x07:
                if (len >= 26) {
                    UvcFrameDesc f;
                    f.vsIf = alt.bInterfaceNumber;
                    f.endpoint = ep;
                    f.mjpeg = mjpeg;
                    f.formatIndex = formatIndex;
                    f.frameIndex = p[3];
                    f.width = le16(p + 5);
                    f.height = le16(p + 7);
                    f.maxFrameBytes = le32(p + 17);
                    int n = p[25];
                    // The count n comes from the device, so the descriptor length limits the loop
                    // too: with len 34 only two intervals are read, even if n says 5.
                    for (int i = 0; i < n && 26 + 4 * i + 4 <= len; ++i)
                        f.intervals.push_back(le32(p + 26 + 4 * i));
                    fn.frames.push_back(f);
                }
                break;
            default:
                break;
            }
        }
        p += len;
        left -= len;
    }
}

} // namespace

std::vector<UvcFunction> uvcParse(const libusb_config_descriptor *c, std::string *error)
{
    std::vector<UvcFunction> out;
    for (int i = 0; i < c->bNumInterfaces; ++i) {
        const auto &alt = c->interface[i].altsetting[0];
        if (alt.bInterfaceClass != 14 || alt.bInterfaceSubClass != 1)
            continue;
        UvcFunction fn;
        fn.vcIf = alt.bInterfaceNumber;
        fn.statusEp = alt.bNumEndpoints ? alt.endpoint[0].bEndpointAddress : 0;
        const uint8_t *p = alt.extra;
        int left = alt.extra_length;
        while (left >= 3) {
            int len = p[0];
            if (len < 3 || len > left) {
                *error = "bad class-specific descriptor length";
                return {};
            }
            if (p[1] == 0x24 && p[2] == 0x01 && len >= 12) {
                fn.bcdUVC = le16(p + 3);
                fn.clockHz = le32(p + 7);
                int n = p[11];
                for (int k = 0; k < n && 12 + k < len; ++k)
                    fn.vsIfs.push_back(p[12 + k]);
            }
            p += len;
            left -= len;
        }
        for (int vs : fn.vsIfs)
            for (int k = 0; k < c->bNumInterfaces; ++k)
                if (c->interface[k].altsetting[0].bInterfaceNumber == vs)
                    parseStreaming(c->interface[k].altsetting[0], fn);
        out.push_back(fn);
    }
    return out;
}

UvcStream::UvcStream(libusb_device_handle *h, const UvcFunction &fn, const UvcFrameDesc &fd)
    : h_(h), fn_(fn), fd_(fd)
{
}

UvcStream::~UvcStream()
{
    for (auto *t : transfers_)
        if (t) {
            free(t->buffer);
            libusb_free_transfer(t);
        }
}

uint32_t UvcStream::maxPayload() const
{
    // The maximum payload size occupies bytes 22 to 25, so the shorter 26-byte form already holds
    // it. Before negotiate has sized the block the result is 0.
    return control.size() >= 26 ? le32(&control[22]) : 0;
}
uint32_t UvcStream::maxFrame() const
{
    return control.size() >= 26 ? le32(&control[18]) : 0;
}

int UvcStream::negotiate(uint32_t interval)
{
    // UVC 1.1 extended the probe and commit block from 26 to 34 bytes. Each transfer below must
    // move exactly this length, or negotiate fails.
    int len = fn_.bcdUVC >= 0x0110 ? 34 : 26;
    control.assign(static_cast<size_t>(len), 0);
    int r = libusb_claim_interface(h_, fd_.vsIf);
    if (r < 0)
        return r;
    r = libusb_control_transfer(h_, 0xA1, 0x83, 0x0100, static_cast<uint16_t>(fd_.vsIf), control.data(),
                                static_cast<uint16_t>(len), 0);
    if (r != len)
        return r < 0 ? r : LIBUSB_ERROR_IO;
    // Keeps the maxima just read and overrides only format, frame and interval. Bit 0 of the hint
    // asks the device to hold the interval fixed while it settles the other fields.
    control[0] = 1;
    control[2] = fd_.formatIndex;
    control[3] = fd_.frameIndex;
    memcpy(&control[4], &interval, 4);
    r = libusb_control_transfer(h_, 0x21, 0x01, 0x0100, static_cast<uint16_t>(fd_.vsIf), control.data(),
                                static_cast<uint16_t>(len), 0);
    if (r != len)
        return r < 0 ? r : LIBUSB_ERROR_IO;
    // Reads back what the device granted. These bytes are committed next, and maxPayload and
    // maxFrame take their values from them.
    r = libusb_control_transfer(h_, 0xA1, 0x81, 0x0100, static_cast<uint16_t>(fd_.vsIf), control.data(),
                                static_cast<uint16_t>(len), 0);
    if (r != len)
        return r < 0 ? r : LIBUSB_ERROR_IO;
    r = libusb_control_transfer(h_, 0x21, 0x01, 0x0200, static_cast<uint16_t>(fd_.vsIf), control.data(),
                                static_cast<uint16_t>(len), 0);
    return r == len ? 0 : (r < 0 ? r : LIBUSB_ERROR_IO);
}

int UvcStream::start(int count)
{
    libusb_config_descriptor *c = nullptr;
    int r = libusb_get_active_config_descriptor(libusb_get_device(h_), &c);
    if (r < 0)
        return r;
    int packet = 0;
    for (int i = 0; i < c->bNumInterfaces; ++i) {
        const auto &ifc = c->interface[i];
        if (ifc.altsetting[0].bInterfaceNumber != fd_.vsIf)
            continue;
        // An interface with setting 0 alone is treated as bulk. Further settings are taken as
        // isochronous bandwidth choices, and the first one that fits the negotiated payload wins.
        iso_ = ifc.num_altsetting > 1;
        for (int a = 1; a < ifc.num_altsetting && iso_ && !alt_; ++a) {
            const auto &e = ifc.altsetting[a].endpoint[0];
            // Bits 0 to 10 are the packet size, bits 11 and 12 the additional transactions per
            // microframe: 0x1400 gives 1024 x 3 = 3072 bytes.
            int size = (e.wMaxPacketSize & 0x7FF) * (((e.wMaxPacketSize >> 11) & 3) + 1);
            if (static_cast<uint32_t>(size) >= maxPayload()) {
                alt_ = ifc.altsetting[a].bAlternateSetting;
                packet = size;
            }
        }
    }
    libusb_free_config_descriptor(c);
    if (iso_) {
        if (!alt_)
            return LIBUSB_ERROR_NOT_SUPPORTED;
        r = libusb_set_interface_alt_setting(h_, fd_.vsIf, alt_);
        if (r < 0)
            return r;
    }
    // Set before the first submit, because onTransfer does not resubmit a transfer while this is
    // false.
    running_ = true;
    for (int i = 0; i < count; ++i) {
        libusb_transfer *t;
        if (iso_) {
            // Rounds up to the packets that hold one frame, capped at 32 below: 10000 bytes in
            // packets of 3072 need (10000 + 3071) / 3072 = 4.
            int packets = static_cast<int>((maxFrame() + static_cast<uint32_t>(packet) - 1) /
                                           static_cast<uint32_t>(packet));
            packets = std::min(packets, 32);
            t = libusb_alloc_transfer(packets);
            auto *buf = static_cast<uint8_t *>(malloc(static_cast<size_t>(packets * packet)));
            libusb_fill_iso_transfer(t, h_, fd_.endpoint, buf, packets * packet, packets, onTransfer, this,
                                     5000);
            libusb_set_iso_packet_lengths(t, static_cast<unsigned int>(packet));
        } else {
            t = libusb_alloc_transfer(0);
            auto *buf = static_cast<uint8_t *>(malloc(maxPayload()));
            libusb_fill_bulk_transfer(t, h_, fd_.endpoint, buf, static_cast<int>(maxPayload()), onTransfer,
                                      this, 5000);
        }
        transfers_.push_back(t);
        // Counted before the submit, since another thread may run the callback and lower live at
        // once. A failed submit gets no callback, so the count is taken back here.
        live++;
        r = libusb_submit_transfer(t);
        if (r < 0) {
            live--;
            running_ = false;
            return r;
        }
    }
    return 0;
}

void UvcStream::stop(libusb_context *ctx)
{
    // Cleared ahead of the cancels, so that a transfer completing normally from here on is not
    // submitted again.
    running_ = false;
    for (auto *t : transfers_)
        libusb_cancel_transfer(t);
    drain(ctx);
    if (iso_)
        libusb_set_interface_alt_setting(h_, fd_.vsIf, 0);
    else
        libusb_clear_halt(h_, fd_.endpoint);
    libusb_release_interface(h_, fd_.vsIf);
}

void UvcStream::drain(libusb_context *ctx)
{
    while (live.load() > 0) {
        timeval tv{0, 100000};
        libusb_handle_events_timeout(ctx, &tv);
    }
}

void UvcStream::onTransfer(libusb_transfer *t)
{
    auto *s = static_cast<UvcStream *>(t->user_data);
    if (t->status == LIBUSB_TRANSFER_COMPLETED) {
        if (t->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
            for (int i = 0; i < t->num_iso_packets; ++i) {
                const auto &pd = t->iso_packet_desc[i];
                if (pd.status == LIBUSB_TRANSFER_COMPLETED)
                    s->payload(libusb_get_iso_packet_buffer_simple(t, static_cast<unsigned int>(i)),
                               pd.actual_length);
            }
        } else {
            s->payload(t->buffer, static_cast<size_t>(t->actual_length));
        }
    } else {
        std::lock_guard<std::mutex> lock(s->mtx);
        s->statuses.push_back(t->status);
    }
    // A timeout is recorded in statuses yet goes round again like a completion. Other statuses,
    // cancellation included, or a failed resubmit retire the transfer and lower live, which drain
    // waits for.
    bool again =
        s->running_ && (t->status == LIBUSB_TRANSFER_COMPLETED || t->status == LIBUSB_TRANSFER_TIMED_OUT);
    if (again && libusb_submit_transfer(t) == 0)
        return;
    s->live--;
    s->cv.notify_all();
}

void UvcStream::payload(const uint8_t *p, size_t n)
{
    if (n == 0)
        return;
    size_t hl = p[0];
    if (hl > n || hl < 2)
        return;
    uint8_t info = p[1];
    // A payload with the error bit is dropped before its frame bit is looked at, so the frame
    // being assembled stays as it was.
    if (info & 0x40) {
        droppedErrPayloads++;
        return;
    }
    int fid = info & 1;
    // A flipped frame bit closes a frame whose end flag never came. fid_ is -1 before the first
    // payload, and an empty cur_ means there is nothing to hand over. This precedes the timestamp
    // update, so the old frame keeps its own time.
    if (fid_ >= 0 && fid != fid_ && !cur_.empty())
        finishFrame();
    fid_ = fid;
    if ((info & 0x04) && hl >= 6) {
        pts_ = le32(p + 2);
        hadPts_ = true;
    }
    cur_.insert(cur_.end(), p + hl, p + n);
    if ((info & 0x02) && n > hl)
        finishFrame();
}

void UvcStream::finishFrame()
{
    UvcFrame f;
    f.data.swap(cur_);
    // pts_ is not reset between frames, so a frame without a timestamp carries an older value;
    // hadPts tells the two apart.
    f.pts = pts_;
    f.hadPts = hadPts_;
    hadPts_ = false;
    {
        std::lock_guard<std::mutex> lock(mtx);
        frames.push_back(std::move(f));
    }
    cv.notify_all();
}
