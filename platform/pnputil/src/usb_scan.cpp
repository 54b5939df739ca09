/*
 * Turns libusb's device list into reports that split each device into functions, groups of
 * interfaces that belong together, and name the kernel driver holding each interface. For each
 * device the scan reads the identity, opens it briefly for its strings, then derives the functions
 * from a configuration descriptor and asks DeviceFacts about their interfaces. The descriptors
 * need no open handle, so a device this user may not open still gets its functions and drivers.
 * Hubs and devices whose descriptor cannot be read are left out.
 */
#include "usb_scan.h"

#include "kernel_drivers.h"

#include <libusb.h>

#include <algorithm>
#include <set>

namespace vqpnp
{
namespace
{

constexpr uint8_t kInterfaceAssociationType = 0x0B;

// Interface associations sit among the class-specific bytes libusb keeps as "extra".
void collectAssociations(const unsigned char *extra, int length, std::vector<UsbFunction> &out)
{
    // Every descriptor starts with its length and its type, so two bytes must remain before either
    // is read.
    for (int at = 0; extra && at + 2 <= length;) {
        const int len = extra[at];
        // A length below 2 could stall the walk, and one past the end would read outside the
        // block; both end it.
        if (len < 2 || at + len > length)
            break;
        // Byte 2 is the first interface and byte 3 the count, with a count of 0 raised to 1. The
        // driver fields stay empty until scanUsbDevices fills them.
        if (extra[at + 1] == kInterfaceAssociationType && len >= 4)
            out.push_back({extra[at + 2], std::max<int>(1, extra[at + 3]), {}, {}});
        at += len;
    }
}

std::vector<UsbFunction> functionsOf(const libusb_config_descriptor *config)
{
    std::vector<UsbFunction> functions;
    // libusb attaches a descriptor it does not interpret to the one it follows, so associations
    // may turn up at the configuration, an alternate setting or an endpoint; all three are
    // searched.
    collectAssociations(config->extra, config->extra_length, functions);
    std::set<int> numbers;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface &itf = config->interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor &alt = itf.altsetting[a];
            // Alternate settings repeat their interface's number; the set keeps it once.
            numbers.insert(alt.bInterfaceNumber);
            collectAssociations(alt.extra, alt.extra_length, functions);
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                collectAssociations(alt.endpoint[e].extra, alt.endpoint[e].extra_length, functions);
        }
    }
    // Interfaces outside every association are functions of their own.
    for (int n : numbers) {
        // The range is half-open: an association from 0 with 2 interfaces covers 0 and 1, while
        // interface 2 gets its own entry.
        const bool covered = std::any_of(functions.begin(), functions.end(), [n](const UsbFunction &f) {
            return n >= f.firstInterface && n < f.firstInterface + f.interfaceCount;
        });
        if (!covered)
            functions.push_back({n, 1, {}, {}});
    }
    // Associations were added before the lone interfaces, so interface order has to be restored.
    std::sort(functions.begin(), functions.end(),
              [](const UsbFunction &a, const UsbFunction &b) { return a.firstInterface < b.firstInterface; });
    return functions;
}

std::string readString(libusb_device_handle *h, uint8_t index)
{
    // Index 0 means the device has no such string, and a null handle means it could not be opened.
    if (!h || !index)
        return {};
    unsigned char buf[256];
    const int n = libusb_get_string_descriptor_ascii(h, index, buf, sizeof buf);
    return n > 0 ? std::string(reinterpret_cast<char *>(buf), static_cast<size_t>(n)) : std::string();
}

std::string locationOf(libusb_device *dev)
{
    uint8_t ports[8];
    // Bus 1 with ports 2 and 3 gives "1-2.3". When there are no ports or the call fails, the loop
    // is skipped and the bus number stands alone.
    const int n = libusb_get_port_numbers(dev, ports, sizeof ports);
    std::string s = std::to_string(libusb_get_bus_number(dev));
    for (int i = 0; i < n; ++i)
        s += (i ? "." : "-") + std::to_string(ports[i]);
    return s;
}

} // namespace

std::vector<UsbDeviceReport> scanUsbDevices(libusb_context *ctx)
{
    std::vector<UsbDeviceReport> reports;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(ctx, &list);
    if (count < 0)
        return reports;
    // Read after listing: on the simulated bus the listing is what brings the mirrored devices in.
    const std::unique_ptr<DeviceFacts> facts = makeDeviceFacts();

    for (ssize_t i = 0; i < count; ++i) {
        libusb_device *dev = list[i];
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(dev, &desc) != 0 || desc.bDeviceClass == LIBUSB_CLASS_HUB)
            continue;
        UsbDeviceReport r;
        r.vid = desc.idVendor;
        r.pid = desc.idProduct;
        r.location = locationOf(dev);
        const uint8_t bus = r.bus = libusb_get_bus_number(dev);
        const uint8_t address = r.address = libusb_get_device_address(dev);

        libusb_device_handle *h = nullptr;
        // On failure the handle stays null, which makes the three strings below empty.
        const int opened = libusb_open(dev, &h);
        // Only a refused permission means "no access"; other open failures say nothing about it.
        r.access = opened != LIBUSB_ERROR_ACCESS;
        r.serial = readString(h, desc.iSerialNumber);
        r.manufacturer = readString(h, desc.iManufacturer);
        r.product = readString(h, desc.iProduct);
        if (h)
            libusb_close(h);
        // The system may know the serial number even when the device could not be opened.
        if (r.serial.empty())
            r.serial = facts->serial(bus, address, r.location);

        libusb_config_descriptor *config = nullptr;
        // A device may have no active configuration; its first one then serves. If that fails too,
        // the report keeps no functions.
        if (libusb_get_active_config_descriptor(dev, &config) != 0 &&
            libusb_get_config_descriptor(dev, 0, &config) != 0)
            config = nullptr;
        if (config) {
            r.functions = functionsOf(config);
            r.composite = config->bNumInterfaces > 1 || desc.bDeviceClass == LIBUSB_CLASS_MISCELLANEOUS;
            // Must be set before the loop, as the configuration number is part of the interface's
            // sysfs name.
            r.configuration = config->bConfigurationValue;
            for (UsbFunction &f : r.functions) {
                // The first interface held by a driver names it; a user-space claim (usbfs) is ours.
                for (int n = f.firstInterface; n < f.firstInterface + f.interfaceCount; ++n) {
                    std::string drv = facts->interfaceDriver(bus, address, r.location, r.configuration, n);
                    if (drv == "usbfs")
                        drv.clear();
                    if (f.kernelDriver.empty())
                        f.kernelDriver = drv;
                    // Empty names are stored too, so that entry i belongs to interface
                    // firstInterface + i; deleteDriver computes the interface to unbind that way.
                    f.interfaceDrivers.push_back(drv);
                }
            }
            libusb_free_config_descriptor(config);
        }
        reports.push_back(std::move(r));
    }
    // The 1 also drops the list's device references; the reports hold only copied values and
    // outlive them.
    libusb_free_device_list(list, 1);
    return reports;
}

} // namespace vqpnp
