// The device registry: which devices are plugged, the fault kinds they accept, the request log,
// live-object counters and misuse reports.
#include "sim_internal.h"

#include <cJSON.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>

namespace vqsim
{

namespace
{
constexpr size_t kLogCapacity = 65536;
} // namespace

// Fault names velquor_sim_fault accepts; device models add their own (registerFaultKind).
static std::vector<std::string> &faultKinds()
{
    // Allocated once and never freed, so the list can still be used while static objects are being
    // destroyed. Access goes through faultKindsMutex.
    static auto *kinds = new std::vector<std::string>{
        "stall",      "timeout",     "stall_stream",   "timeout_stream",    "error_bit",
        "fid_toggle", "short_frame", "oversize_frame", "unplug_mid_stream", "busy"};
    return *kinds;
}

static std::mutex &faultKindsMutex()
{
    static auto *m = new std::mutex;
    return *m;
}

// Registering the same kind again changes nothing, so several models can share a fault name.
void registerFaultKind(const std::string &kind)
{
    std::lock_guard<std::mutex> lock(faultKindsMutex());
    if (std::find(faultKinds().begin(), faultKinds().end(), kind) == faultKinds().end())
        faultKinds().push_back(kind);
}

bool faultKindKnown(const char *kind)
{
    // "busy" and "stall" may name one interface: "busy:3".
    std::string name = kind;
    // A name with a colon is judged by its form alone and not looked up in the list: "busy:3" and
    // "stall:255" pass, "busy:256" and "timeout:3" do not.
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        const std::string base = name.substr(0, colon), number = name.substr(colon + 1);
        if (base != "busy" && base != "stall")
            return false;
        // The order matters: std::stoi runs only on one to three digits, so it can neither throw
        // nor overflow.
        if (number.empty() || number.size() > 3 ||
            number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) > 255)
            return false;
        return true;
    }
    std::lock_guard<std::mutex> lock(faultKindsMutex());
    return std::find(faultKinds().begin(), faultKinds().end(), name) != faultKinds().end();
}

Bus &bus()
{
    static Bus *b = new Bus; // outlives every static destructor that might still call in
    return *b;
}

Counters &counters()
{
    static Counters c;
    return c;
}

// The count goes up before the strict check, so without strict mode a misuse is still counted and
// the program carries on.
void violation(const std::string &message)
{
    counters().violations++;
    fprintf(stderr, "velquor-sim: misuse: %s\n", message.c_str());
    if (bus().strict.load()) {
        fprintf(stderr, "velquor-sim: strict mode, aborting\n");
        abort();
    }
}

void logEntry(int deviceId, int kind, const Setup &s, int result)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.logMtx);
    velquor_sim_log_entry e{};
    e.seq = b.logSeq++;
    e.device_id = deviceId;
    e.kind = kind;
    e.bmRequestType = s.bmRequestType;
    e.bRequest = s.bRequest;
    e.wValue = s.wValue;
    e.wIndex = s.wIndex;
    e.wLength = s.wLength;
    e.result = result;
    // The log grows to its capacity and then works as a ring: the entry at logStart is the oldest,
    // gets overwritten, and the start moves on, from 65535 back to 0. Readers must begin at
    // logStart to get time order; seq keeps rising across overwrites.
    if (b.log.size() < kLogCapacity) {
        b.log.push_back(e);
    } else {
        b.log[b.logStart] = e;
        b.logStart = (b.logStart + 1) % kLogCapacity;
    }
}

// Locks the bus mutex itself, so callers release it first, as plugDevice and unplugAll do.
void wakeAll()
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    wakeContexts(bus().contexts);
}

// Can return a device that is already gone but not yet pruned; pluggedDevice filters those out.
// The shared pointer keeps the device alive even if it leaves the list meanwhile.
std::shared_ptr<SimDevice> findDevice(int id)
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    for (auto &d : bus().devices)
        if (d->id == id)
            return d;
    return nullptr;
}

std::shared_ptr<SimDevice> pluggedDevice(int id)
{
    auto d = findDevice(id);
    return d && !d->gone.load() ? d : nullptr;
}

// The caller must hold the bus mutex. erase returns the next element, so the iterator stays valid
// after a removal.
void pruneGone(Bus &b)
{
    for (auto it = b.devices.begin(); it != b.devices.end();)
        it = (*it)->gone.load() ? b.devices.erase(it) : it + 1;
}

int plugDevice(std::shared_ptr<SimDevice> d, bool keepIdentity)
{
    Bus &b = bus();
    {
        std::lock_guard<std::mutex> lock(b.mtx);
        // Removing gone devices first frees their ports and keeps them out of the serial count
        // below.
        pruneGone(b);
        if (keepIdentity) {
            // Keeps later automatic ids clear of this one: with nextId 3 and a device id of 7,
            // nextId becomes 8.
            b.nextId = std::max(b.nextId, d->id + 1);
        } else {
            d->id = b.nextId++;
            d->address = b.nextAddress;
            // Addresses stay within USB's 7-bit range: after 127 the next one is 2.
            b.nextAddress = static_cast<uint8_t>(b.nextAddress >= 127 ? 2 : b.nextAddress + 1);
            // Takes the lowest free port: with 1 and 3 in use, the device gets 2.
            for (uint8_t port = 1;; ++port) {
                bool used = false;
                for (auto &o : b.devices)
                    used = used || o->portNumber == port;
                if (!used) {
                    d->portNumber = port;
                    break;
                }
            }
            if (d->serial.empty()) {
                // Counts this device plus those with the same vendor and product id. A second
                // device with pid 0x5840 gets "VQ58400002".
                int same = 1;
                for (auto &o : b.devices)
                    same += o->pid == d->pid && o->vid == d->vid;
                char s[32];
                snprintf(s, sizeof s, "VQ%04X%04d", d->pid, same);
                d->serial = s;
            }
        }
        // Runs once the identity is settled and before the device is in the list, where other
        // threads could find it.
        finishDevice(*d);
        b.devices.push_back(d);
    }
    wakeAll();
    return d->id;
}

// Swapping the successor out under the device lock means only one caller gets it; a later call
// finds null and returns false. The lock is dropped before the old device is unplugged, and the
// successor gets a fresh id from plugDevice.
bool completeReenumeration(SimDevice *d)
{
    std::shared_ptr<SimDevice> next;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        next.swap(d->reenumerateAs);
    }
    if (!next)
        return false;
    velquor_sim_unplug(d->id);
    plugDevice(next);
    return true;
}

// Returns the new device's id, or a negative libusb error with nothing plugged. A plain string
// passes null options to createModel.
int plugFromJson(const void *json, std::string *error)
{
    auto *o = static_cast<const cJSON *>(json);
    std::string model;
    if (cJSON_IsString(o)) {
        model = o->valuestring;
        o = nullptr;
    } else if (cJSON_IsObject(o)) {
        const cJSON *m = cJSON_GetObjectItemCaseSensitive(o, "model");
        if (!cJSON_IsString(m)) {
            *error = "device entry without \"model\"";
            return LIBUSB_ERROR_INVALID_PARAM;
        }
        model = m->valuestring;
    } else {
        *error = "device entry must be a model name or an object";
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    auto d = createModel(model, o, error);
    if (!d)
        return LIBUSB_ERROR_INVALID_PARAM;
    return plugDevice(d);
}

void unplugAll()
{
    // The list is swapped out first, so the device locks below are taken without the bus mutex
    // held, and new lookups no longer find these devices. gone is set before onUnplug, under the
    // same device lock.
    std::vector<std::shared_ptr<SimDevice>> old;
    {
        std::lock_guard<std::mutex> lock(bus().mtx);
        old.swap(bus().devices);
    }
    for (auto &d : old) {
        std::lock_guard<std::mutex> lock(d->mtx);
        d->gone.store(true);
        d->onUnplug();
    }
    wakeAll();
}

} // namespace vqsim
