// The device list, device references and where each device sits on the bus.
#include "usb_internal.h"

using namespace vqsim;

// ---------------------------------------------------------------------------------------------
// Devices

API ssize_t libusb_get_device_list(libusb_context *ctx, libusb_device ***list)
{
    ctx = ctxOf(ctx);
    // ctx is still null here if the caller passed null and there is no default context.
    if (!ctx || !list)
        return LIBUSB_ERROR_INVALID_PARAM;
    syncMirror();
    std::vector<std::shared_ptr<SimDevice>> present;
    {
        // Copies shared pointers under the bus lock and lets it go before ctx->mtx is taken, so
        // the two locks are not nested here.
        std::lock_guard<std::mutex> lock(bus().mtx);
        for (auto &d : bus().devices)
            if (!d->gone.load())
                present.push_back(d);
    }
    // One hidden slot in front remembers the context, so that even an empty list is freed right.
    auto **mem = static_cast<void **>(calloc(present.size() + 2, sizeof(void *)));
    if (!mem)
        return LIBUSB_ERROR_NO_MEM;
    mem[0] = ctx;
    // The caller gets the address of the second slot. Two devices make four slots: context,
    // device, device and a zero that ends the list for libusb_free_device_list.
    auto **out = reinterpret_cast<libusb_device **>(mem + 1);
    std::lock_guard<std::mutex> lock(ctx->mtx);
    for (size_t i = 0; i < present.size(); ++i) {
        // A context keeps one libusb_device per device id, so repeated lists return the same
        // pointer with one more reference.
        auto it = ctx->devs.find(present[i]->id);
        if (it != ctx->devs.end()) {
            it->second->refs++;
            out[i] = it->second;
        } else {
            auto *d = new libusb_device;
            d->ctx = ctx;
            // The shared pointer keeps the simulated device alive after it leaves the bus.
            d->sim = present[i];
            ctx->devs[present[i]->id] = d;
            counters().devices++;
            out[i] = d;
        }
    }
    ctx->lists++;
    counters().deviceLists++;
    *list = out;
    return static_cast<ssize_t>(present.size());
}

API void libusb_free_device_list(libusb_device **list, int unref)
{
    if (!list)
        return;
    // Steps back to the hidden slot, which is also the address calloc returned. The context stored
    // there must still exist.
    void **mem = reinterpret_cast<void **>(list) - 1;
    auto *ctx = static_cast<libusb_context *>(mem[0]);
    // Done before ctx->mtx is taken, because libusb_unref_device locks it itself.
    if (unref)
        for (size_t i = 0; list[i]; ++i)
            libusb_unref_device(list[i]);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        ctx->lists--;
    }
    counters().deviceLists--;
    free(mem);
}

API libusb_device *libusb_ref_device(libusb_device *dev)
{
    if (dev)
        dev->refs++;
    return dev;
}

API void libusb_unref_device(libusb_device *dev)
{
    if (!dev)
        return;
    if (dev->refs.fetch_sub(1) != 1)
        return;
    libusb_context *ctx = dev->ctx;
    // Null once the context has been destroyed; then there is no map to clean.
    if (ctx) {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        auto it = ctx->devs.find(dev->sim->id);
        if (it != ctx->devs.end() && it->second == dev)
            ctx->devs.erase(it);
    }
    delete dev;
    counters().devices--;
}

API uint8_t libusb_get_bus_number(libusb_device *dev)
{
    return dev->sim->busNumber;
}
API uint8_t libusb_get_port_number(libusb_device *dev)
{
    return dev->sim->portNumber;
}
API uint8_t libusb_get_device_address(libusb_device *dev)
{
    return dev->sim->address;
}
API int libusb_get_device_speed(libusb_device *)
{
    return LIBUSB_SPEED_HIGH;
}
// No hubs are modelled, so no device has a parent and a port path is one entry long.
API libusb_device *libusb_get_parent(libusb_device *)
{
    return nullptr;
}

API int libusb_get_port_numbers(libusb_device *dev, uint8_t *ports, int len)
{
    // A null buffer gets the same answer as one without room.
    if (!ports || len < 1)
        return LIBUSB_ERROR_OVERFLOW;
    ports[0] = dev->sim->portNumber;
    return 1;
}

API int libusb_get_port_path(libusb_context *, libusb_device *dev, uint8_t *path, uint8_t len)
{
    return libusb_get_port_numbers(dev, path, len);
}
