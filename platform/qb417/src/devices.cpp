/*
 * Turns what the UVC layer knows about devices into the plain records both camera libraries hand
 * out, and opens a device picked from such a record. Names put into records go through one
 * process-wide text store, so they stay valid after the device list or context is gone. The UVC
 * layer's log output also ends here, filtered by a level shared by all users of the library.
 */
#include "devices.h"

#include "log.h"
#include "register_channel.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace qb417
{
namespace
{

// Starts at 2, so nothing is printed until a lower level is set. Atomic because messages may come
// from other threads than the one setting it.
std::atomic<int> g_logLevel{2};

uvc::FrameFormat format_of(const uvc::FormatDesc &format)
{
    return uvc::format_from_guid(format.guid);
}

} // namespace

void set_log_level(int level)
{
    g_logLevel.store(level);
}

const char *intern(const std::string &text)
{
    static std::mutex mutex;
    static auto *texts = new std::set<std::string>; // never freed: records keep pointing into it
    std::lock_guard<std::mutex> lock(mutex);
    // A set never moves its elements on insertion, so pointers given out earlier stay valid, and
    // equal texts share one pointer.
    return texts->insert(text).first->c_str();
}

// Writes only the slots it fills and does not return their number, so a caller has to zero the
// list beforehand to see where it ends.
int list_devices(uvc::Context *ctx, qb417_dev_cfg *list)
{
    if (!ctx || !list)
        return kErrParam;
    std::vector<libusb_device *> devices;
    const int rc = uvc::device_list(ctx, devices);
    if (rc != uvc::kSuccess)
        return kErrIo;
    int n = 0;
    for (libusb_device *d : devices) {
        // Leaves the loop rather than the function, so that the device list is still freed below.
        if (n >= QB417_LIST_CAPACITY)
            break;
        uvc::DeviceDescriptor desc;
        // An unreadable device is skipped without using up a slot, so the records stay contiguous.
        if (uvc::device_descriptor(d, desc) != uvc::kSuccess)
            continue;
        list[n].pid = desc.pid;
        list[n].vid = desc.vid;
        list[n].name = intern(desc.product);
        ++n;
    }
    uvc::device_list_free(devices);
    return kOk;
}

int open_same(uvc::Context *ctx, const qb417_dev_cfg *device, int same_index, uvc::DeviceHandle **out)
{
    *out = nullptr;
    if (!ctx || !device || same_index < 0)
        return kErrParam;
    libusb_device *dev = nullptr;
    if (uvc::find_device(ctx, uint16_t(device->vid), uint16_t(device->pid), device->name, same_index, &dev) !=
        uvc::kSuccess)
        return kErrNoDevice;
    const int rc = uvc::open(ctx, dev, out);
    // Drops the reference taken by find_device, whether or not the open succeeded.
    uvc::device_unref(dev);
    return rc == uvc::kSuccess ? kOk : kErrIo;
}

// Flattens interfaces, streams, formats and frame sizes into one record per frame size. Reaching
// `capacity` ends it early, still with kOk.
int describe_formats(const uvc::DeviceInfo &info, qb417_format_info *out, int capacity)
{
    int n = 0;
    for (const auto &control : info.controls)
        for (const auto &stream : control.streams)
            for (const auto &format : stream.formats) {
                const uvc::FrameFormat code = format_of(format);
                const char *name = code == uvc::kFormatYuyv ? "YUY2" : intern(uvc::format_name(format.guid));
                for (const auto &frame : format.frames) {
                    if (n >= capacity)
                        return kOk;
                    qb417_format_info &r = out[n++];
                    std::memset(&r, 0, sizeof r);
                    r.format = name;
                    r.width = frame.width;
                    r.height = frame.height;
                    r.max_frame_bytes = frame.max_frame_buffer;
                    int k = 0;
                    // UVC intervals count 100 ns units, so 333333 gives 30 fps and 400000 gives
                    // 25, fractions cut off. Zero intervals are skipped to avoid dividing by zero.
                    for (uint32_t interval : frame.intervals)
                        if (interval && k < QB417_RATE_SLOTS)
                            r.fps[k++] = 10000000u / interval;
                    // Without a list of discrete intervals, the default one supplies the only
                    // rate.
                    if (frame.intervals.empty() && frame.default_interval)
                        r.fps[0] = 10000000u / frame.default_interval;
                }
            }
    return kOk;
}

} // namespace qb417

// The UVC layer's messages, gated by the library's own level.
void wvcam::log_message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
{
    const int level = qb417::g_logLevel.load(std::memory_order_relaxed);
    if (level >= 2 || (level == 1 && !error))
        return;
    char buf[200];
    va_list ap;
    // Longer messages are cut to 199 characters plus the terminator.
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "qb417 %s [%s:%d/%s] %s\n", error ? "error" : "debug", file, line, func ? func : "",
                 buf);
}
