// State shared by the UVC host's device side (uvc_device.cpp: context, device list, open/close,
// status endpoints) and its stream side (uvc_stream.cpp: negotiation and streaming).
#pragma once

#include "payload.h"
#include "uvc.h"

#include <libusb.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace uvc
{

constexpr size_t kStatusBytes = 32;
// How long a stop or a close waits for libusb to hand back cancelled transfers.
constexpr auto kReapBound = std::chrono::milliseconds(2000);

inline int map_usb_error(int rc)
{
    return rc < 0 ? rc : kErrIo;
}

struct Stream;

// One status interrupt transfer. Owned by its device handle; left allocated (never freed) when
// libusb still holds the transfer after the reap bound.
struct StatusTransfer {
    libusb_transfer *xfer = nullptr;
    uint8_t buffer[kStatusBytes] = {};
    std::atomic<bool> in_flight{false};
    ControlInterface control; // copy: the completion decodes against it
};

struct Context {
    libusb_context *usb = nullptr;
    std::mutex mutex;
    std::vector<DeviceHandle *> open_devices;
    std::thread event_thread;
    std::atomic<bool> stop{false};

    // Streams whose endpoint halted. Clearing a halt is synchronous I/O, which must not run
    // inside a completion, so the event thread does it between its turns. `recovering` is the
    // stream it works on with `halt_mutex` released; a stop waits until that is not its own.
    // Lock order: a stream's mutex before `halt_mutex`.
    std::mutex halt_mutex;
    std::condition_variable halt_cond;
    std::vector<Stream *> halted;
    Stream *recovering = nullptr;
};

struct DeviceHandle {
    Context *ctx = nullptr;
    libusb_device *dev = nullptr;
    libusb_device_handle *usb = nullptr;
    ConfigView config;
    DeviceInfo info;
    size_t current = 0;
    std::bitset<256> claimed;
    std::bitset<256> detached;
    std::vector<std::unique_ptr<StatusTransfer>> status;
    std::vector<Stream *> streams;
};

struct Stream {
    DeviceHandle *devh = nullptr;
    const StreamingInterface *si = nullptr;
    StreamCtrl ctrl;
    size_t control_index = 0;
    FrameFormat format = kFormatUnknown;
    uint32_t width = 0, height = 0;
    bool iso = false; // isochronous: the interface has alternate settings to leave again
    std::atomic<bool> running{false};

    PayloadAssembler assembler;
    FrameBuffers held;
    uint32_t sequence = 0;
    uint32_t held_sequence = 0;

    std::mutex mutex;
    std::condition_variable cond;
    std::vector<libusb_transfer *> transfers; // still owned by libusb or about to be submitted
    size_t live = 0;
    // Transfers that completed with STALL, held back until the event thread cleared the halt
    // (counted in `live`, not owned by libusb). Guarded by `mutex`.
    std::vector<libusb_transfer *> parked;
    bool halt_queued = false;                         // in Context::halted; guarded by its halt_mutex
    std::chrono::steady_clock::time_point last_clear; // event thread only

    FrameCallback callback = nullptr;
    void *callback_ctx = nullptr;
    std::thread thread;

    Frame record;
    FrameBuffers record_buffers; // what `record` points into while the callback runs

    Stream() : assembler(kFrameBufferBytes, kMetaBufferBytes)
    {
        held.allocate(kFrameBufferBytes, kMetaBufferBytes);
        record_buffers.allocate(kFrameBufferBytes, kMetaBufferBytes);
    }
};

// Polls `done` until it holds or kReapBound passed; false on the bound.
template <typename Pred> inline bool wait_bounded(Pred done)
{
    const auto deadline = std::chrono::steady_clock::now() + kReapBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The control interface negotiations and streams use; null when the index is out of range.
const ControlInterface *current_control(const DeviceHandle *devh);
int claim_interface(DeviceHandle *devh, uint8_t number);
void release_interface(DeviceHandle *devh, uint8_t number);
// Releases a streaming interface that a negotiation claimed, unless a stream runs on it.
void release_idle_interface(DeviceHandle *devh, uint8_t number);
// Clears the halt of each halted stream whose last clear is far enough back, then resubmits its
// parked transfers. Runs on the event thread between its turns, never inside a completion.
void recover_halted(Context *ctx);

} // namespace uvc
