// Shared bits of the simulator tests.
#pragma once

#include "uvc_host.h"
#include "velquor_sim.h"

#include <gtest/gtest.h>

#include <chrono>

// Lets a test open a simulated device through plain libusb calls, read its video functions, pump a
// stream and check that its objects are gone. SimContext is the root: its destructor exits libusb,
// so handles and streams made from ctx must be finished before it leaves scope. openDevice gives
// the handle that functionsOf parses, and pumpFrames drives a stream built from both.
struct SimContext {
    libusb_context *ctx = nullptr;
    SimContext() { EXPECT_EQ(libusb_init(&ctx), 0); }
    ~SimContext() { libusb_exit(ctx); }
};

// index picks among devices with equal ids in list order. It is decremented only when both ids
// match, so 1 skips the first match and opens the second. Returns null when nothing matches or the
// open fails.
inline libusb_device_handle *openDevice(libusb_context *ctx, uint16_t vid, uint16_t pid, int index = 0)
{
    libusb_device **list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    libusb_device_handle *h = nullptr;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d;
        libusb_get_device_descriptor(list[i], &d);
        if (d.idVendor == vid && d.idProduct == pid && index-- == 0) {
            if (libusb_open(list[i], &h) != 0)
                h = nullptr;
            break;
        }
    }
    libusb_free_device_list(list, 1);
    return h;
}

inline std::vector<UvcFunction> functionsOf(libusb_device_handle *h)
{
    libusb_config_descriptor *c = nullptr;
    std::vector<UvcFunction> fns;
    if (libusb_get_active_config_descriptor(libusb_get_device(h), &c) == 0) {
        std::string error;
        fns = uvcParse(c, &error);
        libusb_free_config_descriptor(c);
    }
    return fns;
}

// Runs event handling on this thread until the stream holds `n` frames or `ms` pass.
inline bool pumpFrames(libusb_context *ctx, UvcStream &s, size_t n, int ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        {
            // The lock ends before events are handled, because finishFrame takes the same mutex
            // from a callback on this thread.
            std::lock_guard<std::mutex> lock(s.mtx);
            if (s.frames.size() >= n)
                return true;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        timeval tv{0, 20000};
        libusb_handle_events_timeout(ctx, &tv);
    }
}

inline int firstDeviceId()
{
    int id = 0;
    velquor_sim_device_ids(&id, 1);
    return id;
}

inline velquor_sim_counters simCounters()
{
    velquor_sim_counters c;
    velquor_sim_get_counters(&c);
    return c;
}

inline void expectNothingAlive()
{
    velquor_sim_counters c = simCounters();
    EXPECT_EQ(c.contexts, 0);
    EXPECT_EQ(c.devices, 0);
    EXPECT_EQ(c.device_lists, 0);
    EXPECT_EQ(c.handles, 0);
    EXPECT_EQ(c.transfers, 0);
    EXPECT_EQ(c.transfers_in_flight, 0);
    EXPECT_EQ(c.config_descriptors, 0);
}

inline int kelvinOfWord(const uint8_t *p)
{
    // Joins two little-endian bytes and drops the low six bits: 0x00 0x4B is 19200, and 19200 / 64
    // gives 300.
    return (p[0] | p[1] << 8) >> 6;
}
