// Event handling: the device side runs and transfers complete only inside it.
#include "usb_internal.h"

using namespace vqsim;

namespace vqsim
{

// Runs the simulated devices and completes their transfers on whichever thread holds a context's
// event lock. The handle_events calls lead through libusb_handle_events_timeout_completed to
// handleEventsLocked, which repeats servicePass until something finishes and then has deliver run
// the callbacks. ctx->mtx guards the transfers in flight and the flags that end a wait, with cv to
// wake the event thread. Threads that don't get the event lock sleep on waitersCv under
// waitersMtx, and eventOwner records which thread holds the lock.
bool handlingEvents(libusb_context *ctx)
{
    return ctx->eventOwner.load() == std::this_thread::get_id();
}

// Turns a relative time-out into a fixed point in time; null means no limit and gives the largest
// time point.
Clock::time_point deadlineFrom(const struct timeval *tv)
{
    if (!tv)
        return Clock::time_point::max();
    return Clock::now() + std::chrono::seconds(tv->tv_sec) + std::chrono::microseconds(tv->tv_usec);
}

// Wakes the wait in handleEventsLocked. Taking ctx->mtx means the signal cannot fall between its
// pass over the transfers and its wait, so the caller must not hold that mutex already.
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

namespace
{

// One pass of the device side over the transfers in flight; fills `done` with completed ones and
// returns the earliest time something may change.
Clock::time_point servicePass(libusb_context *ctx, std::vector<libusb_transfer *> &done)
{
    // One time stamp serves the whole pass, so all transfers are judged against the same moment.
    Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    // Endpoints whose earlier transfer is still waiting for data. Later transfers on the same
    // endpoint are not offered any in this pass, so they cannot overtake it, though they can still
    // be cancelled or time out.
    std::vector<std::pair<SimDevice *, uint8_t>> blocked;
    for (auto it = ctx->flight.begin(); it != ctx->flight.end();) {
        libusb_transfer *t = *it;
        TransferPriv &p = block(t)->priv;
        bool finished = false;
        libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
        SimDevice *d = t->dev_handle->dev->sim.get();
        if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL && p.controlAnswered) {
            // Answered at submission, possibly just before the device left the bus.
            finished = true;
            if (p.controlResult >= 0) {
                t->actual_length = p.controlResult;
            } else {
                status = p.controlResult == LIBUSB_ERROR_PIPE ? LIBUSB_TRANSFER_STALL : LIBUSB_TRANSFER_ERROR;
                t->actual_length = 0;
            }
        } else if (d->gone.load()) {
            finished = true;
            status = LIBUSB_TRANSFER_NO_DEVICE;
            t->actual_length = 0;
        } else if (p.cancelRequested) {
            // actual_length is left alone, so data that arrived before the cancel still counts.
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
                // The device's mutex is taken inside ctx->mtx, so device code holding it must not
                // go for ctx->mtx.
                std::lock_guard<std::mutex> dl(d->mtx);
                auto h = d->halted.find(t->endpoint);
                if (h != d->halted.end() && h->second) {
                    finished = true;
                    status = LIBUSB_TRANSFER_STALL;
                } else {
                    FillResult r = d->transfer(t, now);
                    if (r.fill == Fill::Done) {
                        finished = true;
                        status = r.status;
                    } else {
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
        // Checked last, so a transfer that could be filled in this pass completes even if its
        // deadline has just gone by.
        if (!finished && p.deadline <= now) {
            finished = true;
            status = LIBUSB_TRANSFER_TIMED_OUT;
            if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL)
                t->actual_length = 0;
        }
        if (finished) {
            // Kept aside until deliver writes t->status. inFlight is cleared now, before the
            // callback, so a callback that submits t again finds it idle.
            p.doneStatus = status;
            p.inFlight = false;
            counters().inFlight--;
            it = ctx->flight.erase(it);
            done.push_back(t);
        } else {
            // The sleep must also end at the nearest deadline, or a time-out would go unnoticed
            // until some other event.
            next = std::min(next, p.deadline);
            ++it;
        }
    }
    return next;
}

// Runs without ctx->mtx, so callbacks may call functions that lock it.
void deliver(libusb_context *ctx, std::vector<libusb_transfer *> &done)
{
    for (libusb_transfer *t : done) {
        TransferPriv &p = block(t)->priv;
        libusb_transfer_status s = p.doneStatus;
        // A control transfer's length includes the 8 setup bytes but actual_length does not. With
        // length 26 the data wanted is 18 bytes, so 9 received turns success into an error.
        // Isochronous transfers are exempt.
        if (s == LIBUSB_TRANSFER_COMPLETED && (t->flags & LIBUSB_TRANSFER_SHORT_NOT_OK) &&
            t->type != LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
            int want = t->length;
            if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL)
                want -= LIBUSB_CONTROL_SETUP_SIZE;
            if (t->actual_length < want)
                s = LIBUSB_TRANSFER_ERROR;
        }
        t->status = s;
        // Copied first because the callback may free t.
        uint8_t flags = t->flags;
        if (t->callback)
            t->callback(t);
        if (flags & LIBUSB_TRANSFER_FREE_TRANSFER)
            libusb_free_transfer(t);
    }
    // Comes after the callbacks, since these usually set the completion flag that a woken thread
    // looks at.
    if (!done.empty())
        notifyWaiters(ctx);
}

} // namespace

// The caller must hold the event lock. The first pass runs before the time is checked, so a
// time-out of zero still collects what is ready.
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
            // Releases ctx->mtx while asleep. If a device has data due in 8 ms and until is a
            // minute away, it wakes after 8 ms for another pass.
            ctx->cv.wait_until(lock, std::min(next, until));
        }
        // One interrupt ends one call. If nobody was waiting, the flag stays set and ends the next
        // call after a single pass.
        if (ctx->interrupted) {
            ctx->interrupted = false;
        }
        // Has to happen before deliver, because a callback may free the transfer or close the
        // handle this reads through.
        for (auto *t : done)
            if (t->dev_handle && t->dev_handle->dev->sim->wantsWakeAll.exchange(false))
                wake = true;
    }
    if (wake)
        wakeAll();
    deliver(ctx, done);
    return 0;
}

} // namespace vqsim

// ---------------------------------------------------------------------------------------------
// Event handling

API int libusb_try_lock_events(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        // Refuses new event handlers while deviceClose is set, even if the lock is free. A return
        // of 1 means the lock was not taken.
        if (ctx->deviceClose)
            return 1;
    }
    if (!ctx->eventLock.try_lock())
        return 1;
    ctx->eventOwner.store(std::this_thread::get_id());
    return 0;
}

API void libusb_lock_events(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    ctx->eventLock.lock();
    ctx->eventOwner.store(std::this_thread::get_id());
}

API void libusb_unlock_events(libusb_context *ctx)
{
    ctx = ctxOf(ctx);
    // Cleared before unlocking; afterwards it could wipe out the id of the next owner. The waiters
    // are then woken so that one of them can take over.
    ctx->eventOwner.store(std::thread::id());
    ctx->eventLock.unlock();
    notifyWaiters(ctx);
}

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
        // Says yes although there may be no handler. libusb_try_lock_events fails in this state,
        // so a no would make the loop in libusb_handle_events_timeout_completed spin instead of
        // sleep.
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
    // The caller already holds waitersMtx through libusb_lock_event_waiters. The lock object
    // adopts it for the wait, and release() leaves it locked for the caller to unlock. A return of
    // 0 may be a stray wake-up, so the caller must check its condition again.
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

API int libusb_handle_events_timeout_completed(libusb_context *ctx, struct timeval *tv, int *completed)
{
    ctx = ctxOf(ctx);
    if (!ctx)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Fixed once, so going round the loop does not lengthen the time-out.
    Clock::time_point until = deadlineFrom(tv);
    for (;;) {
        if (libusb_try_lock_events(ctx) == 0) {
            int r = 0;
            bool already;
            {
                std::lock_guard<std::mutex> lock(ctx->waitersMtx);
                // Another thread may have completed the transfer before this one got the lock;
                // without this look it would wait for an event already delivered.
                already = completed && *completed;
            }
            if (!already)
                r = handleEventsLocked(ctx, until);
            libusb_unlock_events(ctx);
            return r;
        }
        // Held from the check of completed until the wait, so a notifyWaiters in between cannot be
        // missed.
        libusb_lock_event_waiters(ctx);
        if (completed && *completed) {
            libusb_unlock_event_waiters(ctx);
            return 0;
        }
        // The handler left after the try above failed, so try to become the handler. This takes
        // ctx->mtx inside waitersMtx; the reverse order must not be used.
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
        // Returns after one wake-up whether or not completed is set, so callers loop.
        return 0;
    }
}

API int libusb_handle_events_timeout(libusb_context *ctx, struct timeval *tv)
{
    return libusb_handle_events_timeout_completed(ctx, tv, nullptr);
}

API int libusb_handle_events(libusb_context *ctx)
{
    // Without events the call comes back with 0 after 60 seconds.
    struct timeval tv = {60, 0};
    return libusb_handle_events_timeout_completed(ctx, &tv, nullptr);
}

API int libusb_handle_events_completed(libusb_context *ctx, int *completed)
{
    struct timeval tv = {60, 0};
    return libusb_handle_events_timeout_completed(ctx, &tv, completed);
}

API int libusb_handle_events_locked(libusb_context *ctx, struct timeval *tv)
{
    ctx = ctxOf(ctx);
    {
        std::lock_guard<std::mutex> lock(ctx->mtx);
        // Returns at once so that the holder can give up the event lock.
        if (ctx->deviceClose)
            return 0;
    }
    return handleEventsLocked(ctx, deadlineFrom(tv));
}

// Time-outs are found by servicePass, so the caller need not track them.
API int libusb_pollfds_handle_timeouts(libusb_context *)
{
    return 1;
}

API int libusb_get_next_timeout(libusb_context *, struct timeval *)
{
    return 0;
}

// An empty list holding just its null terminator, since there are no descriptors to poll. The
// caller frees it with libusb_free_pollfds.
API const struct libusb_pollfd **libusb_get_pollfds(libusb_context *)
{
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
