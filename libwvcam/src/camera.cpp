// Camera layer: list, formats, open/close, streams and the frame hand-off.
#include "data_rw.h"
#include "handle.h"
#include "log.h"

#include <libusb.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

using wvcam::FrameSlot;

namespace
{

// Room for open_device's private list, larger than what callers of wvcam_camera_list get, so a
// device further down the bus can still be opened.
constexpr size_t kOwnListCapacity = 64;

// Names handed to callers in dev_cfg / camera_format_info: the interface has no release operation,
// so each distinct text is kept once for the life of the process instead of a copy per call.
char *intern(const std::string &text)
{
    static std::mutex mutex;
    // Allocated and never destroyed, so the names stay valid even while the process runs its exit
    // handlers.
    static auto *pool = new std::set<std::string>;
    std::lock_guard<std::mutex> lock(mutex);
    // Set nodes do not move when others are added, so the pointer stays good, and a repeated text
    // yields the pointer already handed out. The cast only suits the C structs: the text is shared
    // and is a key of the set, so nobody may write to it.
    return const_cast<char *>(pool->insert(text).first->c_str());
}

// Names may be null for devices without a product string: two nulls are equal, a null and a text
// are not.
bool same_name(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

} // namespace

// Flattens the formats and frame sizes into one record each, taking only the first stream of each
// control interface. Returns the number written, at most capacity; records after the last one keep
// their old contents.
size_t wvcam::fill_format_info(const uvc::DeviceInfo &di, camera_format_info *info, size_t capacity)
{
    size_t n = 0;
    for (const auto &ci : di.controls) {
        if (ci.streams.empty())
            continue;
        for (const auto &fmt : ci.streams.front().formats)
            for (const auto &frame : fmt.frames) {
                if (n >= capacity)
                    return n;
                camera_format_info &r = info[n++];
                // Clearing the record first leaves the rate slots that the loop below does not
                // reach at 0.
                r = camera_format_info{};
                r.format = intern(uvc::format_name(fmt.guid));
                r.width = frame.width;
                r.height = frame.height;
                r.max_frame_bytes = frame.max_frame_buffer;
                // Intervals are in units of 100 ns, so 400000 gives 25 and 666666 gives 15 after
                // the integer division. A zero interval yields 0 instead of a division by zero.
                for (size_t k = 0; k < frame.intervals.size() && k < WVCAM_RATE_SLOTS; ++k)
                    r.fps[k] = frame.intervals[k] ? 10000000u / frame.intervals[k] : 0;
            }
    }
    return n;
}

namespace
{

// Works in a context of its own, so it can run whether or not a handle has a device open. The
// public export and open_device share it, with different capacities.
int list_cameras(dev_cfg *list, size_t capacity)
{
    uvc::Context *ctx = nullptr;
    int rc = uvc::context_create(&ctx);
    std::vector<libusb_device *> devices;
    if (rc == uvc::kSuccess)
        rc = uvc::device_list(ctx, devices);
    if (rc != uvc::kSuccess) {
        WVCAM_LOGE_AS("wvcam_camera_list", "uvc camera get device list failed (uvc_error_code:%d)", rc);
        uvc::context_exit(ctx);
        return WVCAM_ERR_DEVICE_LIST;
    }
    // Marks the list as empty in case no camera is found. Only the first entry is cleared, so a
    // caller that looks for the end of a longer list must zero the array beforehand.
    if (capacity > 0)
        list[0] = dev_cfg{};
    size_t n = 0;
    for (libusb_device *dev : devices) {
        uvc::DeviceDescriptor desc;
        // A device whose descriptor cannot be read is left out without using up an entry.
        if (uvc::device_descriptor(dev, desc) != uvc::kSuccess)
            continue;
        // Tested only once a further readable camera has turned up, so an exactly filled list does
        // not log this message.
        if (n >= capacity) {
            WVCAM_LOGD_AS("wvcam_camera_list", "more cameras than room for %zu entries", capacity);
            break;
        }
        dev_cfg &e = list[n++];
        e.pid = desc.pid;
        e.vid = desc.vid;
        // desc ends with this loop pass, so the name has to be a kept copy.
        e.name = desc.has_product ? intern(desc.product) : nullptr;
        if (!e.name)
            WVCAM_LOGD_AS("wvcam_camera_list", "product name is null!");
    }
    uvc::device_list_free(devices);
    uvc::context_exit(ctx);
    WVCAM_LOGD_AS("wvcam_camera_list", "uvc camera devices listed");
    return WVCAM_OK;
}

// Looks the device up again by vid, pid and name, always taking the first match, since identical
// cameras are expected to offer the same formats.
int info_get(const dev_cfg *device, camera_format_info *info, size_t capacity)
{
    uvc::Context *ctx = nullptr;
    int rc = uvc::context_create(&ctx);
    if (rc != uvc::kSuccess) {
        WVCAM_LOGE_AS("wvcam_camera_info_get", "uvc camera find device failed (uvc_error_code:%d)", rc);
        return WVCAM_ERR_NO_MATCH;
    }
    libusb_device *dev = nullptr;
    rc = uvc::find_device(ctx, uint16_t(device->vid), uint16_t(device->pid), device->name, 0, &dev);
    if (rc != uvc::kSuccess) {
        WVCAM_LOGE_AS("wvcam_camera_info_get", "uvc camera find device failed (uvc_error_code:%d)", rc);
        uvc::context_exit(ctx);
        return WVCAM_ERR_NO_MATCH;
    }
    uvc::DeviceInfo di;
    rc = uvc::device_info(dev, di);
    // Released before the result is checked, so success and failure both drop the reference; the
    // formats are then built from di alone.
    uvc::device_unref(dev);
    if (rc != uvc::kSuccess) {
        WVCAM_LOGE_AS("wvcam_camera_info_get", "uvc camera get device info failed (uvc_error_code:%d)", rc);
        uvc::context_exit(ctx);
        return WVCAM_ERR_DESCRIPTORS;
    }
    wvcam::fill_format_info(di, info, capacity);
    uvc::context_exit(ctx);
    return WVCAM_OK;
}

// Which export was called. It changes only what is logged; opening and closing do the same work
// for each form.
enum class Form { Camera, Usb, I2c };

// Takes the slot's mutex so that a copy in progress in frame_arrived or frame_get finishes before
// the buffer goes. With ready at 0, a later frame_get waits instead of reading an empty slot.
void free_slot(FrameSlot &s)
{
    std::lock_guard<std::mutex> lock(s.mutex);
    s.data.reset();
    s.capacity = 0;
    s.bytes = 0;
    s.ready = 0;
}

void free_slots(wvcam_handle *h)
{
    for (FrameSlot &s : h->slots)
        free_slot(s);
}

// Open by name and index into the handle's context.
int open_same(wvcam_handle *h, uint32_t pid, uint32_t vid, const char *name, uint32_t sameidx)
{
    const char *fn = "wvcam_camera_open_same";
    // Comes before the devh test so that the same device gets the more specific code. The index is
    // not compared: a second camera with equal ids and name also counts as already open here.
    if (h->identity.pid != 0 && h->identity.vid != 0 && h->identity.pid == pid && h->identity.vid == vid &&
        same_name(h->identity.name, name)) {
        WVCAM_LOGE_AS(fn, "dev already opened!");
        return WVCAM_ERR_ALREADY_OPEN;
    }
    if (h->devh) {
        WVCAM_LOGE_AS(fn, "another device is already open in this handle");
        return WVCAM_ERR_OPEN;
    }
    libusb_device *dev = nullptr;
    // On success the handle's owner holds a reference to dev. Each failure below gives it back,
    // and success stores it in h->device for close_device to release.
    int rc = uvc::find_device(h->ctx, uint16_t(vid), uint16_t(pid), name, int(sameidx), &dev);
    if (rc != uvc::kSuccess) {
        WVCAM_LOGE_AS(fn, "uvc camera find device failed (uvc_error_code:%d)", rc);
        return WVCAM_ERR_NO_MATCH;
    }
    h->sameidx = int32_t(sameidx);
    uvc::DeviceHandle *devh = nullptr;
    rc = uvc::open(h->ctx, dev, &devh);
    if (rc != uvc::kSuccess) {
        uvc::device_unref(dev);
        WVCAM_LOGE_AS(fn, "uvc camera open device failed (uvc_error_code:%d)", rc);
        return WVCAM_ERR_OPEN;
    }
    uvc::DeviceDescriptor desc;
    rc = uvc::device_descriptor(devh, desc);
    if (rc != uvc::kSuccess) {
        // The device handle is closed before the reference to its device is dropped, the same
        // order as in close_device.
        uvc::close(devh);
        uvc::device_unref(dev);
        WVCAM_LOGE_AS(fn, "uvc get device descriptor failed (uvc_error_code:%d)", rc);
        return WVCAM_ERR_FORMATS;
    }
    h->device = dev;
    {
        std::lock_guard<std::mutex> lock(h->command_lock); // commands read devh under it
        h->devh = devh;
    }
    // Taken from the device actually opened, not from the arguments. Unlike the interned names of
    // the lists, this one is a strdup copy owned by the handle, and close_device frees it.
    h->identity.pid = desc.pid;
    h->identity.vid = desc.vid;
    h->identity.name = desc.has_product ? strdup(desc.product.c_str()) : nullptr;
    // A missing product string is only logged; the device stays open with a null name.
    if (!h->identity.name)
        WVCAM_LOGE_AS(fn, "product name is empty!");
    WVCAM_LOGD_AS(fn, "uvc camera opened success");
    return WVCAM_OK;
}

// Lists the cameras, picks the first with the wanted ids, checks that its formats can be read,
// then opens by name and index through open_same. Each stage has its own error code, and a failure
// leaves the handle as it was apart from the stored index.
int open_device(wvcam_handle *h, const dev_param *param, Form form, const char *fn)
{
    if (!h || !param) {
        WVCAM_LOGE_AS(fn, "%s parameter is empty", !h ? "wvcam_handle" : "dev_param");
        return WVCAM_ERR_PARAM;
    }
    // A handle that already holds a device keeps it and its context; the lookups below still run
    // so that a missing device reports as such.
    const bool already_open = h->devh != nullptr;
    uvc::Context *ctx = nullptr;
    int rc = uvc::context_create(&ctx);
    if (rc != uvc::kSuccess) {
        WVCAM_LOGE_AS(fn, "uvc_camera_init:%d", rc);
        return WVCAM_ERR_CONTEXT;
    }
    // Set before the open succeeds because open_same searches and opens within h->ctx.
    if (!already_open)
        h->ctx = ctx;
    // Gives up the context made above, and clears h->ctx only when it was that one; an open device
    // keeps its own context.
    auto fail = [&](int code) {
        uvc::context_exit(ctx);
        if (!already_open)
            h->ctx = nullptr;
        return code;
    };

    // The entries start zeroed, so the first one with pid and vid 0 marks the end for the scan
    // below.
    std::vector<dev_cfg> list(kOwnListCapacity);
    rc = list_cameras(list.data(), list.size());
    if (rc != WVCAM_OK) {
        WVCAM_LOGE_AS(fn, "uvc_camera_list:%d", rc);
        return fail(WVCAM_ERR_DEVICE_LIST);
    }
    // The list's size stands for not found, as no valid index can equal it.
    size_t index = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].pid == 0 && list[i].vid == 0)
            break;
        // The first match fixes the product name, and sameidx then counts only among devices of
        // that name. With cameras A, B, A on equal ids, index 1 opens the second A.
        if (list[i].pid == param->pid && list[i].vid == param->vid) {
            index = i;
            break;
        }
    }
    if (index == list.size()) {
        if (form == Form::Usb)
            WVCAM_LOGE_AS(fn, "can not get this device(%d)!", -1);
        else
            WVCAM_LOGE_AS(fn, "can not get this device!");
        return fail(WVCAM_ERR_NOT_LISTED);
    }
    const dev_cfg &entry = list[index];
    WVCAM_LOGD_AS("get_dev_index_with_pid_vid", "name=%s", WVCAM_STR(entry.name));
    WVCAM_LOGD_AS(fn, "cur_index=%zu", index);

    // The records themselves are dropped. The call is made for its result: a device whose
    // descriptors cannot be read is refused before it is opened.
    std::vector<camera_format_info> formats(WVCAM_INFO_CAPACITY);
    rc = info_get(&entry, formats.data(), formats.size());
    if (rc != WVCAM_OK) {
        WVCAM_LOGE_AS(fn, "uvc_camera_info_get:%d", rc);
        return fail(WVCAM_ERR_FORMATS);
    }

    // The temporary context is released through fail here as well. Whether it is the same device
    // or another one shows only in the log; the caller gets WVCAM_ERR_OPEN for both.
    if (already_open) {
        rc = h->identity.pid == entry.pid && h->identity.vid == entry.vid &&
                     same_name(h->identity.name, entry.name)
                 ? WVCAM_ERR_ALREADY_OPEN
                 : WVCAM_ERR_OPEN;
        if (rc == WVCAM_ERR_ALREADY_OPEN)
            WVCAM_LOGE_AS("wvcam_camera_open_same", "dev already opened!");
        WVCAM_LOGE_AS(fn, "uvc_camera_open:%d", rc);
        return fail(WVCAM_ERR_OPEN);
    }
    // The exact reason is logged and the caller sees WVCAM_ERR_OPEN. On success the context stays
    // with the handle until close_device.
    rc = open_same(h, entry.pid, entry.vid, entry.name, param->sameidx);
    if (rc != WVCAM_OK) {
        WVCAM_LOGE_AS(fn, "uvc_camera_open:%d", rc);
        return fail(WVCAM_ERR_OPEN);
    }
    return WVCAM_OK;
}

// Closing a handle without a device succeeds, so the camera and USB closes can both be called on a
// shared handle in either order.
int close_device(wvcam_handle *h, Form form, const char *fn)
{
    if (!h) {
        WVCAM_LOGE_AS(fn, "handle is NULL");
        return WVCAM_ERR_PARAM;
    }
    if (h->devh) {
        {
            // A command running on another thread (a gain set from the GUI) finishes first: its
            // polls are bounded, and the next one finds no device instead of a freed one.
            std::lock_guard<std::mutex> lock(h->command_lock);
            uvc::close(h->devh); // stops the streams, joins their callback threads
            h->devh = nullptr;
        }
        WVCAM_LOGD_AS(fn, "uvc camera closed");
        // The device reference goes after its handle and the context last, since both live inside
        // that context.
        uvc::device_unref(h->device);
        h->device = nullptr;
        std::free(h->identity.name);
        h->identity = dev_cfg{};
        uvc::context_exit(h->ctx);
        h->ctx = nullptr;
        // The callback threads have been joined by now, so no late frame can fill a slot again.
        free_slots(h);
    } else if (form == Form::Camera) {
        WVCAM_LOGD_AS(fn, "uvc camera closed");
    }
    if (form == Form::Usb)
        WVCAM_LOGD_AS(fn, "UVC exited");
    return WVCAM_OK;
}

// Runs on the library's callback thread for each frame. With a callback set, the frame is copied
// and passed on at once; otherwise it is kept in the slot and frame_get is woken.
void frame_arrived(int index, const char *fn, uvc::Frame *frame, void *ctx)
{
    if (!ctx) {
        WVCAM_LOGE_AS(fn, "callback's ptr is NULL");
        return;
    }
    // ctx points at the request's handle field, which start_stream fills before the stream begins.
    wvcam_handle *h = *static_cast<wvcam_handle **>(ctx);
    if (!h) {
        WVCAM_LOGE_AS(fn, "callback's wvcam_handle is NULL");
        return;
    }
    // The context is the address of the request's handle field.
    auto *request = reinterpret_cast<camera_stream_param *>(static_cast<char *>(ctx) -
                                                            offsetof(camera_stream_param, handle));
    FrameSlot &slot = h->slots[index];
    if (request->callback) {
        void *data;
        {
            std::lock_guard<std::mutex> lock(slot.mutex);
            // In callback mode the buffer never grows: a frame above the requested frame_bytes is
            // dropped.
            if (!slot.data || frame->bytes > slot.capacity) {
                WVCAM_LOGD_AS(fn, "frame size error:%zu", frame->bytes);
                return;
            }
            std::memcpy(slot.data.get(), frame->data, frame->bytes);
            slot.bytes = frame->bytes;
            data = slot.data.get();
        }
        // Called without the mutex, so a slow callback does not block others that need the slot.
        // This path leaves ready alone, so frame_get never sees these frames.
        request->callback(data, request->user);
        return;
    }
    std::lock_guard<std::mutex> lock(slot.mutex);
    // Without a callback the buffer grows to fit, for example from 1000 to 1500 bytes when a
    // 1500-byte frame comes. The new one is allocated before the old is released, so a failure
    // keeps the previous frame.
    if (frame->bytes > slot.capacity || !slot.data) {
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[frame->bytes ? frame->bytes : 1]);
        if (!grown) {
            WVCAM_LOGE_AS(fn, "frame size error:%zu", frame->bytes);
            return;
        }
        slot.data = std::move(grown);
        slot.capacity = frame->bytes;
    }
    // The slot holds one frame, so a new arrival overwrites one nobody has taken.
    std::memcpy(slot.data.get(), frame->data, frame->bytes);
    slot.bytes = frame->bytes;
    slot.width = frame->width;
    slot.height = frame->height;
    slot.format = frame->format;
    slot.sequence = frame->sequence;
    // Counts arrivals rather than stored frames: after three without a reader, the next three
    // frame_get calls return without waiting.
    ++slot.ready;
    slot.arrived.notify_all();
}

// The callback signature carries no interface number, so each interface has its own function that
// supplies it.
void cb_0(uvc::Frame *frame, void *ctx)
{
    frame_arrived(0, "cb_0", frame, ctx);
}
void cb_1(uvc::Frame *frame, void *ctx)
{
    frame_arrived(1, "cb_1", frame, ctx);
}

// Table slots take void* handles (libwvsensor's layout); these forward with the library's types.
int t_camera_open(void *h, const void *p)
{
    return wvcam_camera_open(static_cast<wvcam_handle *>(h), static_cast<const dev_param *>(p));
}
int t_camera_init(void *h, const void *p)
{
    return wvcam_camera_init(h, p);
}
int t_start_stream(void *h, void *p)
{
    return wvcam_camera_start_stream(static_cast<wvcam_handle *>(h), static_cast<camera_stream_param *>(p));
}
int t_frame_get(void *h, int32_t *i, void *b, int32_t n)
{
    return wvcam_camera_frame_get(static_cast<wvcam_handle *>(h), i, b, n);
}
int t_stop_stream(void *h, int32_t *k)
{
    return wvcam_camera_stop_stream(static_cast<wvcam_handle *>(h), k);
}
int t_camera_release(void *h, void *p)
{
    return wvcam_camera_release(h, p);
}
int t_camera_close(void *h)
{
    return wvcam_camera_close(static_cast<wvcam_handle *>(h));
}
int t_device_open(void *h, const void *p)
{
    return wvcam_usb_device_open(static_cast<wvcam_handle *>(h), static_cast<const dev_param *>(p));
}
int t_device_close(void *h)
{
    return wvcam_usb_device_close(static_cast<wvcam_handle *>(h));
}

// Passed as a function to create_handle and fill_for_handle. The table keeps a plain pointer to
// the handle and must not be used once that handle is deleted.
void fill_video_table(ir_video_handle *t, wvcam_handle *h)
{
    t->handle = h;
    t->camera_open = t_camera_open;
    t->camera_init = t_camera_init;
    t->start_stream = t_start_stream;
    t->frame_get = t_frame_get;
    t->stop_stream = t_stop_stream;
    t->camera_release = t_camera_release;
    t->camera_close = t_camera_close;
}

void fill_usb_table(ir_control_handle *t, wvcam_handle *h)
{
    t->handle = h;
    t->device_open = t_device_open;
    t->device_close = t_device_close;
    // The open and close slots are set here, the command operations by the channel code.
    wvcam::fill_usb_command_slots(t);
}

int delete_handle(wvcam_handle *h, const char *fn)
{
    if (!h) {
        WVCAM_LOGE_AS(fn, "%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    // Deleting an open handle would leave the event thread running on freed memory: close first.
    if (h->devh)
        close_device(h, Form::Camera, fn);
    delete h;
    return WVCAM_OK;
}

// Keeps C++ exceptions, such as a failed vector allocation, from crossing the C interface: each is
// logged and turned into WVCAM_ERR_PARAM.
template <typename Fn> int guarded(const char *fn, Fn body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        WVCAM_LOGE_AS(fn, "%s", e.what());
    } catch (...) {
        WVCAM_LOGE_AS(fn, "unexpected failure");
    }
    return WVCAM_ERR_PARAM;
}

} // namespace

extern "C" {

wvcam_handle *wvcam_camera_handle_create(ir_video_handle *table)
{
    return wvcam::create_handle(__func__, "ir_video_handle", table, fill_video_table);
}

// Creates no handle but ties a second table to an existing one, so that video and control calls
// reach the same open device.
int wvcam_camera_handle_create_with_exist_instance(ir_video_handle *table, wvcam_handle *handle)
{
    return wvcam::fill_for_handle(__func__, "ir_video_handle", table, handle, fill_video_table);
}

int wvcam_camera_handle_delete(wvcam_handle *handle)
{
    return guarded(__func__, [&] { return delete_handle(handle, __func__); });
}

wvcam_handle *wvcam_usb_handle_create(ir_control_handle *table)
{
    return wvcam::create_handle(__func__, "ir_control_handle", table, fill_usb_table);
}

int wvcam_usb_handle_create_with_exist_instance(ir_control_handle *table, wvcam_handle *handle)
{
    return wvcam::fill_for_handle(__func__, "ir_control_handle", table, handle, fill_usb_table);
}

// Does the same as wvcam_camera_handle_delete. A handle shared by two tables must be deleted
// through one of them only.
int wvcam_usb_handle_delete(wvcam_handle *handle)
{
    return guarded(__func__, [&] { return delete_handle(handle, __func__); });
}

int wvcam_camera_list(dev_cfg *list)
{
    if (!list) {
        WVCAM_LOGE("%s parameter is empty", "dev_cfg");
        return WVCAM_ERR_PARAM;
    }
    return guarded(__func__, [&] { return list_cameras(list, WVCAM_LIST_CAPACITY); });
}

int wvcam_camera_info_get(const dev_cfg *device, camera_format_info *info)
{
    if (!device) {
        WVCAM_LOGE("dev_cfg is NULL");
        return WVCAM_ERR_PARAM;
    }
    if (!info) {
        WVCAM_LOGE("%s parameter is empty", "camera_format_info");
        return WVCAM_ERR_PARAM;
    }
    // The number of records is not reported, so a caller should zero the array first to recognise
    // the end.
    return guarded(__func__, [&] { return info_get(device, info, WVCAM_INFO_CAPACITY); });
}

int wvcam_camera_open(wvcam_handle *handle, const dev_param *param)
{
    return guarded(__func__, [&] { return open_device(handle, param, Form::Camera, __func__); });
}

int wvcam_usb_device_open(wvcam_handle *handle, const dev_param *param)
{
    return guarded(__func__, [&] { return open_device(handle, param, Form::Usb, __func__); });
}

int wvcam_i2c_usb_device_open(wvcam_handle *handle, const dev_param *param)
{
    return guarded(__func__, [&] { return open_device(handle, param, Form::I2c, __func__); });
}

// There is nothing left to prepare, since opening already creates the context; the arguments are
// ignored, null included.
int wvcam_camera_init(void *, const void *)
{
    return WVCAM_OK;
}

// Releases nothing itself: the device and its context go in close_device.
int wvcam_camera_release(void *, void *)
{
    WVCAM_LOGD("UVC exited");
    return WVCAM_OK;
}

int wvcam_camera_close(wvcam_handle *handle)
{
    return guarded(__func__, [&] { return close_device(handle, Form::Camera, __func__); });
}

int wvcam_usb_device_close(wvcam_handle *handle)
{
    return guarded(__func__, [&] { return close_device(handle, Form::Usb, __func__); });
}

int wvcam_i2c_usb_device_close(wvcam_handle *handle)
{
    return guarded(__func__, [&] { return close_device(handle, Form::I2c, __func__); });
}

// A null handle reads as 0, the same as a device opened with index 0.
int32_t wvcam_get_same_idx(wvcam_handle *handle)
{
    return handle ? handle->sameidx : 0;
}

int wvcam_camera_start_stream(wvcam_handle *h, camera_stream_param *params)
{
    // Saved outside the lambda, where __func__ would name the lambda's own call operator.
    const char *fn = __func__;
    if (!h || !params || params[0].interface_count > 2) {
        WVCAM_LOGE("input null pointer");
        return WVCAM_ERR_PARAM;
    }
    if (!h->devh) {
        WVCAM_LOGE("no device open");
        return WVCAM_ERR_PARAM;
    }
    // Written into the caller's array, so the loop below can rely on a count of 1 or 2.
    if (params[0].interface_count == 0)
        params[0].interface_count = 1;
    return guarded(fn, [&]() -> int {
        // All or nothing: a failing interface takes down what this call started before it, so
        // the caller is never told "failed" while a stream runs.
        bool started[wvcam::kInterfaces] = {};
        bool created[wvcam::kInterfaces] = {};
        // Stops an interface before freeing its slot, so no frame lands in a buffer being
        // released. If interface 1 finds no format, interface 0 is stopped and both new buffers
        // are freed.
        auto undo = [&](int code) {
            for (int j = 0; j < wvcam::kInterfaces; ++j) {
                if (started[j])
                    uvc::stop_interface(h->devh, h->ctrls[j].bInterfaceNumber);
                if (created[j])
                    free_slot(h->slots[j]);
            }
            return code;
        };
        for (uint32_t i = 0; i < params[0].interface_count; ++i) {
            camera_stream_param &p = params[i];
            const uvc::FrameFormat code = uvc::format_from_request(p.format);
            // One value serves both interfaces: with 1000 in the first record and 2000 in the
            // second, both wait up to 2000 ms.
            h->frame_wait = p.frame_wait_count;
            FrameSlot &slot = h->slots[i];
            {
                std::lock_guard<std::mutex> lock(slot.mutex);
                // A buffer left from an earlier start is reused and not marked as created, so a
                // failure here does not free it.
                if (!slot.data) {
                    // A request of 0 bytes still gets one byte, so data is not null while capacity
                    // stays 0.
                    slot.data.reset(new (std::nothrow) uint8_t[p.frame_bytes ? p.frame_bytes : 1]);
                    if (!slot.data) {
                        WVCAM_LOGE_AS(fn, "no memory for a frame buffer of %u bytes", p.frame_bytes);
                        return undo(WVCAM_ERR_PARAM);
                    }
                    slot.capacity = p.frame_bytes;
                    slot.bytes = p.frame_bytes;
                    slot.ready = 0;
                    // Set only after the allocation: the undo above runs with this slot's mutex
                    // held and would lock it a second time if the flag were already set.
                    created[i] = true;
                }
            }
            uvc::StreamCtrl &ctrl = h->ctrls[i];
            // Starts from a clean record so that no value of an earlier stream enters the
            // negotiation.
            ctrl = uvc::StreamCtrl{};
            int rc = uvc::set_current_control(h->devh, i);
            if (rc == uvc::kSuccess)
                rc = uvc::negotiate(h->devh, ctrl, code, p.width, p.height, p.fps);
            if (rc != uvc::kSuccess) {
                WVCAM_LOGE_AS(fn, "get stream format failed (uvc_error_code:%d)", rc);
                return undo(WVCAM_ERR_NO_FORMAT);
            }
            // Must be set before the start, because the first frame can arrive before
            // start_streaming returns and frame_arrived reads the handle through this address.
            p.handle = h;
            rc = uvc::start_streaming(h->devh, ctrl, i == 0 ? cb_0 : cb_1, &p.handle);
            if (rc != uvc::kSuccess) {
                WVCAM_LOGE_AS(fn, "start streaming failed (uvc_error_code:%d)", rc);
                return undo(WVCAM_ERR_STREAM_START);
            }
            started[i] = true;
            WVCAM_LOGD_AS(fn, "interface%u streaming ...(uvc_error_code:%d)", i, 0);
        }
        return WVCAM_OK;
    });
}

int wvcam_camera_frame_get(wvcam_handle *h, const int32_t *interface_index, void *buffer, int32_t size)
{
    if (!buffer) {
        WVCAM_LOGE("raw_data is empty!");
        return WVCAM_ERR_PARAM;
    }
    if (!h) {
        WVCAM_LOGE("%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    // A null pointer or a negative index selects interface 0.
    const int32_t index = interface_index && *interface_index > 0 ? *interface_index : 0;
    if (index >= wvcam::kInterfaces || size < 0) {
        WVCAM_LOGE("interface %d or size %d out of range", index, size);
        return WVCAM_ERR_PARAM;
    }
    const int32_t waits = h->frame_wait.load();
    FrameSlot &slot = h->slots[index];
    // A wait count of 0 or less reports a time-out at once, even when a frame is ready.
    if (waits <= 0) {
        WVCAM_LOGD("overtime!");
        return WVCAM_ERR_FRAME_TIMEOUT;
    }
    std::unique_lock<std::mutex> lock(slot.mutex);
    if (slot.ready <= 0) {
        // One wake per arrival instead of 1 ms polling; the bound stays frame_wait milliseconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waits);
        // Waiting releases the mutex so that frame_arrived can store a frame; the condition is
        // checked again on each wake, so a spurious one does not end the wait.
        if (!slot.arrived.wait_until(lock, deadline, [&] { return slot.ready > 0; })) {
            WVCAM_LOGD("overtime!");
            return WVCAM_ERR_FRAME_TIMEOUT;
        }
    }
    // Counted as taken before the size check, so a frame that does not fit is used up and the next
    // call does not meet it again.
    --slot.ready;
    if (!slot.data || slot.bytes > size_t(size)) {
        WVCAM_LOGE("frame of %zu bytes does not fit the buffer of %d bytes", slot.bytes, size);
        return WVCAM_ERR_PARAM;
    }
    // Copied under the mutex so that a new arrival cannot overwrite the frame halfway. The size is
    // not returned, so the caller has to know it from its request.
    std::memcpy(buffer, slot.data.get(), slot.bytes);
    return WVCAM_OK;
}

int wvcam_camera_stop_stream(wvcam_handle *h, const int32_t *keep_interface)
{
    if (!h) {
        WVCAM_LOGE("%s parameter is empty", "wvcam_handle");
        return WVCAM_ERR_PARAM;
    }
    return guarded(__func__, [&] {
        // A null pointer and a value of 0 mean the same here; any other value passes true.
        if (h->devh)
            uvc::stop_streaming(h->devh, keep_interface && *keep_interface != 0);
        // Done even without an open device. A frame_get after this finds nothing ready and waits
        // out its time.
        free_slots(h);
        WVCAM_LOGD("streaming done");
        return WVCAM_OK;
    });
}

} // extern "C"
