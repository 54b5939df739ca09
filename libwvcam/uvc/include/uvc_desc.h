// Descriptor model of the UVC layer: a neutral view of a configuration descriptor (from libusb or
// from raw bytes) and the parsed video-control / video-streaming information of a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct libusb_config_descriptor;

namespace uvc
{

// UVC-layer error codes (handed to the camera layer, which logs them).
enum Error : int {
    kSuccess = 0,
    kErrIo = -1,
    kErrInvalidParam = -2,
    kErrAccess = -3,
    kErrNotFound = -4,
    kErrBusy = -6,
    kErrTimeout = -7,
    kErrNoMem = -11,
    kErrNotSupported = -12,
    kErrInvalidDevice = -50,
    kErrInvalidMode = -51,
};

struct EndpointView {
    uint8_t address = 0;
    uint8_t attributes = 0;
    uint16_t max_packet = 0;
    uint16_t ss_bytes_per_interval = 0; // from a SuperSpeed companion descriptor, 0 when none
};

struct AltSettingView {
    uint8_t number = 0; // bInterfaceNumber
    uint8_t alternate = 0;
    uint8_t cls = 0, subclass = 0, protocol = 0;
    std::vector<EndpointView> endpoints;
    std::vector<uint8_t> extra; // class-specific descriptors behind the interface descriptor
};

struct InterfaceView {
    std::vector<AltSettingView> alts;
};

struct ConfigView {
    std::vector<InterfaceView> interfaces;
};

ConfigView config_from_libusb(const libusb_config_descriptor *config);
// Walks a raw configuration descriptor (as on the wire). False when the walk meets a descriptor
// whose bLength is 0 or runs past the buffer.
bool config_from_bytes(const uint8_t *data, size_t size, ConfigView &out);

// ---- device selection --------------------------------------------------------------------------
// A camera: an alternate setting of class 14 subclass 2 or class 6 subclass 1; vendor 0x199E also
// with class 255 subclass 2 for products 0x8101/0x8102 and never for 0x8201..0x8208.
bool is_camera(uint16_t vid, uint16_t pid, const ConfigView &config);

struct DeviceIdentity {
    uint16_t vid = 0;
    uint16_t pid = 0;
    bool has_product = false;
    std::string product;
};

// Position in `devices` of the match number `index` (vid/pid 0 match anything; a given product must
// exist and be equal), or -1.
int find_device(const std::vector<DeviceIdentity> &devices, uint16_t vid, uint16_t pid, const char *product,
                int index);

// ---- video class descriptors -------------------------------------------------------------------
struct FrameDesc {
    uint8_t subtype = 0;
    uint8_t index = 0;
    uint8_t capabilities = 0;
    uint16_t width = 0, height = 0;
    uint32_t min_bit_rate = 0, max_bit_rate = 0;
    uint32_t max_frame_buffer = 0;
    uint32_t default_interval = 0;
    uint32_t min_interval = 0, max_interval = 0, interval_step = 0;
    std::vector<uint32_t> intervals; // discrete list; empty for a continuous range
};

struct FormatDesc {
    uint8_t subtype = 0;
    uint8_t index = 0;
    uint8_t guid[16] = {};
    uint8_t bits_per_pixel = 0;
    std::vector<FrameDesc> frames;
    const FrameDesc *frame(uint8_t frame_index) const;
};

struct StillFrameDesc {
    uint8_t endpoint = 0;
    std::vector<std::pair<uint16_t, uint16_t>> sizes;
};

struct StreamingInterface {
    uint8_t number = 0;
    uint8_t endpoint = 0; // masked with 0x8F
    uint8_t terminal_link = 0;
    uint8_t still_method = 0;
    std::vector<FormatDesc> formats;
    StillFrameDesc still;
    const FormatDesc *format(uint8_t format_index) const;
};

struct CameraTerminal {
    uint8_t id = 0;
    uint64_t controls = 0;
    uint16_t focal_min = 0, focal_max = 0, focal_length = 0;
};

struct ProcessingUnit {
    uint8_t id = 0, source = 0;
    uint64_t controls = 0;
};

struct ExtensionUnit {
    uint8_t id = 0;
    uint8_t guid[16] = {};
    uint64_t controls = 0;
};

struct ControlInterface {
    uint8_t number = 0;
    uint8_t status_endpoint = 0;
    uint16_t bcd_uvc = 0;
    uint32_t clock_frequency = 0;
    std::vector<CameraTerminal> terminals;
    std::vector<uint8_t> selector_units;
    std::vector<ProcessingUnit> processing_units;
    std::vector<ExtensionUnit> extension_units;
    std::vector<StreamingInterface> streams;
};

constexpr size_t kMaxControlInterfaces = 2;

struct DeviceInfo {
    std::vector<ControlInterface> controls; // at most kMaxControlInterfaces
};

// 0 or kErrInvalidDevice / kErrNotSupported.
int parse_device_info(const ConfigView &config, DeviceInfo &out);

// ---- frame formats -----------------------------------------------------------------------------
enum FrameFormat : int {
    kFormatAny = 0,
    kFormatUncompressed = 1,
    kFormatCompressed = 2,
    kFormatYuyv = 3,
    kFormatUyvy = 4,
    kFormatMjpeg = 7,
    kFormatGray8 = 8,
    kFormatGray16 = 9,
    kFormatBy8 = 10,
    kFormatBa81 = 11,
    kFormatSgrbg8 = 12,
    kFormatSgbrg8 = 13,
    kFormatSrggb8 = 14,
    kFormatSbggr8 = 15,
    kFormatNv12 = 16,
    kFormatUnknown = -1,
};

// "YUY2" -> YUYV, "MJPEG" -> MJPEG, anything else (including null) -> any.
FrameFormat format_from_request(const char *text);
bool format_matches(FrameFormat code, const uint8_t guid[16]);
// The code whose identifier equals the guid, or kFormatUnknown.
FrameFormat format_from_guid(const uint8_t guid[16]);
// Four-character code of a format identifier, up to the first zero byte.
std::string format_name(const uint8_t guid[16]);

} // namespace uvc
