#pragma once

// Which kernel driver holds an interface, and the serial number when the device cannot be opened.
// On a real bus these come from sysfs; on the simulated bus (the loaded libusb exports the
// simulator's control interface) from the simulator's description of its devices.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace vqpnp
{

class DeviceFacts
{
public:
    virtual ~DeviceFacts() = default;
    // Name of the kernel driver bound to the interface, or "" when none is.
    virtual std::string interfaceDriver(uint8_t bus, uint8_t address, const std::string &location,
                                        int configuration, int interfaceNumber) const = 0;
    virtual std::string serial(uint8_t bus, uint8_t address, const std::string &location) const = 0;
};

// The simulator's facts when the simulated bus is loaded, otherwise sysfs.
std::unique_ptr<DeviceFacts> makeDeviceFacts();

} // namespace vqpnp
