// The engine's steps that change the device's mode, reach its bootloader and compare versions.
#include "device.h"
#include "log.h"
#include "sleep.h"
#include "upgrade.h"

#include <cstring>
#include <string>
#include <vector>

namespace wvupdate
{
namespace
{

// Shared limit for repeated device calls and for the status polls after a firmware restart.
constexpr int kTries = 3;

// Current status, -1 when it cannot be read.
int32_t current_status(wvorder_handle *handle, bool *read_ok = nullptr)
{
    int32_t status = -1;
    const bool ok = basic_device_current_status_get(handle, &status) == 0;
    // The failed call may have written something, so the value is set back to -1.
    if (!ok)
        status = -1;
    if (read_ok)
        *read_ok = ok;
    return status;
}

// Up to three reads of a device-information key into a zeroed buffer of `room` bytes.
bool read_info(wvorder_handle *handle, int32_t key, std::vector<char> *text, size_t room)
{
    // The buffer is zeroed again for each attempt, so text from a failed one cannot mix into the
    // next. The last byte is forced to 0 because callers pass the result to strcmp. `room` must be
    // at least 1.
    for (int i = 0; i < kTries; ++i) {
        text->assign(room, 0);
        if (basic_device_info_get(handle, key, text->data()) == 0) {
            text->back() = 0;
            return true;
        }
    }
    return false;
}

int init_uart(upgrade_context *ctx, int32_t baudrate)
{
    device_init_param init = {};
    init.value = baudrate;
    if (adv_device_init(ctx->handle, &init) != 0) {
        UPD_LOGE("failed to set uart device baudrate");
        return WVUPDATE_ERR_BAUDRATE;
    }
    return 0;
}

} // namespace

// Works in two phases. Up to 20 passes, a second apart, first try to end a running preview or
// stream; then update mode is requested up to three times. A device found in its update state at
// the start needs neither.
int ir_enter_upgrade_mode_v1(upgrade_context *ctx)
{
    if (ctx->flags & kDetectedUpdate)
        return 0;
    // Only a stopped preview or status 3 ends this loop early; with other statuses it uses all 20
    // passes, about 20 seconds.
    for (int pass = 0; pass < 20; ++pass) {
        bool ok = false;
        const int32_t status = current_status(ctx->handle, &ok);
        if (!ok)
            UPD_LOGD("get device current status failed");
        UPD_LOGD("get device current status=%d", status);
        if (status == 1) {
            if (basic_preview_stop(ctx->handle) == 0) {
                UPD_LOGD("preview stop success, jump loop");
                sleep_ms(1000);
                break;
            }
            UPD_LOGE("preview stop, fail can't enter update mode");
        } else if (status == 2) {
            // A successful pause does not end the loop; the next pass reads the status again to
            // see what came of it.
            if (basic_video_stream_pause(ctx->handle) != 0)
                UPD_LOGE("video stream pause fail, can't enter update mode");
        } else if (status == 3) {
            UPD_LOGD("status has enter data update mode");
            break;
        }
        sleep_ms(1000);
    }
    int ret = 0;
    for (int i = 0; i < kTries; ++i) {
        const int32_t status = current_status(ctx->handle);
        // Status 0 and an unreadable status both allow a request. Status 3 means the mode is
        // already active and counts as success; others, such as a preview still running with
        // status 1, end the step with an error.
        if (status != 0 && status != -1) {
            if (status == 3)
                return 0;
            UPD_LOGE("current status is %d, can't ento upgrade mode", status);
            return WVUPDATE_ERR_ENTER_UPDATE;
        }
        ret = adv_enter_file_update_mode(ctx->handle);
        if (ret == 0) {
            UPD_LOGD("enter file update mode success");
            return 0;
        }
        sleep_ms(1000);
    }
    UPD_LOGE("fail to enter data update mode 1:%d", ret);
    return WVUPDATE_ERR_ENTER_UPDATE;
}

int ir_cal_total_data_size_v1(upgrade_context *ctx)
{
    upgrade_progress *p = ctx->progress;
    // The manifest is not written to the device, so its bytes are taken off: 5000 in the package
    // with a manifest of 200 leaves 4800. The comparison keeps the unsigned subtraction from
    // wrapping round; a result of 0 makes the progress functions skip their division.
    p->bytes_to_write = p->package_total > p->manifest_size ? p->package_total - p->manifest_size : 0;
    UPD_LOGD("there is %ld length data while be download", static_cast<long>(p->bytes_to_write));
    return 0;
}

// Drops the old connection, opens the device again and waits for it to come back. Nothing
// restarted when the firmware was skipped, so the step then does nothing.
int ir_wait_fw_restart_v1(upgrade_context *ctx)
{
    if (ctx->skip_firmware)
        return 0;
    if (ctx->channel_type == WVUPDATE_CHANNEL_USB || ctx->channel_type == WVUPDATE_CHANNEL_USB_I2C)
        sleep_ms(3000);
    // The firmware restarted the device: a handle the caller held open refers to what is gone too.
    if (ctx->device_opened || ctx->device_reachable) {
        UPD_LOGD("if device is connected, close it first");
        // A failed close counts only if this run opened the device. For a handle the caller held
        // open it is ignored and the reopening is tried anyway.
        if (adv_device_close(ctx->handle) != 0 && ctx->device_opened) {
            UPD_LOGE("close device failed");
            UPD_LOGE("device is not open");
            return WVUPDATE_ERR_DEVICE_OPEN;
        }
        ctx->device_opened = false;
    }
    UPD_LOGD("attempt to open device again");
    if (adv_device_open(ctx->handle, ctx->param) != 0) {
        UPD_LOGE("fail to open device");
        UPD_LOGE("device is not open");
        return WVUPDATE_ERR_DEVICE_OPEN;
    }
    ctx->device_opened = ctx->device_reachable = true;
    if (ctx->channel_type == WVUPDATE_CHANNEL_UART) {
        // The rate comes from the package's firmware entry, not from the device string, since the
        // newly written firmware is now running.
        if (int rc = init_uart(ctx, manifest(ctx).firmware.baudrate))
            return rc;
    }
    UPD_LOGD("wait for platform scan device");
    // Polls three times with 5 seconds before each, 15 at most. An unreadable status also ends the
    // wait without error; ir_check_fw_download comes next and fails if the device does not answer.
    for (int pass = 0; pass < kTries; ++pass) {
        sleep_ms(5000);
        const int32_t status = current_status(ctx->handle);
        if (status == 3 || status == -1)
            return 0;
    }
    UPD_LOGE("after download firmware status not in update mode");
    return WVUPDATE_ERR_ENTER_UPDATE;
}

// Runs after failed steps too. Up to three passes read the status and ask the device to leave,
// also when the status cannot be read.
int ir_leave_upgrade_mode_v1(upgrade_context *ctx)
{
    UPD_LOGD("leave data update mode");
    bool failed = false;
    for (int i = 0; i < kTries; ++i) {
        const int32_t status = current_status(ctx->handle);
        if (status != 3 && status != -1) {
            UPD_LOGD("device not in update mode, don't need leave update mode");
            // Once a request has failed, the step reports an error even if a later pass finds the
            // device out of update mode.
            return failed ? WVUPDATE_ERR_LEAVE_UPDATE : 0;
        }
        if (adv_leave_file_update_mode(ctx->handle) == 0) {
            UPD_LOGD("leave file update mode success");
            return 0;
        }
        failed = true;
        sleep_ms(1000);
    }
    UPD_LOGE("fail to leave data update mode");
    return WVUPDATE_ERR_LEAVE_UPDATE;
}

// A refused reboot is only logged, so it cannot turn a finished update into a failed one.
int ir_finish_upgrade_v1(upgrade_context *ctx)
{
    if (adv_enter_reboot_mode(ctx->handle) != 0)
        UPD_LOGE("fail to enter reboot mode");
    return 0;
}

int ir_enter_bootloader(upgrade_context *ctx)
{
    if (basic_reset_to_bootloader(ctx->handle) != 0) {
        UPD_LOGE("failed enter bootloader");
        return WVUPDATE_ERR_BOOTLOADER;
    }
    return 0;
}

// Waits for the bootloader to start, then adapts the connection: USB is opened again as the
// bootloader device, UART stays open and changes its rate, other channels need nothing.
int ir_switch_transfer_into_bootloader(upgrade_context *ctx)
{
    sleep_ms(kBootloaderWaitMs);
    if (ctx->channel_type == WVUPDATE_CHANNEL_USB) {
        adv_device_close(ctx->handle);
        // Cleared before the open, so that after a failed open the cleanup does not close the
        // device a second time.
        ctx->device_opened = false;
        if (adv_device_open(ctx->handle, &kBootloaderDevice) != 0) {
            UPD_LOGE("open device failed");
            return WVUPDATE_ERR_DEVICE_OPEN;
        }
        ctx->device_opened = ctx->device_reachable = true;
        device_init_param init = {};
        init.value = 1;
        adv_device_init(ctx->handle, &init);
    } else if (ctx->channel_type == WVUPDATE_CHANNEL_UART) {
        device_init_param init = {};
        init.value = kBootloaderBaudrate;
        // The result is not checked here; ir_check_device_in_bootloader follows and fails if the
        // device cannot be reached at this rate.
        adv_device_init(ctx->handle, &init);
    } else {
        UPD_LOGD("command type is %d skip switch transfer", ctx->channel_type);
    }
    return 0;
}

// Runs directly before the downloads in both bootloader tables, so no data is written unless the
// device reports the bootloader's name.
int ir_check_device_in_bootloader(upgrade_context *ctx)
{
    char name[100] = {};
    if (basic_device_info_get(ctx->handle, kInfoName, name) != 0) {
        UPD_LOGE("check device status get device info failed");
        return WVUPDATE_ERR_BOOTLOADER;
    }
    name[sizeof name - 1] = 0;
    if (std::strcmp(name, "BOOTLOADER") != 0) {
        UPD_LOGE("do ento bootloader failed");
        return WVUPDATE_ERR_BOOTLOADER;
    }
    return 0;
}

// A failure is only logged, and the switch back to the normal connection is tried in any case.
int ir_leave_bootloader(upgrade_context *ctx)
{
    if (adv_basic_reset_to_normal(ctx->handle) != 0)
        UPD_LOGE("call leave bootloader failed");
    return 0;
}

// After 10 seconds for the restart, USB is opened with the run's original parameters, up to three
// times with 5 seconds after each failure. If all fail, about 25 seconds have passed and both
// device flags are false, so the cleanup closes nothing.
int ir_switch_transfer_outof_bootloader(upgrade_context *ctx)
{
    sleep_ms(10000);
    if (ctx->channel_type == WVUPDATE_CHANNEL_USB) {
        adv_device_close(ctx->handle);
        ctx->device_opened = false;
        for (int i = 0; i < kTries; ++i) {
            if (adv_device_open(ctx->handle, ctx->param) == 0) {
                ctx->device_opened = ctx->device_reachable = true;
                device_init_param init = {};
                adv_device_init(ctx->handle, &init);
                return 0;
            }
            UPD_LOGE("open device failed");
            sleep_ms(5000);
        }
        ctx->device_reachable = false;
        return WVUPDATE_ERR_DEVICE_OPEN;
    }
    if (ctx->channel_type == WVUPDATE_CHANNEL_UART)
        return init_uart(ctx, manifest(ctx).firmware.baudrate);
    UPD_LOGD("command type is %d skip switch transfer", ctx->channel_type);
    return 0;
}

// The check is passed over when the device cannot be asked, was already in its update state at the
// start, or the package does not request it. Otherwise the names must match exactly, including
// case.
int ir_check_pkg_match(upgrade_context *ctx)
{
    const manifest_view m = manifest(ctx);
    if (!ctx->device_reachable || (ctx->flags & kDetectedUpdate) || !m.check_flag)
        return 0;
    std::vector<char> name;
    if (!read_info(ctx->handle, kInfoName, &name, 50)) {
        // A package that asks for the device check cannot pass without the device's name.
        UPD_LOGE("fail to read current device name");
        return WVUPDATE_ERR_DEVICE_INFO;
    }
    UPD_LOGD("current device name is %s", name.data());
    if (std::strcmp(name.data(), m.device_name) != 0) {
        UPD_LOGE("mismatch between current device type and update package zip");
        return WVUPDATE_ERR_PARAM;
    }
    return 0;
}

// The firmware is skipped when the package names no version or the device reports the same one.
// Only equality counts: a package with 1.1 is installed over 1.2 as well. An unreachable device
// means the download is attempted.
int ir_judge_skip_fw_download(upgrade_context *ctx)
{
    UPD_LOGD("check firmware version");
    ctx->skip_firmware = false;
    const manifest_view m = manifest(ctx);
    if (!*m.firmware.firmware_version) {
        UPD_LOGD("package gives no firmware version, skip firmware download");
        ctx->skip_firmware = true;
        return 0;
    }
    if (!ctx->device_reachable)
        return 0;
    std::vector<char> version;
    const bool read = read_info(ctx->handle, kInfoFirmware, &version, 50);
    // A failed read may leave bytes without a terminator, so the text is reset to an empty string
    // before it is logged.
    if (!read)
        version.assign(1, 0);
    UPD_LOGD("firmware version is %s", version.data());
    UPD_LOGD("download firmware data");
    // A version that could not be read is never "the same".
    ctx->skip_firmware = read && std::strcmp(version.data(), m.firmware.firmware_version) == 0;
    return 0;
}

// Proves the download by reading the version back from the restarted device; a mismatch stops the
// run before the new data version is recorded.
int ir_check_fw_download(upgrade_context *ctx)
{
    if (ctx->skip_firmware)
        return 0;
    UPD_LOGD("confirm firmware version in device correct again");
    std::vector<char> version;
    if (!read_info(ctx->handle, kInfoFirmware, &version, 50)) {
        UPD_LOGE("fail to read current firmware version");
        return WVUPDATE_ERR_DEVICE_INFO;
    }
    UPD_LOGD("firmware version is %s", version.data());
    if (std::strcmp(version.data(), manifest(ctx).firmware.firmware_version) != 0) {
        UPD_LOGE("firmware version is not match");
        return WVUPDATE_ERR_VERSION;
    }
    UPD_LOGD("firmware download successfully");
    return 0;
}

// Unlike the firmware check, a version that cannot be read is an error here and ends the run
// instead of forcing a download.
int ir_judge_skip_algo_download(upgrade_context *ctx)
{
    ctx->skip_data = false;
    for (int i = 0; i < kTries; ++i) {
        std::memset(ctx->device_data_version, 0, sizeof ctx->device_data_version);
        if (basic_device_info_get(ctx->handle, kInfoDataVersion, ctx->device_data_version) == 0) {
            ctx->device_data_version[sizeof ctx->device_data_version - 1] = 0;
            UPD_LOGD("data version is %s", ctx->device_data_version);
            ctx->skip_data = std::strcmp(ctx->device_data_version, manifest(ctx).data_version) == 0;
            return 0;
        }
    }
    UPD_LOGE("Fail to read data version in device, unable to decide whether to update the data");
    return WVUPDATE_ERR_DEVICE_INFO;
}

// Comes after the data download in all four tables. If the download fails this step is skipped,
// the device keeps its old version text, and the next run still sees a difference and downloads
// again.
int ir_update_data_version(upgrade_context *ctx)
{
    if (ctx->skip_data)
        return 0;
    UPD_LOGD("attempt to modified data version in device");
    const char *version = manifest(ctx).data_version;
    for (int i = 0; i < kTries; ++i)
        if (adv_device_info_set(ctx->handle, kInfoDataVersion, version) == 0)
            return 0;
    UPD_LOGE("fail to modified data version");
    return WVUPDATE_ERR_DATA_VERSION;
}

// With firmware and data both skipped nothing was written, so there is nothing to confirm.
int ir_check_whole_version(upgrade_context *ctx)
{
    if (ctx->skip_firmware && ctx->skip_data)
        return 0;
    UPD_LOGD("confirm whole package version in device correct");
    std::vector<char> version;
    if (!read_info(ctx->handle, kInfoPackageVersion, &version, 50)) {
        UPD_LOGE("fail to read whole package version");
        return WVUPDATE_ERR_DEVICE_INFO;
    }
    UPD_LOGD("whole package version is %s", version.data());
    if (std::strcmp(version.data(), manifest(ctx).whole_package_version) != 0) {
        UPD_LOGE("whole package version in device is not correct");
        return WVUPDATE_ERR_VERSION;
    }
    UPD_LOGD("whole package version in device is correct");
    return 0;
}

} // namespace wvupdate
