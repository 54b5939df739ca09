// Exports: the two download slots of a camera's control table and the device-status check.
#include "wvflash.h"

#include "dfu.h"
#include "log.h"

#include <chrono>
#include <thread>

extern "C" int wvflash_handle_create(ir_control_handle *table)
{
    if (!table) {
        WVFLASH_LOGE("ir_control_handle is null");
        return WVFLASH_ERR_PARAM;
    }
    // Only these two slots are touched, so entries that others put in the table survive; delete
    // clears the same two and leaves the table itself to its owner.
    table->firmware_download = wvflash_firmware_download;
    table->detect_device_status = wvflash_detect_device_status;
    return WVFLASH_OK;
}

extern "C" int wvflash_handle_delete(ir_control_handle *table)
{
    if (!table) {
        WVFLASH_LOGE("ir_control_handle is null");
        return WVFLASH_ERR_PARAM;
    }
    table->firmware_download = nullptr;
    table->detect_device_status = nullptr;
    return WVFLASH_OK;
}

extern "C" int wvflash_firmware_download(void *, const char *file_name, const uint8_t *image, uint32_t length,
                                         ir_progress_callback progress, void *user)
{
    // Only the pointers are checked here; a length of zero passes on to run_download.
    if (!file_name || !image) {
        WVFLASH_LOGE("file_name or data is invalid");
        return WVFLASH_ERR_PARAM;
    }
    return wvflash::run_download(file_name, image, length, progress, user);
}

extern "C" int wvflash_detect_device_status(void *, void *, int32_t *status)
{
    if (!status) {
        WVFLASH_LOGE("status is null");
        return WVFLASH_ERR_PARAM;
    }
    // Every call with a valid status pointer blocks for at least this second before the bus is
    // scanned.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    libusb_context *ctx = nullptr;
    libusb_device *dev = nullptr;
    if (libusb_init(&ctx) == 0) {
        // The reference is given back before libusb_exit; after that dev is only compared with
        // null to choose the status. If libusb_init fails, dev stays null, so the caller gets
        // ABSENT with WVFLASH_OK.
        dev = wvflash::find_dfu_device(ctx);
        if (dev)
            libusb_unref_device(dev);
        libusb_exit(ctx);
    }
    *status = dev ? WVFLASH_STATUS_PRESENT : WVFLASH_STATUS_ABSENT;
    if (!dev)
        WVFLASH_LOGD("No DFU capable USB device available");
    return WVFLASH_OK;
}
