#include "uvc_desc.h"

#include "bytes.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>

namespace uvc
{
namespace
{

constexpr uint8_t kCsInterface = 0x24;
constexpr uint8_t kClassVideo = 14;
constexpr uint8_t kClassImage = 6;
constexpr uint8_t kClassVendor = 255;
constexpr uint8_t kSubclassControl = 1;
constexpr uint8_t kSubclassStreaming = 2;

uint64_t bitmask(const uint8_t *p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n && i < 8; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

uint16_t companion_bytes(const uint8_t *extra, size_t len)
{
    size_t off = 0;
    while (off + 2 <= len) {
        uint8_t l = extra[off];
        if (l < 2 || off + l > len)
            break;
        if (extra[off + 1] == LIBUSB_DT_SS_ENDPOINT_COMPANION && l >= 6)
            return le16(extra + off + 4);
        off += l;
    }
    return 0;
}

// Calls fn(block, length) for each descriptor in a class-specific area. False on a malformed walk.
template <typename Fn> bool walk_blocks(const std::vector<uint8_t> &area, Fn fn)
{
    size_t off = 0;
    while (off < area.size()) {
        size_t left = area.size() - off;
        if (left < 2)
            return false;
        uint8_t len = area[off];
        if (len < 2 || len > left)
            return false;
        if (!fn(area.data() + off, size_t(len)))
            return false;
        off += len;
    }
    return true;
}

const AltSettingView *find_interface(const ConfigView &config, uint8_t number)
{
    for (const auto &itf : config.interfaces)
        if (!itf.alts.empty() && itf.alts[0].number == number)
            return &itf.alts[0];
    return nullptr;
}

bool parse_frame(const uint8_t *b, size_t len, FormatDesc &fmt)
{
    const uint8_t subtype = b[2];
    const bool frame_based = subtype == 0x11;
    if (len < 26)
        return false;
    FrameDesc f;
    f.subtype = subtype;
    f.index = b[3];
    f.capabilities = b[4];
    f.width = le16(b + 5);
    f.height = le16(b + 7);
    f.min_bit_rate = le32(b + 9);
    f.max_bit_rate = le32(b + 13);
    uint8_t interval_type;
    if (frame_based) {
        f.default_interval = le32(b + 17);
        interval_type = b[21];
        f.max_frame_buffer = 0;
    } else {
        f.max_frame_buffer = le32(b + 17);
        f.default_interval = le32(b + 21);
        interval_type = b[25];
    }
    const size_t list = 26;
    if (interval_type == 0) {
        if (len < list + 12)
            return false;
        f.min_interval = le32(b + list);
        f.max_interval = le32(b + list + 4);
        f.interval_step = le32(b + list + 8);
    } else {
        if (len < list + 4 * size_t(interval_type))
            return false;
        f.intervals.reserve(interval_type);
        for (size_t i = 0; i < interval_type; ++i)
            f.intervals.push_back(le32(b + list + 4 * i));
    }
    fmt.frames.push_back(std::move(f));
    return true;
}

int parse_streaming(const ConfigView &config, uint8_t number, std::vector<StreamingInterface> &out)
{
    const AltSettingView *alt = find_interface(config, number);
    if (!alt)
        return kErrInvalidDevice;
    StreamingInterface si;
    si.number = number;
    bool ok = walk_blocks(alt->extra, [&](const uint8_t *b, size_t len) {
        if (b[1] != kCsInterface || len < 3)
            return true;
        switch (b[2]) {
        case 0x01: // input header
            if (len < 10)
                return false;
            si.endpoint = b[6] & 0x8F;
            si.terminal_link = b[8];
            si.still_method = b[9];
            return true;
        case 0x04: // uncompressed
        case 0x10: // frame based
            if (len < 23)
                return false;
            si.formats.emplace_back();
            si.formats.back().subtype = b[2];
            si.formats.back().index = b[3];
            std::memcpy(si.formats.back().guid, b + 5, 16);
            si.formats.back().bits_per_pixel = b[21];
            return true;
        case 0x06: { // MJPEG
            if (len < 11)
                return false;
            si.formats.emplace_back();
            FormatDesc &f = si.formats.back();
            f.subtype = b[2];
            f.index = b[3];
            std::memcpy(f.guid, "MJPG", 4);
            return true;
        }
        case 0x05: // uncompressed frame
        case 0x07: // MJPEG frame
        case 0x11: // frame-based frame
            if (si.formats.empty())
                return true;
            return parse_frame(b, len, si.formats.back());
        case 0x03: { // still image frame
            if (len < 5)
                return false;
            si.still.endpoint = b[3];
            size_t n = b[4];
            if (len < 5 + 4 * n)
                return false;
            for (size_t i = 0; i < n; ++i)
                si.still.sizes.emplace_back(le16(b + 5 + 4 * i), le16(b + 7 + 4 * i));
            return true;
        }
        default:
            return true;
        }
    });
    if (!ok)
        return kErrInvalidDevice;
    out.push_back(std::move(si));
    return kSuccess;
}

int parse_control(const ConfigView &config, const AltSettingView &alt, ControlInterface &ci)
{
    int result = kSuccess;
    bool ok = walk_blocks(alt.extra, [&](const uint8_t *b, size_t len) {
        if (b[1] != kCsInterface)
            return true;
        if (len < 3)
            return false;
        switch (b[2]) {
        case 0x01: { // header
            if (len < 12)
                return false;
            ci.bcd_uvc = le16(b + 3);
            switch (ci.bcd_uvc) {
            case 0x0100:
            case 0x010A:
                ci.clock_frequency = le32(b + 7);
                break;
            case 0x0110:
                break;
            default:
                result = kErrNotSupported;
                return false;
            }
            size_t count = b[11];
            if (len < 12 + count)
                return false;
            for (size_t i = 0; i < count; ++i) {
                int r = parse_streaming(config, b[12 + i], ci.streams);
                if (r != kSuccess) {
                    result = r;
                    return false;
                }
            }
            return true;
        }
        case 0x02: { // input terminal
            if (len < 8)
                return false;
            if (le16(b + 4) != 0x0201)
                return true;
            if (len < 15 || len < 15u + b[14])
                return false;
            CameraTerminal t;
            t.id = b[3];
            t.focal_min = le16(b + 8);
            t.focal_max = le16(b + 10);
            t.focal_length = le16(b + 12);
            t.controls = bitmask(b + 15, b[14]);
            ci.terminals.push_back(t);
            return true;
        }
        case 0x03: // output terminal
            return true;
        case 0x04: // selector unit
            if (len < 4)
                return false;
            ci.selector_units.push_back(b[3]);
            return true;
        case 0x05: { // processing unit
            if (len < 8 || len < 8u + b[7])
                return false;
            ProcessingUnit u;
            u.id = b[3];
            u.source = b[4];
            u.controls = bitmask(b + 8, b[7]);
            ci.processing_units.push_back(u);
            return true;
        }
        case 0x06: { // extension unit
            if (len < 22)
                return false;
            size_t pins = b[21];
            if (len < 23 + pins || len < 23 + pins + b[22 + pins])
                return false;
            ExtensionUnit u;
            u.id = b[3];
            std::memcpy(u.guid, b + 4, 16);
            u.controls = bitmask(b + 23 + pins, b[22 + pins]);
            ci.extension_units.push_back(u);
            return true;
        }
        default:
            result = kErrInvalidDevice;
            return false;
        }
    });
    if (!ok)
        return result != kSuccess ? result : kErrInvalidDevice;
    return kSuccess;
}

struct FormatEntry {
    FrameFormat code;
    char fourcc[4];
    bool mjpeg; // identifier is the four bytes followed by zeros
};

const uint8_t kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

const FormatEntry kFormats[] = {
    {kFormatYuyv, {'Y', 'U', 'Y', '2'}, false},   {kFormatUyvy, {'U', 'Y', 'V', 'Y'}, false},
    {kFormatMjpeg, {'M', 'J', 'P', 'G'}, true},   {kFormatGray8, {'Y', '8', '0', '0'}, false},
    {kFormatGray16, {'Y', '1', '6', ' '}, false}, {kFormatBy8, {'B', 'Y', '8', ' '}, false},
    {kFormatBa81, {'B', 'A', '8', '1'}, false},   {kFormatSgrbg8, {'G', 'R', 'B', 'G'}, false},
    {kFormatSgbrg8, {'G', 'B', 'R', 'G'}, false}, {kFormatSrggb8, {'R', 'G', 'G', 'B'}, false},
    {kFormatSbggr8, {'B', 'G', 'G', 'R'}, false}, {kFormatNv12, {'N', 'V', '1', '2'}, false},
};

bool guid_equals(const FormatEntry &e, const uint8_t guid[16])
{
    if (std::memcmp(guid, e.fourcc, 4) != 0)
        return false;
    if (e.mjpeg) {
        static const uint8_t zeros[12] = {};
        return std::memcmp(guid + 4, zeros, 12) == 0;
    }
    return std::memcmp(guid + 4, kGuidTail, 12) == 0;
}

} // namespace

ConfigView config_from_libusb(const libusb_config_descriptor *config)
{
    ConfigView view;
    if (!config)
        return view;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface &itf = config->interface[i];
        InterfaceView iv;
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor &d = itf.altsetting[a];
            AltSettingView alt;
            alt.number = d.bInterfaceNumber;
            alt.alternate = d.bAlternateSetting;
            alt.cls = d.bInterfaceClass;
            alt.subclass = d.bInterfaceSubClass;
            alt.protocol = d.bInterfaceProtocol;
            if (d.extra && d.extra_length > 0)
                alt.extra.assign(d.extra, d.extra + d.extra_length);
            for (int e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor &ep = d.endpoint[e];
                EndpointView ev;
                ev.address = ep.bEndpointAddress;
                ev.attributes = ep.bmAttributes;
                ev.max_packet = ep.wMaxPacketSize;
                if (ep.extra && ep.extra_length > 0)
                    ev.ss_bytes_per_interval = companion_bytes(ep.extra, size_t(ep.extra_length));
                alt.endpoints.push_back(ev);
            }
            iv.alts.push_back(std::move(alt));
        }
        view.interfaces.push_back(std::move(iv));
    }
    return view;
}

bool config_from_bytes(const uint8_t *data, size_t size, ConfigView &out)
{
    out = ConfigView{};
    if (!data || size < 9 || data[1] != LIBUSB_DT_CONFIG || data[0] < 9)
        return false;
    size_t total = std::min<size_t>(size, le16(data + 2));
    size_t off = data[0];
    AltSettingView *alt = nullptr;
    while (off < total) {
        if (total - off < 2)
            return false;
        uint8_t len = data[off];
        uint8_t type = data[off + 1];
        if (len < 2 || len > total - off)
            return false;
        const uint8_t *d = data + off;
        if (type == LIBUSB_DT_INTERFACE && len >= 9) {
            InterfaceView *iv = nullptr;
            for (auto &i : out.interfaces)
                if (i.alts[0].number == d[2])
                    iv = &i;
            if (!iv) {
                out.interfaces.emplace_back();
                iv = &out.interfaces.back();
            }
            iv->alts.emplace_back();
            alt = &iv->alts.back();
            alt->number = d[2];
            alt->alternate = d[3];
            alt->cls = d[5];
            alt->subclass = d[6];
            alt->protocol = d[7];
        } else if (type == LIBUSB_DT_ENDPOINT && len >= 7) {
            if (alt) {
                EndpointView ev;
                ev.address = d[2];
                ev.attributes = d[3];
                ev.max_packet = le16(d + 4);
                alt->endpoints.push_back(ev);
            }
        } else if (type == LIBUSB_DT_SS_ENDPOINT_COMPANION && len >= 6) {
            if (alt && !alt->endpoints.empty())
                alt->endpoints.back().ss_bytes_per_interval = le16(d + 4);
        } else if (alt && alt->endpoints.empty()) {
            alt->extra.insert(alt->extra.end(), d, d + len);
        }
        off += len;
    }
    return true;
}

bool is_camera(uint16_t vid, uint16_t pid, const ConfigView &config)
{
    const bool maker = vid == 0x199E;
    if (maker && pid >= 0x8201 && pid <= 0x8208)
        return false;
    const bool vendor_streaming = maker && (pid == 0x8101 || pid == 0x8102);
    for (const auto &itf : config.interfaces)
        for (const auto &alt : itf.alts) {
            if (alt.cls == kClassVideo && alt.subclass == kSubclassStreaming)
                return true;
            if (alt.cls == kClassImage && alt.subclass == kSubclassControl)
                return true;
            if (vendor_streaming && alt.cls == kClassVendor && alt.subclass == kSubclassStreaming)
                return true;
        }
    return false;
}

int find_device(const std::vector<DeviceIdentity> &devices, uint16_t vid, uint16_t pid, const char *product,
                int index)
{
    if (index < 0)
        return -1;
    int matches = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const DeviceIdentity &d = devices[i];
        if (vid != 0 && d.vid != vid)
            continue;
        if (pid != 0 && d.pid != pid)
            continue;
        if (product && (!d.has_product || d.product != product))
            continue;
        if (matches++ == index)
            return int(i);
    }
    return -1;
}

int parse_device_info(const ConfigView &config, DeviceInfo &out)
{
    out = DeviceInfo{};
    for (const auto &itf : config.interfaces) {
        if (itf.alts.empty())
            continue;
        const AltSettingView &alt = itf.alts[0];
        const bool control_class =
            alt.cls == kClassImage || alt.cls == kClassVideo || alt.cls == kClassVendor;
        if (!control_class || alt.subclass != kSubclassControl)
            continue;
        ControlInterface ci;
        ci.number = alt.number;
        ci.status_endpoint = alt.endpoints.empty() ? 0 : alt.endpoints[0].address;
        int r = parse_control(config, alt, ci);
        if (r != kSuccess)
            return r;
        out.controls.push_back(std::move(ci));
        if (out.controls.size() == kMaxControlInterfaces)
            break;
    }
    return out.controls.empty() ? kErrInvalidDevice : kSuccess;
}

const FrameDesc *FormatDesc::frame(uint8_t frame_index) const
{
    for (const auto &f : frames)
        if (f.index == frame_index)
            return &f;
    return nullptr;
}

const FormatDesc *StreamingInterface::format(uint8_t format_index) const
{
    for (const auto &f : formats)
        if (f.index == format_index)
            return &f;
    return nullptr;
}

FrameFormat format_from_request(const char *text)
{
    if (text && std::strcmp(text, "YUY2") == 0)
        return kFormatYuyv;
    if (text && std::strcmp(text, "MJPEG") == 0)
        return kFormatMjpeg;
    return kFormatAny;
}

bool format_matches(FrameFormat code, const uint8_t guid[16])
{
    switch (code) {
    case kFormatAny:
        return format_matches(kFormatUncompressed, guid) || format_matches(kFormatCompressed, guid);
    case kFormatUncompressed:
        for (FrameFormat m : {kFormatYuyv, kFormatUyvy, kFormatGray8, kFormatGray16, kFormatNv12})
            if (format_matches(m, guid))
                return true;
        return false;
    case kFormatCompressed:
        return format_matches(kFormatMjpeg, guid);
    default:
        for (const auto &e : kFormats)
            if (e.code == code)
                return guid_equals(e, guid);
        return false;
    }
}

FrameFormat format_from_guid(const uint8_t guid[16])
{
    for (const auto &e : kFormats)
        if (guid_equals(e, guid))
            return e.code;
    return kFormatUnknown;
}

std::string format_name(const uint8_t guid[16])
{
    size_t n = 0;
    while (n < 4 && guid[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char *>(guid), n);
}

} // namespace uvc
