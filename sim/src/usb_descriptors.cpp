// Device, configuration, endpoint, BOS and string descriptors.
#include "usb_internal.h"

#include <cstring>

using namespace vqsim;

// ---------------------------------------------------------------------------------------------
// Descriptors

API int libusb_get_device_descriptor(libusb_device *dev, struct libusb_device_descriptor *desc)
{
    if (!dev || !desc)
        return LIBUSB_ERROR_INVALID_PARAM;
    const auto &b = dev->sim->deviceDescriptor;
    // The highest index read below is 17, so the 18 bytes of a full device descriptor must be
    // there.
    if (b.size() < LIBUSB_DT_DEVICE_SIZE)
        return LIBUSB_ERROR_IO;
    desc->bLength = b[0];
    desc->bDescriptorType = b[1];
    // The bytes are copied field by field at their offsets in the raw descriptor; the two-byte
    // fields start at 2, 8, 10 and 12.
    desc->bcdUSB = get16(&b[2]);
    desc->bDeviceClass = b[4];
    desc->bDeviceSubClass = b[5];
    desc->bDeviceProtocol = b[6];
    desc->bMaxPacketSize0 = b[7];
    desc->idVendor = get16(&b[8]);
    desc->idProduct = get16(&b[10]);
    desc->bcdDevice = get16(&b[12]);
    desc->iManufacturer = b[14];
    desc->iProduct = b[15];
    desc->iSerialNumber = b[16];
    desc->bNumConfigurations = b[17];
    return 0;
}

API int libusb_get_config_descriptor(libusb_device *dev, uint8_t index,
                                     struct libusb_config_descriptor **config)
{
    if (!dev || !config)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Each simulated device has a single configuration, so index 0 is the only one found.
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    // On success the parsed tree belongs to the caller, who gives it back through
    // libusb_free_config_descriptor.
    return parseConfig(dev->sim->configDescriptor, config);
}

// Configuration 0 counts as active whatever the program has selected, so there is no unconfigured
// state to report.
API int libusb_get_active_config_descriptor(libusb_device *dev, struct libusb_config_descriptor **config)
{
    return libusb_get_config_descriptor(dev, 0, config);
}

API int libusb_get_config_descriptor_by_value(libusb_device *dev, uint8_t value,
                                              struct libusb_config_descriptor **config)
{
    const auto &raw = dev->sim->configDescriptor;
    // Byte 5 of the nine-byte configuration header is bConfigurationValue. It is a value chosen by
    // the device, not an index, which is why the call below passes 0 instead of it.
    if (raw.size() < 9 || raw[5] != value)
        return LIBUSB_ERROR_NOT_FOUND;
    return libusb_get_config_descriptor(dev, 0, config);
}

API void libusb_free_config_descriptor(struct libusb_config_descriptor *config)
{
    freeConfig(config);
}

// Returns the first match in interface and alternate setting order. If an endpoint appears in
// several alternate settings with different packet sizes, the earliest one listed counts, not the
// one selected. The result points into c and dies with it.
static const libusb_endpoint_descriptor *findEndpoint(const libusb_config_descriptor *c, unsigned char ep)
{
    for (int i = 0; i < c->bNumInterfaces; ++i)
        for (int a = 0; a < c->interface[i].num_altsetting; ++a) {
            const auto &alt = c->interface[i].altsetting[a];
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                if (alt.endpoint[e].bEndpointAddress == ep)
                    return &alt.endpoint[e];
        }
    return nullptr;
}

API int libusb_get_max_packet_size(libusb_device *dev, unsigned char endpoint)
{
    libusb_config_descriptor *c = nullptr;
    // Every failure to get the configuration, a null device included, is folded into
    // LIBUSB_ERROR_OTHER.
    if (libusb_get_active_config_descriptor(dev, &c) < 0)
        return LIBUSB_ERROR_OTHER;
    const auto *e = findEndpoint(c, endpoint);
    // wMaxPacketSize is returned raw, with the bits above the size still in it, and must be read
    // before the tree that e points into is freed.
    int r = e ? static_cast<int>(e->wMaxPacketSize) : static_cast<int>(LIBUSB_ERROR_NOT_FOUND);
    libusb_free_config_descriptor(c);
    return r;
}

API int libusb_get_max_iso_packet_size(libusb_device *dev, unsigned char endpoint)
{
    libusb_config_descriptor *c = nullptr;
    if (libusb_get_active_config_descriptor(dev, &c) < 0)
        return LIBUSB_ERROR_OTHER;
    const auto *e = findEndpoint(c, endpoint);
    int r = LIBUSB_ERROR_NOT_FOUND;
    if (e) {
        int size = e->wMaxPacketSize;
        int type = e->bmAttributes & 3;
        // The low 11 bits are the packet size and bits 11 and 12 the extra transactions per
        // microframe. For 0x1400 the size is 1024 and the extra count 2, so an isochronous or
        // interrupt endpoint gives 1024 * 3 = 3072. Other types keep the plain size.
        r = size & 0x7FF;
        if (type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS || type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
            r *= 1 + ((size >> 11) & 3);
    }
    libusb_free_config_descriptor(c);
    return r;
}

API int libusb_get_ss_endpoint_companion_descriptor(libusb_context *,
                                                    const struct libusb_endpoint_descriptor *endpoint,
                                                    struct libusb_ss_endpoint_companion_descriptor **out)
{
    if (!endpoint || !out)
        return LIBUSB_ERROR_INVALID_PARAM;
    // The extra bytes are a chain of descriptors, each starting with its length and type. The walk
    // steps from one to the next until it meets a companion descriptor; a single byte left at the
    // end is ignored.
    const unsigned char *p = endpoint->extra;
    int left = endpoint->extra_length;
    while (left >= 2) {
        int len = p[0];
        // A length of 0 would keep the loop on the same spot for ever, and one larger than what is
        // left would lead past the end of the buffer.
        if (len < 2 || len > left)
            return LIBUSB_ERROR_IO;
        // A companion descriptor that is too short is passed over like a foreign one, since the
        // fields below reach up to byte 5.
        if (p[1] == LIBUSB_DT_SS_ENDPOINT_COMPANION && len >= LIBUSB_DT_SS_ENDPOINT_COMPANION_SIZE) {
            auto *d = static_cast<libusb_ss_endpoint_companion_descriptor *>(
                malloc(sizeof(libusb_ss_endpoint_companion_descriptor)));
            if (!d)
                return LIBUSB_ERROR_NO_MEM;
            d->bLength = p[0];
            d->bDescriptorType = p[1];
            d->bMaxBurst = p[2];
            d->bmAttributes = p[3];
            d->wBytesPerInterval = get16(p + 4);
            *out = d;
            return 0;
        }
        p += len;
        left -= len;
    }
    return LIBUSB_ERROR_NOT_FOUND;
}

// Pairs with the malloc in libusb_get_ss_endpoint_companion_descriptor; null is fine.
API void libusb_free_ss_endpoint_companion_descriptor(struct libusb_ss_endpoint_companion_descriptor *d)
{
    free(d);
}

// These devices are USB 2.0: they stall the BOS request as such devices do.
API int libusb_get_bos_descriptor(libusb_device_handle *, struct libusb_bos_descriptor **)
{
    return LIBUSB_ERROR_PIPE;
}
API void libusb_free_bos_descriptor(struct libusb_bos_descriptor *bos)
{
    free(bos);
}
// No BOS descriptor is ever handed out, so there is no capability to parse. This getter and the
// two like it below refuse and leave the output pointer unwritten.
API int libusb_get_usb_2_0_extension_descriptor(libusb_context *,
                                                struct libusb_bos_dev_capability_descriptor *,
                                                struct libusb_usb_2_0_extension_descriptor **)
{
    return LIBUSB_ERROR_INVALID_PARAM;
}
API void libusb_free_usb_2_0_extension_descriptor(struct libusb_usb_2_0_extension_descriptor *d)
{
    free(d);
}
API int libusb_get_ss_usb_device_capability_descriptor(libusb_context *,
                                                       struct libusb_bos_dev_capability_descriptor *,
                                                       struct libusb_ss_usb_device_capability_descriptor **)
{
    return LIBUSB_ERROR_INVALID_PARAM;
}
API void libusb_free_ss_usb_device_capability_descriptor(struct libusb_ss_usb_device_capability_descriptor *d)
{
    free(d);
}
API int libusb_get_container_id_descriptor(libusb_context *, struct libusb_bos_dev_capability_descriptor *,
                                           struct libusb_container_id_descriptor **)
{
    return LIBUSB_ERROR_INVALID_PARAM;
}
API void libusb_free_container_id_descriptor(struct libusb_container_id_descriptor *d)
{
    free(d);
}

API int libusb_get_string_descriptor_ascii(libusb_device_handle *h, uint8_t index, unsigned char *data,
                                           int length)
{
    if (!h || !data || length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Index 0 holds the table of language codes, not text.
    if (index == 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    unsigned char buf[255];
    // Reads string 0 first, because a string request has to name a language. The table's first
    // entry is used, whichever it is.
    int r = libusb_control_transfer(h, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                    LIBUSB_DT_STRING << 8, 0, buf, sizeof buf, 1000);
    if (r < 0)
        return r;
    // Two header bytes and one two-byte language code are the least that is usable.
    if (r < 4)
        return LIBUSB_ERROR_IO;
    uint16_t lang = get16(buf + 2);
    r = libusb_control_transfer(h, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                static_cast<uint16_t>(LIBUSB_DT_STRING << 8 | index), lang, buf, sizeof buf,
                                1000);
    if (r < 0)
        return r;
    // buf[0] is the length the device claims. Checking it against the bytes received keeps the
    // loop below from reading stale data left by the first request.
    if (r < 2 || buf[1] != LIBUSB_DT_STRING || buf[0] > r)
        return LIBUSB_ERROR_IO;
    int n = 0;
    // Each character is two bytes, low byte first, and anything outside ASCII becomes a question
    // mark. Stopping at length - 1 leaves room for the terminator: with length 4, "ABCDE" is
    // stored as "ABC" and 3 is returned. With length 0 nothing is written at all.
    for (int i = 2; i + 1 < buf[0] && n < length - 1; i += 2)
        data[n++] = (buf[i + 1] || buf[i] & 0x80) ? '?' : buf[i];
    if (length > 0)
        data[n] = 0;
    return n;
}
