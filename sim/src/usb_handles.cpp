// Device handles: open, close, configuration, interfaces, halts and resets.
#include "usb_internal.h"

using namespace vqsim;

// ---------------------------------------------------------------------------------------------
// Handles

API int libusb_wrap_sys_device(libusb_context *, intptr_t, libusb_device_handle **)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

// Opens a device in three steps: reject a missing or context-less one, test for refused access,
// then build the handle and add it to the context's list. Failures from the presence check and the
// access check are logged with their error code; bad arguments and lack of memory are not.
API int libusb_open(libusb_device *dev, libusb_device_handle **handle)
{
    if (!dev || !handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    Setup none;
    // A device whose context pointer is null counts as absent, because the handle has to be added
    // to that context's list below.
    if (dev->sim->gone.load() || !dev->ctx) {
        logEntry(dev->sim->id, VELQUOR_SIM_LOG_OPEN, none, LIBUSB_ERROR_NO_DEVICE);
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // The decision is made under the device mutex but acted on after it is released, so logEntry
    // runs without the lock. The injected fault is asked for only when the access flag would have
    // let the user in.
    bool refused;
    {
        std::lock_guard<std::mutex> lock(dev->sim->mtx);
        // No access: the device node's permissions do not let this user in.
        refused = !dev->sim->access || dev->sim->takeFault("open_refused");
    }
    if (refused) {
        logEntry(dev->sim->id, VELQUOR_SIM_LOG_OPEN, none, LIBUSB_ERROR_ACCESS);
        return LIBUSB_ERROR_ACCESS;
    }
    auto *h = new (std::nothrow) libusb_device_handle;
    if (!h)
        return LIBUSB_ERROR_NO_MEM;
    // The handle holds its own reference, which keeps the device alive after the caller frees its
    // device list; closing the handle drops it.
    h->dev = libusb_ref_device(dev);
    {
        std::lock_guard<std::mutex> lock(dev->ctx->mtx);
        dev->ctx->handles.push_back(h);
    }
    counters().handles++;
    logEntry(dev->sim->id, VELQUOR_SIM_LOG_OPEN, none, 0);
    *handle = h;
    return 0;
}

// Tries only the first device that matches. If opening it fails the search still ends and the
// result is null, even when a second device with the same ids is on the bus.
API libusb_device_handle *libusb_open_device_with_vid_pid(libusb_context *ctx, uint16_t vid, uint16_t pid)
{
    libusb_device **list = nullptr;
    if (libusb_get_device_list(ctx, &list) < 0)
        return nullptr;
    libusb_device_handle *h = nullptr;
    for (size_t i = 0; list[i]; ++i) {
        if (list[i]->sim->vid == vid && list[i]->sim->pid == pid) {
            if (libusb_open(list[i], &h) < 0)
                h = nullptr;
            break;
        }
    }
    // Drops the list's references too. An opened handle took its own in libusb_open, so its device
    // survives this.
    libusb_free_device_list(list, 1);
    return h;
}

// A kernel driver a host detached from an interface binds again once the interface is released.
static void rebindDriver(SimDevice *d, int iface)
{
    {
        // The mutex is held only for the erase. An interface nobody detached leaves here without a
        // log entry, so an attach is logged only when a driver really comes back.
        std::lock_guard<std::mutex> lock(d->mtx);
        if (!d->detached.erase(iface))
            return;
    }
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    logEntry(d->id, VELQUOR_SIM_LOG_ATTACH, s, 0);
}

// Takes a handle apart in a fixed order: its transfers, its place in the context, its claims, the
// kernel drivers, then the memory. The context and device mutexes are taken one after the other,
// and neither may be held by the caller. libusb_close makes sure no other thread is handling
// events meanwhile.
static void doClose(libusb_context *ctx, libusb_device_handle *h)
{
    SimDevice *d = h->dev->sim.get();
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        for (auto it = ctx->flight.begin(); it != ctx->flight.end();) {
            libusb_transfer *t = *it;
            if (t->dev_handle == h) {
                violation("libusb_close with a transfer still in flight (endpoint 0x" +
                          std::to_string(t->endpoint) + ")");
                // As libusb does: the transfer is dropped and never completes.
                block(t)->priv.inFlight = false;
                // With inFlight cleared the owner can still free the transfer, and with the handle
                // pointer null a later submit returns INVALID_PARAM instead of reaching the
                // deleted handle.
                t->dev_handle = nullptr;
                counters().inFlight--;
                it = ctx->flight.erase(it);
            } else {
                ++it;
            }
        }
        auto &v = ctx->handles;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (*it == h) {
                v.erase(it);
                break;
            }
    }
    // Interfaces are collected first because rebindDriver locks the device mutex itself; calling
    // it inside the block below would deadlock.
    std::vector<int> rebound;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        for (auto it = d->claimedBy.begin(); it != d->claimedBy.end();) {
            if (it->second == h) {
                int iface = it->first;
                it = d->claimedBy.erase(it);
                // The next claimant starts from alternate setting 0, the same state
                // libusb_release_interface leaves behind.
                d->altSetting[iface] = 0;
                d->onRelease(iface);
                rebound.push_back(iface);
            } else {
                ++it;
            }
        }
    }
    for (int iface : rebound)
        rebindDriver(d, iface);
    // Has to come before the unref: d is a plain pointer borrowed through h->dev, and the handle's
    // reference may be the last one.
    logEntry(d->id, VELQUOR_SIM_LOG_CLOSE, Setup{}, 0);
    libusb_unref_device(h->dev);
    delete h;
    counters().handles--;
}

// Closing must not overlap with another thread's event handling, which walks the same transfers.
// The handler is therefore asked to step aside, the event lock is taken, and only then does
// doClose run. Null is ignored.
API void libusb_close(libusb_device_handle *h)
{
    if (!h)
        return;
    libusb_context *ctx = h->dev->ctx;
    // Without a context there is no handler to interrupt and no handle list to leave, so only the
    // reference, the memory and the counter remain.
    if (!ctx) {
        libusb_unref_device(h->dev);
        delete h;
        counters().handles--;
        return;
    }
    // When close is called from inside event handling, for example from a transfer callback, this
    // thread already has the event lock, and locking it again would hang.
    bool handling = handlingEvents(ctx);
    if (!handling) {
        {
            std::lock_guard<std::mutex> lock(ctx->mtx);
            // A count rather than a flag, so that several threads can close handles at once and
            // one finishing does not cancel the request of another. It is raised before waiting
            // for the event lock, since a blocked handler would otherwise keep that lock.
            ctx->deviceClose++;
            ctx->cv.notify_all();
        }
        libusb_lock_events(ctx);
    }
    doClose(ctx, h);
    if (!handling) {
        {
            std::lock_guard<std::mutex> lock(ctx->mtx);
            ctx->deviceClose--;
        }
        libusb_unlock_events(ctx);
    }
}

API libusb_device *libusb_get_device(libusb_device_handle *h)
{
    return h ? h->dev : nullptr;
}

API int libusb_get_configuration(libusb_device_handle *h, int *config)
{
    if (h->dev->sim->gone.load())
        return LIBUSB_ERROR_NO_DEVICE;
    *config = 1;
    return 0;
}

// Only checks the request and stores nothing: -1, 0 and 1 are accepted, and
// libusb_get_configuration goes on reporting 1. Any claimed interface makes it BUSY.
API int libusb_set_configuration(libusb_device_handle *h, int config)
{
    if (h->dev->sim->gone.load())
        return LIBUSB_ERROR_NO_DEVICE;
    if (config != 1 && config != -1 && config != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    if (h->claimed)
        return LIBUSB_ERROR_BUSY;
    return 0;
}

// Parses the raw configuration descriptor on every call and searches all alternate settings. A
// negative alt matches any setting, which is how claiming asks for the interface alone; a
// descriptor that does not parse counts as not found.
static bool interfaceExists(SimDevice *d, int iface, int alt)
{
    libusb_config_descriptor *c = nullptr;
    if (parseConfig(d->configDescriptor, &c) < 0)
        return false;
    bool found = false;
    for (int i = 0; i < c->bNumInterfaces && !found; ++i)
        for (int a = 0; a < c->interface[i].num_altsetting; ++a)
            if (c->interface[i].altsetting[a].bInterfaceNumber == iface &&
                (alt < 0 || c->interface[i].altsetting[a].bAlternateSetting == alt))
                found = true;
    freeConfig(c);
    return found;
}

// Ownership is kept twice: as a bit in the handle (interface 3 is 0x8) and as an entry in the
// device's claimedBy map. Both change together here. The limit of 32 keeps the shift within the
// mask. Claiming again what this handle already holds succeeds and changes nothing.
API int libusb_claim_interface(libusb_device_handle *h, int iface)
{
    if (!h || iface < 0 || iface >= 32)
        return LIBUSB_ERROR_INVALID_PARAM;
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = 0;
    bool autoDetached = false;
    if (d->gone.load()) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (!interfaceExists(d, iface, -1)) {
        r = LIBUSB_ERROR_NOT_FOUND;
    } else if (!(h->claimed & (1u << iface))) {
        std::lock_guard<std::mutex> lock(d->mtx);
        auto it = d->claimedBy.find(iface);
        // The injected fault is asked for only when no other handle owns the interface, so a
        // genuine conflict does not use it up.
        if ((it != d->claimedBy.end() && it->second != h) || d->takeFaultOn("busy", iface)) {
            r = LIBUSB_ERROR_BUSY;
        } else if (d->driverBound(iface) && !h->autoDetach) {
            r = LIBUSB_ERROR_BUSY; // the kernel driver holds it
        } else {
            // Remembered for after the lock, where the detach is logged ahead of the claim. The
            // entry in detached is what later makes rebindDriver give the interface back to its
            // driver.
            autoDetached = d->driverBound(iface);
            if (autoDetached)
                d->detached.insert(iface);
            d->claimedBy[iface] = h;
            h->claimed |= 1u << iface;
        }
    }
    if (autoDetached)
        logEntry(d->id, VELQUOR_SIM_LOG_DETACH, s, 0);
    logEntry(d->id, VELQUOR_SIM_LOG_CLAIM, s, r);
    return r;
}

// Releasing an interface or changing its alternate setting kills what is queued on its
// endpoints, as the kernel does: those transfers complete as cancelled.
static void cancelOnInterface(libusb_device_handle *h, int iface)
{
    // Only marks the transfers and wakes the handler; completion happens later in event handling.
    // Takes the context mutex and then the device mutex, so callers must hold neither, and code
    // that needs both must keep this order.
    libusb_context *ctx = h->dev->ctx;
    if (!ctx)
        return;
    SimDevice *d = h->dev->sim.get();
    std::lock_guard<std::mutex> lock(ctx->mtx);
    bool any = false;
    for (auto *t : ctx->flight) {
        // Control transfers are left alone because they belong to no interface.
        if (t->dev_handle != h || t->type == LIBUSB_TRANSFER_TYPE_CONTROL)
            continue;
        int owner = -1;
        uint8_t type = 0;
        std::lock_guard<std::mutex> dl(d->mtx);
        if (d->endpointExists(t->endpoint, &owner, &type) && owner == iface) {
            block(t)->priv.cancelRequested = true;
            any = true;
        }
    }
    if (any)
        ctx->cv.notify_all();
}

// Undoes a claim. A handle that does not hold the interface gets NOT_FOUND and nothing changes. On
// an unplugged device the claim is still cleared, but the result is NO_DEVICE and no driver is
// bound again.
API int libusb_release_interface(libusb_device_handle *h, int iface)
{
    if (!h || iface < 0 || iface >= 32)
        return LIBUSB_ERROR_INVALID_PARAM;
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = 0;
    if (!(h->claimed & (1u << iface))) {
        r = LIBUSB_ERROR_NOT_FOUND;
    } else {
        // Runs before the device mutex is taken, because it locks that mutex itself.
        cancelOnInterface(h, iface);
        h->claimed &= ~(1u << iface);
        std::lock_guard<std::mutex> lock(d->mtx);
        d->claimedBy.erase(iface);
        d->altSetting[iface] = 0;
        d->onRelease(iface);
        if (d->gone.load())
            r = LIBUSB_ERROR_NO_DEVICE;
    }
    logEntry(d->id, VELQUOR_SIM_LOG_RELEASE, s, r);
    if (r == 0)
        rebindDriver(d, iface);
    return r;
}

// Needs a claimed interface and an alternate setting present in the descriptor. Queued transfers
// are cancelled before the change is tried, so they are lost even when the injected stall then
// refuses it and the old setting stays.
API int libusb_set_interface_alt_setting(libusb_device_handle *h, int iface, int alt)
{
    if (!h || iface < 0 || iface >= 32)
        return LIBUSB_ERROR_INVALID_PARAM;
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    s.wValue = static_cast<uint16_t>(alt);
    int r = 0;
    if (d->gone.load())
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (!(h->claimed & (1u << iface)) || !interfaceExists(d, iface, alt))
        r = LIBUSB_ERROR_NOT_FOUND;
    else {
        cancelOnInterface(h, iface);
        std::lock_guard<std::mutex> lock(d->mtx);
        if (d->takeFault("set_alt_stall")) {
            r = LIBUSB_ERROR_PIPE;
        } else {
            d->altSetting[iface] = alt;
            d->onSetAlt(iface, alt);
        }
    }
    // Wakes the handler outside the device mutex, so that it looks at the device again under the
    // new setting.
    if (r == 0)
        notify(h->dev->ctx);
    logEntry(d->id, VELQUOR_SIM_LOG_SET_ALT, s, r);
    return r;
}

API int libusb_clear_halt(libusb_device_handle *h, unsigned char endpoint)
{
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = endpoint;
    int r = 0;
    int iface = 0;
    uint8_t type = 0;
    if (d->gone.load())
        r = LIBUSB_ERROR_NO_DEVICE;
    else {
        std::lock_guard<std::mutex> lock(d->mtx);
        // iface and type are only there to receive the lookup's results; the existence of the
        // endpoint is all that matters here.
        if (!d->endpointExists(endpoint, &iface, &type)) {
            r = LIBUSB_ERROR_NOT_FOUND;
        } else {
            d->halted[endpoint] = false;
            d->onClearHalt(endpoint);
        }
    }
    logEntry(d->id, VELQUOR_SIM_LOG_CLEAR_HALT, s, r);
    return r;
}

// Puts alternate settings and halts back to their initial state but leaves claims in place, both
// in the handle and in the device.
API int libusb_reset_device(libusb_device_handle *h)
{
    SimDevice *d = h->dev->sim.get();
    int r = 0;
    if (d->gone.load())
        r = LIBUSB_ERROR_NO_DEVICE;
    else {
        std::lock_guard<std::mutex> lock(d->mtx);
        for (auto &a : d->altSetting)
            a.second = 0;
        d->halted.clear();
        d->onReset();
    }
    // Called after the device mutex is released. NOT_FOUND is libusb's way of saying that the
    // device came back as a new one, so the host must close this handle and find the device again.
    if (r == 0 && completeReenumeration(d))
        r = LIBUSB_ERROR_NOT_FOUND;
    logEntry(d->id, VELQUOR_SIM_LOG_RESET, Setup{}, r);
    return r;
}

API int libusb_kernel_driver_active(libusb_device_handle *h, int iface)
{
    SimDevice *d = h->dev->sim.get();
    if (d->gone.load())
        return LIBUSB_ERROR_NO_DEVICE;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->driverBound(iface) ? 1 : 0;
}

// Adds the interface to the detached set, from which a release, a close or an explicit attach
// removes it. With no driver bound there is nothing to detach, hence NOT_FOUND.
API int libusb_detach_kernel_driver(libusb_device_handle *h, int iface)
{
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = 0;
    if (d->gone.load()) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else {
        std::lock_guard<std::mutex> lock(d->mtx);
        if (d->driverBound(iface))
            d->detached.insert(iface);
        else
            r = LIBUSB_ERROR_NOT_FOUND;
    }
    logEntry(d->id, VELQUOR_SIM_LOG_DETACH, s, r);
    return r;
}

API int libusb_attach_kernel_driver(libusb_device_handle *h, int iface)
{
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = 0;
    if (d->gone.load()) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else {
        std::lock_guard<std::mutex> lock(d->mtx);
        // An interface that has no driver configured can never be attached, which is told apart
        // from one that is merely busy.
        if (d->configuredDriver(iface).empty())
            r = LIBUSB_ERROR_NOT_FOUND;
        else if (!d->detached.count(iface) || d->claimedBy.count(iface))
            r = LIBUSB_ERROR_BUSY; // already bound, or a host holds the interface
        else
            d->detached.erase(iface);
    }
    logEntry(d->id, VELQUOR_SIM_LOG_ATTACH, s, r);
    return r;
}

API int libusb_set_auto_detach_kernel_driver(libusb_device_handle *h, int enable)
{
    // Read only when an interface is claimed, so changing it does not affect interfaces already
    // held.
    h->autoDetach = enable != 0;
    return 0;
}

API int libusb_alloc_streams(libusb_device_handle *, uint32_t, unsigned char *, int)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}
API int libusb_free_streams(libusb_device_handle *, unsigned char *, int)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}
API unsigned char *libusb_dev_mem_alloc(libusb_device_handle *, size_t)
{
    return nullptr;
}
API int libusb_dev_mem_free(libusb_device_handle *, unsigned char *, size_t)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}
