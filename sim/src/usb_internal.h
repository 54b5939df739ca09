// Private to the libusb-1.0 interface of the simulated bus: the context record, the block
// around each transfer and the helpers the interface files share. Record layouts come from
// Debian's <libusb.h>; the behaviour follows real libusb where a host can observe it: completions
// only inside event handling, the event lock and its waiters, close interrupting a blocked
// handler, NO_DEVICE after unplug, timeouts with 0 meaning forever.
#pragma once

#include "sim_internal.h"

#include <list>
#include <sys/time.h>

#define API extern "C" __attribute__((visibility("default")))

struct libusb_context {
    std::mutex mtx; // transfers, devices, flags
    std::condition_variable cv;
    std::list<libusb_transfer *> flight;
    std::map<int, libusb_device *> devs;
    std::vector<libusb_device_handle *> handles;
    long lists = 0;
    int deviceClose = 0;
    bool interrupted = false;

    std::mutex eventLock;
    std::atomic<std::thread::id> eventOwner{};
    std::mutex waitersMtx;
    std::condition_variable waitersCv;
    long refs = 1; // default context only
};

namespace vqsim
{

struct TransferBlock {
    TransferPriv priv;
    alignas(libusb_transfer) unsigned char pub[1];
};

constexpr size_t kPubOffset = offsetof(TransferBlock, pub);

inline TransferBlock *block(libusb_transfer *t)
{
    return reinterpret_cast<TransferBlock *>(reinterpret_cast<unsigned char *>(t) - kPubOffset);
}

// The context itself, or the default context for null.
libusb_context *ctxOf(libusb_context *ctx);
bool handlingEvents(libusb_context *ctx);
Clock::time_point deadlineFrom(const struct timeval *tv);
// Wakes the context's event handler.
void notify(libusb_context *ctx);
// Wakes the threads waiting for events of the context.
void notifyWaiters(libusb_context *ctx);
// Runs the device side and completes transfers until something completes, the handler is
// interrupted or `until` passes; the caller holds the event lock.
int handleEventsLocked(libusb_context *ctx, Clock::time_point until);

} // namespace vqsim
