// upgrade_package_function: decides the package kind and the update path, runs the steps of one of
// four tables and cleans up.
#include "upgrade.h"

#include "device.h"
#include "log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace wvupdate
{
namespace
{

// Builds one table entry and turns the function's name into the text that run_steps logs with it.
#define STEP(fn, skip)                                                                                       \
    {                                                                                                        \
        fn, skip, #fn                                                                                        \
    }

// Parsing comes before the match and skip checks because they compare against the manifest, which
// is empty until then. Leaving update mode and the final reboot request have flag 0: they run
// after a failure too, so the device is still asked to leave the mode.
const upgrade_step kUpdateModeWhole[] = {
    STEP(ir_enter_upgrade_mode_v1, 1),    STEP(ir_parse_json, 1),
    STEP(ir_cal_total_data_size_v1, 1),   STEP(ir_check_pkg_match, 1),
    STEP(ir_judge_skip_fw_download, 1),   STEP(ir_upgrade_firmware_v1, 1),
    STEP(ir_wait_fw_restart_v1, 1),       STEP(ir_check_fw_download, 1),
    STEP(ir_judge_skip_algo_download, 1), STEP(ir_download_whole_data, 1),
    STEP(ir_update_data_version, 1),      STEP(ir_leave_upgrade_mode_v1, 0),
    STEP(ir_check_whole_version, 1),      STEP(ir_finish_upgrade_v1, 0),
};

// Same order as the whole package table, except that the single data download is replaced by a
// search for the matching data and the download of what was found.
const upgrade_step kUpdateModeDiff[] = {
    STEP(ir_enter_upgrade_mode_v1, 1),       STEP(ir_parse_json, 1),
    STEP(ir_cal_total_data_size_v1, 1),      STEP(ir_check_pkg_match, 1),
    STEP(ir_judge_skip_fw_download, 1),      STEP(ir_upgrade_firmware_v1, 1),
    STEP(ir_wait_fw_restart_v1, 1),          STEP(ir_check_fw_download, 1),
    STEP(ir_judge_skip_algo_download, 1),    STEP(ir_search_diff_pkg_algo_data, 1),
    STEP(ir_download_diff_pkg_algo_data, 1), STEP(ir_update_data_version, 1),
    STEP(ir_leave_upgrade_mode_v1, 0),       STEP(ir_check_whole_version, 1),
    STEP(ir_finish_upgrade_v1, 0),
};

// Versions and name are compared while the normal firmware still answers, before the bootloader is
// entered. The firmware and version checks at the end need that firmware again, so they follow the
// switch back.
const upgrade_step kBootloaderWhole[] = {
    STEP(ir_parse_json, 1),
    STEP(ir_check_pkg_match, 1),
    STEP(ir_judge_skip_fw_download, 1),
    STEP(ir_judge_skip_algo_download, 1),
    STEP(ir_cal_total_data_size_v2, 1),
    STEP(ir_enter_bootloader, 1),
    STEP(ir_switch_transfer_into_bootloader, 1),
    STEP(ir_check_device_in_bootloader, 1),
    STEP(ir_download_whole_data, 1),
    STEP(ir_download_firmware_v2, 1),
    STEP(ir_leave_bootloader, 1),
    STEP(ir_switch_transfer_outof_bootloader, 1),
    STEP(ir_check_fw_download, 1),
    STEP(ir_update_data_version, 1),
    STEP(ir_check_whole_version, 1),
};

// The search runs ahead of the size calculation here. In the update mode table the size comes from
// the package totals alone and can be worked out before it.
const upgrade_step kBootloaderDiff[] = {
    STEP(ir_parse_json, 1),
    STEP(ir_check_pkg_match, 1),
    STEP(ir_judge_skip_fw_download, 1),
    STEP(ir_judge_skip_algo_download, 1),
    STEP(ir_search_diff_pkg_algo_data, 1),
    STEP(ir_cal_total_data_size_v2, 1),
    STEP(ir_enter_bootloader, 1),
    STEP(ir_switch_transfer_into_bootloader, 1),
    STEP(ir_check_device_in_bootloader, 1),
    STEP(ir_download_diff_pkg_algo_data, 1),
    STEP(ir_download_firmware_v2, 1),
    STEP(ir_leave_bootloader, 1),
    STEP(ir_switch_transfer_outof_bootloader, 1),
    STEP(ir_check_fw_download, 1),
    STEP(ir_update_data_version, 1),
    STEP(ir_check_whole_version, 1),
};

#undef STEP

// Sets one path flag and one detected flag. A device already in its update state keeps the update
// mode path; otherwise current status and firmware type decide. The only error it returns is a
// refused UART setup.
int ir_judge_upgrade_step_type(upgrade_context *ctx)
{
    if (ctx->channel_type == WVUPDATE_CHANNEL_USB) {
        device_init_param init = {};
        adv_device_init(ctx->handle, &init);
    }
    // Starting from 0 means that a failed read which leaves the value alone is handled as a device
    // in its normal state.
    int32_t status = 0;
    if (adv_detect_device_status_get(ctx->handle, &status) != 0)
        UPD_LOGE("read device status failed");
    UPD_LOGD("read device status is %d", status);
    if (status == 1) {
        ctx->flags |= kDetectedUpdate | kUpdateModePath;
    } else {
        ctx->flags |= kDetectedNormal;
        if (ctx->channel_type == WVUPDATE_CHANNEL_UART) {
            const int32_t baud = reinterpret_cast<const dev_param_uart *>(ctx->param)->baudrate;
            device_init_param init = {};
            init.value = baud;
            if (baud > 0)
                UPD_LOGD("set uart baudrate=%d", baud);
            // A baud rate of 0 or less is not passed on; the device is then initialised with a
            // null parameter instead.
            if (adv_device_init(ctx->handle, baud > 0 ? &init : nullptr) != 0) {
                UPD_LOGE("failed to set uart device baudrate");
                return WVUPDATE_ERR_BAUDRATE;
            }
        }
        int32_t current = -1;
        int32_t fw_type = 0;
        if (basic_device_current_status_get(ctx->handle, &current) == 0) {
            UPD_LOGD("get device current status=%d", current);
        } else {
            current = -1;
        }
        // The bootloader path needs a firmware type that was read and equals 1, and a current
        // status other than 3. Status 0 with type 1 gives the bootloader path; status 3 with type
        // 1, or a type that cannot be read, gives update mode.
        if (current == 3)
            ctx->flags |= kUpdateModePath;
        else if (adv_firmware_type_get(ctx->handle, &fw_type) != 0 || fw_type != 1)
            ctx->flags |= kUpdateModePath;
        else
            ctx->flags |= kBootloaderPath;
    }
    UPD_LOGD("upgrade step type is %d", int(ctx->flags));
    return 0;
}

// Finds the package kind before touching the device, then parses the device string, opens the
// device, picks the path and copies the step table. An early return frees nothing: what was
// acquired stays in the context for ir_after_upgrade.
int ir_before_upgrade(upgrade_context *ctx)
{
    // The whole package name is tried first, so a package holding both names is handled as a whole
    // package.
    if (pack_tool_check_file(ctx->pack, "whole_package.json") == 0) {
        ctx->flags |= kWholePackage;
        UPD_LOGD("upgrade whole package");
    } else if (pack_tool_check_file(ctx->pack, "update_package.json") == 0) {
        ctx->flags |= kDiffPackage;
        UPD_LOGD("upgrade diff package");
    } else {
        UPD_LOGE("fail to detect type of package");
        UPD_LOGE("judge upgrade scene failed");
        return WVUPDATE_ERR_PACKAGE;
    }
    if (parse_device_information(ctx->channel_type, ctx->dev_info, &ctx->param) != 0) {
        UPD_LOGE("fail to parse device information");
        UPD_LOGE("open control device failed");
        return WVUPDATE_ERR_DEVICE_STRING;
    }
    UPD_LOGD("attempt to open device");
    const bool opened = adv_device_open(ctx->handle, ctx->param) == 0;
    // On these two channels a failed open does not end the run. device_opened stays false, which
    // keeps the cleanup from closing a handle this run did not open, and device_reachable tells
    // the later steps whether they can ask the device anything.
    if (ctx->channel_type == WVUPDATE_CHANNEL_USB || ctx->channel_type == WVUPDATE_CHANNEL_V4L2_USB) {
        ctx->device_opened = opened;
        // A failed open is a device the caller holds open, when it answers.
        ctx->device_reachable = opened || device_answers(ctx->handle);
    } else if (!opened) {
        UPD_LOGE("fail to open device");
        UPD_LOGE("open control device failed");
        return WVUPDATE_ERR_OPEN_BEFORE;
    } else {
        ctx->device_opened = ctx->device_reachable = true;
    }
    if (int rc = ir_judge_upgrade_step_type(ctx)) {
        UPD_LOGE("judge upgrade step failed");
        return rc;
    }
    const upgrade_step *table;
    size_t count;
    const bool bootloader = ctx->flags & kBootloaderPath;
    const bool whole = ctx->flags & kWholePackage;
    if (bootloader) {
        table = whole ? kBootloaderWhole : kBootloaderDiff;
        count = whole ? std::size(kBootloaderWhole) : std::size(kBootloaderDiff);
    } else {
        table = whole ? kUpdateModeWhole : kUpdateModeDiff;
        count = whole ? std::size(kUpdateModeWhole) : std::size(kUpdateModeDiff);
    }
    // The context owns its copy and ir_after_upgrade deletes it. step_count is set only after the
    // copy, so it never promises entries that are not there.
    ctx->steps = new (std::nothrow) upgrade_step[count];
    if (!ctx->steps) {
        UPD_LOGE("there is no more space!");
        UPD_LOGE("register step failed");
        return WVUPDATE_ERR_MEMORY;
    }
    std::copy(table, table + count, ctx->steps);
    ctx->step_count = int32_t(count);
    return 0;
}

// The first failing step's code decides; after it only steps with flag 0 run.
int run_steps(upgrade_context *ctx)
{
    int result = 0;
    for (int32_t i = 0; i < ctx->step_count; ++i) {
        const upgrade_step &s = ctx->steps[i];
        // If step 4 of the whole update mode table, ir_check_pkg_match, fails, steps 5 to 11 and
        // 13 are passed over, while 12 (leave update mode) and 14 (reboot) still run. An error
        // from those two does not replace the one from step 4.
        if (result != 0 && s.skip_after_failure)
            continue;
        UPD_LOGD_AS(s.name, "step %d", int(i + 1));
        const int rc = s.function(ctx);
        if (result == 0 && rc != 0)
            result = rc;
    }
    return result;
}

// Called after success and after failure at any stage, so members may still be null; the zeroed
// context makes releasing them harmless. The wvorder handle belongs to the caller and is not
// released here.
void ir_after_upgrade(upgrade_context *ctx, int result)
{
    std::free(ctx->param);
    if (ctx->device_opened && adv_device_close(ctx->handle) != 0)
        UPD_LOGE("fail to close device");
    // Both records go back through free, so the code that fills them has to allocate with malloc
    // or calloc, not with new.
    std::free(ctx->whole_param);
    std::free(ctx->diff_param);
    cJSON_Delete(ctx->manifest);
    delete[] ctx->steps;
    // The closing 1.0 goes straight to the caller's callback, because upgrade_progress_forward
    // caps its values at 0.9999. It has to be sent before the progress record is deleted.
    if (result == 0 && ctx->progress && ctx->progress->callback) {
        float done = 1.0f;
        ctx->progress->callback(&done, ctx->progress->user);
    }
    if (ctx->pack)
        pack_tool_release(ctx->pack);
    delete ctx->progress;
    delete ctx;
    if (result == 0)
        UPD_LOGD("====== upgrade successful ======");
    else
        UPD_LOGD("====== upgrade failed ======");
}

// Fills the context in the order the later stages need it. Each early return relies on
// upgrade_package_function calling ir_after_upgrade whatever the result.
int upgrade(upgrade_context *ctx, const char *package_path, wvupdate_progress_callback callback, void *user)
{
    // Passed as the log name, so these entries appear under the public function and not under this
    // helper.
    constexpr const char *func = "upgrade_package_function";
    if (adv_command_channel_type_get(ctx->handle, &ctx->channel_type) != 0) {
        UPD_LOGE_AS(func, "fail to get current command channel type");
        return WVUPDATE_ERR_PARAM;
    }
    UPD_LOGD_AS(func, "current command channel is %d", ctx->channel_type);
    ctx->progress = new (std::nothrow) upgrade_progress{};
    if (!ctx->progress) {
        UPD_LOGE_AS(func, "alloc space failed");
        return WVUPDATE_ERR_MEMORY;
    }
    int64_t total = 0;
    if (get_total_size_of_all_files_from_close_zip(package_path, &total) != 0) {
        UPD_LOGE_AS(func, "get total size of all files in zip failed");
        return WVUPDATE_ERR_PACKAGE;
    }
    ctx->progress->package_total = uint64_t(total);
    ctx->progress->completed = 0;
    ctx->progress->callback = callback;
    ctx->progress->user = user;
    if (pack_tool_create(&ctx->pack, package_path) != 0) {
        UPD_LOGE_AS(func, "zip package error");
        return WVUPDATE_ERR_PACKAGE;
    }
    if (int rc = ir_before_upgrade(ctx)) {
        UPD_LOGE_AS(func, "before upgrade failed");
        return rc;
    }
    if (int rc = run_steps(ctx)) {
        UPD_LOGE_AS(func, "execute upgrade failed");
        return rc;
    }
    return 0;
}

} // namespace

// Lets the checks work the same for both package kinds. whole_param is looked at first, diff_param
// only when it is null.
manifest_view manifest(const upgrade_context *ctx)
{
    manifest_view v;
    if (const whole_package_param *w = ctx->whole_param)
        v = {w->device_name, w->check_flag, w->firmware, w->data_version, w->whole_package_version};
    else if (const update_package_param *d = ctx->diff_param)
        v = {d->device_name, d->check_flag, d->firmware, d->data_version, d->whole_package_version};
    return v;
}

// Turns the fraction of the current write into a fraction of the whole run. With completed at
// 0.25, a file of 300 bytes, 1200 bytes to write and a fraction of 0.5, the caller gets 0.25 + 300
// * 0.5 / 1200 = 0.375.
void upgrade_progress_forward(float *fraction, void *record)
{
    auto *p = static_cast<upgrade_progress *>(record);
    if (!p || !p->callback || !fraction)
        return;
    float value = p->completed;
    // With nothing to write the division is left out and the value stays at what is already
    // completed.
    if (p->bytes_to_write)
        value += float(p->current_file_size) * *fraction / float(p->bytes_to_write);
    // 1.0 is kept for the end of a successful run.
    if (value >= 0.9999f)
        value = 0.9999f;
    p->callback(&value, p->user);
}

// Meant for after a write has ended: added earlier, the file would count twice in
// upgrade_progress_forward. A finished file of 300 bytes out of 1200 adds 0.25.
void progress_add(upgrade_progress *progress, uint64_t bytes)
{
    if (progress->bytes_to_write)
        progress->completed += float(bytes) / float(progress->bytes_to_write);
}

} // namespace wvupdate

// The unnamed fourth parameter is ignored. The call blocks until the run and its cleanup are over,
// and returns the first error met.
extern "C" int upgrade_package_function(wvorder_handle *handle, const char *dev_info,
                                        const char *package_path, void *, wvupdate_progress_callback progress,
                                        void *user)
{
    using namespace wvupdate;
    if (!dev_info || !package_path) {
        UPD_LOGE("dev_info or upgrade_pack_path is NULL");
        return WVUPDATE_ERR_PARAM;
    }
    // The braces zero each member; the cleanup depends on that when the run stops early.
    auto *ctx = new (std::nothrow) upgrade_context{};
    if (!ctx) {
        UPD_LOGE("alloc space failed");
        return WVUPDATE_ERR_MEMORY;
    }
    ctx->handle = handle;
    ctx->dev_info = dev_info;
    const int result = upgrade(ctx, package_path, progress, user);
    // Deletes the context, so the result is kept in a local and nothing may use `ctx` from here
    // on.
    ir_after_upgrade(ctx, result);
    return result;
}
