// The zip tool's member exports by archive path: read, add, replace, delete, copy and merge.
#include "pack_internal.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <vector>

using namespace wvupdate;

namespace
{

// Reads and changes archive members through a few shared helpers, while the exports check
// arguments, open the archives and choose the return code. Reads end in read_member, on an archive
// opened for the call or on one the caller keeps open. Changes by path open the archive with
// open_for_change, attach a source or delete an entry, and end in finish_change. An attached
// source is only read when the archive is written, so buffers and source archives have to outlive
// that step. The helpers take the export's name as func so that their log lines carry it.
bool file_exists(const char *path)
{
    struct stat st;
    return ::stat(path, &st) == 0;
}

// Reads the whole member into the caller's buffer of *length bytes; *length becomes its size.
int read_member(zip_t *za, const char *member, void *buffer, uint64_t *length, const char *func)
{
    const zip_int64_t index = zip_name_locate(za, member, 0);
    if (index < 0) {
        PACK_LOGE_AS(func, "fail to find file %s in zip", member);
        return PACK_TOOL_ERR_NOT_FOUND;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is required because both the capacity check and the read loop depend on it.
    if (zip_stat_index(za, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        PACK_LOGE_AS(func, "fail to get file %s infomation", member);
        return PACK_TOOL_ERR_ZIP;
    }
    // The size is stored before the capacity check, so a caller with too small a buffer gets the
    // error together with the length it needs. With a 100-byte buffer and a 250-byte member,
    // *length comes back as 250 and nothing is read.
    const uint64_t capacity = *length;
    *length = st.size;
    if (st.size > capacity) {
        PACK_LOGE_AS(func, "%s is %llu bytes, more than the buffer's %llu", member,
                     static_cast<unsigned long long>(st.size), static_cast<unsigned long long>(capacity));
        return PACK_TOOL_ERR_ZIP;
    }
    zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(index), 0);
    if (!zf) {
        PACK_LOGE_AS(func, "fail to open file %s", member);
        return PACK_TOOL_ERR_ZIP;
    }
    uint64_t done = 0;
    // zip_fread may deliver less than was asked for, so each round goes on from done. An empty
    // member skips the loop and succeeds.
    while (done < st.size) {
        const zip_int64_t n = zip_fread(zf, static_cast<uint8_t *>(buffer) + done, st.size - done);
        // An error (-1) and an early end (0) both stop the loop, and the comparison with st.size
        // then turns either into a failure.
        if (n <= 0)
            break;
        done += uint64_t(n);
    }
    zip_fclose(zf);
    if (done != st.size) {
        PACK_LOGE_AS(func, "zip_fread failed");
        return PACK_TOOL_ERR_ZIP;
    }
    return 0;
}

int add_buffer(zip_t *za, const char *member, const void *data, uint64_t length, const char *func)
{
    // The final 0 tells libzip not to free data, which stays the caller's. It isn't copied either,
    // so it has to stay in place until the archive is written.
    zip_source_t *src = zip_source_buffer(za, data, length, 0);
    if (!src) {
        PACK_LOGE_AS(func, "fail to create zip_source from the buffer");
        return PACK_TOOL_ERR_ZIP;
    }
    if (!add_source(za, member, src)) {
        PACK_LOGE_AS(func, "fail to add file to zip");
        return PACK_TOOL_ERR_ZIP;
    }
    return 0;
}

// Opens an archive to change: created when missing, written at close_written.
zip_t *open_for_change(const char *path, const char *what, const char *func)
{
    // The parameter what is the log format and needs exactly one %s, which takes the path.
    // ZIP_CREATE lets a missing archive through, so an export that needs an existing one has to
    // check first, as delete_file_in_zip does.
    int error = 0;
    zip_t *za = open_archive(path, ZIP_CREATE, &error);
    if (!za)
        PACK_LOGE_AS(func, what, path);
    return za;
}

// Closes the archive opened for a change; a failed write turns a success into -3.
int finish_change(zip_t *za, int rc, const char *func)
{
    // close_written runs whatever rc is. An earlier error wins over a failed write, so a member
    // that wasn't found is still reported as PACK_TOOL_ERR_NOT_FOUND.
    return close_written(za, func) ? rc : (rc ? rc : PACK_TOOL_ERR_ZIP);
}

// Streams member `index` of `src` into `dst` as `name` (both archives stay open until dst is written).
int copy_member(zip_t *src, zip_uint64_t index, zip_t *dst, const char *name, const char *func)
{
    // Start 0 and length -1 take the whole member.
    zip_source_t *s = zip_source_zip(dst, src, index, 0, 0, -1);
    if (!s) {
        PACK_LOGE_AS(func, "fail to create zip source from file buffer");
        return PACK_TOOL_ERR_ZIP;
    }
    if (!add_source(dst, name, s)) {
        PACK_LOGE_AS(func, "fail to add file to dst zip");
        return PACK_TOOL_ERR_ZIP;
    }
    return 0;
}

} // namespace

extern "C" {

// On entry *length is the buffer's capacity. An archive that can't be opened gives
// PACK_TOOL_ERR_NOT_FOUND, the same code as a member that isn't in it.
int get_file_data_from_closed_zip(const char *zip_path, const char *member, void *buffer, uint64_t *length)
{
    PackTrace trace(__func__);
    if (!zip_path || !member || !buffer || !length) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    int error = 0;
    zip_t *za = open_archive(zip_path, ZIP_RDONLY, &error);
    if (!za) {
        PACK_LOGE("fail to open zip %s", zip_path);
        return PACK_TOOL_ERR_NOT_FOUND;
    }
    const int rc = read_member(za, member, buffer, length, __func__);
    zip_discard(za);
    return rc;
}

// The archive stays open and remains the caller's, so several members can be read without opening
// it again. *length works as in the closed form: capacity in, member size out.
int get_file_data_from_open_zip(zip_t *archive, const char *member, void *buffer, uint64_t *length)
{
    PackTrace trace(__func__);
    if (!archive || !member || !buffer || !length) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    return read_member(archive, member, buffer, length, __func__);
}

// Null data is accepted when length is 0, which makes an empty member. A missing archive is
// created.
int add_file_to_closed_zip_using_file_buffer(const char *zip_path, const char *member, const void *data,
                                             uint64_t length)
{
    PackTrace trace(__func__);
    if (!zip_path || !member || (!data && length)) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    zip_t *za = open_for_change(zip_path, "fail to open zip %s", __func__);
    if (!za)
        return PACK_TOOL_ERR_ZIP;
    // The buffer is read when the archive is written, before this call returns.
    return finish_change(za, add_buffer(za, member, data, length, __func__), __func__);
}

// Only attaches the source. Nothing is written until the caller closes the archive, and data must
// stay valid and unchanged until then.
int add_file_to_open_zip_using_file_buffer(zip_t *archive, const char *member, const void *data,
                                           uint64_t length)
{
    PackTrace trace(__func__);
    if (!archive || !member || (!data && length)) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    return add_buffer(archive, member, data, length, __func__);
}

int add_file_to_zip_using_file_path(const char *zip_path, const char *file_path, const char *member)
{
    PackTrace trace(__func__);
    if (!zip_path || !file_path || !member) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    // Comes before open_for_change, so a missing input file is reported as not found without the
    // archive being opened or created.
    if (!file_exists(file_path)) {
        PACK_LOGE("%s is not exist", file_path);
        return PACK_TOOL_ERR_NOT_FOUND;
    }
    zip_t *za = open_for_change(zip_path, "fail to open zip %s", __func__);
    if (!za)
        return PACK_TOOL_ERR_ZIP;
    // Errors are collected here rather than returned at once, so that the opened archive still
    // goes through finish_change.
    int rc = 0;
    // Paths are UTF-8 bytes on this platform and open as they are.
    zip_source_t *src = zip_source_file(za, file_path, 0, -1);
    if (!src) {
        PACK_LOGE("fail to create zip_source from the path");
        rc = PACK_TOOL_ERR_ZIP;
    } else if (!add_source(za, member, src)) {
        PACK_LOGE("fail to add file to zip");
        rc = PACK_TOOL_ERR_ZIP;
    }
    return finish_change(za, rc, __func__);
}

int delete_file_in_zip(const char *zip_path, const char *member)
{
    PackTrace trace(__func__);
    if (!zip_path || !member) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    // open_for_change would accept a missing archive and start an empty one, so a wrong path has
    // to be caught here.
    if (!file_exists(zip_path)) {
        PACK_LOGE("%s is not exist", zip_path);
        return PACK_TOOL_ERR_NOT_FOUND;
    }
    zip_t *za = open_for_change(zip_path, "fail to open zip %s", __func__);
    if (!za)
        return PACK_TOOL_ERR_ZIP;
    int rc = 0;
    const zip_int64_t index = zip_name_locate(za, member, 0);
    PACK_LOGD("zip_file_index = %ld", static_cast<long>(index));
    if (index < 0) {
        PACK_LOGE("fail to find file %s in zip", member);
        rc = PACK_TOOL_ERR_NOT_FOUND;
    } else if (zip_delete(za, zip_uint64_t(index)) != 0) {
        PACK_LOGE("fail to delete file %s in zip", member);
        rc = PACK_TOOL_ERR_ZIP;
    }
    return finish_change(za, rc, __func__);
}

// Copies one member, which may get a different name in the destination. The source is opened first
// and read-only, and each later exit discards it.
int add_file_with_specified_name_from_one_zip_to_another(const char *src_zip, const char *src_member,
                                                         const char *dst_zip, const char *dst_member)
{
    PackTrace trace(__func__);
    if (!src_zip || !src_member || !dst_zip || !dst_member) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    int error = 0;
    zip_t *src = open_archive(src_zip, ZIP_RDONLY, &error);
    if (!src) {
        PACK_LOGE("fail to open org zip %s", src_zip);
        return PACK_TOOL_ERR_ZIP;
    }
    zip_t *dst = open_for_change(dst_zip, "fail to open dst zip %s", __func__);
    if (!dst) {
        zip_discard(src);
        return PACK_TOOL_ERR_ZIP;
    }
    int rc = 0;
    const zip_int64_t index = zip_name_locate(src, src_member, 0);
    if (index < 0) {
        PACK_LOGE("fail to find file %s in zip", src_member);
        rc = PACK_TOOL_ERR_NOT_FOUND;
    } else {
        rc = copy_member(src, zip_uint64_t(index), dst, dst_member, __func__);
    }
    // The destination is written here, and the copied bytes are pulled from src at that moment, so
    // src may only be discarded afterwards.
    rc = finish_change(dst, rc, __func__);
    zip_discard(src);
    return rc;
}

// Works in two passes, planning every copy and then making them. Subfolders are flattened: with
// src_folder "a/" and dst_folder "d/", "a/x/c.bin" becomes "d/c.bin". *altered is set only on
// success. When no file matches it becomes 0 and the destination isn't opened.
int merge_files_between_two_folders_in_zip(const char *src_zip, const char *src_folder, const char *dst_zip,
                                           const char *dst_folder, int32_t *altered)
{
    PackTrace trace(__func__);
    if (!src_zip || !dst_zip || !src_folder || !dst_folder || !altered) {
        PACK_LOGE("org_zip_path or dst_zip_path or folder_path_in_org_zip or folder_path_in_dst_zip or "
                  "alter_file_num is NULL");
        return PACK_TOOL_ERR_PARAM;
    }
    PACK_LOGD("org_zip_path = %s", src_zip);
    PACK_LOGD("dst_zip_path = %s", dst_zip);
    int error = 0;
    zip_t *src = open_archive(src_zip, ZIP_RDONLY, &error);
    if (!src) {
        PACK_LOGE("fail to open org zip %s", src_zip);
        return PACK_TOOL_ERR_ZIP;
    }
    const zip_int64_t n = zip_get_num_entries(src, 0);
    PACK_LOGD("file_num_in_org_zip = %ld", static_cast<long>(n));

    // Every copy is planned first, so a clash or a bad name fails before the destination changes.
    struct Copy {
        zip_uint64_t index;
        std::string name;
    };
    std::vector<Copy> copies;
    // Destination names planned so far. Flattening can bring two files together, as "a/x/c.bin"
    // and "a/y/c.bin" both become "d/c.bin".
    std::set<std::string> names;
    const size_t folder_len = std::strlen(src_folder);
    // Looks at the whole archive instead of one run of entries, so the files needn't stand next to
    // each other and the folder needn't have an entry of its own.
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(src, zip_uint64_t(i), 0, &st) != 0) {
            PACK_LOGE("fail to get file information in folder %s", src_folder);
            zip_discard(src);
            return PACK_TOOL_ERR_ZIP;
        }
        if (!(st.valid & ZIP_STAT_NAME) || std::strncmp(st.name, src_folder, folder_len) != 0 ||
            std::strcmp(st.name, src_folder) == 0) {
            PACK_LOGD("this file isn't in the folder");
            continue;
        }
        const char *slash = std::strrchr(st.name, '/');
        const char *base = slash ? slash + 1 : st.name;
        // For "a/x/" nothing follows the last slash, which marks a folder entry. The files below
        // it are still copied through their own entries.
        if (!*base) {
            PACK_LOGD("%s is a folder, not copied", st.name);
            continue;
        }
        // dst_folder is joined as given, so it has to bring its own "/": "d" and "c.bin" would
        // make "dc.bin".
        std::string name = std::string(dst_folder) + base;
        PACK_LOGD("file_path_in_dst_zip is %s", name.c_str());
        if (name.size() >= PACK_TOOL_FOLDER_PATH_BYTES) {
            PACK_LOGE("%s is longer than %d characters", name.c_str(), PACK_TOOL_FOLDER_PATH_BYTES - 1);
            zip_discard(src);
            return PACK_TOOL_ERR_PARAM;
        }
        if (!names.insert(name).second) {
            PACK_LOGE("two files of %s land on %s", src_folder, name.c_str());
            zip_discard(src);
            return PACK_TOOL_ERR_ZIP;
        }
        copies.push_back({st.index, std::move(name)});
    }
    int rc = 0;
    if (!copies.empty()) {
        zip_t *dst = open_for_change(dst_zip, "fail to open dst zip %s", __func__);
        if (!dst) {
            zip_discard(src);
            return PACK_TOOL_ERR_ZIP;
        }
        // The first failed copy ends the loop, and its code is what finish_change passes on.
        for (const Copy &c : copies) {
            rc = copy_member(src, c.index, dst, c.name.c_str(), __func__);
            if (rc)
                break;
        }
        rc = finish_change(dst, rc, __func__);
    }
    zip_discard(src);
    if (rc == 0) {
        *altered = int32_t(copies.size());
        PACK_LOGD("alter file num is %d", *altered);
    }
    return rc;
}

} // extern "C"
