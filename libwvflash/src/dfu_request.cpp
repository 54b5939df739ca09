// One control transfer per DFU request; wIndex is always the DFU interface.
#include "dfu.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace wvflash
{
namespace
{

// Turns each DFU or vendor request into one blocking libusb control transfer on the record's
// handle, which must already be open. The first byte sets direction and type: class out, class in
// or vendor out, all addressed to an interface. Errors go back to the caller unchanged, with no
// retry here.
constexpr uint8_t kClassOut = 0x21, kClassIn = 0xA1, kVendorOut = 0x41;
enum : uint8_t { kDnload = 1, kGetStatus = 3, kClrStatus = 4, kAbort = 6 };

} // namespace

// libusb takes a non-const buffer for both directions, but an outgoing transfer only reads it.
// Null data with length 0 sends the empty block that ends a download.
int dfu_dnload(const dfu_if &d, uint16_t wValue, const uint8_t *data, uint16_t length)
{
    return libusb_control_transfer(d.handle, kClassOut, kDnload, wValue, d.interface, const_cast<uint8_t *>(data),
                                   length, kRequestTimeoutMs);
}

int dfu_get_status(const dfu_if &d, DfuStatus *status)
{
    uint8_t buf[6] = {};
    int r = libusb_control_transfer(d.handle, kClassIn, kGetStatus, 0, d.interface, buf, sizeof buf,
                                    kRequestTimeoutMs);
    *status = DfuStatus{};
    if (r == 6) {
        status->bStatus = buf[0];
        // A 24-bit little-endian count of milliseconds: 64 00 00 is 100 ms.
        status->bwPollTimeout = uint32_t(buf[1] | buf[2] << 8 | buf[3] << 16);
        status->bState = buf[4];
        status->iString = buf[5];
    }
    return r;
}

int dfu_clear_status(const dfu_if &d)
{
    return libusb_control_transfer(d.handle, kClassOut, kClrStatus, 0, d.interface, nullptr, 0,
                                   kRequestTimeoutMs);
}

int dfu_abort(const dfu_if &d)
{
    return libusb_control_transfer(d.handle, kClassOut, kAbort, 0, d.interface, nullptr, 0, kRequestTimeoutMs);
}

int dfu_vendor(const dfu_if &d, uint16_t wValue)
{
    return libusb_control_transfer(d.handle, kVendorOut, 0, wValue, d.interface, nullptr, 0, kRequestTimeoutMs);
}

void poll_wait(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, kMaxPollWaitMs)));
}

} // namespace wvflash
