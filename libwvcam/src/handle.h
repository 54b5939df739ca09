// The handle shared by the camera layer and the command channels. Private to the library.
#pragma once

#include "log.h"
#include "uvc.h"
#include "wvcam.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

namespace wvcam
{

// Latest frame of one video interface, handed from the stream's callback thread to frame_get.
struct FrameSlot {
    std::mutex mutex;
    std::condition_variable arrived;
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
    size_t bytes = 0;
    uint32_t width = 0, height = 0;
    int format = 0;
    uint32_t sequence = 0;
    int32_t ready = 0; // frames delivered and not yet taken (not a queue: data holds the latest)
};

constexpr int kInterfaces = 2;

// Writes one record per format and frame size (first streaming interface of each control
// interface), at most `capacity`; returns how many. Rates beyond the 33 slots are left out.
size_t fill_format_info(const uvc::DeviceInfo &info, camera_format_info *out, size_t capacity);
constexpr int32_t kDefaultFrameWait = 2000;

} // namespace wvcam

struct wvcam_handle {
    uvc::Context *ctx = nullptr;
    libusb_device *device = nullptr;
    uvc::DeviceHandle *devh = nullptr;
    std::unique_ptr<uvc::StreamCtrl[]> ctrls{new uvc::StreamCtrl[wvcam::kInterfaces]};
    dev_cfg identity{}; // name owned (strdup) while open
    wvcam::FrameSlot slots[wvcam::kInterfaces];
    std::mutex command_lock; // serialises the control transfers of each channel command
    int32_t sameidx = 0;
    std::atomic<int32_t> frame_wait{wvcam::kDefaultFrameWait};
};

namespace wvcam
{

// The handle_create entry points of each table kind: a new handle that fills `table`...
template <typename Table>
wvcam_handle *create_handle(const char *fn, const char *kind, Table *table,
                            void (*fill)(Table *, wvcam_handle *))
{
    if (!table) {
        WVCAM_LOGE_AS(fn, "%s is NULL", kind);
        return nullptr;
    }
    wvcam_handle *h = new (std::nothrow) wvcam_handle;
    if (h)
        fill(table, h);
    return h;
}

// ... and the _with_exist_instance ones: `table` filled for a handle the caller already has.
template <typename Table>
int fill_for_handle(const char *fn, const char *kind, Table *table, wvcam_handle *handle,
                    void (*fill)(Table *, wvcam_handle *))
{
    if (!table || !handle) {
        WVCAM_LOGE_AS(fn, "%s or wvcam_handle is NULL", kind);
        return WVCAM_ERR_PARAM;
    }
    fill(table, handle);
    return WVCAM_OK;
}

} // namespace wvcam
