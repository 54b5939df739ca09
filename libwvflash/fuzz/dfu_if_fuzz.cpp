// The search for the DFU interface and its functional descriptor on any device's descriptors.
// The first byte picks the input's form:
//   even: a device descriptor (18 bytes) then its configurations, each as wTotalLength bytes; a
//         stand-in for libusb's configuration read parses them into libusb's records with the
//         simulated bus's parser (class-specific bytes kept in `extra` as libusb keeps them);
//   odd:  the rest as the extra bytes of one DFU alternate setting (its first half also as the
//         configuration's), so the walk over `extra` meets bytes no parser has vetted.
#include "dfu.h"
#include "sim_internal.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vqsim
{
// The parser counts configurations it hands out; nothing here reads the count.
Counters &counters()
{
    static Counters c;
    return c;
}
} // namespace vqsim

namespace
{
std::vector<std::vector<uint8_t>> g_configs;
// Set instead of g_configs: the one configuration, as prepared, never freed by the stand-in.
libusb_config_descriptor *g_prepared = nullptr;
int g_device = 0;

libusb_device *fake_device()
{
    return reinterpret_cast<libusb_device *>(&g_device);
}
} // namespace

extern "C" int libusb_get_config_descriptor(libusb_device *, uint8_t index, libusb_config_descriptor **config)
{
    if (g_prepared) {
        if (index != 0)
            return LIBUSB_ERROR_NOT_FOUND;
        *config = g_prepared;
        return 0;
    }
    if (index >= g_configs.size())
        return LIBUSB_ERROR_NOT_FOUND;
    return vqsim::parseConfig(g_configs[index], config);
}

extern "C" void libusb_free_config_descriptor(libusb_config_descriptor *config)
{
    if (config != g_prepared)
        vqsim::freeConfig(config);
}

extern "C" libusb_device *libusb_ref_device(libusb_device *dev)
{
    return dev;
}

extern "C" void libusb_unref_device(libusb_device *) {}

namespace
{

void walk(const libusb_device_descriptor &desc)
{
    if (wvflash::dfu_if *d = wvflash::ir_fill_dfu_if(fake_device(), desc))
        wvflash::release_dfu_if(d);
}

void from_descriptors(const uint8_t *data, size_t size)
{
    if (size < LIBUSB_DT_DEVICE_SIZE)
        return;
    libusb_device_descriptor desc{};
    desc.bLength = data[0];
    desc.bDescriptorType = data[1];
    desc.bMaxPacketSize0 = data[7];
    desc.idVendor = uint16_t(data[8] | data[9] << 8);
    desc.idProduct = uint16_t(data[10] | data[11] << 8);
    desc.bNumConfigurations = data[17];
    g_configs.clear();
    size_t pos = LIBUSB_DT_DEVICE_SIZE;
    while (pos < size) {
        size_t total = size - pos >= 4 ? size_t(data[pos + 2] | data[pos + 3] << 8) : 0;
        total = std::min(std::max<size_t>(total, LIBUSB_DT_CONFIG_SIZE), size - pos);
        g_configs.emplace_back(data + pos, data + pos + total);
        pos += total;
    }
    walk(desc);
}

void from_extra(const uint8_t *data, size_t size)
{
    // Each in its own allocation of exactly its length, so a read past the end is caught.
    std::vector<unsigned char> extra(data, data + size);
    std::vector<unsigned char> configExtra(data, data + size / 2);
    libusb_interface_descriptor alt{};
    alt.bInterfaceClass = 0xFE;
    alt.bInterfaceSubClass = 0x01;
    alt.bInterfaceProtocol = 2;
    alt.extra = extra.empty() ? nullptr : extra.data();
    alt.extra_length = int(extra.size());
    libusb_interface intf{};
    intf.altsetting = &alt;
    intf.num_altsetting = 1;
    libusb_config_descriptor config{};
    config.bNumInterfaces = 1;
    config.interface = &intf;
    config.extra = configExtra.empty() ? nullptr : configExtra.data();
    config.extra_length = int(configExtra.size());
    libusb_device_descriptor desc{};
    desc.bNumConfigurations = 1;
    g_prepared = &config;
    walk(desc);
    g_prepared = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        from_extra(data + 1, size - 1);
    else
        from_descriptors(data + 1, size - 1);
    return 0;
}
