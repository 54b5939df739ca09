// The in-process control interface of the simulator (velquor_sim.h).
#include "sim_internal.h"

#include <cJSON.h>

#include <algorithm>

#include <cstdio>
#include <cstring>

// Exports C functions that plug, unplug, steer and inspect simulated devices. A typical call finds
// a device by id, changes it under that device's own mutex and, where waiting threads may be
// concerned, calls wakeAll once the lock is released. The bus mutex guards the device list and
// logMtx guards the log. No function here takes a device's mutex while itself holding the bus
// mutex, an order to keep when adding one. The int functions report failure as a negative value.
#define API extern "C" __attribute__((visibility("default")))

using namespace vqsim;

API int velquor_sim_reset(const char *spec)
{
    ensureConfigured();
    std::string error;
    int r = resetFromSpec(spec, &error);
    // The caller receives only a number, so the explanation goes to stderr.
    if (r < 0)
        fprintf(stderr, "velquor-sim: %s\n", error.c_str());
    return r;
}

API int velquor_sim_plug(const char *modelOrJson)
{
    ensureConfigured();
    if (!modelOrJson)
        return LIBUSB_ERROR_INVALID_PARAM;
    // A leading brace selects JSON; other text is wrapped as a JSON string, so plugFromJson gets a
    // cJSON item either way. Text that starts with a brace but does not parse gives null and is
    // refused below.
    cJSON *o = modelOrJson[0] == '{' ? cJSON_Parse(modelOrJson) : cJSON_CreateString(modelOrJson);
    if (!o)
        return LIBUSB_ERROR_INVALID_PARAM;
    std::string error;
    int r = plugFromJson(o, &error);
    cJSON_Delete(o);
    if (r < 0)
        fprintf(stderr, "velquor-sim: %s\n", error.c_str());
    return r;
}

API int velquor_sim_unplug(int id)
{
    ensureConfigured();
    // Keeps the device alive after its entry is erased from the list, so the rest of the unplug
    // can run without the bus lock.
    std::shared_ptr<SimDevice> d;
    {
        std::lock_guard<std::mutex> lock(bus().mtx);
        auto &v = bus().devices;
        for (auto it = v.begin(); it != v.end(); ++it)
            if ((*it)->id == id && !(*it)->gone.load()) {
                d = *it;
                v.erase(it);
                // Leaving at once matters, because erase has invalidated the iterator.
                break;
            }
    }
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        // Set before onUnplug and under the device lock, so whoever takes that lock next already
        // sees the device as gone.
        d->gone.store(true);
        d->onUnplug();
    }
    // Both locks are free by now, so a woken thread can take them at once.
    wakeAll();
    return 0;
}

API int velquor_sim_device_ids(int *ids, int max)
{
    ensureConfigured();
    syncMirror();
    std::lock_guard<std::mutex> lock(bus().mtx);
    pruneGone(bus());
    int n = 0;
    for (auto &d : bus().devices) {
        // Counting goes on past max, so null ids just asks for the number. With three devices and
        // max 2, two ids are written and 3 is returned.
        if (ids && n < max)
            ids[n] = d->id;
        ++n;
    }
    return n;
}

API size_t velquor_sim_describe(char *buf, size_t size)
{
    ensureConfigured();
    syncMirror();
    std::vector<std::shared_ptr<SimDevice>> devs;
    {
        std::lock_guard<std::mutex> lock(bus().mtx);
        pruneGone(bus());
        // Copies the shared pointers so that each device can be described under its own lock, with
        // the bus lock already released.
        devs = bus().devices;
    }
    std::string s = "[";
    for (size_t i = 0; i < devs.size(); ++i) {
        std::lock_guard<std::mutex> lock(devs[i]->mtx);
        s += (i ? "," : "") + devs[i]->describeJson();
    }
    s += "]";
    if (buf && size) {
        // Works like snprintf: the text is cut to fit and terminated, and the full length is
        // returned. A size of 5 and a 12-character text store 4 characters and return 12.
        size_t n = std::min(size - 1, s.size());
        memcpy(buf, s.data(), n);
        buf[n] = 0;
    }
    return s.size();
}

API int velquor_sim_fault(int id, const char *kind, int count)
{
    // Of the negative counts only -1 is accepted, and zero is refused.
    if (!kind || count == 0 || count < -1 || !faultKindKnown(kind))
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = pluggedDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        // Overwrites a count already set for this kind; the two are not added.
        d->faults[kind] = count;
    }
    wakeAll();
    return 0;
}

API int velquor_sim_unbind_kernel_driver(int id, int iface)
{
    ensureConfigured();
    // With a mirrored bus the change is made by the process behind the socket, so the command is
    // forwarded and its answer translated.
    if (bus().mirror) {
        std::string reply;
        if (!controlRequest(bus().socketPath, "unbind " + std::to_string(id) + " " + std::to_string(iface),
                            &reply))
            return LIBUSB_ERROR_IO;
        // Looks for the key with its quotes, as handleCommand writes it on success. An error reply
        // becomes NOT_FOUND, whatever its text.
        return reply.find("\"ok\"") != std::string::npos ? 0 : LIBUSB_ERROR_NOT_FOUND;
    }
    auto d = pluggedDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    // Refuses an interface without a configured driver before iface is used as an index.
    if (d->configuredDriver(iface).empty())
        return LIBUSB_ERROR_NOT_FOUND;
    d->kernelDriver[static_cast<size_t>(iface)].clear();
    d->detached.erase(iface);
    return 0;
}

API int velquor_sim_clear_faults(int id)
{
    auto d = pluggedDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        d->faults.clear();
    }
    wakeAll();
    return 0;
}

API int velquor_sim_set_scene(int id, const velquor_sim_scene *scene)
{
    if (!scene || !sceneValid(*scene))
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = pluggedDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    // Only tests whether the device has a scene at all; the value read is not used.
    velquor_sim_scene old;
    if (!d->getScene(&old))
        return LIBUSB_ERROR_NOT_SUPPORTED;
    d->setScene(*scene);
    return 0;
}

API int velquor_sim_get_scene(int id, velquor_sim_scene *scene)
{
    if (!scene)
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = pluggedDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->getScene(scene) ? 0 : LIBUSB_ERROR_NOT_SUPPORTED;
}

API long velquor_sim_render_frame(int id, int vcIndex, uint64_t frame, unsigned char *buf, size_t size)
{
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->renderFrame(vcIndex, frame, buf, size);
}

API uint64_t velquor_sim_frames_sent(int id, int vcIndex)
{
    auto d = findDevice(id);
    // An unknown id gives the same answer as a device that has sent nothing.
    if (!d)
        return 0;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->framesSent(vcIndex);
}

API int velquor_sim_set_pace(const char *mode)
{
    ensureConfigured();
    return setPace(mode) ? 0 : LIBUSB_ERROR_INVALID_PARAM;
}

API int velquor_sim_step(int id, int frames)
{
    if (frames < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = pluggedDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        d->step(frames);
    }
    wakeAll();
    return 0;
}

API void velquor_sim_set_strict(int on)
{
    ensureConfigured();
    bus().strict = on != 0;
}

API void velquor_sim_get_counters(velquor_sim_counters *out)
{
    if (!out)
        return;
    // The fields are copied one after another without a lock, so under load they need not belong
    // to one instant.
    Counters &c = counters();
    out->contexts = c.contexts;
    out->devices = c.devices;
    out->device_lists = c.deviceLists;
    out->handles = c.handles;
    out->transfers = c.transfers;
    out->transfers_in_flight = c.inFlight;
    out->config_descriptors = c.configs;
    out->violations = c.violations;
}

API size_t velquor_sim_log_count(void)
{
    std::lock_guard<std::mutex> lock(bus().logMtx);
    return bus().log.size();
}

API int velquor_sim_log_get(size_t index, velquor_sim_log_entry *out)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.logMtx);
    // Also protects the modulo below: with an empty log no index passes, so it never divides by
    // zero. Index 0 is the oldest entry of the ring; with logStart 3 and 8 entries, index 6 reads
    // slot (3 + 6) % 8 = 1.
    if (!out || index >= b.log.size())
        return -1;
    *out = b.log[(b.logStart + index) % b.log.size()];
    return 0;
}

API void velquor_sim_log_clear(void)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.logMtx);
    b.log.clear();
    // Must go back to zero together with the clear, or index 0 would no longer map to the first
    // slot.
    b.logStart = 0;
}

API int velquor_sim_set_vendor_handler(int id, velquor_sim_vendor_handler fn, void *user)
{
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    // Function and user pointer change under one lock, so a reader holding it gets a matching
    // pair.
    d->vendorFn = fn;
    d->vendorUser = user;
    return 0;
}
