// The zip tool's folder exports: a folder is an entry whose name ends in "/", its members the
// entries that follow it in archive order with names beginning with the folder's.
#include "pack_internal.h"

#include <cstring>

using namespace wvupdate;

extern "C" {

// Finds a folder's run of entries in a zip archive and reports either the run itself or one entry
// picked from it by position. get_folder_info_in_zip locates the folder's own entry, walks forward
// until a name no longer begins with the folder's, and fills the caller's record only after every
// check has passed. get_file_info_in_folder_from_zip calls it first, then opens the archive again
// and reads the entry at begin_index plus order. Both open the archive read-only and close it with
// zip_discard, so it isn't changed.
int get_folder_info_in_zip(const char *zip_path, const char *folder, folder_info *info)
{
    PackTrace trace(__func__);
    if (!zip_path || !folder || !info) {
        PACK_LOGE("zip_path or folder_path_in_zip or folder_info is NULL");
        return PACK_TOOL_ERR_PARAM;
    }
    const size_t folder_len = std::strlen(folder);
    // The terminator is copied as well, so a name exactly as long as the field is already too
    // long.
    if (folder_len >= sizeof info->folder_path) {
        PACK_LOGE("folder %s is longer than %zu characters", folder, sizeof info->folder_path - 1);
        return PACK_TOOL_ERR_PARAM;
    }
    int error = 0;
    zip_t *za = open_archive(zip_path, ZIP_RDONLY, &error);
    if (!za) {
        PACK_LOGE("fail to open zip %s", zip_path);
        return PACK_TOOL_ERR_ZIP;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    PACK_LOGD("file_num_in_zip = %ld", static_cast<long>(n));
    const zip_int64_t begin = zip_name_locate(za, folder, 0);
    if (begin < 0) {
        PACK_LOGE("fail to find folder %s in zip", folder);
        zip_discard(za);
        return PACK_TOOL_ERR_NOT_FOUND;
    }
    PACK_LOGD("begin_index is %d", int(begin));
    // Stays as it is when the run reaches the last entry, since the loop then meets no foreign
    // name. With 6 entries and begin 2, a foreign name at 5 gives end 4 and a count of 2; without
    // one, end is 5 and the count is 3.
    zip_int64_t end = n - 1;
    for (zip_int64_t i = begin + 1; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) {
            PACK_LOGE("fail to get file information in folder %s", folder);
            zip_discard(za);
            return PACK_TOOL_ERR_ZIP;
        }
        // An entry without a name can't be compared, so it doesn't end the run.
        if (!(st.valid & ZIP_STAT_NAME))
            continue;
        if (std::strncmp(st.name, folder, folder_len) != 0) {
            end = i - 1;
            break;
        }
    }
    zip_discard(za);
    // The record keeps indexes in 16 bits.
    if (end > UINT16_MAX) {
        PACK_LOGE("folder %s ends at index %ld, beyond what the record holds", folder,
                  static_cast<long>(end));
        return PACK_TOOL_ERR_ZIP;
    }
    std::memcpy(info->folder_path, folder, folder_len + 1);
    // begin is never above end, so the 16-bit check on end covers it too.
    info->begin_index = uint16_t(begin);
    info->end_index = uint16_t(end);
    // The folder's own entry isn't counted: a folder without members has end equal to begin and a
    // count of 0.
    info->file_count = uint16_t(end - begin);
    PACK_LOGD("end_index is %d", int(end));
    PACK_LOGD("file num in folder is %d", int(info->file_count));
    return 0;
}

// Order 0 is the folder's own entry and 1 to file_count are the entries after it. Any failure of
// the folder lookup comes back as PACK_TOOL_ERR_ZIP, a missing folder included.
int get_file_info_in_folder_from_zip(const char *zip_path, const char *folder, int32_t order,
                                     folder_file_info *info)
{
    PackTrace trace(__func__);
    if (!zip_path || !folder || !info) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    folder_info fi;
    if (get_folder_info_in_zip(zip_path, folder, &fi) != 0) {
        PACK_LOGE("get_folder_info_in_zip failed");
        return PACK_TOOL_ERR_ZIP;
    }
    // Added in 64 bits so that a large order can't overflow. With begin 2 and end 5, orders 0 to 3
    // pass and 4 is refused.
    if (order < 0 || int64_t(fi.begin_index) + order > int64_t(fi.end_index)) {
        PACK_LOGE("order_in_folder is invalid");
        return PACK_TOOL_ERR_ZIP;
    }
    int error = 0;
    zip_t *za = open_archive(zip_path, ZIP_RDONLY, &error);
    if (!za) {
        PACK_LOGE("fail to open zip %s", zip_path);
        return PACK_TOOL_ERR_ZIP;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    int rc = 0;
    if (zip_stat_index(za, zip_uint64_t(fi.begin_index) + zip_uint64_t(order), 0, &st) != 0) {
        PACK_LOGE("fail to get file information in folder %s", folder);
        rc = PACK_TOOL_ERR_ZIP;
    } else if ((st.valid & ZIP_STAT_NAME) && std::strlen(st.name) >= sizeof info->name) {
        PACK_LOGE("%s is longer than %zu characters", st.name, sizeof info->name - 1);
        rc = PACK_TOOL_ERR_PARAM;
    } else {
        // Only the fields libzip marks as valid are written; the others keep what the caller had
        // in them.
        if (st.valid & ZIP_STAT_NAME) {
            const size_t len = std::strlen(st.name);
            std::memcpy(info->name, st.name, len + 1);
            info->is_folder = len > 0 && st.name[len - 1] == '/';
        }
        if (st.valid & ZIP_STAT_SIZE)
            info->size = st.size;
        if (st.valid & ZIP_STAT_INDEX)
            info->index = uint16_t(st.index);
    }
    zip_discard(za); // st.name lives with the archive
    return rc;
}

} // extern "C"
