// The camera library of the W6 MAX family: each handle opens one camera, streams it (frames taken
// with wvcam_frame_get) and carries its register commands for the family's command library.
#include "channel.h"
#include "devices.h"
#include "qb417_asic.h"
#include "register_channel.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

using namespace qb417;

namespace
{

// The channel table must stay the first member: the command library casts the same handle straight
// to a Channel, so a field placed before it would break the check of the magic.
struct Camera {
    Channel channel; // first: the command library reaches the camera through it

    // Open state: changed by open, close and release on the owner's thread; commands and frame
    // fetches of other threads read it under `mutex`.
    std::mutex mutex;
    // Made by wvcam_camera_init and kept across open and close; only wvcam_camera_release ends it.
    // The device below is opened from it, so it has to outlive the device.
    uvc::Context *context = nullptr;
    uvc::DeviceHandle *device = nullptr;
    // True only between a successful start_streaming and the next stop_stream, so a failed start
    // leaves wvcam_frame_get answering kErrNotOpen.
    bool streaming = false;
    uint32_t frameBytes = 0;
    uint32_t timeoutMs = 0;
    // The caller's own record, not a copy: it has to stay valid until the stream is stopped,
    // because on_frame reads it for each whole frame.
    const asic_stream_callback *callback = nullptr;

    // One register command at a time.
    std::mutex commandMutex;

    // Frame hand-off between the UVC layer's callback thread and wvcam_frame_get: the newest whole
    // frame, its number and the number of the last one taken.
    std::mutex frameMutex;
    std::condition_variable frameReady;
    // Its size is the requested frame_bytes and doubles as the limit on_frame measures frames
    // against; it is empty until the first stream start.
    std::vector<uint8_t> latest;
    // Equal numbers mean there is nothing new to take. Both are guarded by frameMutex and go back
    // to 0 at each stream start.
    uint64_t produced = 0;
    uint64_t taken = 0;
};

// Turns an opaque handle into a Camera, or null if it is null or its magic differs. The magic is
// read through the pointer, so the handle has to point to readable memory.
Camera *camera_of(void *handle)
{
    auto *c = static_cast<Camera *>(handle);
    return c && c->channel.magic == kChannelMagic ? c : nullptr;
}

// The function behind Channel::command, which the command library calls with the camera handle.
// The arguments are packed into a Command and run_command does the transfer; its result code is
// passed on unchanged.
int command(void *handle, uint16_t code, uint16_t a, uint32_t b, uint32_t c, const uint8_t *data,
            size_t dataLength, uint8_t *reply, size_t replyLength)
{
    Camera *cam = camera_of(handle);
    if (!cam)
        return kErrParam;
    // Held through the command: a close on another thread waits for it (frame fetches do not).
    std::lock_guard<std::mutex> commandLock(cam->commandMutex);
    // Taken after commandMutex, the same order as in the I2C functions; reversing it in one place
    // could deadlock two threads.
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->device)
        return kErrNotOpen;
    // Fetched anew for each command while the lock is held, since it belongs to the device handle
    // and close_device may replace that between commands.
    libusb_device_handle *usb = uvc::usb_handle(cam->device);
    Command cmd;
    cmd.code = code;
    cmd.a = a;
    cmd.b = b;
    cmd.c = c;
    return run_command(usb, cmd, data, dataLength, reply, replyLength);
}

// Runs on the UVC layer's thread for each frame. With 100 bytes requested, a frame of 90 is
// dropped for both consumers, while one of 120 has its first 100 bytes stored and is passed to the
// callback with all 120.
void on_frame(uvc::Frame *frame, void *ctx)
{
    auto *cam = static_cast<Camera *>(ctx);
    {
        std::lock_guard<std::mutex> lock(cam->frameMutex);
        // A short frame is dropped: only whole frames of the requested size are handed out.
        if (!frame || frame->bytes < cam->latest.size() || cam->latest.empty())
            return;
        std::memcpy(cam->latest.data(), frame->data, cam->latest.size());
        ++cam->produced;
    }
    // Signalled after frameMutex is released, so a woken wvcam_frame_get can lock it at once.
    cam->frameReady.notify_all();
    const asic_stream_callback *cb = cam->callback;
    if (cb && cb->on_frame)
        cb->on_frame(const_cast<uint8_t *>(frame->data), uint32_t(frame->bytes), cb->user);
}

// Needs cam->mutex held and frameMutex free, as it locks the latter itself. Calling it with no
// stream running is harmless: the flag keeps stop_streaming from being called twice.
void stop_stream(Camera *cam, bool keepInterfaces)
{
    // Stopping comes before the callback is cleared and before frameMutex is taken, because
    // on_frame uses both while frames still arrive.
    if (cam->streaming && cam->device)
        uvc::stop_streaming(cam->device, keepInterfaces);
    cam->streaming = false;
    cam->callback = nullptr;
    std::lock_guard<std::mutex> lock(cam->frameMutex);
    cam->frameReady.notify_all();
}

// Needs cam->mutex held. The stream is stopped first because that needs the device handle; the
// context stays, so another open can follow without a new init.
void close_device(Camera *cam)
{
    stop_stream(cam, false);
    if (cam->device)
        uvc::close(cam->device);
    cam->device = nullptr;
}

} // namespace

extern "C" {

const char *wvcam_version(void)
{
    return "QB417 asic_384_640 develop";
}

void wvcam_log_register(int level)
{
    set_log_level(level);
}

void *wvcam_create_handle(void)
{
    auto *cam = new (std::nothrow) Camera;
    // The magic is set by the member initialiser, but the command library also refuses a table
    // whose command is null, so it is filled in before the handle is given out.
    if (cam)
        cam->channel.command = command;
    return cam;
}

int wvcam_delete_handle(void *handle)
{
    Camera *cam = camera_of(handle);
    if (!cam)
        return kErrParam;
    // Release locks and unlocks cam->mutex itself. It must not be called with the mutex held, and
    // the mutex has to be free again before delete destroys it.
    wvcam_camera_release(cam);
    cam->channel.magic = 0;
    delete cam;
    return kOk;
}

int wvcam_camera_list(qb417_dev_cfg *list)
{
    if (!list)
        return kErrParam;
    // A context of its own, so listing needs no handle. The names in the records outlive it
    // because list_devices interns them.
    uvc::Context *ctx = nullptr;
    if (uvc::context_create(&ctx) != uvc::kSuccess)
        return kErrIo;
    const int rc = list_devices(ctx, list);
    uvc::context_exit(ctx);
    return rc;
}

int wvcam_camera_init(void *handle)
{
    Camera *cam = camera_of(handle);
    if (!cam)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    // A repeated init keeps the existing context, and with it a device that may be open.
    if (cam->context)
        return kOk;
    return uvc::context_create(&cam->context) == uvc::kSuccess ? kOk : kErrIo;
}

int wvcam_camera_open_same(void *handle, const qb417_dev_cfg *device, int same_index)
{
    Camera *cam = camera_of(handle);
    if (!cam || !device)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->context)
        return kErrNotOpen;
    // The old device is closed before the search, and open_same nulls the pointer first, so when
    // no device matches the handle is left closed rather than on the old camera.
    close_device(cam);
    return open_same(cam->context, device, same_index, &cam->device);
}

int wvcam_camera_info_get(void *handle, const qb417_dev_cfg *device, qb417_format_info *info)
{
    Camera *cam = camera_of(handle);
    if (!cam || !device || !info)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->device)
        return kErrNotOpen;
    // At most two records are written, so `info` needs room for two; with fewer frame sizes the
    // remaining record is left untouched.
    return describe_formats(uvc::info(cam->device), info, 2);
}

int wvcam_camera_close(void *handle)
{
    Camera *cam = camera_of(handle);
    if (!cam)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    close_device(cam);
    return kOk;
}

int wvcam_camera_release(void *handle)
{
    Camera *cam = camera_of(handle);
    if (!cam)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    // The device goes before the context it was opened from. Nulling the context afterwards lets
    // init build a new one and makes a second release do nothing.
    close_device(cam);
    if (cam->context)
        uvc::context_exit(cam->context);
    cam->context = nullptr;
    return kOk;
}

int wvcam_camera_stream_start(void *handle, const asic_stream_param *param,
                              const asic_stream_callback *callback)
{
    Camera *cam = camera_of(handle);
    if (!cam || !param || !param->format || param->frame_bytes == 0 || param->width == 0 ||
        param->height == 0)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->device)
        return kErrNotOpen;
    // A start on a running stream restarts it. This has to come before frameMutex is locked below,
    // since stop_stream takes that lock too.
    stop_stream(cam, false);
    {
        std::lock_guard<std::mutex> frameLock(cam->frameMutex);
        try {
            // The buffer gets its full size here, so on_frame never allocates. An allocation
            // failure is caught because no exception may leave a C interface.
            cam->latest.assign(param->frame_bytes, 0);
        } catch (...) {
            return kErrNoMemory;
        }
        // Makes a frame left from an earlier stream count as taken, so it cannot be returned as
        // the first frame of this one.
        cam->produced = cam->taken = 0;
    }
    cam->frameBytes = param->frame_bytes;
    cam->timeoutMs = param->timeout_ms;
    // Set before streaming starts, because the first frame may arrive before start_streaming has
    // returned.
    cam->callback = callback;
    uvc::StreamCtrl ctrl;
    int rc = uvc::negotiate(cam->device, ctrl, uvc::format_from_request(param->format), param->width,
                            param->height, param->fps);
    if (rc == uvc::kSuccess)
        rc = uvc::start_streaming(cam->device, ctrl, on_frame, cam);
    if (rc != uvc::kSuccess) {
        cam->callback = nullptr;
        // A format, size or rate the camera does not offer is reported as a bad parameter; other
        // failures count as I/O errors.
        return rc == uvc::kErrNotSupported || rc == uvc::kErrInvalidMode ? kErrParam : kErrIo;
    }
    cam->streaming = true;
    return kOk;
}

// Waits for a frame newer than the last one taken and copies it. `buffer` must hold the
// frame_bytes given at stream start, as its size is not passed in.
int wvcam_frame_get(void *handle, uint8_t *buffer)
{
    Camera *cam = camera_of(handle);
    if (!cam || !buffer)
        return kErrParam;
    uint32_t timeoutMs = 0;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->streaming)
            return kErrNotOpen;
        // Copied out so that cam->mutex is free during the wait; otherwise commands and close
        // would be blocked for up to the whole timeout.
        timeoutMs = cam->timeoutMs;
    }
    std::unique_lock<std::mutex> lock(cam->frameMutex);
    // Returns at once if an untaken frame is already there, and the condition also filters out
    // spurious wake-ups.
    if (!cam->frameReady.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [cam] { return cam->produced != cam->taken; }))
        return kErrTimeout;
    std::memcpy(buffer, cam->latest.data(), cam->latest.size());
    // Jumps to the newest number: with 4 taken and 7 produced, frame 7 is returned and frames 5
    // and 6 are skipped.
    cam->taken = cam->produced;
    return kOk;
}

int wvcam_camera_stream_close(void *handle, int mode)
{
    Camera *cam = camera_of(handle);
    if (!cam)
        return kErrParam;
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->device)
        return kErrNotOpen;
    // Modes other than KEEP_CAM_SIDE_PREVIEW end the stream completely. The device stays open
    // either way, so commands still work.
    stop_stream(cam, mode == KEEP_CAM_SIDE_PREVIEW);
    return kOk;
}

int i2c_usb_data_write(void *handle, const qb417_i2c_request *request)
{
    Camera *cam = camera_of(handle);
    if (!cam || !request || request->address != kI2cTarget)
        return kErrParam;
    // Takes the same two locks as command(), so a raw transfer cannot fall between the steps of a
    // register command.
    std::lock_guard<std::mutex> commandLock(cam->commandMutex);
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->device)
        return kErrNotOpen;
    return i2c_write(uvc::usb_handle(cam->device), request->reg, request->data, request->length,
                     request->timeout_ms);
}

int i2c_usb_data_read(void *handle, qb417_i2c_request *request)
{
    Camera *cam = camera_of(handle);
    if (!cam || !request || request->address != kI2cTarget)
        return kErrParam;
    std::lock_guard<std::mutex> commandLock(cam->commandMutex);
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->device)
        return kErrNotOpen;
    // The bytes read go into request->data, which must have room for request->length of them.
    return i2c_read(uvc::usb_handle(cam->device), request->reg, request->data, request->length,
                    request->timeout_ms);
}

} // extern "C"
