// The library, its contexts and options.
#include "usb_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vqsim;

namespace
{

// Creates, shares and destroys the contexts of a simulated libusb, and answers its option,
// capability, version and error text queries. libusb_init puts each new context on the bus's list
// through registerContext, and libusb_exit takes it off again and reports what the program left
// open. A null context argument stands for one shared default context, which g_defaultMtx guards
// and whose reference count decides when it is destroyed. ctxOf turns that null into the default
// context for the other calls.
std::mutex g_defaultMtx;
libusb_context *g_default = nullptr;

void registerContext(libusb_context *ctx)
{
    ensureConfigured();
    std::lock_guard<std::mutex> lock(bus().mtx);
    bus().contexts.push_back(ctx);
}

// Removes one entry at most and does nothing if ctx is not listed. It takes bus().mtx itself, so
// the caller must not hold that lock.
void unregisterContext(libusb_context *ctx)
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    auto &v = bus().contexts;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (*it == ctx) {
            v.erase(it);
            break;
        }
}

// Leaves the bus list first, so that code walking bus().contexts cannot find a context that is
// half torn down. Leftover handles, devices, lists and transfers are each reported as a violation,
// but the context is deleted all the same.
void destroyContext(libusb_context *ctx)
{
    unregisterContext(ctx);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        if (!ctx->handles.empty())
            violation("libusb_exit with " + std::to_string(ctx->handles.size()) +
                      " device handle(s) still open");
        if (!ctx->devs.empty())
            violation("libusb_exit with " + std::to_string(ctx->devs.size()) +
                      " device reference(s) not dropped");
        if (ctx->lists)
            violation("libusb_exit with " + std::to_string(ctx->lists) + " device list(s) not freed");
        if (!ctx->flight.empty())
            violation("libusb_exit with " + std::to_string(ctx->flight.size()) + " transfer(s) in flight");
        // Device objects the program still holds outlive the context. With ctx null, a later
        // libusb_unref_device skips the erase from a map that is gone.
        for (auto &d : ctx->devs)
            d.second->ctx = nullptr;
        // These transfers never get a callback. They are only marked as not in flight and cut
        // loose from the context, and the global count drops by one for each, so it stays
        // balanced.
        for (auto *t : ctx->flight) {
            block(t)->priv.inFlight = false;
            block(t)->priv.ctx = nullptr;
            counters().inFlight--;
        }
        ctx->flight.clear();
    }
    // The block above has ended by now because its guard must unlock ctx->mtx before the mutex is
    // destroyed along with the context.
    delete ctx;
    counters().contexts--;
}

} // namespace

namespace vqsim
{

// Can still return null, when the argument is null and no default context exists.
libusb_context *ctxOf(libusb_context *ctx)
{
    if (ctx)
        return ctx;
    std::lock_guard<std::mutex> lock(g_defaultMtx);
    return g_default;
}

} // namespace vqsim

// ---------------------------------------------------------------------------------------------
// Library, contexts, options

API int libusb_init(libusb_context **ctx)
{
    // Only the default context is shared: a second libusb_init(nullptr) just adds a reference,
    // while a call with a pointer makes a new context each time.
    if (!ctx) {
        std::lock_guard<std::mutex> lock(g_defaultMtx);
        if (g_default) {
            g_default->refs++;
            return 0;
        }
    }
    auto *c = new (std::nothrow) libusb_context;
    if (!c)
        return LIBUSB_ERROR_NO_MEM;
    counters().contexts++;
    registerContext(c);
    if (ctx) {
        *ctx = c;
    } else {
        // g_defaultMtx was free while c was built, so g_default has to be looked at again. The
        // loser undoes its registration and count and takes a reference on the winner's context.
        // bus().mtx is taken inside g_defaultMtx here, so no path may nest the two the other way
        // round.
        std::lock_guard<std::mutex> lock(g_defaultMtx);
        if (g_default) { // lost a race with another default init
            g_default->refs++;
            unregisterContext(c);
            delete c;
            counters().contexts--;
        } else {
            g_default = c;
        }
    }
    return 0;
}

API void libusb_exit(libusb_context *ctx)
{
    if (!ctx) {
        libusb_context *c = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_defaultMtx);
            if (!g_default)
                return;
            // After two default inits the first exit returns here and the second goes on to
            // destroy the context.
            if (--g_default->refs > 0)
                return;
            c = g_default;
            // Cleared under the lock, so ctxOf stops handing the context out before destroyContext
            // starts on it.
            g_default = nullptr;
        }
        destroyContext(c);
        return;
    }
    destroyContext(ctx);
}

API void libusb_set_debug(libusb_context *, int) {}
API void libusb_set_log_cb(libusb_context *, libusb_log_cb, int) {}

API int libusb_set_option(libusb_context *ctx, enum libusb_option option, ...)
{
    switch (option) {
    case LIBUSB_OPTION_LOG_LEVEL:
    case LIBUSB_OPTION_NO_DEVICE_DISCOVERY:
        return 0;
    default:
        return LIBUSB_ERROR_NOT_SUPPORTED;
    }
}

API const struct libusb_version *libusb_get_version(void)
{
    static const libusb_version v = {1, 0, 26, 11724, "", "velquor simulated bus"};
    return &v;
}

// Anything not listed, hotplug included, is answered with 0.
API int libusb_has_capability(uint32_t capability)
{
    switch (capability) {
    case LIBUSB_CAP_HAS_CAPABILITY:
    case LIBUSB_CAP_SUPPORTS_DETACH_KERNEL_DRIVER:
        return 1;
    default:
        return 0;
    }
}

// Error codes are negative and transfer statuses are zero or positive, so one switch serves both:
// -9 is the pipe error and 4 a stalled transfer. They meet only at 0, hence the double name.
API const char *libusb_error_name(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS:
        return "LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED";
    case LIBUSB_ERROR_IO:
        return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM:
        return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS:
        return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE:
        return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND:
        return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY:
        return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT:
        return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW:
        return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE:
        return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_INTERRUPTED:
        return "LIBUSB_ERROR_INTERRUPTED";
    case LIBUSB_ERROR_NO_MEM:
        return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return "LIBUSB_ERROR_NOT_SUPPORTED";
    case LIBUSB_ERROR_OTHER:
        return "LIBUSB_ERROR_OTHER";
    case LIBUSB_TRANSFER_ERROR:
        return "LIBUSB_TRANSFER_ERROR";
    case LIBUSB_TRANSFER_TIMED_OUT:
        return "LIBUSB_TRANSFER_TIMED_OUT";
    case LIBUSB_TRANSFER_CANCELLED:
        return "LIBUSB_TRANSFER_CANCELLED";
    case LIBUSB_TRANSFER_STALL:
        return "LIBUSB_TRANSFER_STALL";
    case LIBUSB_TRANSFER_NO_DEVICE:
        return "LIBUSB_TRANSFER_NO_DEVICE";
    case LIBUSB_TRANSFER_OVERFLOW:
        return "LIBUSB_TRANSFER_OVERFLOW";
    default:
        return "**UNKNOWN**";
    }
}

API int libusb_setlocale(const char *)
{
    return 0;
}

// Knows error codes only; a transfer status such as 4 ends up as "Unknown error".
API const char *libusb_strerror(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS:
        return "Success";
    case LIBUSB_ERROR_IO:
        return "Input/Output Error";
    case LIBUSB_ERROR_INVALID_PARAM:
        return "Invalid parameter";
    case LIBUSB_ERROR_ACCESS:
        return "Access denied (insufficient permissions)";
    case LIBUSB_ERROR_NO_DEVICE:
        return "No such device (it may have been disconnected)";
    case LIBUSB_ERROR_NOT_FOUND:
        return "Entity not found";
    case LIBUSB_ERROR_BUSY:
        return "Resource busy";
    case LIBUSB_ERROR_TIMEOUT:
        return "Operation timed out";
    case LIBUSB_ERROR_OVERFLOW:
        return "Overflow";
    case LIBUSB_ERROR_PIPE:
        return "Pipe error";
    case LIBUSB_ERROR_INTERRUPTED:
        return "System call interrupted (perhaps due to signal)";
    case LIBUSB_ERROR_NO_MEM:
        return "Insufficient memory";
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return "Operation not supported or unimplemented on this platform";
    case LIBUSB_ERROR_OTHER:
        return "Other error";
    default:
        return "Unknown error";
    }
}
