#pragma once

// What the driver tool knows about one USB device: its identity, whether this user may open it,
// and which kernel driver holds each of its camera functions.

#include <cstdint>
#include <string>
#include <vector>

struct libusb_context;

namespace vqpnp
{

struct UsbFunction {
    int firstInterface = 0;
    int interfaceCount = 1;
    std::string kernelDriver; // empty: no kernel driver holds any of its interfaces
    // The kernel driver of each of its interfaces, from firstInterface on ("" where none).
    std::vector<std::string> interfaceDrivers;
};

struct UsbDeviceReport {
    uint16_t vid = 0;
    uint16_t pid = 0;
    std::string serial;   // empty when neither the device nor the system could tell
    std::string location; // "<bus>-<port>[.<port>...]", as sysfs names the device
    uint8_t bus = 0;
    uint8_t address = 0;
    int configuration = 0;    // the bConfigurationValue the interfaces belong to
    std::string manufacturer; // may be empty
    std::string product;      // may be empty
    bool access = false;      // libusb_open succeeded for this user
    bool composite = false;   // interface associations or several interfaces: one child per function
    std::vector<UsbFunction> functions;
};

std::vector<UsbDeviceReport> scanUsbDevices(libusb_context *ctx);

} // namespace vqpnp
