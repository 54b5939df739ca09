// A stand-in for the three QB417 libraries that records what the back-ends pass and answers as a
// test tells it. One file serves as all three (the test links them to it), so one record holds
// every call in order.
#include "qb417_asic.h"
#include "qb417_basic.h"
#include "qb417_order.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Each library entry point except the version functions goes through `result`, which appends the
// function's name to a single call string and returns the code scripted for that name, or 0. A
// test first resets the record, then scripts codes and information bytes with the `recorder_`
// functions, lets a back-end run, and reads back the calls, stream request, levels and firmware.
// The functions have C linkage and default visibility, so they can be looked up by plain name in
// the loaded library. Pointers handed to the test lead into the shared record and hold until the
// next reset or overwrite.
#define RECORDER_API extern "C" __attribute__((visibility("default")))

namespace
{

// One call can leave several traces here: its name in `calls` and its arguments in the matching
// field. The levels start at -1, so a test can tell "never registered" from level 0. `camera` and
// `commands` hold no data; their addresses serve as the opaque handles given to the back-end.
struct Recorder {
    std::string calls;
    std::map<std::string, int> results;
    std::map<int, std::vector<uint8_t>> info;
    asic_stream_param request{};
    std::string requestName, requestFormat;
    asic_stream_callback callback{};
    int cameraLevel = -1, commandLevel = -1;
    std::vector<uint8_t> firmware;
    int handles = 0;
    char camera = 0;
    char commands[8] = {};
};

// A function-local static is built on first use, so an early call from a test or a back-end finds
// it ready.
Recorder &rec()
{
    static Recorder r;
    return r;
}

// Appends the name and a semicolon before looking up the code, so failed calls are recorded too.
// After `recorder_result("uvc_camera_init", -5)` the call logs "uvc_camera_init;" and returns -5;
// a name without an entry returns 0. The lookup uses `find` so that it adds no entry.
int result(const char *name)
{
    rec().calls += name;
    rec().calls += ';';
    auto it = rec().results.find(name);
    return it == rec().results.end() ? 0 : it->second;
}

} // namespace

RECORDER_API void recorder_reset(void)
{
    // Assigning a fresh value clears scripted codes as well as recorded calls, so scripting has to
    // come after the reset. The object itself stays in place, which keeps the camera handle's
    // address the same.
    rec() = Recorder{};
}
RECORDER_API const char *recorder_calls(void)
{
    return rec().calls.c_str();
}
RECORDER_API void recorder_result(const char *name, int code)
{
    rec().results[name] = code;
}
RECORDER_API void recorder_info(int kind, const uint8_t *bytes, int n)
{
    rec().info[kind].assign(bytes, bytes + n);
}
// The texts come from the record's own strings. The `name` and `format` pointers inside the
// returned struct are still the back-end's and may no longer be valid, so read the texts through
// the two out-parameters.
RECORDER_API const asic_stream_param *recorder_request(const char **name, const char **format)
{
    *name = rec().requestName.c_str();
    *format = rec().requestFormat.c_str();
    return &rec().request;
}
RECORDER_API const asic_stream_callback *recorder_callback(void)
{
    return &rec().callback;
}
RECORDER_API void recorder_levels(int *camera, int *command)
{
    *camera = rec().cameraLevel;
    *command = rec().commandLevel;
}
RECORDER_API int recorder_open_handles(void)
{
    return rec().handles;
}
RECORDER_API size_t recorder_firmware(const uint8_t **data)
{
    *data = rec().firmware.data();
    return rec().firmware.size();
}

extern "C" {

// The camera library.
const char *wvcam_version(void)
{
    return "recorder";
}
void wvcam_log_register(int level)
{
    result("wvcam_log_register");
    rec().cameraLevel = level;
}
void *wvcam_create_handle(void)
{
    // Any nonzero scripted code becomes a null handle, since this function has no other way to
    // report failure.
    return result("wvcam_create_handle") ? nullptr : &rec().camera;
}
int wvcam_delete_handle(void *)
{
    return result("wvcam_delete_handle");
}
int wvcam_camera_list(qb417_dev_cfg *)
{
    return result("wvcam_camera_list");
}
int wvcam_camera_init(void *)
{
    return result("wvcam_camera_init");
}
int wvcam_camera_open_same(void *, const qb417_dev_cfg *device, int same_index)
{
    // The arguments go in front of the name without a semicolon: pid 1, vid 2, no name and index 0
    // give "open(1,2,,0)wvcam_camera_open_same;". The ids appear in decimal.
    rec().calls += "open(" + std::to_string(device->pid) + "," + std::to_string(device->vid) + "," +
                   (device->name ? device->name : "") + "," + std::to_string(same_index) + ")";
    return result("wvcam_camera_open_same");
}
int wvcam_camera_info_get(void *, const qb417_dev_cfg *, qb417_format_info *)
{
    return result("wvcam_camera_info_get");
}
int wvcam_camera_close(void *)
{
    return result("wvcam_camera_close");
}
int wvcam_camera_release(void *)
{
    return result("wvcam_camera_release");
}
int wvcam_camera_stream_start(void *, const asic_stream_param *param, const asic_stream_callback *callback)
{
    // The struct copy takes over just the pointers, so both texts are copied into strings as well,
    // with null stored as empty. The request is kept even when the scripted result is a failure.
    rec().request = *param;
    rec().requestName = param->name ? param->name : "";
    rec().requestFormat = param->format ? param->format : "";
    rec().callback = *callback;
    return result("wvcam_camera_stream_start");
}
int wvcam_frame_get(void *, uint8_t *)
{
    return result("wvcam_frame_get");
}
int wvcam_camera_stream_close(void *, int mode)
{
    // Mode 1 reads "mode1wvcam_camera_stream_close;" in the call string.
    rec().calls += "mode" + std::to_string(mode);
    return result("wvcam_camera_stream_close");
}
int i2c_usb_data_write(void *, const qb417_i2c_request *)
{
    return result("i2c_usb_data_write");
}
int i2c_usb_data_read(void *, qb417_i2c_request *)
{
    return result("i2c_usb_data_read");
}

// The command library.
const char *wvorder_version(void)
{
    return "recorder";
}
void wvorder_log_register(int level)
{
    result("wvorder_log_register");
    rec().commandLevel = level;
}
void *wvorder_create_handle(void *camera, int kind)
{
    // `result` stands first so that a refused creation is logged as well. The camera must be the
    // handle from `wvcam_create_handle` and the kind must be 1; otherwise the caller gets null and
    // the count stays.
    if (result("wvorder_create_handle") || camera != &rec().camera || kind != 1)
        return nullptr;
    ++rec().handles;
    // The slot follows the count after the increment: the first handle is slot 1, the eighth slot
    // 0.
    return &rec().commands[rec().handles % 8];
}
int wvorder_delete_handle(void *)
{
    // The count drops even when the deletion is scripted to fail.
    --rec().handles;
    return result("wvorder_delete_handle");
}
int basic_get_device_info(void *, int kind, uint8_t *buffer)
{
    // A kind without scripted bytes yields an empty entry and leaves the buffer untouched. Shorter
    // data fills the front of the buffer and longer data is cut at `QB417_INFO_BYTES`.
    const std::vector<uint8_t> &bytes = rec().info[kind];
    std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), QB417_INFO_BYTES));
    // The kind is part of the name, so each kind can be failed on its own:
    // "basic_get_device_info3" affects kind 3 alone. The bytes are copied before the code is
    // looked up, so a failing call still fills the buffer.
    return result(("basic_get_device_info" + std::to_string(kind)).c_str());
}
int basic_prop_tpd_sel_gain(void *, int mode, uint16_t *value)
{
    // Other modes leave the caller's value as it was.
    if (mode == 1)
        *value = 1;
    return result("basic_prop_tpd_sel_gain");
}
int basic_shutter_update(void *)
{
    return result("basic_shutter_update");
}
int basic_update_fw(void *, const uint8_t *data, uint32_t length)
{
    // Copied, so the image can be compared after the caller has released its buffer.
    rec().firmware.assign(data, data + length);
    return result("basic_update_fw");
}

// The basic camera library.
const char *libwvcam_version(void)
{
    return "recorder";
}
int devs_cfg_init(qb417_dev_cfg *, int)
{
    return result("devs_cfg_init");
}
int uvc_camera_init(void)
{
    return result("uvc_camera_init");
}
int vdcmd_init(void)
{
    return result("vdcmd_init");
}
int uvc_camera_list(qb417_dev_cfg *)
{
    return result("uvc_camera_list");
}
int devs_cfg_release(qb417_dev_cfg *, int)
{
    return result("devs_cfg_release");
}
int uvc_camera_open_same(const qb417_dev_cfg *, int)
{
    return result("uvc_camera_open_same");
}
int standard_cmd_read(const void *, int, uint8_t *)
{
    return result("standard_cmd_read");
}
int uvc_camera_info_get_same(const qb417_dev_cfg *, int, qb417_format_info *)
{
    return result("uvc_camera_info_get_same");
}
int uvc_camera_close(void)
{
    return result("uvc_camera_close");
}
int uvc_camera_release(void)
{
    return result("uvc_camera_release");
}

} // extern "C"
