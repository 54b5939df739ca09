// UVC host device side: the USB context and its event thread, the camera list and descriptors,
// open/close with the control interfaces claimed, and the status endpoints.
#include "uvc_internal.h"

#include "log.h"

#include <algorithm>
#include <cstring>

#include <pthread.h>

namespace uvc
{

const ControlInterface *current_control(const DeviceHandle *devh)
{
    return devh->current < devh->info.controls.size() ? &devh->info.controls[devh->current] : nullptr;
}

int claim_interface(DeviceHandle *devh, uint8_t number)
{
    if (devh->claimed.test(number))
        return kSuccess;
    int rc = libusb_detach_kernel_driver(devh->usb, number);
    if (rc == 0)
        devh->detached.set(number);
    else if (rc != LIBUSB_ERROR_NOT_FOUND && rc != LIBUSB_ERROR_NOT_SUPPORTED)
        return rc;
    rc = libusb_claim_interface(devh->usb, number);
    if (rc != 0)
        return rc;
    devh->claimed.set(number);
    return kSuccess;
}

void release_interface(DeviceHandle *devh, uint8_t number)
{
    if (!devh->claimed.test(number))
        return;
    libusb_release_interface(devh->usb, number);
    devh->claimed.reset(number);
    if (devh->detached.test(number)) {
        libusb_attach_kernel_driver(devh->usb, number);
        devh->detached.reset(number);
    }
}

// Releases a streaming interface that a negotiation claimed, unless a stream runs on it.
void release_idle_interface(DeviceHandle *devh, uint8_t number)
{
    for (const Stream *s : devh->streams)
        if (s->si->number == number)
            return;
    release_interface(devh, number);
}

// ---- status endpoint ----------------------------------------------------------------------------

// Decodes a status packet against its control interface. No receiver is registered for the events,
// so this only checks the packet; lengths come from the device and are bounded here.
void decode_status(const ControlInterface &control, const uint8_t *data, size_t length)
{
    if (length < 2)
        return;
    switch (data[0] & 0x0F) {
    case 1: { // control class
        if (length < 4)
            return;
        const uint8_t originator = data[1];
        bool known = false;
        for (const auto &t : control.terminals)
            known |= t.id == originator;
        for (const auto &u : control.processing_units)
            known |= u.id == originator;
        (void)known;
        return;
    }
    case 2: // streaming class: button press packets carry 4 bytes
        return;
    default:
        return;
    }
}

namespace
{

void LIBUSB_CALL status_done(libusb_transfer *xfer)
{
    auto *st = static_cast<StatusTransfer *>(xfer->user_data);
    if (xfer->status == LIBUSB_TRANSFER_COMPLETED) {
        size_t n = std::min<size_t>(size_t(std::max(xfer->actual_length, 0)), kStatusBytes);
        decode_status(st->control, st->buffer, n);
    }
    // Read once: not submitted again.
    st->in_flight.store(false, std::memory_order_release);
}

void cancel_status(DeviceHandle *devh)
{
    for (auto &st : devh->status) {
        if (!st->xfer)
            continue;
        if (st->in_flight.load(std::memory_order_acquire)) {
            int rc = libusb_cancel_transfer(st->xfer);
            if (rc != 0 && rc != LIBUSB_ERROR_NOT_FOUND)
                WVCAM_LOGE("status transfer cancel failed (%d)", rc);
            if (!wait_bounded([&] { return !st->in_flight.load(std::memory_order_acquire); })) {
                WVCAM_LOGE("status transfer still owned by libusb, left allocated");
                st.release(); // intentionally leaked: libusb may still complete it
                continue;
            }
        }
        libusb_free_transfer(st->xfer);
        st->xfer = nullptr;
    }
    devh->status.clear();
}

void event_loop(Context *ctx)
{
    pthread_setname_np(pthread_self(), "wvcam-events");
    while (!ctx->stop.load(std::memory_order_acquire)) {
        timeval tv{0, 50 * 1000};
        libusb_handle_events_timeout_completed(ctx->usb, &tv, nullptr);
        recover_halted(ctx);
    }
}

} // namespace

// ---- context and devices ------------------------------------------------------------------------

int context_create(Context **out)
{
    if (!out)
        return kErrInvalidParam;
    auto ctx = std::make_unique<Context>();
    int rc = libusb_init(&ctx->usb);
    if (rc != 0)
        return map_usb_error(rc);
    *out = ctx.release();
    return kSuccess;
}

void context_exit(Context *ctx)
{
    if (!ctx)
        return;
    for (;;) {
        DeviceHandle *devh = nullptr;
        {
            std::lock_guard<std::mutex> lock(ctx->mutex);
            if (ctx->open_devices.empty())
                break;
            devh = ctx->open_devices.front();
        }
        close(devh);
    }
    if (ctx->event_thread.joinable()) {
        ctx->stop = true;
        ctx->event_thread.join();
    }
    libusb_exit(ctx->usb);
    delete ctx;
}

int device_list(Context *ctx, std::vector<libusb_device *> &out)
{
    out.clear();
    if (!ctx)
        return kErrInvalidParam;
    libusb_device **list = nullptr;
    ssize_t n = libusb_get_device_list(ctx->usb, &list);
    if (n < 0)
        return map_usb_error(int(n));
    for (ssize_t i = 0; i < n && list[i]; ++i) {
        libusb_device_descriptor dd;
        if (libusb_get_device_descriptor(list[i], &dd) != 0)
            continue;
        libusb_config_descriptor *cfg = nullptr;
        if (libusb_get_config_descriptor(list[i], 0, &cfg) != 0 || !cfg)
            continue;
        ConfigView view = config_from_libusb(cfg);
        libusb_free_config_descriptor(cfg);
        if (is_camera(dd.idVendor, dd.idProduct, view))
            out.push_back(libusb_ref_device(list[i]));
    }
    libusb_free_device_list(list, 1);
    return kSuccess;
}

void device_unref(libusb_device *dev)
{
    if (dev)
        libusb_unref_device(dev);
}

void device_list_free(std::vector<libusb_device *> &list)
{
    for (libusb_device *d : list)
        libusb_unref_device(d);
    list.clear();
}

namespace
{

void read_string(libusb_device_handle *h, uint8_t index, bool &has, std::string &out)
{
    has = false;
    out.clear();
    if (!h || index == 0)
        return;
    unsigned char buf[64] = {};
    int rc = libusb_get_string_descriptor_ascii(h, index, buf, sizeof buf);
    if (rc < 0)
        return;
    size_t n = std::min<size_t>(size_t(rc), sizeof buf - 1);
    out.assign(reinterpret_cast<const char *>(buf), strnlen(reinterpret_cast<const char *>(buf), n));
    has = true;
}

int describe(libusb_device *dev, libusb_device_handle *h, DeviceDescriptor &out)
{
    out = DeviceDescriptor{};
    libusb_device_descriptor dd;
    int rc = libusb_get_device_descriptor(dev, &dd);
    if (rc != 0)
        return map_usb_error(rc);
    out.vid = dd.idVendor;
    out.pid = dd.idProduct;
    read_string(h, dd.iSerialNumber, out.has_serial, out.serial);
    read_string(h, dd.iManufacturer, out.has_manufacturer, out.manufacturer);
    read_string(h, dd.iProduct, out.has_product, out.product);
    return kSuccess;
}

} // namespace

int device_descriptor(libusb_device *dev, DeviceDescriptor &out)
{
    if (!dev)
        return kErrInvalidParam;
    libusb_device_handle *h = nullptr;
    if (libusb_open(dev, &h) != 0)
        h = nullptr; // strings stay absent
    int rc = describe(dev, h, out);
    if (h)
        libusb_close(h);
    return rc;
}

int device_descriptor(DeviceHandle *devh, DeviceDescriptor &out)
{
    if (!devh)
        return kErrInvalidParam;
    return describe(devh->dev, devh->usb, out);
}

int find_device(Context *ctx, uint16_t vid, uint16_t pid, const char *product, int index, libusb_device **out)
{
    *out = nullptr;
    std::vector<libusb_device *> list;
    int rc = device_list(ctx, list);
    if (rc != kSuccess)
        return rc;
    std::vector<DeviceIdentity> ids;
    for (libusb_device *d : list) {
        DeviceIdentity id;
        libusb_device_descriptor dd;
        if (libusb_get_device_descriptor(d, &dd) == 0) {
            id.vid = dd.idVendor;
            id.pid = dd.idProduct;
        }
        // Strings cost an open: only read them for devices that pass the id test.
        if (product && (vid == 0 || id.vid == vid) && (pid == 0 || id.pid == pid)) {
            DeviceDescriptor desc;
            if (device_descriptor(d, desc) == kSuccess) {
                id.has_product = desc.has_product;
                id.product = desc.product;
            }
        }
        ids.push_back(std::move(id));
    }
    int pos = uvc::find_device(ids, vid, pid, product, index);
    if (pos >= 0)
        *out = libusb_ref_device(list[size_t(pos)]);
    device_list_free(list);
    return pos >= 0 ? kSuccess : kErrNotFound;
}

int device_info(libusb_device *dev, DeviceInfo &out)
{
    libusb_config_descriptor *cfg = nullptr;
    int rc = libusb_get_config_descriptor(dev, 0, &cfg);
    if (rc != 0 || !cfg)
        return map_usb_error(rc);
    ConfigView view = config_from_libusb(cfg);
    libusb_free_config_descriptor(cfg);
    return parse_device_info(view, out);
}

// ---- open and close -----------------------------------------------------------------------------

int open(Context *ctx, libusb_device *dev, DeviceHandle **out)
{
    *out = nullptr;
    if (!ctx || !dev)
        return kErrInvalidParam;
    auto devh = std::make_unique<DeviceHandle>();
    devh->ctx = ctx;
    int rc = libusb_open(dev, &devh->usb);
    if (rc != 0)
        return map_usb_error(rc);
    devh->dev = libusb_ref_device(dev);

    auto fail = [&](int code) {
        for (size_t n = 0; n < devh->claimed.size(); ++n)
            release_interface(devh.get(), uint8_t(n));
        libusb_close(devh->usb);
        libusb_unref_device(devh->dev);
        return code;
    };

    libusb_config_descriptor *cfg = nullptr;
    rc = libusb_get_config_descriptor(dev, 0, &cfg);
    if (rc != 0 || !cfg)
        return fail(map_usb_error(rc));
    devh->config = config_from_libusb(cfg);
    libusb_free_config_descriptor(cfg);
    rc = parse_device_info(devh->config, devh->info);
    if (rc != kSuccess)
        return fail(rc);
    for (const auto &ci : devh->info.controls) {
        rc = claim_interface(devh.get(), ci.number);
        if (rc != kSuccess)
            return fail(rc);
    }

    {
        std::lock_guard<std::mutex> lock(ctx->mutex);
        ctx->open_devices.push_back(devh.get());
        if (!ctx->event_thread.joinable()) {
            ctx->stop = false;
            try {
                ctx->event_thread = std::thread(event_loop, ctx);
            } catch (...) {
                ctx->open_devices.pop_back();
                return fail(kErrNoMem);
            }
        }
    }

    for (const auto &ci : devh->info.controls) {
        if (ci.status_endpoint == 0)
            continue;
        auto st = std::make_unique<StatusTransfer>();
        st->control = ci;
        st->xfer = libusb_alloc_transfer(0);
        if (!st->xfer)
            continue;
        libusb_fill_interrupt_transfer(st->xfer, devh->usb, ci.status_endpoint, st->buffer, int(kStatusBytes),
                                       status_done, st.get(), 0);
        st->in_flight = true;
        if (libusb_submit_transfer(st->xfer) != 0)
            st->in_flight = false;
        devh->status.push_back(std::move(st));
    }
    devh->current = 0;
    *out = devh.release();
    return kSuccess;
}

void close(DeviceHandle *devh)
{
    if (!devh)
        return;
    stop_streaming(devh, false);
    cancel_status(devh);
    for (size_t n = 0; n < devh->claimed.size(); ++n)
        release_interface(devh, uint8_t(n));

    Context *ctx = devh->ctx;
    bool last;
    {
        std::lock_guard<std::mutex> lock(ctx->mutex);
        auto &v = ctx->open_devices;
        v.erase(std::remove(v.begin(), v.end(), devh), v.end());
        last = v.empty();
    }
    if (last)
        ctx->stop = true;
    libusb_close(devh->usb); // also wakes the event thread
    if (last && ctx->event_thread.joinable())
        ctx->event_thread.join();
    libusb_unref_device(devh->dev);
    delete devh;
}

DeviceHandle *bare_handle(libusb_device_handle *usb)
{
    auto *devh = new DeviceHandle;
    devh->usb = usb;
    return devh;
}

void free_bare_handle(DeviceHandle *devh)
{
    delete devh;
}

const DeviceInfo &info(const DeviceHandle *devh)
{
    return devh->info;
}
libusb_device_handle *usb_handle(DeviceHandle *devh)
{
    return devh ? devh->usb : nullptr;
}

int set_current_control(DeviceHandle *devh, size_t index)
{
    if (!devh || index >= devh->info.controls.size())
        return kErrInvalidParam;
    devh->current = index;
    return kSuccess;
}

} // namespace uvc
