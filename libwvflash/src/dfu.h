// The DFU side of the library: the interface found on the device, the class requests and the
// download passes. Everything runs on the caller's thread inside one libusb context.
#pragma once

#include "wvsensor.h"

#include <libusb.h>

#include <cstdint>

namespace wvflash
{

constexpr uint16_t kDfuVid = 0x3474;
constexpr uint16_t kDfuPid = 0x0010;
constexpr unsigned kRequestTimeoutMs = 5000;

// Bounds of the polling loops: a device may report dfuERROR or dfuDNBUSY forever, or ask for a
// poll time-out of hours. Each wait is capped; the status loop before the download runs at most
// kStatusLoopPasses passes; polling one chunk or command ends after kMaxPolls status reads or
// kPollDeadlineMs, whichever comes first.
constexpr unsigned kMaxPollWaitMs = 1000;
constexpr int kStatusLoopPasses = 20;
constexpr int kMaxPolls = 500;
constexpr unsigned kPollDeadlineMs = 30000;

enum DfuState : uint8_t {
    kAppIdle = 0,
    kAppDetach = 1,
    kDfuIdle = 2,
    kDfuDnBusy = 4,
    kDfuDnloadIdle = 5,
    kDfuManifest = 7,
    kDfuUploadIdle = 9,
    kDfuError = 10,
};

// The DFU functional descriptor as read (multi-byte fields little-endian on the wire).
struct FunctionalDescriptor {
    uint8_t bLength = 0;
    uint8_t bDescriptorType = 0;
    uint8_t bmAttributes = 0;
    uint16_t wDetachTimeOut = 0;
    uint16_t wTransferSize = 0;
    uint16_t bcdDFUVersion = 0;
};

enum DfuIfFlags : uint8_t {
    kDfuIfDfuMode = 1 << 0,
    kDfuIfSelectAlt = 1 << 1,
};

struct dfu_if {
    FunctionalDescriptor func;
    uint16_t vendor = 0, product = 0;
    uint8_t configuration = 0;
    uint8_t interface = 0;
    uint8_t altsetting = 0;
    uint8_t flags = 0;
    uint8_t bMaxPacketSize0 = 0;
    libusb_device *dev = nullptr;            // counted reference
    libusb_device_handle *handle = nullptr;  // owned; null until opened
};

// GETSTATUS reply; the defaults stand whenever the request does not return 6 bytes.
struct DfuStatus {
    uint8_t bStatus = 14;
    uint32_t bwPollTimeout = 5;
    uint8_t bState = kDfuError;
    uint8_t iString = 0;
};

// Class and vendor requests; each returns the libusb result (bytes or a negative error).
int dfu_dnload(const dfu_if &d, uint16_t wValue, const uint8_t *data, uint16_t length);
int dfu_get_status(const dfu_if &d, DfuStatus *status);
int dfu_clear_status(const dfu_if &d);
int dfu_abort(const dfu_if &d);
int dfu_vendor(const dfu_if &d, uint16_t wValue);
// Waits a device's poll time-out, capped at kMaxPollWaitMs.
void poll_wait(uint32_t ms);

// First device on the bus with the DFU ids; a new reference, or null.
libusb_device *find_dfu_device(libusb_context *ctx);
// Reads the device's configurations and picks its DFU interface; null when it has none.
dfu_if *ir_fill_dfu_if(libusb_device *dev, const libusb_device_descriptor &desc);
// Closes the handle (when open), drops the device reference and frees the record.
void release_dfu_if(dfu_if *d);

// The whole procedure behind wvflash_firmware_download.
int run_download(const char *file_name, const uint8_t *image, uint32_t length, ir_progress_callback progress,
                 void *user);

} // namespace wvflash
