// The download: settle the device's state, select the flash, erase pass, write pass, end of
// download, finish request and USB reset.
#include "dfu.h"
#include "log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace wvflash
{
namespace
{

constexpr uint32_t kPage = 4096;
constexpr uint8_t kCmdErase = 0x41;
constexpr uint8_t kCmdSetAddress = 0x21;
// The same block number serves for every chunk, because the position comes from the set-address
// command sent just before it.
constexpr uint16_t kChunkBlock = 2;
constexpr uint16_t kFinishRequest = 1000;

enum OptionKind { kOptionErase = 0, kOptionSetAddress = 1 };

// Hands the callback a pointer to a local float, valid only during the call. A null callback turns
// every report into a no-op.
struct Progress {
    ir_progress_callback cb;
    void *user;
    void operator()(double fraction) const
    {
        if (!cb)
            return;
        float f = float(fraction);
        cb(&f, user);
    }
};

// off × 39 / L in double: the product overflows 32 bits for images beyond 55 MB.
double pass_fraction(uint32_t off, uint32_t length, int base)
{
    // With length 8192, offset 4096 and base 10 this gives (19.5 + 10) / 100 = 0.295. Callers pass
    // the start of a chunk, so a pass stays below base + 39 percent. A zero length never gets
    // here, since the loops do not run.
    return (double(off) * 39.0 / double(length) + base) / 100.0;
}

// Only end_download treats these two codes as success; earlier in the download they are failures
// like any other.
bool left_the_bus(int r)
{
    return r == LIBUSB_ERROR_NO_DEVICE || r == LIBUSB_ERROR_NOT_FOUND;
}

using SteadyClock = std::chrono::steady_clock;

// Checked before each status read, so the last read and its wait may run past the deadline. A
// device that asks for 1000 ms each time meets the 30 s limit after about 30 reads, long before
// kMaxPolls.
bool poll_budget_left(int polls, SteadyClock::time_point start)
{
    return polls < kMaxPolls && SteadyClock::now() - start < std::chrono::milliseconds(kPollDeadlineMs);
}

// The name's last component (after the last '\' or '/') decides the flash: "EXT.bin" -> 1.
const char *last_component(const char *name)
{
    // A name without a separator is returned whole, and one ending in a separator gives an empty
    // string. The name must not be null.
    const char *out = name;
    for (const char *p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            out = p + 1;
    return out;
}

} // namespace

// One special command (erase page or set address) and four status reads.
int wvflash_option(const dfu_if &d, int kind, uint32_t address)
{
    // The address goes out little-endian after the command byte: erasing 0x00012000 sends 41 00 20
    // 01 00.
    uint8_t block[5] = {uint8_t(kind == kOptionErase ? kCmdErase : kCmdSetAddress), uint8_t(address),
                        uint8_t(address >> 8), uint8_t(address >> 16), uint8_t(address >> 24)};
    int r = dfu_dnload(d, 0, block, sizeof block);
    if (r < 0) {
        WVFLASH_LOGD("dfu option %d failed", kind);
        return r;
    }
    DfuStatus st;
    int last = 0;
    // All four reads are made whatever they return, and only the last one decides the result, so
    // an error in an earlier read is forgiven.
    for (int i = 0; i < 4; ++i) {
        last = dfu_get_status(d, &st);
        poll_wait(last < 0 ? 5 : st.bwPollTimeout);
    }
    if (last < 0)
        return last;
    // A reply shorter than 6 bytes is not negative, but it leaves the default bStatus of 14 and so
    // fails here.
    if (st.bStatus != 0) {
        WVFLASH_LOGE("dfu status not ok, option %d failed", kind);
        return -1;
    }
    return 0;
}

// Sends one block to the address set beforehand and polls until the device reports a state that
// ends the chunk. Unlike wvflash_option, a single failed status read ends it at once. A short
// reply reads as dfuERROR with status 14 and so returns -1.
int ir_dfu_download_one_chunck(const dfu_if &d, const uint8_t *data, uint16_t size)
{
    int r = dfu_dnload(d, kChunkBlock, data, size);
    if (r < 0) {
        WVFLASH_LOGE("write one chunck failed");
        return r;
    }
    auto start = SteadyClock::now();
    for (int polls = 0; poll_budget_left(polls, start); ++polls) {
        DfuStatus st;
        r = dfu_get_status(d, &st);
        if (r < 0) {
            WVFLASH_LOGE("Error during download get_status ret=%d", r);
            return r;
        }
        // The wait comes before the state is judged, so the requested pause is kept even after the
        // read that finishes the chunk.
        poll_wait(st.bwPollTimeout);
        if (st.bState == kDfuDnloadIdle || st.bState == kDfuManifest || st.bState == kDfuError) {
            if (st.bStatus == 0)
                return 0;
            WVFLASH_LOGE("dfu status not ok, write one chunck data failed");
            return -1;
        }
    }
    WVFLASH_LOGE("device still busy after %d status reads, write one chunck data failed", kMaxPolls);
    return -1;
}

// The end of the download: pointer back to 0 and a zero-length block. The device must take both and
// report no error, unless it has already left the bus to restart.
static int end_download(const dfu_if &d)
{
    // Each of the three steps may find the device gone, which counts as success. The -1 for a bad
    // status is neither of the codes left_the_bus accepts, so it still comes out as a failure.
    int r = wvflash_option(d, kOptionSetAddress, 0);
    if (r < 0)
        return left_the_bus(r) ? 0 : r;
    r = dfu_dnload(d, 0, nullptr, 0);
    if (r < 0)
        return left_the_bus(r) ? 0 : r;
    DfuStatus st;
    r = dfu_get_status(d, &st);
    if (r < 0)
        return left_the_bus(r) ? 0 : r;
    if (st.bStatus != 0) {
        WVFLASH_LOGE_AS("ir_dfu_download_fw", "dfu status not ok at the end of the download: %d", st.bStatus);
        return -1;
    }
    return 0;
}

// `transfer` must not be zero, or neither loop would advance; run_download checks this first. It
// must also fit 16 bits, which holds because it comes from a 16-bit or an 8-bit descriptor field.
int ir_dfu_download_fw(const dfu_if &d, const uint8_t *image, uint32_t length, uint32_t transfer,
                       const Progress &progress)
{
    progress(0.1);

    // Erase pass: one command per 4096-byte page reached, counted against the pages so far.
    uint64_t erases = 0;
    uint32_t off = 0;
    while (off < length) {
        uint32_t end = off + std::min(transfer, length - off);
        // The counter is 64-bit so that adding a page near the top of the 32-bit range cannot wrap
        // and restart the loop.
        for (uint64_t p = off; p < end; p += kPage) {
            // With 4096-byte chunks each offset p passes once, as the count equals p / 4096. With
            // 2048-byte chunks, offsets 0 and 2048 pass (0 < 1, 1 < 2), 4096 is skipped (2 < 2 is
            // false) and 6144 passes (2 < 3).
            if (erases < (p + kPage - 1) / kPage + 1) {
                WVFLASH_LOGD("erase %d addr", int(p));
                int r = wvflash_option(d, kOptionErase, uint32_t(p));
                if (r < 0) {
                    WVFLASH_LOGD("erase %d addr flash failed", int(p));
                    return r;
                }
                ++erases;
            }
        }
        progress(pass_fraction(off, length, 10));
        off = end;
    }
    progress(0.5);

    // Writing starts only after the last erase, so no erase can wipe data already written.
    for (off = 0; off < length;) {
        uint32_t size = std::min(transfer, length - off);
        WVFLASH_LOGD("write %d addr chunck_size %d", int(off), int(size));
        int r = wvflash_option(d, kOptionSetAddress, off);
        if (r < 0) {
            WVFLASH_LOGE("offset addr is failed");
            return r;
        }
        WVFLASH_LOGD("ir_dfu_download_fw ret:%d", r);
        r = ir_dfu_download_one_chunck(d, image + off, uint16_t(size));
        if (r < 0) {
            WVFLASH_LOGE("write one chunck data failed");
            return r;
        }
        progress(pass_fraction(off, length, 50));
        off += size;
    }
    return end_download(d);
}

// Reads the status until the device is neither in dfuERROR nor in an unfinished transfer.
// False when it never settles within the pass bound.
static bool settle_status(const dfu_if &d, const Progress &progress, DfuStatus *st)
{
    const char *me = "wvflash_firmware_download";
    // `continue` inside the switch starts the next pass, so an abort or a clear is always followed
    // by a fresh status read, unless the passes have run out. The capped waits add up to at most
    // 20 s, not counting the requests themselves.
    for (int pass = 0; pass < kStatusLoopPasses; ++pass) {
        WVFLASH_LOGD_AS(me, "Determining device status2...");
        int r = dfu_get_status(d, st);
        // A failed read is only logged: it leaves the defaults in *st, whose state is dfuERROR, so
        // the pass goes on to clear the status and try again.
        if (r < 0)
            WVFLASH_LOGE_AS(me, "error get_status: %s", libusb_error_name(r));
        WVFLASH_LOGD_AS(me, "DFU state=%u, status=%u", st->bState, st->bStatus);
        progress(0.08);
        poll_wait(st->bwPollTimeout);
        switch (st->bState) {
        case kAppIdle:
        case kAppDetach:
            WVFLASH_LOGE_AS(me, "device in app mode");
            return true;
        case kDfuDnloadIdle:
        case kDfuUploadIdle:
            WVFLASH_LOGD_AS(me, "Aborting previous incomplete transfer");
            if ((r = dfu_abort(d)) < 0)
                WVFLASH_LOGE_AS(me, "abort dfu failed ret=%d", r);
            continue;
        case kDfuError:
            WVFLASH_LOGD_AS(me, "dfu status error, clear status");
            if ((r = dfu_clear_status(d)) < 0)
                WVFLASH_LOGE_AS(me, "clear status error ret=%d", r);
            continue;
        default:
            return true;
        }
    }
    WVFLASH_LOGE_AS(me, "device did not settle after %d status reads", kStatusLoopPasses);
    return false;
}

int run_download(const char *file_name, const uint8_t *image, uint32_t length, ir_progress_callback cb, void *user)
{
    const char *me = "wvflash_firmware_download";
    const Progress progress{cb, user};
    progress(0.0);
    WVFLASH_LOGD_AS(me, "------ init firmware file data success! ------");

    libusb_context *ctx = nullptr;
    if (int r = libusb_init(&ctx); r < 0) {
        WVFLASH_LOGE_AS(me, "Cannot initialise USB: %s", libusb_error_name(r));
        return -303;
    }
    dfu_if *d = nullptr;
    if (libusb_device *dev = find_dfu_device(ctx)) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(dev, &desc) == 0)
            d = ir_fill_dfu_if(dev, desc);
        // The record took its own reference, so the one from the search is dropped whether or not
        // an interface was found.
        libusb_unref_device(dev);
    }
    if (!d) {
        WVFLASH_LOGE_AS(me, "No DFU capable USB device available");
        libusb_exit(ctx);
        return -302;
    }
    // Every failure from here closes what was opened.
    auto fail = [&](int code) {
        // The handle and the device reference must go before the context they belong to.
        release_dfu_if(d);
        libusb_exit(ctx);
        return code;
    };

    progress(0.05);
    WVFLASH_LOGD_AS(me, "Opening DFU capable USB device...");
    if (int r = libusb_open(d->dev, &d->handle); r < 0) {
        // Keeps release_dfu_if from closing a handle that was never opened.
        d->handle = nullptr;
        WVFLASH_LOGE_AS(me, "Cannot open device: %s", libusb_error_name(r));
        return fail(-303);
    }
    WVFLASH_LOGD_AS(me, "Device ID %04x:%04x", d->vendor, d->product);
    progress(0.06);
    WVFLASH_LOGD_AS(me, "DFU version %04x", d->func.bcdDFUVersion);

    WVFLASH_LOGD_AS(me, "Claiming USB DFU Interface...");
    if (int r = libusb_claim_interface(d->handle, d->interface); r < 0) {
        WVFLASH_LOGE_AS(me, "Cannot claim interface - %s", libusb_error_name(r));
        return fail(-303);
    }
    // Released before the handle closes, on every path below.
    auto release = [&](int code) {
        libusb_release_interface(d->handle, d->interface);
        return fail(code);
    };
    if (d->flags & kDfuIfSelectAlt) {
        WVFLASH_LOGD_AS(me, "Setting Alternate Interface #%d ...", d->altsetting);
        if (int r = libusb_set_interface_alt_setting(d->handle, d->interface, d->altsetting); r < 0) {
            WVFLASH_LOGE_AS(me, "Cannot set alternate interface: %s", libusb_error_name(r));
            return release(-303);
        }
    }
    progress(0.07);

    DfuStatus st;
    if (!settle_status(*d, progress, &st))
        return release(-303);
    // A settled device can still carry an error status. It gets one clear and one new read; the
    // outcome is logged and does not stop the download.
    if (st.bStatus != 0) {
        WVFLASH_LOGE_AS(me, "WARNING: DFU Status: '%d'", st.bStatus);
        if (dfu_clear_status(*d) < 0)
            WVFLASH_LOGE_AS(me, "USB communication error");
        if (dfu_get_status(*d, &st) < 0)
            WVFLASH_LOGE_AS(me, "USB communication error");
        if (st.bStatus != 0)
            WVFLASH_LOGE_AS(me, "Status is not OK: %d", st.bStatus);
        poll_wait(st.bwPollTimeout);
    }
    WVFLASH_LOGD_AS(me, "DFU mode device DFU version %04x", d->func.bcdDFUVersion);
    progress(0.09);

    const char *base = last_component(file_name);
    int flash_type = strstr(base, "EXT.bin") ? 1 : 0;
    WVFLASH_LOGD_AS(me, "incompatible rom mode:check use which flashtype,current use:%s match_flashtype:%d", base,
                    flash_type);
    int sel = dfu_vendor(*d, uint16_t(flash_type));
    if (sel < 0) {
        WVFLASH_LOGD_AS(me, "can't switch flash type(%d)", flash_type);
        // The external image would land in the internal flash.
        if (flash_type == 1)
            return release(-303);
        sel = 0;
    }
    WVFLASH_LOGD_AS(me, "dfu_flashtype_sel ret(%d),interface=%d", sel, d->interface);

    uint32_t transfer = d->func.wTransferSize;
    WVFLASH_LOGD_AS(me, "Device returned transfer size %i", int(transfer));
    if (transfer == 0)
        WVFLASH_LOGE_AS(me, "Transfer size must be specified");
    // Covers a descriptor without a usable size: a transfer size of 0 with a 64-byte control
    // packet becomes 64. Only when both are zero does the download fail.
    if (transfer < d->bMaxPacketSize0) {
        transfer = d->bMaxPacketSize0;
        WVFLASH_LOGD_AS(me, "Adjusted transfer size to %i", int(transfer));
    }
    if (transfer == 0)
        return release(-303);

    if (int r = ir_dfu_download_fw(*d, image, length, transfer, progress); r < 0) {
        WVFLASH_LOGE_AS(me, "download fw failed %d", r);
        return release(-303);
    }

    // The image is already written by now, so a refused finish request is logged and the reset
    // still follows.
    if (dfu_vendor(*d, kFinishRequest) < 0)
        WVFLASH_LOGE_AS(me, "can't detach");
    WVFLASH_LOGD_AS(me, "Resetting USB to switch back to Run-Time mode");
    libusb_release_interface(d->handle, d->interface);
    int r = libusb_reset_device(d->handle);
    // Both codes mean the device has gone or come back as a new one, which a reset may well cause,
    // so they are not logged as errors.
    if (r < 0 && r != LIBUSB_ERROR_NOT_FOUND && r != LIBUSB_ERROR_NO_DEVICE)
        WVFLASH_LOGE_AS(me, "error resetting after download: %s", libusb_error_name(r));
    progress(0.9);
    release_dfu_if(d);
    libusb_exit(ctx);
    progress(1.0);
    return 0;
}

} // namespace wvflash
