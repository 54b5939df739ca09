// One firmware image into the device: ROM-loader images through the running firmware's download,
// bootloader images as "firmware.bin" through the bootloader.
#include "device.h"
#include "log.h"
#include "sleep.h"

#include "wvupdate.h"

#include <cstring>

namespace
{

const uint8_t kRomMagic[4] = {0x03, 0x00, 'S', 'R'};
const uint8_t kBootMagic[4] = {'!', '7', 'S', 'R'};

constexpr const char *kFunc = "download_firmware";

// The bootloader part once the device is known to be reachable. `opened` tracks whether this call
// holds the device it uses and is cleared when that device is closed or could not be opened.
int through_bootloader(wvorder_handle *handle, int32_t type, const char *target_path, const uint8_t *image,
                       uint32_t size, wvupdate_progress_callback progress, void *user, bool *opened)
{
    int32_t fw_type = 0;
    if (adv_firmware_type_get(handle, &fw_type) != 0) {
        UPD_LOGE_AS(kFunc, "failed to judge whether has bootloader");
        return WVUPDATE_ERR_FIRMWARE_TYPE;
    }
    if (fw_type != 1) {
        UPD_LOGE_AS(kFunc, "there isn't bootloader, can't download this firmware");
        return WVUPDATE_ERR_FIRMWARE;
    }
    if (basic_reset_to_bootloader(handle) != 0) {
        UPD_LOGE_AS(kFunc, "failed enter bootloader");
        return WVUPDATE_ERR_BOOTLOADER;
    }
    wvupdate::sleep_ms(wvupdate::kBootloaderWaitMs);
    if (type == WVUPDATE_CHANNEL_USB) {
        // The device the caller or this call had open restarted; from here on the bootloader
        // device is the one in use, and this call closes it.
        adv_device_close(handle);
        *opened = false;
        if (adv_device_open(handle, &wvupdate::kBootloaderDevice) != 0) {
            UPD_LOGE_AS(kFunc, "open device failed");
            UPD_LOGE_AS(kFunc, "failed switch transfer into bootloader");
            return WVUPDATE_ERR_DEVICE_OPEN;
        }
        *opened = true;
        device_init_param init = {};
        init.value = 1;
        adv_device_init(handle, &init);
    } else if (type == WVUPDATE_CHANNEL_UART) {
        device_init_param init = {};
        init.value = wvupdate::kBootloaderBaudrate;
        adv_device_init(handle, &init);
    } else {
        UPD_LOGD_AS(kFunc, "command type is %d skip switch transfer", type);
    }
    int ret = single_file_write(handle, "firmware.bin", image, size, progress, user);
    if (ret != 0) {
        UPD_LOGE_AS(kFunc, "failed download %s", target_path);
        return ret;
    }
    if (adv_basic_reset_to_normal(handle) != 0) {
        UPD_LOGE_AS(kFunc, "call leave bootloader failed");
        // A device that left the bus did leave; one still answering as the bootloader did not.
        if (wvupdate::device_in_bootloader(handle)) {
            UPD_LOGE_AS(kFunc, "device is still in bootloader");
            return WVUPDATE_ERR_FIRMWARE;
        }
    }
    if (type == WVUPDATE_CHANNEL_USB) {
        device_init_param init = {};
        adv_device_init(handle, &init);
    }
    return 0;
}

} // namespace

extern "C" int download_firmware(wvorder_handle *handle, const dev_param *param, const char *target_path,
                                 const uint8_t *image, uint32_t size, wvupdate_progress_callback progress,
                                 void *user)
{
    if (!handle || !target_path || !param || !image) {
        UPD_LOGE("wvorder_handle or target_file_path or dev_param or file_data is NULL!");
        return WVUPDATE_ERR_PARAM;
    }
    int32_t type = 0;
    if (adv_command_channel_type_get(handle, &type) != 0) {
        UPD_LOGE("fail to get current command channel type");
        return WVUPDATE_ERR_PARAM;
    }
    UPD_LOGD("the command type is %d", type);

    bool opened = adv_device_open(handle, param) == 0;
    if (!opened) {
        // On USB a failed open is taken as the caller holding the device, but only when it answers.
        const bool usb = type == WVUPDATE_CHANNEL_USB || type == WVUPDATE_CHANNEL_V4L2_USB;
        if (!usb || !wvupdate::device_answers(handle)) {
            UPD_LOGE("open device failed");
            return WVUPDATE_ERR_DEVICE_OPEN;
        }
        UPD_LOGD("device is already open by the caller");
    }

    int ret = 0;
    if (type == WVUPDATE_CHANNEL_UART) {
        int32_t status = 0;
        if (adv_detect_device_status_get(handle, &status) != 0)
            UPD_LOGE("read device status failed");
        if (status != 1) {
            const int32_t baud = reinterpret_cast<const dev_param_uart *>(param)->baudrate;
            device_init_param init = {};
            init.value = baud;
            if (baud >= 1)
                UPD_LOGD("set uart baudrate=%d", baud);
            if (adv_device_init(handle, baud >= 1 ? &init : nullptr) != 0) {
                UPD_LOGE("failed to set uart device baudrate");
                ret = WVUPDATE_ERR_BAUDRATE;
            }
        }
    }

    if (ret == 0) {
        if (size >= 4 && std::memcmp(image, kRomMagic, 4) == 0) {
            UPD_LOGD("upgrade firmware in rom");
            wvorder_init_callback_function(handle, 0, progress, user);
            const int r = basic_firmware_download(handle, target_path, image, size);
            wvorder_delete_callback_function(handle, 0);
            if (r != 0) {
                UPD_LOGE("call basic firmware download failed");
                ret = WVUPDATE_ERR_FIRMWARE;
            }
        } else if (size >= 4 && std::memcmp(image, kBootMagic, 4) == 0) {
            UPD_LOGD("upgrade firmware in bootloader");
            ret = through_bootloader(handle, type, target_path, image, size, progress, user, &opened);
        } else {
            UPD_LOGE("firmware's magic number not match");
            ret = WVUPDATE_ERR_FIRMWARE;
        }
    }
    if (opened)
        adv_device_close(handle);
    return ret;
}
