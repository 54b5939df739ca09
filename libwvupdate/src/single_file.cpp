// One file into, or out of, the device's file store.
#include "log.h"

#include "wvupdate.h"

#include <cstring>

// The file is opened with its size, written in one call, given its checksum and closed. Once the
// open has succeeded, each outcome passes through the close, so a failed write does not leave the
// file open.
extern "C" int single_file_write(wvorder_handle *handle, const char *file_name, const uint8_t *data,
                                 uint32_t size, wvupdate_progress_callback progress, void *user)
{
    if (!handle || !file_name || !data) {
        UPD_LOGE("handle or target_file_path or local_file_path is NULL!");
        return WVUPDATE_ERR_PARAM;
    }
    // An open with size 0 is a read: an empty write would store nothing and still report success.
    if (size == 0) {
        UPD_LOGE("%s has no data to write", file_name);
        return WVUPDATE_ERR_PARAM;
    }
    // Files still open on the device are closed first. A failure here is only logged, because the
    // open below decides whether the run can go on.
    if (adv_cfg_file_close_all(handle) != 0)
        UPD_LOGD("adv_cfg_file_close_all failed");
    int32_t file_id = 0, storage_length = 0;
    int ret = adv_cfg_file_open(handle, file_name, size, &file_id, &storage_length);
    if (ret != 0) {
        UPD_LOGE("ret = %d", ret);
        UPD_LOGE("file_id = %d", file_id);
        UPD_LOGE("storage_length = %d", storage_length);
        UPD_LOGE("adv_cfg_file_open failed!");
        return WVUPDATE_ERR_FILE_OPEN;
    }
    // Slot 0 holds the caller's callback only while the write runs. It is removed before the
    // result is looked at, so neither outcome leaves `user` registered after the return.
    wvorder_init_callback_function(handle, 0, progress, user);
    ret = adv_cfg_file_write(handle, file_id, data);
    wvorder_delete_callback_function(handle, 0);
    bool written = ret == 0;
    if (!written) {
        UPD_LOGE("ret = %d", ret);
        UPD_LOGE("adv_cfg_file_write failed!");
    } else if (std::strcmp(file_name, "firmware.bin") != 0 &&
               adv_cfg_file_modify_crc(handle, file_id, data) != 0) {
        // Without its checksum the device does not trust the file: the write failed.
        UPD_LOGE("adv_cfg_file_modify_crc failed!");
        written = false;
    }
    // A failed close is reported even when the write failed too, so WVUPDATE_ERR_FILE_CLOSE can
    // hide a write error that then shows only in the log.
    if (adv_cfg_file_close(handle, file_id) != 0) {
        UPD_LOGE("adv_cfg_file_close failed!");
        return WVUPDATE_ERR_FILE_CLOSE;
    }
    if (!written) {
        UPD_LOGE("%s file data download failed!", file_name);
        return WVUPDATE_ERR_FILE_WRITE;
    }
    UPD_LOGD("%s file data download success!", file_name);
    return 0;
}

// `length` works both ways: the buffer's capacity goes in, the stored file's length comes out.
// With a capacity of 1000 and a file of 1500 bytes the call returns WVUPDATE_ERR_FILE_READ, leaves
// the buffer untouched and sets `*length` to 1500, so the caller can retry with enough room.
extern "C" int single_file_read(wvorder_handle *handle, const char *file_name, uint8_t *buffer,
                                int32_t *length, wvupdate_progress_callback progress, void *user)
{
    if (!handle || !file_name || !buffer || !length) {
        UPD_LOGE("wvorder_handle or target_file_path or file_data or file_length is NULL!");
        return WVUPDATE_ERR_PARAM;
    }
    // Saved before `*length` is cleared, since the size check further down still needs it.
    const int32_t capacity = *length;
    *length = 0;
    if (adv_cfg_file_close_all(handle) != 0)
        UPD_LOGD("adv_cfg_file_close_all failed");
    int32_t file_id = 0, storage_length = 0;
    int ret = adv_cfg_file_open(handle, file_name, 0, &file_id, &storage_length);
    *length = storage_length;
    UPD_LOGD("%s file length = %d", file_name, storage_length);
    if (ret != 0) {
        UPD_LOGE("adv_cfg_file_open failed!");
        return WVUPDATE_ERR_FILE_OPEN;
    }
    // adv_cfg_file_read gets only the buffer's address, not its size, so the length has to be
    // compared before the read.
    bool read = storage_length <= capacity;
    if (!read) {
        UPD_LOGE("%s file length %d is more than the buffer's %d bytes", file_name, storage_length, capacity);
    } else {
        wvorder_init_callback_function(handle, 0, progress, user);
        ret = adv_cfg_file_read(handle, file_id, buffer);
        wvorder_delete_callback_function(handle, 0);
        if (ret != 0) {
            UPD_LOGE("adv_cfg_file_read failed!");
            read = false;
        }
    }
    if (adv_cfg_file_close(handle, file_id) != 0) {
        UPD_LOGE("adv_cfg_file_close failed!");
        return WVUPDATE_ERR_FILE_CLOSE;
    }
    if (!read) {
        UPD_LOGE("%s file data read failed!", file_name);
        return WVUPDATE_ERR_FILE_READ;
    }
    return 0;
}
