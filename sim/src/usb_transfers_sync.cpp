// Synchronous transfers, made of an asynchronous transfer and event handling until it completes.
#include "usb_internal.h"

#include <cstring>

using namespace vqsim;

namespace
{

// Statuses without a case of their own, such as a cancelled transfer, become a plain I/O error.
int statusToError(libusb_transfer_status s)
{
    switch (s) {
    case LIBUSB_TRANSFER_COMPLETED:
        return 0;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return LIBUSB_ERROR_TIMEOUT;
    case LIBUSB_TRANSFER_STALL:
        return LIBUSB_ERROR_PIPE;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return LIBUSB_ERROR_NO_DEVICE;
    case LIBUSB_TRANSFER_OVERFLOW:
        return LIBUSB_ERROR_OVERFLOW;
    default:
        return LIBUSB_ERROR_IO;
    }
}

// user_data points to the pair on the waiting caller's stack: the context and a done flag. The
// flag is set under waitersMtx, the mutex syncWait reads it under.
void syncCallback(libusb_transfer *t)
{
    auto *c = static_cast<std::pair<libusb_context *, int> *>(t->user_data);
    std::lock_guard<std::mutex> lock(c->first->waitersMtx);
    c->second = 1;
}

// Returns only after the callback has run, since both the transfer and the state on the caller's
// stack are in use until then. The outcome is in t->status, not in the return value.
int syncWait(libusb_context *ctx, libusb_transfer *t, std::pair<libusb_context *, int> &state)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(ctx->waitersMtx);
            if (state.second)
                break;
        }
        // Gets the flag as well, so that it can return when another thread's event handling has
        // completed this transfer.
        int r = libusb_handle_events_completed(ctx, &state.second);
        if (r < 0) {
            if (r == LIBUSB_ERROR_INTERRUPTED)
                continue;
            // An error does not end the wait: the transfer is cancelled and the loop goes on until
            // that completion arrives.
            libusb_cancel_transfer(t);
        }
    }
    return 0;
}

int syncTransfer(libusb_device_handle *h, uint8_t ep, uint8_t type, unsigned char *data, int length,
                 int *transferred, unsigned int timeout)
{
    if (!h)
        return LIBUSB_ERROR_INVALID_PARAM;
    libusb_context *ctx = h->dev->ctx;
    libusb_transfer *t = libusb_alloc_transfer(0);
    if (!t)
        return LIBUSB_ERROR_NO_MEM;
    std::pair<libusb_context *, int> state(ctx, 0);
    libusb_fill_bulk_transfer(t, h, ep, data, length, syncCallback, &state, timeout);
    // The fill helper always sets the bulk type; this turns the transfer into an interrupt one
    // where asked.
    t->type = type;
    int r = libusb_submit_transfer(t);
    if (r < 0) {
        libusb_free_transfer(t);
        return r;
    }
    syncWait(ctx, t, state);
    // Written whatever the status, because a transfer that timed out may already have moved some
    // bytes. A failed submit returns earlier and leaves it untouched.
    if (transferred)
        *transferred = t->actual_length;
    r = statusToError(t->status);
    libusb_free_transfer(t);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Synchronous transfers

API int libusb_control_transfer(libusb_device_handle *h, uint8_t bmRequestType, uint8_t bRequest,
                                uint16_t wValue, uint16_t wIndex, unsigned char *data, uint16_t wLength,
                                unsigned int timeout)
{
    if (!h)
        return LIBUSB_ERROR_INVALID_PARAM;
    libusb_context *ctx = h->dev->ctx;
    if (!ctx)
        return LIBUSB_ERROR_NO_DEVICE;
    // Setup packet and data share one buffer, as control transfers require, so the caller's data
    // is copied in for OUT and back out for IN.
    auto *buffer = static_cast<unsigned char *>(malloc(LIBUSB_CONTROL_SETUP_SIZE + wLength));
    if (!buffer)
        return LIBUSB_ERROR_NO_MEM;
    libusb_transfer *t = libusb_alloc_transfer(0);
    if (!t) {
        free(buffer);
        return LIBUSB_ERROR_NO_MEM;
    }
    libusb_fill_control_setup(buffer, bmRequestType, bRequest, wValue, wIndex, wLength);
    if ((bmRequestType & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT && wLength)
        memcpy(buffer + LIBUSB_CONTROL_SETUP_SIZE, data, wLength);
    std::pair<libusb_context *, int> state(ctx, 0);
    libusb_fill_control_transfer(t, h, buffer, syncCallback, &state, timeout);
    // From here on freeing the transfer frees the buffer too, which is why the later paths have no
    // free of their own.
    t->flags = LIBUSB_TRANSFER_FREE_BUFFER;
    int r = libusb_submit_transfer(t);
    if (r < 0) {
        libusb_free_transfer(t);
        return r;
    }
    syncWait(ctx, t, state);
    if (t->status == LIBUSB_TRANSFER_COMPLETED) {
        // On success the result is the number of data bytes, without the 8 of the setup packet;
        // otherwise it is a negative error code.
        r = t->actual_length;
        if ((bmRequestType & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN && r > 0)
            memcpy(data, libusb_control_transfer_get_data(t), static_cast<size_t>(r));
    } else {
        r = statusToError(t->status);
    }
    libusb_free_transfer(t);
    return r;
}

API int libusb_bulk_transfer(libusb_device_handle *h, unsigned char endpoint, unsigned char *data, int length,
                             int *transferred, unsigned int timeout)
{
    return syncTransfer(h, endpoint, LIBUSB_TRANSFER_TYPE_BULK, data, length, transferred, timeout);
}

API int libusb_interrupt_transfer(libusb_device_handle *h, unsigned char endpoint, unsigned char *data,
                                  int length, int *transferred, unsigned int timeout)
{
    return syncTransfer(h, endpoint, LIBUSB_TRANSFER_TYPE_INTERRUPT, data, length, transferred, timeout);
}
