// UVC host over libusb-1.0: device list and selection, open/close with the status endpoints,
// probe/commit negotiation, isochronous and bulk streaming with one callback thread per stream.
#pragma once

#include "uvc_desc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct libusb_device;
struct libusb_device_handle;
struct libusb_transfer;

namespace uvc
{

struct Context;
struct DeviceHandle;
class PayloadAssembler;

struct StreamCtrl {
    uint16_t bmHint = 0;
    uint8_t bFormatIndex = 0;
    uint8_t bFrameIndex = 0;
    uint32_t dwFrameInterval = 0;
    uint16_t wKeyFrameRate = 0;
    uint16_t wPFrameRate = 0;
    uint16_t wCompQuality = 0;
    uint16_t wCompWindowSize = 0;
    uint16_t wDelay = 0;
    uint32_t dwMaxVideoFrameSize = 0;
    uint32_t dwMaxPayloadTransferSize = 0;
    uint32_t dwClockFrequency = 0;
    uint8_t bmFramingInfo = 0;
    uint8_t bPreferredVersion = 0;
    uint8_t bMinVersion = 0;
    uint8_t bMaxVersion = 0;
    uint8_t bInterfaceNumber = 0;
};

// Probe/commit wire layout: 26 bytes below UVC 1.1, else 34.
size_t ctrl_length(uint16_t bcd_uvc);
void ctrl_encode(const StreamCtrl &ctrl, uint8_t *out, size_t length);
// Decodes the fields `length` bytes cover; the others keep their values.
void ctrl_decode(const uint8_t *in, size_t length, StreamCtrl &ctrl);

struct Frame {
    const uint8_t *data = nullptr;
    size_t bytes = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    FrameFormat format = kFormatUnknown;
    size_t step = 0;
    uint32_t sequence = 0;
    const uint8_t *meta = nullptr;
    size_t meta_bytes = 0;
};

using FrameCallback = void (*)(Frame *frame, void *ctx);

struct DeviceDescriptor {
    uint16_t vid = 0;
    uint16_t pid = 0;
    bool has_serial = false, has_manufacturer = false, has_product = false;
    std::string serial, manufacturer, product;
};

int context_create(Context **out);
// Closes every device still open, then ends the USB context.
void context_exit(Context *ctx);

// Cameras on the bus in bus order, each with a reference the caller drops with device_unref.
int device_list(Context *ctx, std::vector<libusb_device *> &out);
void device_unref(libusb_device *dev);
void device_list_free(std::vector<libusb_device *> &list);
int device_descriptor(libusb_device *dev, DeviceDescriptor &out);
// Match number `index` among devices with vid/pid (0 = any) and product (null = any); referenced.
int find_device(Context *ctx, uint16_t vid, uint16_t pid, const char *product, int index,
                libusb_device **out);
int device_info(libusb_device *dev, DeviceInfo &out);

// Longest wait for a control request's answer. A camera that never answers fails the request
// rather than holding the caller (libusb's 0 would wait for ever); USB gives a device 5 s to
// complete a request with a data stage, and the kernel's UVC driver waits as long for probe/commit.
constexpr unsigned kControlTimeoutMs = 5000;

int open(Context *ctx, libusb_device *dev, DeviceHandle **out);
void close(DeviceHandle *devh);
const DeviceInfo &info(const DeviceHandle *devh);
libusb_device_handle *usb_handle(DeviceHandle *devh);
int device_descriptor(DeviceHandle *devh, DeviceDescriptor &out);

int set_current_control(DeviceHandle *devh, size_t index);
int negotiate(DeviceHandle *devh, StreamCtrl &ctrl, FrameFormat format, uint32_t width, uint32_t height,
              uint32_t fps);
int start_streaming(DeviceHandle *devh, const StreamCtrl &ctrl, FrameCallback callback, void *ctx);
// Stops the stream on one streaming interface, if any, and releases that interface.
void stop_interface(DeviceHandle *devh, uint8_t number);
// Stops every stream of the device; keep_interfaces leaves the streaming interfaces claimed.
void stop_streaming(DeviceHandle *devh, bool keep_interfaces);

// Pure helpers exposed for tests.
// Interval for fps among a frame's rates (discrete list or continuous range); 0 when none fits.
uint32_t choose_interval(const FrameDesc &frame, uint32_t fps);
// Bytes per isochronous packet of an endpoint (high-bandwidth multiplier or SuperSpeed companion).
size_t iso_packet_bytes(const EndpointView &ep);
// Gives each completed packet of an isochronous transfer to the assembler, within the buffer.
void feed_iso_packets(PayloadAssembler &assembler, const libusb_transfer &xfer);
// A device handle around a libusb handle alone (no descriptors read, nothing claimed), for fuzz
// targets that drive the command channels over a stand-in control transfer.
DeviceHandle *bare_handle(libusb_device_handle *usb);
void free_bare_handle(DeviceHandle *devh);
// Checks one status-endpoint packet of a control interface (no receiver takes the events).
void decode_status(const ControlInterface &control, const uint8_t *data, size_t length);

} // namespace uvc
