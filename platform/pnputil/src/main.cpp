// velquor-pnputil: the driver tool of the Linux build. It lists the connected USB devices in the
// block format the driver check reads, and removes a kernel driver from the maker's cameras.
//
//   velquor-pnputil /enum-devices /connected
//   velquor-pnputil /delete-driver <driver>.inf [/uninstall] [/force]
//
// Removal unbinds the kernel driver <driver> from every interface of the maker's checked cameras
// it holds (sysfs "unbind"; root is needed on a real bus). It exits 0 when every such interface was
// released (or none was left), and otherwise non-zero with the reason on standard error.
//
// What a block says on Linux: a camera function this user may open and that no other kernel
// driver holds reports the setup class its table row expects, with "uvcvideo.inf" when uvcvideo
// is bound (libusb detaches it when the program claims the interface) and "velquor-udev.inf"
// otherwise (the udev rule's access); without access it reports the expected class and no driver,
// so the check offers the installer; a function held by any other kernel driver reports the plain
// USB class and that driver, so the check asks for its removal.
//
// VELQUOR_PNPUTIL_DELAY_MS holds the listing back that long (tests of a slow tool).

#include "driver_table.h"
#include "kernel_drivers.h"
#include "usb_scan.h"

#include <libusb.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace
{

// Values never carry a colon or a line break: the reader splits blocks at colons and lines.
std::string clean(const std::string &s, const char *fallback)
{
    std::string out;
    for (char c : s)
        out += (c == ':' || static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    const size_t b = out.find_first_not_of(' ');
    if (b == std::string::npos)
        return fallback;
    return out.substr(b, out.find_last_not_of(' ') - b + 1);
}

std::string hex4(uint16_t v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

std::string line(const char *label, const std::string &value)
{
    std::string s = std::string(label) + ":";
    s.append(s.size() < 28 ? 28 - s.size() : 1, ' ');
    return s + value + "\r\n";
}

struct Block {
    std::string instanceId, description, className, classGuid, manufacturer, status, driverName;
};

std::string render(const Block &b)
{
    std::string s = line("Instance ID", b.instanceId) + line("Device Description", b.description) +
                    line("Class Name", b.className) + line("Class GUID", b.classGuid) +
                    line("Manufacturer Name", b.manufacturer) + line("Status", b.status);
    if (!b.driverName.empty())
        s += line("Driver Name", b.driverName);
    return s + "\r\n";
}

const char *classNameOf(const char *guid)
{
    if (std::strcmp(guid, vqdriver::kWinUsbClassGuid) == 0)
        return "USBDevice";
    if (std::strcmp(guid, vqdriver::kLibusbKClassGuid) == 0)
        return "libusbK USB Devices";
    return "USB";
}

Block functionBlock(const vqpnp::UsbDeviceReport &dev, const vqpnp::UsbFunction &f,
                    const vqdriver::DriverTableRow *row, const std::string &instanceId)
{
    Block b;
    b.instanceId = instanceId;
    b.description = clean(dev.product, "USB Device");
    b.manufacturer = clean(dev.manufacturer, "(Unknown)");
    const bool foreign = !f.kernelDriver.empty() && f.kernelDriver != "uvcvideo";
    if (foreign || !row) {
        b.classGuid = vqdriver::kUsbClassGuid;
        b.driverName = f.kernelDriver.empty() ? std::string() : clean(f.kernelDriver, "") + ".inf";
    } else {
        b.classGuid = row->classGuid;
        if (dev.access)
            b.driverName = f.kernelDriver == "uvcvideo" ? "uvcvideo.inf" : "velquor-udev.inf";
    }
    b.className = classNameOf(b.classGuid.c_str());
    b.status = b.driverName.empty() ? "Problem" : "Started";
    return b;
}

std::string listDevices(libusb_context *ctx)
{
    std::string out = "Velquor PnP Utility\r\n\r\n";
    for (const vqpnp::UsbDeviceReport &dev : vqpnp::scanUsbDevices(ctx)) {
        const std::string ids = "USB\\VID_" + hex4(dev.vid) + "&PID_" + hex4(dev.pid);
        const vqdriver::DriverTableRow *row = vqdriver::findDriverRow(ids.c_str());
        const std::string parentId = ids + "\\" + clean(dev.serial, dev.location.c_str());
        if (!dev.composite) {
            const vqpnp::UsbFunction none;
            out += render(
                functionBlock(dev, dev.functions.empty() ? none : dev.functions.front(), row, parentId));
            continue;
        }
        Block parent;
        parent.instanceId = parentId;
        parent.description = "USB Composite Device";
        parent.className = "USB";
        parent.classGuid = vqdriver::kUsbClassGuid;
        parent.manufacturer = "(Standard USB Host Controller)";
        parent.status = "Started";
        parent.driverName = "usb.inf";
        out += render(parent);
        for (const vqpnp::UsbFunction &f : dev.functions) {
            char mi[8];
            std::snprintf(mi, sizeof mi, "&MI_%02X", f.firstInterface & 0xFF);
            out += render(functionBlock(dev, f, row, ids + mi + "\\" + dev.location));
        }
    }
    return out;
}

// The kernel driver a ".inf" name stands for; empty unless it is a plain driver name, since it
// becomes part of a sysfs path written to with root's rights.
std::string kernelDriverOf(const std::string &infName)
{
    const std::string suffix = ".inf";
    if (infName.size() <= suffix.size() ||
        infName.compare(infName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    const std::string name = infName.substr(0, infName.size() - suffix.size());
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return {};
    return name;
}

int deleteDriver(libusb_context *ctx, const std::string &infName)
{
    const std::string driver = kernelDriverOf(infName);
    if (driver.empty()) {
        std::fprintf(stderr, "velquor-pnputil: \"%s\" is not a driver name\n", infName.c_str());
        return 2;
    }
    const std::vector<vqpnp::UsbDeviceReport> devices = vqpnp::scanUsbDevices(ctx);
    // After the listing, which on the simulated bus brings the mirrored devices in.
    const std::unique_ptr<vqpnp::DeviceFacts> facts = vqpnp::makeDeviceFacts();
    int released = 0, failed = 0;
    for (const vqpnp::UsbDeviceReport &dev : devices) {
        const std::string ids = "USB\\VID_" + hex4(dev.vid) + "&PID_" + hex4(dev.pid);
        if (dev.vid != vqdriver::kMakerVendorId || !vqdriver::findDriverRow(ids.c_str()))
            continue;
        for (const vqpnp::UsbFunction &f : dev.functions)
            for (size_t i = 0; i < f.interfaceDrivers.size(); ++i) {
                if (f.interfaceDrivers[i] != driver)
                    continue;
                std::string error;
                if (facts->unbind(dev.bus, dev.address, dev.location, dev.configuration,
                                  f.firstInterface + static_cast<int>(i), driver, &error)) {
                    ++released;
                } else {
                    ++failed;
                    std::fprintf(stderr, "velquor-pnputil: %s\n", error.c_str());
                }
            }
    }
    if (failed)
        return 3;
    // Nothing left to release (an earlier removal took every interface) is no failure.
    if (!released)
        std::fprintf(stderr, "velquor-pnputil: %s holds no interface of a camera\n", driver.c_str());
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: velquor-pnputil /enum-devices /connected\n"
                         "       velquor-pnputil /delete-driver <driver>.inf [/uninstall] [/force]\n");
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool enumerate = argc >= 2 && std::strcmp(argv[1], "/enum-devices") == 0;
    const bool remove = argc >= 3 && std::strcmp(argv[1], "/delete-driver") == 0;
    if (!enumerate && !remove)
        return usage();
    for (int i = enumerate ? 2 : 3; i < argc; ++i)
        if (enumerate ? std::strcmp(argv[i], "/connected") != 0
                      : std::strcmp(argv[i], "/uninstall") != 0 && std::strcmp(argv[i], "/force") != 0)
            return usage();

    libusb_context *ctx = nullptr;
    if (libusb_init(&ctx) != 0) {
        std::fprintf(stderr, "velquor-pnputil: USB is not available\n");
        return 1;
    }
    if (remove) {
        const int rc = deleteDriver(ctx, argv[2]);
        libusb_exit(ctx);
        return rc;
    }
    const std::string out = listDevices(ctx);
    libusb_exit(ctx);

    if (const char *delay = std::getenv("VELQUOR_PNPUTIL_DELAY_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(delay)));
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
