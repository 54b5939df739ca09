// The libusb-1.0 interface of the simulated bus. Record layouts come from Debian's <libusb.h>;
// the behaviour follows real libusb where a host can observe it: completions only inside event
// handling, the event lock and its waiters, close interrupting a blocked handler, NO_DEVICE after
// unplug, timeouts with 0 meaning forever.
#include "sim_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <sys/time.h>

// Implements the libusb calls on top of in-process simulated devices, so that a host program runs
// against them as it would against a real bus. A submitted transfer is checked, a control request
// is put to the device at once, and the transfer then waits in its context's list until an event
// handler finds it finished. The handler collects finished transfers under the context mutex but
// runs their callbacks after releasing it, so callbacks may call back into this interface. The
// blocking calls are built from the same parts: submit, handle events until the callback has set a
// flag, then read the result. Where both are held, the context mutex is taken before a device's
// mutex. Misuse by the host, such as leaked handles, is reported through violation() while the
// call still carries on.
#define API extern "C" __attribute__((visibility("default")))

using namespace vqsim;

// One libusb session. Three locks divide the work: eventLock picks the single thread that handles
// events, mtx guards the lists and flags, and waitersMtx serves threads waiting for that handler.
// waitersMtx may be held while mtx is taken, as libusb_handle_events_timeout_completed does, so
// code holding mtx must not take waitersMtx.
struct libusb_context {
    std::mutex mtx; // transfers, devices, flags
    // The event handler sleeps here. Whoever adds or cancels a transfer or raises a flag must
    // notify it, or the handler sleeps on until its old deadline.
    std::condition_variable cv;
    // Submitted transfers, oldest first; servicePass relies on this order to serve each endpoint
    // first come, first served. The list does not own them: the host frees them.
    std::list<libusb_transfer *> flight;
    // Keyed by the simulated device's id, so that one context hands out the same libusb_device for
    // the same device in each list. An entry holds no reference of its own; libusb_unref_device
    // removes it with the last one.
    std::map<int, libusb_device *> devs;
    std::vector<libusb_device_handle *> handles;
    long lists = 0;
    // Number of libusb_close calls that want or hold the event lock. While it is above zero,
    // libusb_try_lock_events fails and a sleeping handler returns early.
    int deviceClose = 0;
    // Stays set until a handler consumes it, so an interrupt that arrives while nobody handles
    // events ends the next call instead of being lost.
    bool interrupted = false;

    std::mutex eventLock;
    // The thread holding eventLock; a default thread id means nobody. It lets libusb_close
    // recognise that it was called from a callback.
    std::atomic<std::thread::id> eventOwner{};
    std::mutex waitersMtx;
    std::condition_variable waitersCv;
    long refs = 1; // default context only
};

namespace
{

std::mutex g_defaultMtx;
libusb_context *g_default = nullptr;

// Memory layout of a transfer: private bookkeeping first, then the public libusb_transfer that the
// host sees. The one-byte array only marks where the public part begins; libusb_alloc_transfer
// reserves the real size, packet descriptors included.
struct TransferBlock {
    TransferPriv priv;
    alignas(libusb_transfer) unsigned char pub[1];
};

constexpr size_t kPubOffset = offsetof(TransferBlock, pub);

// Goes from the host's pointer back to the private part. If kPubOffset were 64, a transfer at
// 0x1040 would have its block at 0x1000. This holds only for pointers from libusb_alloc_transfer;
// a libusb_transfer the host made itself has nothing in front of it.
TransferBlock *block(libusb_transfer *t)
{
    return reinterpret_cast<TransferBlock *>(reinterpret_cast<unsigned char *>(t) - kPubOffset);
}

// Maps a null context to the default one, as libusb does. The result is still null when no default
// context has been initialised.
libusb_context *ctxOf(libusb_context *ctx)
{
    if (ctx)
        return ctx;
    std::lock_guard<std::mutex> lock(g_defaultMtx);
    return g_default;
}

bool handlingEvents(libusb_context *ctx)
{
    return ctx->eventOwner.load() == std::this_thread::get_id();
}

// Turns a relative time into a fixed moment, so repeated waits do not stretch the total. A null
// pointer means forever; {0, 0} gives a moment already reached, which makes handleEventsLocked do
// one pass and return.
Clock::time_point deadlineFrom(const struct timeval *tv)
{
    if (!tv)
        return Clock::time_point::max();
    return Clock::now() + std::chrono::seconds(tv->tv_sec) + std::chrono::microseconds(tv->tv_usec);
}

// Takes the mutex although it changes nothing: a handler between its last check and its wait holds
// that mutex, so the wake-up cannot fall into the gap. The caller must not already hold it.
void notify(libusb_context *ctx)
{
    std::lock_guard<std::mutex> lock(ctx->mtx);
    ctx->cv.notify_all();
}

void notifyWaiters(libusb_context *ctx)
{
    std::lock_guard<std::mutex> lock(ctx->waitersMtx);
    ctx->waitersCv.notify_all();
}

void registerContext(libusb_context *ctx)
{
    ensureConfigured();
    std::lock_guard<std::mutex> lock(bus().mtx);
    bus().contexts.push_back(ctx);
}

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

// Ends a context even when the host left things open: each kind of leftover is reported, then
// detached so that later calls on it do not reach the deleted context.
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
        // Devices still referenced outlive the context. With a null ctx, libusb_unref_device skips
        // the map, and libusb_open and libusb_submit_transfer answer NO_DEVICE.
        for (auto &d : ctx->devs)
            d.second->ctx = nullptr;
        // These transfers get no callback. Clearing inFlight lets libusb_free_transfer release
        // them later, and the null ctx makes a late cancel return NOT_FOUND.
        for (auto *t : ctx->flight) {
            block(t)->priv.inFlight = false;
            block(t)->priv.ctx = nullptr;
            counters().inFlight--;
        }
        ctx->flight.clear();
    }
    // The block above has to end first, because its lock guard still unlocks a mutex that lives
    // inside the context.
    delete ctx;
    counters().contexts--;
}

// Result of a blocking call for a finished transfer. Cancelled and general errors have no case of
// their own and become LIBUSB_ERROR_IO.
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

// One pass of the device side over the transfers in flight; fills `done` with completed ones and
// returns the earliest time something may change.
Clock::time_point servicePass(libusb_context *ctx, std::vector<libusb_transfer *> &done)
{
    // The whole pass uses one time, so all transfers are measured against the same moment.
    Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    // Endpoints whose oldest transfer is still waiting. With A and B queued on 0x81 and A not
    // done, B is not offered to the device in this pass, so it cannot overtake A; it can still be
    // cancelled or time out.
    std::vector<std::pair<SimDevice *, uint8_t>> blocked;
    for (auto it = ctx->flight.begin(); it != ctx->flight.end();) {
        libusb_transfer *t = *it;
        TransferPriv &p = block(t)->priv;
        bool finished = false;
        libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
        SimDevice *d = t->dev_handle->dev->sim.get();
        // The order of these tests decides the outcome: an answer already given wins over an
        // unplug, an unplug over a cancel, and a cancel over data the device may have ready.
        if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL && p.controlAnswered) {
            // Answered at submission, possibly just before the device left the bus.
            finished = true;
            if (p.controlResult >= 0) {
                t->actual_length = p.controlResult;
            } else {
                // Only a PIPE answer becomes a stall; every other negative answer is reported as a
                // general transfer error.
                status = p.controlResult == LIBUSB_ERROR_PIPE ? LIBUSB_TRANSFER_STALL : LIBUSB_TRANSFER_ERROR;
                t->actual_length = 0;
            }
        } else if (d->gone.load()) {
            finished = true;
            status = LIBUSB_TRANSFER_NO_DEVICE;
            t->actual_length = 0;
        } else if (p.cancelRequested) {
            finished = true;
            status = LIBUSB_TRANSFER_CANCELLED;
        } else if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL) {
            // Unanswered: only the time-out, a cancel or an unplug ends it.
        } else {
            bool isBlocked = false;
            for (auto &b : blocked)
                if (b.first == d && b.second == t->endpoint)
                    isBlocked = true;
            if (!isBlocked) {
                // Taken while the context mutex is held. Code that holds a device mutex must
                // therefore not go on to lock a context.
                std::lock_guard<std::mutex> dl(d->mtx);
                auto h = d->halted.find(t->endpoint);
                // A halted endpoint ends all transfers queued on it with a stall, in the same
                // pass, until libusb_clear_halt or a reset clears the mark.
                if (h != d->halted.end() && h->second) {
                    finished = true;
                    status = LIBUSB_TRANSFER_STALL;
                } else {
                    FillResult r = d->transfer(t, now);
                    if (r.fill == Fill::Done) {
                        finished = true;
                        status = r.status;
                    } else {
                        // The device has nothing to finish yet. r.next, its hint for when to ask
                        // again, shortens the handler's sleep.
                        blocked.emplace_back(d, t->endpoint);
                        next = std::min(next, r.next);
                    }
                }
            }
            if (d->wantsWakeAll.load()) {
                // The device unplugged itself; its transfers finish on the next pass.
                next = now;
            }
        }
        // Tested after the device had its turn, so a transfer that can finish exactly at its
        // deadline succeeds. A deadline of time_point::max() is never reached.
        if (!finished && p.deadline <= now) {
            finished = true;
            status = LIBUSB_TRANSFER_TIMED_OUT;
            // A control transfer that timed out reports no bytes. Other types keep the count they
            // have, so a host can see partial data.
            if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL)
                t->actual_length = 0;
        }
        if (finished) {
            // Parked in the private part; deliver writes the public status just before the
            // callback.
            p.doneStatus = status;
            // Cleared before the callback runs, because a callback may submit the same transfer
            // again and submission refuses one that is in flight.
            p.inFlight = false;
            counters().inFlight--;
            it = ctx->flight.erase(it);
            done.push_back(t);
        } else {
            // A waiting transfer's own deadline also limits the sleep, so time-outs fire without
            // any activity from the device.
            next = std::min(next, p.deadline);
            ++it;
        }
    }
    return next;
}

// Must run without the context mutex: callbacks submit and cancel transfers, and both lock it. The
// transfers in done have already left the flight list, so nothing else here completes them a
// second time.
void deliver(libusb_context *ctx, std::vector<libusb_transfer *> &done)
{
    for (libusb_transfer *t : done) {
        TransferPriv &p = block(t)->priv;
        libusb_transfer_status s = p.doneStatus;
        // The host asked for short data to count as an error. A control transfer's length includes
        // the 8 setup bytes: with length 26 it wants 18 data bytes, so an actual_length of 12
        // turns COMPLETED into ERROR.
        if (s == LIBUSB_TRANSFER_COMPLETED && (t->flags & LIBUSB_TRANSFER_SHORT_NOT_OK) &&
            t->type != LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
            int want = t->length;
            if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL)
                want -= LIBUSB_CONTROL_SETUP_SIZE;
            if (t->actual_length < want)
                s = LIBUSB_TRANSFER_ERROR;
        }
        t->status = s;
        // Copied first, since the transfer may no longer exist once the callback returns.
        uint8_t flags = t->flags;
        if (t->callback)
            t->callback(t);
        if (flags & LIBUSB_TRANSFER_FREE_TRANSFER)
            libusb_free_transfer(t);
    }
    // Waiters are woken after all callbacks, when the flags they look at have been set.
    if (!done.empty())
        notifyWaiters(ctx);
}

// Core of event handling; the caller must hold the event lock. It returns after the first pass
// that finishes something, on an interrupt, when a close is pending, or at the deadline. At least
// one pass always runs, so polling with a zero time-out still collects finished transfers.
int handleEventsLocked(libusb_context *ctx, Clock::time_point until)
{
    std::vector<libusb_transfer *> done;
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(ctx->mtx);
        for (;;) {
            Clock::time_point next = servicePass(ctx, done);
            if (!done.empty() || ctx->interrupted || ctx->deviceClose > 0)
                break;
            if (Clock::now() >= until)
                break;
            // The wait gives up the mutex, which lets other threads submit and cancel. It ends at
            // a notify, at the next moment a transfer may change, or at the caller's deadline, and
            // then the transfers are looked at afresh.
            ctx->cv.wait_until(lock, std::min(next, until));
        }
        if (ctx->interrupted) {
            ctx->interrupted = false;
        }
        // A device that unplugged itself asks for the other contexts to be woken. The exchange
        // clears the request, so it is acted on once even when several of its transfers finished
        // together.
        for (auto *t : done)
            if (t->dev_handle && t->dev_handle->dev->sim->wantsWakeAll.exchange(false))
                wake = true;
    }
    // Done after the mutex is released, because waking a context locks that context's mutex and
    // this one may be among them.
    if (wake)
        wakeAll();
    deliver(ctx, done);
    return 0;
}

// Sets the flag a blocking call waits for. It is written under waitersMtx because a waiting thread
// checks it under that mutex before it sleeps; without the lock, the thread could miss both the
// flag and the wake-up.
void syncCallback(libusb_transfer *t)
{
    auto *c = static_cast<std::pair<libusb_context *, int> *>(t->user_data);
    std::lock_guard<std::mutex> lock(c->first->waitersMtx);
    c->second = 1;
}

// Returns only once the callback has run. That matters because the transfer points at a flag on
// the caller's stack, so leaving early would let a later completion write there. After an error it
// cancels the transfer and keeps waiting for the completion that the cancel brings.
int syncWait(libusb_context *ctx, libusb_transfer *t, std::pair<libusb_context *, int> &state)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(ctx->waitersMtx);
            if (state.second)
                break;
        }
        int r = libusb_handle_events_completed(ctx, &state.second);
        if (r < 0) {
            if (r == LIBUSB_ERROR_INTERRUPTED)
                continue;
            libusb_cancel_transfer(t);
        }
    }
    return 0;
}

// Shared body of the blocking bulk and interrupt calls.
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
    // The fill helper set the bulk type; submission compares this field with the endpoint's real
    // type, so it has to be corrected before that.
    t->type = type;
    int r = libusb_submit_transfer(t);
    if (r < 0) {
        libusb_free_transfer(t);
        return r;
    }
    syncWait(ctx, t, state);
    // Written for failed transfers too, so that after a time-out the host learns how much had
    // moved. When submission itself fails, it is left untouched.
    if (transferred)
        *transferred = t->actual_length;
    r = statusToError(t->status);
    libusb_free_transfer(t);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Library, contexts, options

API int libusb_init(libusb_context **ctx)
{
    // A null pointer asks for the shared default context, which is counted: two such inits need
    // two exits with null before it is destroyed.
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
        // The new context was built without this lock, so another thread may have installed a
        // default in the meantime. The winner stays and gains a reference; the spare one is taken
        // off the bus list before it is deleted.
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

// The last reference is taken and the global pointer cleared under the lock, while the destruction
// itself runs outside it. An extra exit with null, when no default exists, does nothing.
API void libusb_exit(libusb_context *ctx)
{
    if (!ctx) {
        libusb_context *c = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_defaultMtx);
            if (!g_default)
                return;
            if (--g_default->refs > 0)
                return;
            c = g_default;
            g_default = nullptr;
        }
        destroyContext(c);
        return;
    }
    destroyContext(ctx);
}

API void libusb_set_debug(libusb_context *, int) {}
API void libusb_set_log_cb(libusb_context *, libusb_log_cb, int) {}

// The two options listed are accepted but change nothing; all others are refused.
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

// Hotplug is among the capabilities answered with 0, in line with the registration call below
// being unsupported. A host has to read the device list again to notice changes.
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

// Accepts both negative error codes and positive transfer statuses. Zero is success in both sets,
// which is why its text names both.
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

// ---------------------------------------------------------------------------------------------
// Devices

API ssize_t libusb_get_device_list(libusb_context *ctx, libusb_device ***list)
{
    ctx = ctxOf(ctx);
    if (!ctx || !list)
        return LIBUSB_ERROR_INVALID_PARAM;
    syncMirror();
    // A snapshot that shares ownership of the devices, so the bus mutex can be released before the
    // context mutex is taken and a device leaving the bus in between stays valid.
    std::vector<std::shared_ptr<SimDevice>> present;
    {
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
    // The host's list starts one slot in. For three devices there are five slots: the context,
    // three pointers, and a null that calloc left as the terminator.
    auto **out = reinterpret_cast<libusb_device **>(mem + 1);
    std::lock_guard<std::mutex> lock(ctx->mtx);
    for (size_t i = 0; i < present.size(); ++i) {
        // A device this context already knows keeps its libusb_device, so pointers from two lists
        // can be compared. Each list takes its own reference.
        auto it = ctx->devs.find(present[i]->id);
        if (it != ctx->devs.end()) {
            it->second->refs++;
            out[i] = it->second;
        } else {
            auto *d = new libusb_device;
            d->ctx = ctx;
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

// With unref zero, the references stay with the caller, who must drop each of them later. The
// context must still exist, because its count of open lists is updated here.
API void libusb_free_device_list(libusb_device **list, int unref)
{
    if (!list)
        return;
    // Steps back to the hidden slot; that is also the address calloc returned and the one free
    // needs.
    void **mem = reinterpret_cast<void **>(list) - 1;
    auto *ctx = static_cast<libusb_context *>(mem[0]);
    // Done before the context mutex is taken below, since dropping the last reference locks the
    // same mutex.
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
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (dev->refs.fetch_sub(1) != 1)
        return;
    libusb_context *ctx = dev->ctx;
    if (ctx) {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        auto it = ctx->devs.find(dev->sim->id);
        // Removes the entry only if it is this very object; another one stored under the same id
        // stays.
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
API libusb_device *libusb_get_parent(libusb_device *)
{
    return nullptr;
}

// The simulated devices have no hubs above them, so the path is a single port number and one byte
// of room is enough.
API int libusb_get_port_numbers(libusb_device *dev, uint8_t *ports, int len)
{
    if (!ports || len < 1)
        return LIBUSB_ERROR_OVERFLOW;
    ports[0] = dev->sim->portNumber;
    return 1;
}

API int libusb_get_port_path(libusb_context *, libusb_device *dev, uint8_t *path, uint8_t len)
{
    return libusb_get_port_numbers(dev, path, len);
}

API int libusb_get_device_descriptor(libusb_device *dev, struct libusb_device_descriptor *desc)
{
    if (!dev || !desc)
        return LIBUSB_ERROR_INVALID_PARAM;
    // The fields are read from the raw descriptor at their USB positions, the last at byte 17. A
    // shorter one is refused before any byte is read.
    const auto &b = dev->sim->deviceDescriptor;
    if (b.size() < LIBUSB_DT_DEVICE_SIZE)
        return LIBUSB_ERROR_IO;
    desc->bLength = b[0];
    desc->bDescriptorType = b[1];
    desc->bcdUSB = get16(&b[2]);
    desc->bDeviceClass = b[4];
    desc->bDeviceSubClass = b[5];
    desc->bDeviceProtocol = b[6];
    desc->bMaxPacketSize0 = b[7];
    desc->idVendor = get16(&b[8]);
    desc->idProduct = get16(&b[10]);
    desc->bcdDevice = get16(&b[12]);
    desc->iManufacturer = b[14];
    desc->iProduct = b[15];
    desc->iSerialNumber = b[16];
    desc->bNumConfigurations = b[17];
    return 0;
}

API int libusb_get_config_descriptor(libusb_device *dev, uint8_t index,
                                     struct libusb_config_descriptor **config)
{
    if (!dev || !config)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Devices here have one configuration, so only index 0 exists.
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return parseConfig(dev->sim->configDescriptor, config);
}

API int libusb_get_active_config_descriptor(libusb_device *dev, struct libusb_config_descriptor **config)
{
    return libusb_get_config_descriptor(dev, 0, config);
}

API int libusb_get_config_descriptor_by_value(libusb_device *dev, uint8_t value,
                                              struct libusb_config_descriptor **config)
{
    const auto &raw = dev->sim->configDescriptor;
    // Byte 5 of a configuration descriptor is its bConfigurationValue; the size test makes sure
    // the 9-byte header is there.
    if (raw.size() < 9 || raw[5] != value)
        return LIBUSB_ERROR_NOT_FOUND;
    return libusb_get_config_descriptor(dev, 0, config);
}

API void libusb_free_config_descriptor(struct libusb_config_descriptor *config)
{
    freeConfig(config);
}

// Searches all alternate settings, not just the active one, and returns the first match. An
// endpoint address used in several settings therefore yields the size from the earliest. The
// result points into c and dies with it.
static const libusb_endpoint_descriptor *findEndpoint(const libusb_config_descriptor *c, unsigned char ep)
{
    for (int i = 0; i < c->bNumInterfaces; ++i)
        for (int a = 0; a < c->interface[i].num_altsetting; ++a) {
            const auto &alt = c->interface[i].altsetting[a];
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                if (alt.endpoint[e].bEndpointAddress == ep)
                    return &alt.endpoint[e];
        }
    return nullptr;
}

API int libusb_get_max_packet_size(libusb_device *dev, unsigned char endpoint)
{
    libusb_config_descriptor *c = nullptr;
    if (libusb_get_active_config_descriptor(dev, &c) < 0)
        return LIBUSB_ERROR_OTHER;
    const auto *e = findEndpoint(c, endpoint);
    // The field is returned whole, extra-transaction bits included; libusb_get_max_iso_packet_size
    // is the call that takes them apart.
    int r = e ? static_cast<int>(e->wMaxPacketSize) : static_cast<int>(LIBUSB_ERROR_NOT_FOUND);
    libusb_free_config_descriptor(c);
    return r;
}

API int libusb_get_max_iso_packet_size(libusb_device *dev, unsigned char endpoint)
{
    libusb_config_descriptor *c = nullptr;
    if (libusb_get_active_config_descriptor(dev, &c) < 0)
        return LIBUSB_ERROR_OTHER;
    const auto *e = findEndpoint(c, endpoint);
    int r = LIBUSB_ERROR_NOT_FOUND;
    if (e) {
        int size = e->wMaxPacketSize;
        int type = e->bmAttributes & 3;
        // The low 11 bits are the packet size, and the two bits above count extra transactions per
        // microframe. For 0x1400 that gives 1024 and 2, so an isochronous or interrupt endpoint
        // yields 3 * 1024 = 3072 bytes.
        r = size & 0x7FF;
        if (type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS || type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
            r *= 1 + ((size >> 11) & 3);
    }
    libusb_free_config_descriptor(c);
    return r;
}

API int libusb_get_ss_endpoint_companion_descriptor(libusb_context *,
                                                    const struct libusb_endpoint_descriptor *endpoint,
                                                    struct libusb_ss_endpoint_companion_descriptor **out)
{
    if (!endpoint || !out)
        return LIBUSB_ERROR_INVALID_PARAM;
    const unsigned char *p = endpoint->extra;
    int left = endpoint->extra_length;
    while (left >= 2) {
        int len = p[0];
        // A length below 2 would keep the walk from advancing properly, and one beyond the
        // remaining bytes would read outside the extra data.
        if (len < 2 || len > left)
            return LIBUSB_ERROR_IO;
        if (p[1] == LIBUSB_DT_SS_ENDPOINT_COMPANION && len >= LIBUSB_DT_SS_ENDPOINT_COMPANION_SIZE) {
            auto *d = static_cast<libusb_ss_endpoint_companion_descriptor *>(
                malloc(sizeof(libusb_ss_endpoint_companion_descriptor)));
            if (!d)
                return LIBUSB_ERROR_NO_MEM;
            d->bLength = p[0];
            d->bDescriptorType = p[1];
            d->bMaxBurst = p[2];
            d->bmAttributes = p[3];
            d->wBytesPerInterval = get16(p + 4);
            *out = d;
            return 0;
        }
        p += len;
        left -= len;
    }
    return LIBUSB_ERROR_NOT_FOUND;
}

API void libusb_free_ss_endpoint_companion_descriptor(struct libusb_ss_endpoint_companion_descriptor *d)
{
    free(d);
}

// These devices are USB 2.0: they stall the BOS request as such devices do.
API int libusb_get_bos_descriptor(libusb_device_handle *, struct libusb_bos_descriptor **)
{
    return LIBUSB_ERROR_PIPE;
}
API void libusb_free_bos_descriptor(struct libusb_bos_descriptor *bos)
{
    free(bos);
}
// No BOS descriptor is ever handed out above, so there is no capability to decode; this call and
// its two siblings below reject whatever they get.
API int libusb_get_usb_2_0_extension_descriptor(libusb_context *,
                                                struct libusb_bos_dev_capability_descriptor *,
                                                struct libusb_usb_2_0_extension_descriptor **)
{
    return LIBUSB_ERROR_INVALID_PARAM;
}
API void libusb_free_usb_2_0_extension_descriptor(struct libusb_usb_2_0_extension_descriptor *d)
{
    free(d);
}
API int libusb_get_ss_usb_device_capability_descriptor(libusb_context *,
                                                       struct libusb_bos_dev_capability_descriptor *,
                                                       struct libusb_ss_usb_device_capability_descriptor **)
{
    return LIBUSB_ERROR_INVALID_PARAM;
}
API void libusb_free_ss_usb_device_capability_descriptor(struct libusb_ss_usb_device_capability_descriptor *d)
{
    free(d);
}
API int libusb_get_container_id_descriptor(libusb_context *, struct libusb_bos_dev_capability_descriptor *,
                                           struct libusb_container_id_descriptor **)
{
    return LIBUSB_ERROR_INVALID_PARAM;
}
API void libusb_free_container_id_descriptor(struct libusb_container_id_descriptor *d)
{
    free(d);
}

// ---------------------------------------------------------------------------------------------
// Handles

API int libusb_wrap_sys_device(libusb_context *, intptr_t, libusb_device_handle **)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

// Each open makes a separate handle, which holds a reference to its device; the host may thus free
// its device list right after opening. Failed opens of absent devices are logged too.
API int libusb_open(libusb_device *dev, libusb_device_handle **handle)
{
    if (!dev || !handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    Setup none;
    if (dev->sim->gone.load() || !dev->ctx) {
        logEntry(dev->sim->id, VELQUOR_SIM_LOG_OPEN, none, LIBUSB_ERROR_NO_DEVICE);
        return LIBUSB_ERROR_NO_DEVICE;
    }
    auto *h = new (std::nothrow) libusb_device_handle;
    if (!h)
        return LIBUSB_ERROR_NO_MEM;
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

API libusb_device_handle *libusb_open_device_with_vid_pid(libusb_context *ctx, uint16_t vid, uint16_t pid)
{
    libusb_device **list = nullptr;
    if (libusb_get_device_list(ctx, &list) < 0)
        return nullptr;
    libusb_device_handle *h = nullptr;
    for (size_t i = 0; list[i]; ++i) {
        // Only the first matching device is tried. If it cannot be opened, the result is null even
        // when another match follows.
        if (list[i]->sim->vid == vid && list[i]->sim->pid == pid) {
            if (libusb_open(list[i], &h) < 0)
                h = nullptr;
            break;
        }
    }
    libusb_free_device_list(list, 1);
    return h;
}

// The caller holds the event lock or is itself the event handler, so no other thread is completing
// transfers of this handle. Transfers go first, then interface claims, and the device reference
// last, because d is used until then.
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
                // The handle is about to be deleted. With a null here, a later submit of this
                // transfer fails with INVALID_PARAM instead of following a dangling pointer.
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
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        for (auto it = d->claimedBy.begin(); it != d->claimedBy.end();) {
            if (it->second == h) {
                int iface = it->first;
                it = d->claimedBy.erase(it);
                // A released interface falls back to its default alternate setting, just as after
                // libusb_release_interface.
                d->altSetting[iface] = 0;
                d->onRelease(iface);
            } else {
                ++it;
            }
        }
    }
    logEntry(d->id, VELQUOR_SIM_LOG_CLOSE, Setup{}, 0);
    libusb_unref_device(h->dev);
    delete h;
    counters().handles--;
}

API void libusb_close(libusb_device_handle *h)
{
    if (!h)
        return;
    libusb_context *ctx = h->dev->ctx;
    // The context was destroyed before its handle. There is no event handler to stop and no list
    // to clean, so only the handle and its reference remain.
    if (!ctx) {
        libusb_unref_device(h->dev);
        delete h;
        counters().handles--;
        return;
    }
    // True when a callback closes the handle. This thread then already owns the event lock, and
    // locking it again would block forever.
    bool handling = handlingEvents(ctx);
    if (!handling) {
        {
            std::lock_guard<std::mutex> lock(ctx->mtx);
            // Raised before the event lock is requested: a handler asleep in its wait wakes, sees
            // the count and leaves, and no other thread can slip in through libusb_try_lock_events
            // ahead of this close.
            ctx->deviceClose++;
            ctx->cv.notify_all();
        }
        libusb_lock_events(ctx);
    }
    doClose(ctx, h);
    if (!handling) {
        {
            std::lock_guard<std::mutex> lock(ctx->mtx);
            // Lowered before the event lock is released, because the release wakes the waiters. If
            // the count were still up, they would take a handler to be active and go back to sleep
            // with nobody left to wake them.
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

API int libusb_set_configuration(libusb_device_handle *h, int config)
{
    if (h->dev->sim->gone.load())
        return LIBUSB_ERROR_NO_DEVICE;
    // The accepted values change nothing in the device; libusb_get_configuration goes on reporting
    // 1. An open claim blocks even setting the same value again.
    if (config != 1 && config != -1 && config != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    if (h->claimed)
        return LIBUSB_ERROR_BUSY;
    return 0;
}

// A negative alt matches any alternate setting. A configuration that cannot be parsed counts as
// having no interfaces.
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

API int libusb_claim_interface(libusb_device_handle *h, int iface)
{
    // Claims are kept as bits in the handle, and shifting 1u by 32 or more is undefined, hence the
    // upper limit. Release and alternate-setting calls use the same limit.
    if (!h || iface < 0 || iface >= 32)
        return LIBUSB_ERROR_INVALID_PARAM;
    SimDevice *d = h->dev->sim.get();
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = 0;
    if (d->gone.load()) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (!interfaceExists(d, iface, -1)) {
        // When this handle already holds the interface, none of the branches runs, so claiming
        // twice succeeds without any change.
        r = LIBUSB_ERROR_NOT_FOUND;
    } else if (!(h->claimed & (1u << iface))) {
        std::lock_guard<std::mutex> lock(d->mtx);
        auto it = d->claimedBy.find(iface);
        // The injected "busy" fault is asked for only when no other handle holds the interface, so
        // a genuine conflict does not use it up.
        if ((it != d->claimedBy.end() && it->second != h) || d->takeFault("busy")) {
            r = LIBUSB_ERROR_BUSY;
        } else {
            d->claimedBy[iface] = h;
            h->claimed |= 1u << iface;
        }
    }
    logEntry(d->id, VELQUOR_SIM_LOG_CLAIM, s, r);
    return r;
}

// Releasing an interface or changing its alternate setting kills what is queued on its
// endpoints, as the kernel does: those transfers complete as cancelled.
static void cancelOnInterface(libusb_device_handle *h, int iface)
{
    libusb_context *ctx = h->dev->ctx;
    if (!ctx)
        return;
    SimDevice *d = h->dev->sim.get();
    std::lock_guard<std::mutex> lock(ctx->mtx);
    bool any = false;
    for (auto *t : ctx->flight) {
        // Control transfers belong to no interface and stay queued.
        if (t->dev_handle != h || t->type == LIBUSB_TRANSFER_TYPE_CONTROL)
            continue;
        int owner = -1;
        uint8_t type = 0;
        std::lock_guard<std::mutex> dl(d->mtx);
        if (d->endpointExists(t->endpoint, &owner, &type) && owner == iface) {
            // This only marks the transfer; the event handler completes it on its next pass, as
            // NO_DEVICE if the device has gone by then.
            block(t)->priv.cancelRequested = true;
            any = true;
        }
    }
    if (any)
        ctx->cv.notify_all();
}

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
        // Must come before the device mutex is taken: the helper locks the context first and then
        // the device, so calling it later would lock the device mutex twice.
        cancelOnInterface(h, iface);
        h->claimed &= ~(1u << iface);
        std::lock_guard<std::mutex> lock(d->mtx);
        d->claimedBy.erase(iface);
        d->altSetting[iface] = 0;
        d->onRelease(iface);
        // The claim is dropped even for a device that has gone; only the returned code tells the
        // host about it.
        if (d->gone.load())
            r = LIBUSB_ERROR_NO_DEVICE;
    }
    logEntry(d->id, VELQUOR_SIM_LOG_RELEASE, s, r);
    return r;
}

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
        d->altSetting[iface] = alt;
        d->onSetAlt(iface, alt);
    }
    // The new setting may let queued transfers proceed, so the handler is woken to look again. The
    // device mutex is already released here, which keeps the lock order.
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

API int libusb_reset_device(libusb_device_handle *h)
{
    SimDevice *d = h->dev->sim.get();
    int r = 0;
    if (d->gone.load())
        r = LIBUSB_ERROR_NO_DEVICE;
    else {
        // A reset returns every interface to setting 0 and clears all halts, but leaves the claims
        // in place.
        std::lock_guard<std::mutex> lock(d->mtx);
        for (auto &a : d->altSetting)
            a.second = 0;
        d->halted.clear();
        d->onReset();
    }
    // Called once the device mutex is free. NOT_FOUND is how libusb says that the device came back
    // as a new one and the old handle must be closed.
    if (r == 0 && completeReenumeration(d))
        r = LIBUSB_ERROR_NOT_FOUND;
    logEntry(d->id, VELQUOR_SIM_LOG_RESET, Setup{}, r);
    return r;
}

// No kernel driver is ever bound to a simulated device: the answer is 0 while it is present, and
// detaching or attaching one reports NOT_FOUND.
API int libusb_kernel_driver_active(libusb_device_handle *h, int)
{
    return h->dev->sim->gone.load() ? LIBUSB_ERROR_NO_DEVICE : 0;
}

API int libusb_detach_kernel_driver(libusb_device_handle *h, int iface)
{
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = h->dev->sim->gone.load() ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_ERROR_NOT_FOUND;
    logEntry(h->dev->sim->id, VELQUOR_SIM_LOG_DETACH, s, r);
    return r;
}

API int libusb_attach_kernel_driver(libusb_device_handle *h, int iface)
{
    Setup s;
    s.wIndex = static_cast<uint16_t>(iface);
    int r = h->dev->sim->gone.load() ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_ERROR_NOT_FOUND;
    logEntry(h->dev->sim->id, VELQUOR_SIM_LOG_ATTACH, s, r);
    return r;
}

API int libusb_set_auto_detach_kernel_driver(libusb_device_handle *h, int enable)
{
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

// ---------------------------------------------------------------------------------------------
// Transfers

API struct libusb_transfer *libusb_alloc_transfer(int iso_packets)
{
    if (iso_packets < 0)
        return nullptr;
    // The public struct ends in an open array, so packet descriptors lie directly behind it.
    // calloc leaves the whole public part zeroed; only the private part is constructed below.
    size_t size = kPubOffset + sizeof(libusb_transfer) +
                  static_cast<size_t>(iso_packets) * sizeof(libusb_iso_packet_descriptor);
    void *mem = calloc(1, size);
    if (!mem)
        return nullptr;
    auto *b = new (mem) TransferBlock;
    // Kept privately because the host fills in num_iso_packets itself; submission compares the two
    // before touching any packet.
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
    // With this flag the buffer is handed to free, so it must have come from malloc or a relative.
    if ((t->flags & LIBUSB_TRANSFER_FREE_BUFFER) && t->buffer)
        free(t->buffer);
    // The block was built with placement new in calloc memory, so it is destroyed by hand and the
    // memory goes back through free rather than delete.
    b->~TransferBlock();
    free(b);
    counters().transfers--;
}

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
        // Checked under the mutex, because an event handler clears the flag there.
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

    // A transfer may be submitted many times, so traces of the last run are wiped before it is
    // queued. A leftover cancelRequested would end it at once.
    p.cancelRequested = false;
    p.controlAnswered = false;
    p.controlResult = 0;
    t->actual_length = 0;
    t->status = LIBUSB_TRANSFER_COMPLETED;
    if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL) {
        if (t->length < static_cast<int>(LIBUSB_CONTROL_SETUP_SIZE) || !t->buffer)
            return LIBUSB_ERROR_INVALID_PARAM;
        Setup s;
        s.bmRequestType = t->buffer[0];
        s.bRequest = t->buffer[1];
        s.wValue = get16(t->buffer + 2);
        s.wIndex = get16(t->buffer + 4);
        s.wLength = get16(t->buffer + 6);
        // The buffer has to hold the 8 setup bytes and all wLength data bytes: for wLength 18, a
        // length of 25 is refused and 26 passes.
        if (t->length - LIBUSB_CONTROL_SETUP_SIZE < s.wLength)
            return LIBUSB_ERROR_INVALID_PARAM;
        int r;
        {
            // The device works out its answer right here, on the submitting thread. The host
            // learns of it only through event handling, where servicePass picks up the stored
            // result.
            std::lock_guard<std::mutex> lock(d->mtx);
            r = d->control(s, t->buffer + LIBUSB_CONTROL_SETUP_SIZE, s.wLength);
        }
        logEntry(d->id, VELQUOR_SIM_LOG_CONTROL, s, r);
        completeReenumeration(d); // after the answer: it still reaches the host
        // A TIMEOUT answer stands for a device that stays silent. The transfer is queued
        // unanswered, and its own time-out, a cancel or an unplug ends it.
        if (r == LIBUSB_ERROR_TIMEOUT) {
            p.controlAnswered = false;
        } else {
            p.controlAnswered = true;
            // Limits the count to what the host asked for: an answer of 64 to a wLength of 18 is
            // reported as 18. Negative results pass through unchanged.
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
        // The low two bits of the endpoint's attributes are its transfer type.
        if ((type & 3) != t->type)
            return LIBUSB_ERROR_INVALID_PARAM;
        // A missing claim is reported but does not stop the transfer.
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
    // Time runs from submission, not from when a handler first looks, and a timeout of 0 never
    // expires.
    p.deadline = t->timeout ? Clock::now() + std::chrono::milliseconds(t->timeout) : Clock::time_point::max();
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        // From here on another thread may complete the transfer and its callback may free it, so
        // nothing touches t after this block.
        p.inFlight = true;
        p.ctx = ctx;
        ctx->flight.push_back(t);
        counters().inFlight++;
        ctx->cv.notify_all();
    }
    return 0;
}

// Cancelling is only a request: success means that the callback will follow later from event
// handling. A transfer that was never submitted, has finished or is already being cancelled gives
// NOT_FOUND.
API int libusb_cancel_transfer(struct libusb_transfer *t)
{
    if (!t)
        return LIBUSB_ERROR_INVALID_PARAM;
    TransferPriv &p = block(t)->priv;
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

API int libusb_control_transfer(libusb_device_handle *h, uint8_t bmRequestType, uint8_t bRequest,
                                uint16_t wValue, uint16_t wIndex, unsigned char *data, uint16_t wLength,
                                unsigned int timeout)
{
    if (!h)
        return LIBUSB_ERROR_INVALID_PARAM;
    libusb_context *ctx = h->dev->ctx;
    if (!ctx)
        return LIBUSB_ERROR_NO_DEVICE;
    auto *buffer = static_cast<unsigned char *>(malloc(LIBUSB_CONTROL_SETUP_SIZE + wLength));
    if (!buffer)
        return LIBUSB_ERROR_NO_MEM;
    libusb_transfer *t = libusb_alloc_transfer(0);
    if (!t) {
        free(buffer);
        return LIBUSB_ERROR_NO_MEM;
    }
    libusb_fill_control_setup(buffer, bmRequestType, bRequest, wValue, wIndex, wLength);
    // Only an OUT request sends the caller's bytes. For IN, data is written after completion, and
    // only as far as the device answered.
    if ((bmRequestType & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT && wLength)
        memcpy(buffer + LIBUSB_CONTROL_SETUP_SIZE, data, wLength);
    std::pair<libusb_context *, int> state(ctx, 0);
    libusb_fill_control_transfer(t, h, buffer, syncCallback, &state, timeout);
    // Ties the buffer to the transfer, so each later exit frees both with one call. The answer
    // must therefore be copied out before that.
    t->flags = LIBUSB_TRANSFER_FREE_BUFFER;
    int r = libusb_submit_transfer(t);
    if (r < 0) {
        libusb_free_transfer(t);
        return r;
    }
    syncWait(ctx, t, state);
    if (t->status == LIBUSB_TRANSFER_COMPLETED) {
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

API int libusb_get_string_descriptor_ascii(libusb_device_handle *h, uint8_t index, unsigned char *data,
                                           int length)
{
    if (!h || !data || length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    if (index == 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    unsigned char buf[255];
    // String 0 lists the languages. A usable reply has at least 4 bytes, a 2-byte header and one
    // language id, and that first id is used to request the actual string.
    int r = libusb_control_transfer(h, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                    LIBUSB_DT_STRING << 8, 0, buf, sizeof buf, 1000);
    if (r < 0)
        return r;
    if (r < 4)
        return LIBUSB_ERROR_IO;
    uint16_t lang = get16(buf + 2);
    r = libusb_control_transfer(h, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                static_cast<uint16_t>(LIBUSB_DT_STRING << 8 | index), lang, buf, sizeof buf,
                                1000);
    if (r < 0)
        return r;
    // Besides the type, this checks that the length the descriptor claims was really received, so
    // the loop reads no stale bytes.
    if (r < 2 || buf[1] != LIBUSB_DT_STRING || buf[0] > r)
        return LIBUSB_ERROR_IO;
    int n = 0;
    // Characters are 16-bit, low byte first. 0x56 0x00 becomes 'V', while 0xE9 0x00 or anything
    // with a high byte becomes '?'. One place is kept for the terminator: with length 3, two
    // characters are stored.
    for (int i = 2; i + 1 < buf[0] && n < length - 1; i += 2)
        data[n++] = (buf[i + 1] || buf[i] & 0x80) ? '?' : buf[i];
    if (length > 0)
        data[n] = 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Event handling

API int libusb_try_lock_events(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        // A close is waiting, so the caller is turned away even if the lock is free; otherwise a
        // busy handler loop could keep the close out.
        if (ctx->deviceClose)
            return 1;
    }
    if (!ctx->eventLock.try_lock())
        return 1;
    ctx->eventOwner.store(std::this_thread::get_id());
    return 0;
}

// Unlike the try version, this ignores pending closes, because libusb_close itself gets the lock
// this way.
API void libusb_lock_events(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    ctx->eventLock.lock();
    ctx->eventOwner.store(std::this_thread::get_id());
}

API void libusb_unlock_events(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    // Cleared while the lock is still held. Afterwards, another thread may already have stored its
    // own id, and this would erase it.
    ctx->eventOwner.store(std::thread::id());
    ctx->eventLock.unlock();
    // Sent after the release, so that a woken thread can take over event handling.
    notifyWaiters(ctx);
}

// Zero tells a thread running its own event loop to give up the event lock because a close needs
// it.
API int libusb_event_handling_ok(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    std::lock_guard<std::mutex> lock(ctx->mtx);
    return ctx->deviceClose ? 0 : 1;
}

API int libusb_event_handler_active(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        // A pending close counts as an active handler. Threads then sleep until the close wakes
        // them, instead of retrying a lock they are refused.
        if (ctx->deviceClose)
            return 1;
    }
    return ctx->eventOwner.load() != std::thread::id() ? 1 : 0;
}

API void libusb_interrupt_event_handler(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    std::lock_guard<std::mutex> lock(ctx->mtx);
    ctx->interrupted = true;
    ctx->cv.notify_all();
}

API void libusb_lock_event_waiters(libusb_context *ctx)
{
    ctxOf(ctx)->waitersMtx.lock();
}
API void libusb_unlock_event_waiters(libusb_context *ctx)
{
    ctxOf(ctx)->waitersMtx.unlock();
}

API int libusb_wait_for_event(libusb_context *ctx, struct timeval *tv)
{
    ctx = ctxOf(ctx);
    // The caller already holds this mutex through libusb_lock_event_waiters. adopt_lock takes it
    // over for the wait, and release below hands it back still locked, as the caller expects to
    // unlock it.
    std::unique_lock<std::mutex> lock(ctx->waitersMtx, std::adopt_lock);
    int r = 0;
    if (!tv) {
        ctx->waitersCv.wait(lock);
    } else if (ctx->waitersCv.wait_until(lock, deadlineFrom(tv)) == std::cv_status::timeout) {
        r = 1;
    }
    lock.release();
    return r;
}

// Either handles events itself or, if another thread is doing so, waits for that thread. completed
// may be null; otherwise the call returns early once it is nonzero.
API int libusb_handle_events_timeout_completed(libusb_context *ctx, struct timeval *tv, int *completed)
{
    ctx = ctxOf(ctx);
    if (!ctx)
        return LIBUSB_ERROR_INVALID_PARAM;
    Clock::time_point until = deadlineFrom(tv);
    for (;;) {
        if (libusb_try_lock_events(ctx) == 0) {
            int r = 0;
            bool already;
            {
                std::lock_guard<std::mutex> lock(ctx->waitersMtx);
                // Another handler may have finished the awaited transfer while this thread was
                // getting the lock. Without this check, it could sleep for the full time with
                // nothing left to arrive.
                already = completed && *completed;
            }
            if (!already)
                r = handleEventsLocked(ctx, until);
            libusb_unlock_events(ctx);
            return r;
        }
        libusb_lock_event_waiters(ctx);
        // From this check until the wait, waitersMtx stays held, and both the flag and the wake-up
        // need it, so neither can slip by unseen.
        if (completed && *completed) {
            libusb_unlock_event_waiters(ctx);
            return 0;
        }
        // The other handler left between the failed lock attempt and now. Its wake-up may already
        // be over, so the thread tries to become the handler instead of sleeping.
        if (!libusb_event_handler_active(ctx)) {
            libusb_unlock_event_waiters(ctx);
            continue;
        }
        std::unique_lock<std::mutex> lock(ctx->waitersMtx, std::adopt_lock);
        if (until == Clock::time_point::max())
            ctx->waitersCv.wait(lock);
        else
            ctx->waitersCv.wait_until(lock, until);
        lock.unlock();
        // Any wake-up ends the call, even if it concerned someone else's transfer; callers have to
        // check their own condition and call again, as syncWait does.
        return 0;
    }
}

API int libusb_handle_events_timeout(libusb_context *ctx, struct timeval *tv)
{
    return libusb_handle_events_timeout_completed(ctx, tv, nullptr);
}

API int libusb_handle_events(libusb_context *ctx)
{
    // Bounded at 60 seconds, as in libusb, so a return without any event is normal and callers
    // loop.
    struct timeval tv = {60, 0};
    return libusb_handle_events_timeout_completed(ctx, &tv, nullptr);
}

API int libusb_handle_events_completed(libusb_context *ctx, int *completed)
{
    struct timeval tv = {60, 0};
    return libusb_handle_events_timeout_completed(ctx, &tv, completed);
}

// For hosts that hold the event lock themselves. With a close pending it returns 0 at once without
// a pass, so the host can release the lock.
API int libusb_handle_events_locked(libusb_context *ctx, struct timeval *tv)
{
    ctx = ctxOf(ctx);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        if (ctx->deviceClose)
            return 0;
    }
    return handleEventsLocked(ctx, deadlineFrom(tv));
}

API int libusb_pollfds_handle_timeouts(libusb_context *)
{
    // Tells the host that time-outs are dealt with inside event handling and that it needs no
    // timer of its own.
    return 1;
}

API int libusb_get_next_timeout(libusb_context *, struct timeval *)
{
    return 0;
}

API const struct libusb_pollfd **libusb_get_pollfds(libusb_context *)
{
    // An empty list that ends in null: there are no descriptors to poll, so hosts must use the
    // event calls. It is freed with libusb_free_pollfds.
    return static_cast<const libusb_pollfd **>(calloc(1, sizeof(libusb_pollfd *)));
}

API void libusb_free_pollfds(const struct libusb_pollfd **pollfds)
{
    free(pollfds);
}

API void libusb_set_pollfd_notifiers(libusb_context *, libusb_pollfd_added_cb, libusb_pollfd_removed_cb,
                                     void *)
{
}

API int libusb_hotplug_register_callback(libusb_context *, int, int, int, int, int,
                                         libusb_hotplug_callback_fn, void *, libusb_hotplug_callback_handle *)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}
API void libusb_hotplug_deregister_callback(libusb_context *, libusb_hotplug_callback_handle) {}
API void *libusb_hotplug_get_user_data(libusb_context *, libusb_hotplug_callback_handle)
{
    return nullptr;
}

// Wake every context so that waiting event handlers notice bus changes.
namespace vqsim
{
// Locks each context in turn, so the caller must hold none of their mutexes, and the contexts must
// stay alive during the call.
void wakeContexts(const std::vector<libusb_context *> &contexts)
{
    for (auto *c : contexts)
        notify(c);
}
} // namespace vqsim
