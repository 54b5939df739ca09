#pragma once

// Which kernel driver holds an interface, the serial number when the device cannot be opened, and
// releasing an interface from its kernel driver. On a real bus these go through sysfs (below
// VELQUOR_SYSFS_ROOT, default "/sys"); on the simulated bus (the loaded libusb exports the
// simulator's control interface) through the simulator.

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
    // Unbinds `driver` from the interface; false with the reason in *error when it could not.
    virtual bool unbind(uint8_t bus, uint8_t address, const std::string &location, int configuration,
                        int interfaceNumber, const std::string &driver, std::string *error) const = 0;
};

// The simulator's facts when the simulated bus is loaded, otherwise sysfs.
std::unique_ptr<DeviceFacts> makeDeviceFacts();

} // namespace vqpnp
