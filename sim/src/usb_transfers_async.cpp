// Asynchronous transfers: allocation, submission and cancellation.
#include "usb_internal.h"

#include <cstdlib>
#include <cstring>

using namespace vqsim;

// ---------------------------------------------------------------------------------------------
// Transfers

API struct libusb_transfer *libusb_alloc_transfer(int iso_packets)
{
    // Returns a pointer into the middle of one allocation: the private block comes first, then the
    // public transfer, then its packet descriptors. block() steps back by kPubOffset to reach the
    // private part, so only transfers made here may be passed to the other functions.
    if (iso_packets < 0)
        return nullptr;
    // pub is just a one-byte marker for where the public record begins, so the real record and its
    // descriptors are added by hand; 8 packets add 8 descriptors.
    size_t size = kPubOffset + sizeof(libusb_transfer) +
                  static_cast<size_t>(iso_packets) * sizeof(libusb_iso_packet_descriptor);
    void *mem = calloc(1, size);
    if (!mem)
        return nullptr;
    auto *b = new (mem) TransferBlock;
    b->priv.isoCount = static_cast<size_t>(iso_packets);
    counters().transfers++;
    return reinterpret_cast<libusb_transfer *>(static_cast<unsigned char *>(mem) + kPubOffset);
}

API void libusb_free_transfer(struct libusb_transfer *t)
{
    if (!t)
        return;
    TransferBlock *b = block(t);
    if (b->priv.inFlight.load()) {
        violation("libusb_free_transfer on a transfer still in flight");
        return; // keeping it alive is the only safe choice
    }
    // With this flag the transfer owns its buffer, which must then come from malloc.
    // libusb_control_transfer relies on it.
    if ((t->flags & LIBUSB_TRANSFER_FREE_BUFFER) && t->buffer)
        free(t->buffer);
    // The block was built in calloc memory with placement new, so it is destroyed explicitly and
    // released with free, not delete.
    b->~TransferBlock();
    free(b);
    counters().transfers--;
}

// Checks and prepares the transfer, then queues it for the event handler. Control requests are put
// to the device right here, but their result is only stored; other types just wait in the queue.
API int libusb_submit_transfer(struct libusb_transfer *t)
{
    if (!t || !t->dev_handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    TransferBlock *b = block(t);
    TransferPriv &p = b->priv;
    libusb_device_handle *h = t->dev_handle;
    libusb_context *ctx = h->dev->ctx;
    SimDevice *d = h->dev->sim.get();
    if (!ctx)
        return LIBUSB_ERROR_NO_DEVICE;
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        if (p.inFlight)
            return LIBUSB_ERROR_BUSY;
    }
    if (t->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS && static_cast<size_t>(t->num_iso_packets) > p.isoCount)
        return LIBUSB_ERROR_INVALID_PARAM;
    if (t->length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    if (d->gone.load())
        return LIBUSB_ERROR_NO_DEVICE;

    // Transfers can be submitted again, so whatever the previous run left behind is cleared.
    p.cancelRequested = false;
    p.controlAnswered = false;
    p.controlResult = 0;
    t->actual_length = 0;
    t->status = LIBUSB_TRANSFER_COMPLETED;
    if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL) {
        // This check also protects the subtraction below, which is unsigned and would wrap for a
        // shorter length. The setup packet takes 8 bytes, so a wLength of 18 needs a length of at
        // least 26.
        if (t->length < static_cast<int>(LIBUSB_CONTROL_SETUP_SIZE) || !t->buffer)
            return LIBUSB_ERROR_INVALID_PARAM;
        Setup s;
        s.bmRequestType = t->buffer[0];
        s.bRequest = t->buffer[1];
        s.wValue = get16(t->buffer + 2);
        s.wIndex = get16(t->buffer + 4);
        s.wLength = get16(t->buffer + 6);
        if (t->length - LIBUSB_CONTROL_SETUP_SIZE < s.wLength)
            return LIBUSB_ERROR_INVALID_PARAM;
        int r;
        {
            std::lock_guard<std::mutex> lock(d->mtx);
            r = d->control(s, t->buffer + LIBUSB_CONTROL_SETUP_SIZE, s.wLength);
        }
        logEntry(d->id, VELQUOR_SIM_LOG_CONTROL, s, r);
        completeReenumeration(d); // after the answer: it still reaches the host
        // A timeout from the device means no answer: the transfer is queued unanswered and is left
        // to its deadline or a cancel.
        if (r == LIBUSB_ERROR_TIMEOUT) {
            p.controlAnswered = false;
        } else {
            p.controlAnswered = true;
            // Never more than the host asked for: an answer of 20 to a wLength of 8 becomes 8.
            // Negative error codes pass through unchanged.
            p.controlResult = r > s.wLength ? s.wLength : r;
        }
    } else {
        int iface = -1;
        uint8_t type = 0;
        bool exists;
        {
            std::lock_guard<std::mutex> lock(d->mtx);
            exists = d->endpointExists(t->endpoint, &iface, &type);
        }
        if (!exists)
            return LIBUSB_ERROR_NOT_FOUND;
        // The low two bits hold the transfer type, so a bulk transfer (2) on an interrupt endpoint
        // (3) is refused.
        if ((type & 3) != t->type)
            return LIBUSB_ERROR_INVALID_PARAM;
        // Reported as a violation, yet the transfer is still queued.
        if (!(h->claimed & (1u << iface))) {
            violation("transfer submitted on endpoint 0x" + std::to_string(t->endpoint) + " of interface " +
                      std::to_string(iface) + " which this handle has not claimed");
        }
        if (t->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS)
            for (int i = 0; i < t->num_iso_packets; ++i) {
                t->iso_packet_desc[i].actual_length = 0;
                t->iso_packet_desc[i].status = LIBUSB_TRANSFER_COMPLETED;
            }
    }
    p.deadline = t->timeout ? Clock::now() + std::chrono::milliseconds(t->timeout) : Clock::time_point::max();
    {
        // Comes last, so the handler sees the transfer only once its deadline and results are set.
        std::lock_guard<std::mutex> lock(ctx->mtx);
        p.inFlight = true;
        p.ctx = ctx;
        ctx->flight.push_back(t);
        counters().inFlight++;
        ctx->cv.notify_all();
    }
    return 0;
}

// Only requests cancellation; the transfer stays in flight until event handling completes it, and
// its memory must be kept until then. A second request, or one for a transfer not in flight, gets
// NOT_FOUND.
API int libusb_cancel_transfer(struct libusb_transfer *t)
{
    if (!t)
        return LIBUSB_ERROR_INVALID_PARAM;
    TransferPriv &p = block(t)->priv;
    // Null until the first successful submit.
    libusb_context *ctx = p.ctx.load();
    if (!ctx)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(ctx->mtx);
    if (!p.inFlight || p.cancelRequested)
        return LIBUSB_ERROR_NOT_FOUND;
    p.cancelRequested = true;
    ctx->cv.notify_all();
    return 0;
}

API void libusb_transfer_set_stream_id(struct libusb_transfer *, uint32_t) {}
API uint32_t libusb_transfer_get_stream_id(struct libusb_transfer *)
{
    return 0;
}
