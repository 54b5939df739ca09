/*
 * Answers which kernel driver holds a USB interface and what a device's serial number is, and
 * releases an interface from its driver, through either sysfs or a simulator loaded into the
 * process. makeDeviceFacts chooses the source by looking for a symbol the simulator exports, and
 * callers then see only the DeviceFacts interface. The sysfs variant keeps no state and goes to
 * the files on every call. The simulated variant answers from a snapshot parsed in its
 * constructor, so later changes on the simulated bus show only once new facts are made.
 */
#include "kernel_drivers.h"

#include <cJSON.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace vqpnp
{
namespace
{

std::string sysfsRoot()
{
    const char *root = std::getenv("VELQUOR_SYSFS_ROOT");
    // An empty variable counts as unset; taken literally it would make the paths start at
    // "/bus/usb".
    return root && *root ? root : "/sys";
}

std::string sysfsDevice(const std::string &location)
{
    return sysfsRoot() + "/bus/usb/devices/" + location;
}

class SysfsFacts : public DeviceFacts
{
public:
    // Bus and address are not needed here, because the location already names the device in sysfs.
    // Location "1-2", configuration 1 and interface 0 give the link
    // "/sys/bus/usb/devices/1-2:1.0/driver".
    std::string interfaceDriver(uint8_t, uint8_t, const std::string &location, int configuration,
                                int interfaceNumber) const override
    {
        const std::string link = sysfsDevice(location) + ":" + std::to_string(configuration) + "." +
                                 std::to_string(interfaceNumber) + "/driver";
        char target[PATH_MAX];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        // The link is missing while no driver is bound, so a failed read is the ordinary "none"
        // answer.
        if (n <= 0)
            return {};
        // readlink does not zero-terminate, so the length has to come from its result.
        const std::string path(target, static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        // The driver's name is the last part of the target: "../../bus/usb/drivers/uvcvideo" gives
        // "uvcvideo".
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::string serial(uint8_t, uint8_t, const std::string &location) const override
    {
        std::ifstream in(sysfsDevice(location) + "/serial");
        std::string s;
        // A device without a serial file leaves the string empty, and getline drops the line break
        // sysfs appends.
        std::getline(in, s);
        return s;
    }

    // The kernel releases the interface when its name is written to the driver's "unbind".
    bool unbind(uint8_t, uint8_t, const std::string &location, int configuration, int interfaceNumber,
                const std::string &driver, std::string *error) const override
    {
        const std::string name =
            location + ":" + std::to_string(configuration) + "." + std::to_string(interfaceNumber);
        const std::string path = sysfsRoot() + "/bus/usb/drivers/" + driver + "/unbind";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        const ssize_t n = ::write(fd, name.data(), name.size());
        // close may overwrite errno, so the write's value is kept for the message below.
        const int saved = errno;
        ::close(fd);
        // The kernel must take the whole name in one write. A short write sets no errno, so it is
        // reported as EIO.
        if (n != static_cast<ssize_t>(name.size())) {
            *error = "unbinding " + name + " from " + driver + ": " + std::strerror(n < 0 ? saved : EIO);
            return false;
        }
        return true;
    }
};

// The simulator's description, read once: per device its bus position, serial number and the
// kernel driver of each interface ("kernel_driver", indexed by interface number).
class SimFacts : public DeviceFacts
{
public:
    // Text that does not parse gives a null root, over which the loop runs zero times: the facts
    // are then empty and every lookup finds nothing.
    explicit SimFacts(const std::string &json)
    {
        cJSON *root = cJSON_Parse(json.c_str());
        const cJSON *dev = nullptr;
        cJSON_ArrayForEach(dev, root)
        {
            Device d;
            const cJSON *bus = cJSON_GetObjectItemCaseSensitive(dev, "bus");
            const cJSON *address = cJSON_GetObjectItemCaseSensitive(dev, "address");
            const cJSON *serial = cJSON_GetObjectItemCaseSensitive(dev, "serial");
            // Lookups go by bus and address, so an entry lacking either could never be found.
            if (!cJSON_IsNumber(bus) || !cJSON_IsNumber(address))
                continue;
            if (cJSON_IsString(serial))
                d.serial = serial->valuestring;
            const cJSON *id = cJSON_GetObjectItemCaseSensitive(dev, "id");
            d.id = cJSON_IsNumber(id) ? id->valueint : -1;
            const cJSON *drivers = cJSON_GetObjectItemCaseSensitive(dev, "kernel_driver");
            const cJSON *drv = nullptr;
            cJSON_ArrayForEach(drv, drivers)
            {
                // An entry that is not a string still takes its place, since the position is the
                // interface number: [null, "uvcvideo"] puts uvcvideo on interface 1.
                d.drivers.push_back(cJSON_IsString(drv) ? drv->valuestring : "");
            }
            m_devices[key(static_cast<uint8_t>(bus->valueint), static_cast<uint8_t>(address->valueint))] = d;
        }
        // The strings were copied into the Device records, so the tree can go.
        cJSON_Delete(root);
    }

    std::string interfaceDriver(uint8_t bus, uint8_t address, const std::string &, int,
                                int interfaceNumber) const override
    {
        auto it = m_devices.find(key(bus, address));
        if (it == m_devices.end() || interfaceNumber < 0 ||
            static_cast<size_t>(interfaceNumber) >= it->second.drivers.size())
            return {};
        return it->second.drivers[static_cast<size_t>(interfaceNumber)];
    }

    std::string serial(uint8_t bus, uint8_t address, const std::string &) const override
    {
        auto it = m_devices.find(key(bus, address));
        return it == m_devices.end() ? std::string() : it->second.serial;
    }

    // The simulator is addressed by its own device id, not by bus and address; the driver name
    // serves only the error text. The snapshot is left as it was, so interfaceDriver on this
    // object still names the released driver.
    bool unbind(uint8_t bus, uint8_t address, const std::string &, int, int interfaceNumber,
                const std::string &driver, std::string *error) const override
    {
        using Unbind = int (*)(int, int);
        auto release = reinterpret_cast<Unbind>(dlsym(RTLD_DEFAULT, "velquor_sim_unbind_kernel_driver"));
        auto it = m_devices.find(key(bus, address));
        if (!release || it == m_devices.end() || release(it->second.id, interfaceNumber) != 0) {
            *error = "the simulated bus did not unbind interface " + std::to_string(interfaceNumber) +
                     " from " + driver;
            return false;
        }
        return true;
    }

private:
    struct Device {
        int id = -1;
        std::string serial;
        std::vector<std::string> drivers;
    };
    // Both parts are 8 bits wide, so no two positions share a key: bus 1, address 5 gives 261.
    static int key(uint8_t bus, uint8_t address) { return bus << 8 | address; }
    std::map<int, Device> m_devices;
};

} // namespace

std::unique_ptr<DeviceFacts> makeDeviceFacts()
{
    using Describe = size_t (*)(char *, size_t);
    auto describe = reinterpret_cast<Describe>(dlsym(RTLD_DEFAULT, "velquor_sim_describe"));
    if (!describe)
        return std::make_unique<SysfsFacts>();
    // The bus may change between the two calls: keep what fitted, which is cut at a device.
    std::string json(describe(nullptr, 0) + 1, '\0');
    describe(&json[0], json.size());
    // Cuts the unused tail at the first zero byte. The string's own terminator bounds the search
    // even when the buffer was filled completely.
    json.resize(std::strlen(json.c_str()));
    return std::make_unique<SimFacts>(json);
}

} // namespace vqpnp
