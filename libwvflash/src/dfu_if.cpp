// Finding the DFU device and its DFU interface from the descriptors libusb parsed.
#include "dfu.h"
#include "log.h"

#include <cstring>

namespace wvflash
{
namespace
{

// Finds the DFU device by its ids and condenses its descriptors into one dfu_if record. The
// configurations are read in index order until one yields a functional descriptor, whose fields
// then help to choose an alternate setting. Everything needed is copied out before the libusb
// configuration is freed, so the record holds no pointer into it. The caller owns the record and
// gives it back through release_dfu_if.
constexpr uint8_t kDfuFunctionalType = 0x21;
constexpr uint8_t kDfuClass = 0xFE;
constexpr uint8_t kDfuSubclass = 0x01;

bool is_dfu_setting(const libusb_interface_descriptor &a)
{
    return a.bInterfaceClass == kDfuClass && a.bInterfaceSubClass == kDfuSubclass;
}

// Walks extra descriptor bytes by bLength looking for the DFU functional descriptor; copies at
// most 9 bytes of it, never past the end of the extra bytes.
bool get_desc_from_extra(const unsigned char *extra, int length, FunctionalDescriptor *out)
{
    int pos = 0;
    // At least two bytes, length and type, must remain. For 05 24 00 10 01 09 21 ... the first
    // entry has type 0x24, so the walk skips 5 bytes and finds type 0x21 at position 5. A zero
    // length would never advance, hence the early exit.
    while (extra && pos + 2 <= length) {
        uint8_t len = extra[pos];
        if (len == 0) {
            WVFLASH_LOGD("Invalid descriptor list");
            return false;
        }
        if (extra[pos + 1] == kDfuFunctionalType) {
            uint8_t raw[9] = {};
            int n = len < 9 ? len : 9;
            // A descriptor cut off by the end of the data is still accepted; its missing bytes
            // stay zero from `raw`.
            if (n > length - pos)
                n = length - pos;
            memcpy(raw, extra + pos, size_t(n));
            out->bLength = raw[0];
            out->bDescriptorType = raw[1];
            out->bmAttributes = raw[2];
            out->wDetachTimeOut = uint16_t(raw[3] | raw[4] << 8);
            // Low byte first: 00 10 gives 0x1000, a transfer size of 4096.
            out->wTransferSize = uint16_t(raw[5] | raw[6] << 8);
            out->bcdDFUVersion = uint16_t(raw[7] | raw[8] << 8);
            return true;
        }
        pos += len;
    }
    return false;
}

// Looks in the configuration's own extra bytes, then in the DFU alternate settings interface by
// interface. *in_alt tells where the descriptor was found.
bool find_in_config(const libusb_config_descriptor *cfg, FunctionalDescriptor *func, bool *in_alt)
{
    // `func` is written only on a find, so this result survives when no alternate setting has a
    // descriptor, and is overwritten when one does.
    bool found = get_desc_from_extra(cfg->extra, cfg->extra_length, func);
    *in_alt = false;
    for (int i = 0; i < cfg->bNumInterfaces; ++i) {
        const libusb_interface &intf = cfg->interface[i];
        for (int a = 0; a < intf.num_altsetting; ++a) {
            const libusb_interface_descriptor &alt = intf.altsetting[a];
            if (is_dfu_setting(alt) && get_desc_from_extra(alt.extra, alt.extra_length, func)) {
                *in_alt = true;
                return true;
            }
        }
    }
    return found;
}

} // namespace

// The match takes its own reference before the list is freed, because freeing the list drops the
// reference it holds on each device.
libusb_device *find_dfu_device(libusb_context *ctx)
{
    libusb_device **list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    libusb_device *found = nullptr;
    for (ssize_t i = 0; i < n && !found; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(list[i], &desc) == 0 && desc.idVendor == kDfuVid &&
            desc.idProduct == kDfuPid)
            found = libusb_ref_device(list[i]);
    }
    if (n >= 0)
        libusb_free_device_list(list, 1);
    return found;
}

dfu_if *ir_fill_dfu_if(libusb_device *dev, const libusb_device_descriptor &desc)
{
    FunctionalDescriptor func;
    libusb_config_descriptor *chosen = nullptr;
    for (int c = 0; c < desc.bNumConfigurations; ++c) {
        libusb_config_descriptor *cfg = nullptr;
        // One unreadable configuration ends the whole search; those read before it have already
        // been freed.
        if (libusb_get_config_descriptor(dev, uint8_t(c), &cfg) != 0) {
            WVFLASH_LOGD("this dev is not dfu device");
            return nullptr;
        }
        FunctionalDescriptor f;
        bool in_alt = false;
        bool last = c == desc.bNumConfigurations - 1;
        // A find in the configuration's own bytes counts only for the last configuration: the
        // search of the next one starts afresh.
        if (find_in_config(cfg, &f, &in_alt) && (in_alt || last)) {
            func = f;
            chosen = cfg;
            break;
        }
        libusb_free_config_descriptor(cfg);
    }
    if (!chosen) {
        WVFLASH_LOGD("this dev is not dfu device");
        return nullptr;
    }
    if (chosen->bNumInterfaces == 0) {
        WVFLASH_LOGD("bNumInterfaces this dev is not dfu device");
        libusb_free_config_descriptor(chosen);
        return nullptr;
    }
    // The version field ends at byte 9, so a shorter descriptor is treated as DFU 1.0. Seven bytes
    // end exactly after wTransferSize, so that length keeps its size; any other short length gets
    // 0, which makes run_download fall back to the control packet size.
    if (func.bLength <= 8) {
        func.bcdDFUVersion = 0x0100;
        if (func.bLength != 7)
            func.wTransferSize = 0;
    }

    const libusb_interface &first = chosen->interface[0];
    const libusb_interface_descriptor *taken = nullptr;
    bool dfu_mode = false;
    for (int a = 0; a < first.num_altsetting && !taken; ++a) {
        const libusb_interface_descriptor &alt = first.altsetting[a];
        if (!is_dfu_setting(alt))
            continue;
        // Protocol 2 marks DFU mode; protocol 0 is accepted as well when the descriptor reports
        // version 0x011A.
        bool mode = alt.bInterfaceProtocol == 2 || (alt.bInterfaceProtocol == 0 && func.bcdDFUVersion == 0x011A);
        // A setting in DFU mode is taken only if it is alternate 0, while one outside DFU mode is
        // taken whatever its number.
        if (!mode || alt.bAlternateSetting == 0) {
            taken = &alt;
            dfu_mode = mode;
        }
    }
    if (!taken) {
        libusb_free_config_descriptor(chosen);
        return nullptr;
    }

    auto *d = new dfu_if;
    d->func = func;
    d->vendor = desc.idVendor;
    d->product = desc.idProduct;
    d->configuration = chosen->bConfigurationValue;
    d->interface = taken->bInterfaceNumber;
    d->altsetting = taken->bAlternateSetting;
    d->flags = uint8_t(kDfuIfSelectAlt | (dfu_mode ? kDfuIfDfuMode : 0));
    d->bMaxPacketSize0 = desc.bMaxPacketSize0;
    d->dev = libusb_ref_device(dev);
    // `taken` points into this configuration, so it may be freed only after the fields are copied.
    libusb_free_config_descriptor(chosen);
    return d;
}

// Accepts null and a record that was never opened. The handle closes before the device reference
// is dropped.
void release_dfu_if(dfu_if *d)
{
    if (!d)
        return;
    if (d->handle)
        libusb_close(d->handle);
    if (d->dev)
        libusb_unref_device(d->dev);
    delete d;
}

} // namespace wvflash
