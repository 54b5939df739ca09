// Internal model of the simulated bus shared by the libusb front end and the device models.
//
// Lock order: Bus::mtx -> Context::mtx -> SimDevice::mtx -> log mutex. The front end never takes
// the bus lock while holding a context lock; device code signals unplug by flags only.
#pragma once

#include "velquor_sim.h"

#include <libusb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vqsim
{

using Clock = std::chrono::steady_clock;

enum class Pace { Paced, Fast, Step };

struct Setup {
    uint8_t bmRequestType = 0;
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;
};

// What a device answers to an IN/OUT transfer on a non-control endpoint.
enum class Fill { Done, Wait };

struct FillResult {
    Fill fill = Fill::Wait;
    libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
    Clock::time_point next = Clock::time_point::max(); // when Wait: earliest time worth retrying
};

// One simulated USB device. Subclasses describe themselves and answer requests; all virtuals are
// called with `mtx` held.
class SimDevice
{
public:
    virtual ~SimDevice() = default;

    int id = 0;
    std::string model;
    uint16_t vid = 0, pid = 0;
    std::string manufacturer, product, serial;
    uint8_t busNumber = 1, portNumber = 1, address = 1;
    std::atomic<bool> gone{false};
    std::mutex mtx;

    std::vector<uint8_t> deviceDescriptor; // 18 bytes
    std::vector<uint8_t> configDescriptor; // whole configuration, wTotalLength bytes
    std::vector<std::string> strings;      // string index -> text; index 0 unused

    // Interface -> handle that claimed it (opaque), alternate settings in use.
    std::map<int, const void *> claimedBy;
    std::map<int, int> altSetting;
    std::map<uint8_t, bool> halted; // endpoint address -> halted

    // The host's view: whether this user may open the device ("access"), the kernel driver bound
    // to each interface ("kernel_driver", by interface number, "" = none) and the interfaces a host
    // has detached it from, which stay unbound until released or re-attached.
    bool access = true;
    std::vector<std::string> kernelDriver;
    std::set<int> detached;
    const std::string &configuredDriver(int iface) const; // "" when none
    bool driverBound(int iface) const { return !configuredDriver(iface).empty() && !detached.count(iface); }

    std::map<std::string, int> faults;
    bool takeFault(const char *kind); // consumes one count; true when the fault fires
    // As takeFault, for a fault that may name one interface ("busy:3"): that interface's own
    // fault fires first, then the device-wide one.
    bool takeFaultOn(const char *kind, int interfaceNumber);
    bool hasFault(const char *kind) const;

    velquor_sim_vendor_handler vendorFn = nullptr;
    void *vendorUser = nullptr;
    // For C++ device models living in sim/ (e.g. a DFU device). Takes precedence over vendorFn.
    std::function<int(const Setup &, uint8_t *data, int length)> vendorHandler;

    // Control pipe: returns bytes (IN: written to data) or a libusb error (PIPE = stall,
    // TIMEOUT = no answer). Standard requests are answered here from the descriptors.
    int control(const Setup &setup, uint8_t *data, int length);
    virtual int classRequest(const Setup &setup, uint8_t *data, int length) { return LIBUSB_ERROR_PIPE; }
    int vendorRequest(const Setup &setup, uint8_t *data, int length);

    // Does the current configuration have this endpoint (in an alternate setting in use)?
    bool endpointExists(uint8_t ep, int *interfaceNumber, uint8_t *type) const;
    virtual FillResult transfer(libusb_transfer *t, Clock::time_point now) { return {}; }

    virtual void onSetAlt(int iface, int alt) {}
    virtual void onClearHalt(uint8_t ep) {}
    virtual void onRelease(int iface) {}
    virtual void onReset() {}
    virtual void onUnplug() {}

    virtual void setScene(const velquor_sim_scene &) {}
    virtual bool getScene(velquor_sim_scene *) const { return false; }
    virtual void step(int frames) {}
    virtual long renderFrame(int vcIndex, uint64_t frame, uint8_t *buf, size_t size)
    {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    virtual uint64_t framesSent(int vcIndex) const { return 0; }
    virtual std::string describeJson() const;
    std::string baseJson() const;

    // Set by device code that unplugs itself (fault); the bus notices on its next pass.
    std::atomic<bool> wantsWakeAll{false};

    // A device that re-enumerates (e.g. detaching into a DFU mode) sets this, under its lock, to
    // the device it comes back as; once the request in progress is answered the bus unplugs this
    // device and plugs the replacement (new id, new address). libusb_reset_device then answers
    // LIBUSB_ERROR_NOT_FOUND, as libusb does when a device came back different.
    std::shared_ptr<SimDevice> reenumerateAs;
};

// Model registry: name -> factory taking the JSON config text of the device (may be "{}").
using ModelFactory = std::function<std::shared_ptr<SimDevice>(const std::string &model, const void *cjson)>;
void registerModel(const std::string &name, ModelFactory factory);
std::shared_ptr<SimDevice> createModel(const std::string &name, const void *cjson, std::string *error);
std::vector<std::string> modelNames();
void registerBuiltinModels();
// Fixes the string table once the bus has given the device its serial number.
void finishDevice(SimDevice &d);
// Scene fields present in a JSON object override those of *s; false when the result is invalid.
bool sceneFromJson(const void *json, velquor_sim_scene *s);
bool sceneValid(const velquor_sim_scene &s);
// Lets velquor_sim_fault accept a fault a device model checks with takeFault (e.g. "bad_crc").
void registerFaultKind(const std::string &kind);

// Little-endian fields of descriptors, UVC records and command packets.
inline uint16_t get16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t get32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void set16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void set32(uint8_t *p, uint32_t v)
{
    set16(p, v & 0xFFFF);
    set16(p + 2, v >> 16);
}

// Consumes one count of a fault (count -1: every time); true when the fault fires.
bool takeCount(std::map<std::string, int> &faults, const char *kind);

// Per-context libusb objects (the opaque structs of libusb.h).
} // namespace vqsim

struct libusb_context;

struct libusb_device {
    libusb_context *ctx = nullptr;
    std::atomic<long> refs{1};
    std::shared_ptr<vqsim::SimDevice> sim;
};

struct libusb_device_handle {
    libusb_device *dev = nullptr;
    // Read by the event thread when it resubmits a transfer while another thread claims a
    // second interface of the same handle.
    std::atomic<uint32_t> claimed{0};
    bool autoDetach = false;
};

namespace vqsim
{

struct TransferPriv {
    std::atomic<libusb_context *> ctx{nullptr};
    std::atomic<bool> inFlight{false}; // changed under the context's mutex
    bool cancelRequested = false;
    Clock::time_point deadline = Clock::time_point::max();
    // Control transfers are answered at submit; they complete on the next event pass unless unanswered.
    bool controlAnswered = false;
    int controlResult = 0;
    libusb_transfer_status doneStatus = LIBUSB_TRANSFER_COMPLETED;
    size_t isoCount = 0;
};

// Bus-wide state.
struct Bus {
    std::mutex mtx;
    std::vector<std::shared_ptr<SimDevice>> devices; // plugged, in bus order
    std::vector<libusb_context *> contexts;
    int nextId = 1;
    uint8_t nextAddress = 2;
    std::atomic<Pace> pace{Pace::Paced};
    std::atomic<bool> strict{false};

    std::mutex logMtx;
    std::vector<velquor_sim_log_entry> log; // ring
    size_t logStart = 0;
    uint64_t logSeq = 0;

    std::thread server;
    int serverFd = -1;
    int wakeFd[2] = {-1, -1};
    std::string socketPath;
    bool configured = false;
    // Another process serves the socket: this bus mirrors that one's devices.
    bool mirror = false;
    std::mutex mirrorMtx;
};

Bus &bus();
void ensureConfigured();
void wakeAll();
void wakeContexts(const std::vector<libusb_context *> &contexts);
void logEntry(int deviceId, int kind, const Setup &s, int result);
void violation(const std::string &message);
std::shared_ptr<SimDevice> findDevice(int id);
// The device of that id while it is on the bus: nullptr once it has left it, even before the
// bus's list has dropped it.
std::shared_ptr<SimDevice> pluggedDevice(int id);
// Drops devices that left the bus; `b.mtx` held.
void pruneGone(Bus &b);
// Adds `d` to the bus, giving it an id, address, port and serial unless `keepIdentity`.
int plugDevice(std::shared_ptr<SimDevice> d, bool keepIdentity = false);
void unplugAll();
bool faultKindKnown(const char *kind);
bool setPace(const char *mode);
int plugFromJson(const void *cjsonDevice, std::string *error);
// Performs a pending re-enumeration of `d`; true when the device left the bus for another.
bool completeReenumeration(SimDevice *d);
int resetFromSpec(const char *spec, std::string *error);
void startControlServer();
// One command to the process serving the control socket at `path`; false when nobody answers.
bool controlRequest(const std::string &path, const std::string &line, std::string *reply);
// In a mirroring process, makes the local devices match the serving process's bus.
void syncMirror();
std::string handleCommand(const std::string &line);

struct Counters {
    std::atomic<long> contexts{0}, devices{0}, deviceLists{0}, handles{0}, transfers{0}, inFlight{0},
        configs{0}, violations{0};
};
Counters &counters();

// Descriptor helpers.
int parseConfig(const std::vector<uint8_t> &raw, libusb_config_descriptor **out);
void freeConfig(libusb_config_descriptor *config);

// Pre-encoded visible frames (JPEG files), loaded once from beside the library.
const std::vector<std::vector<uint8_t>> &visibleFrames();

} // namespace vqsim
