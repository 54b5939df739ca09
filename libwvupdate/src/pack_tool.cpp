// The zip tool's package access for the engine, sizes, log and version.
#include "pack_internal.h"

#include <climits>
#include <cstring>
#include <new>

namespace wvupdate
{

zip_t *open_archive(const char *path, int flags, int *error)
{
    *error = 0;
    return zip_open(path, flags, error);
}

bool close_written(zip_t *archive, const char *func)
{
    // zip_close frees the archive only on success. After a failure it still belongs to us: the
    // error text has to be read first, and then zip_discard drops the changes and frees it.
    if (zip_close(archive) == 0)
        return true;
    PACK_LOGE_AS(func, "fail to write zip: %s", zip_strerror(archive));
    zip_discard(archive);
    return false;
}

bool add_source(zip_t *archive, const char *member, zip_source_t *source)
{
    // libzip takes over the source only when the add succeeds, so it is freed here on failure
    // alone; freeing it after a success would leave the archive with a dangling source.
    if (zip_file_add(archive, member, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

} // namespace wvupdate

using namespace wvupdate;

namespace
{

// Finds a member and reads its information: 0, -4 or -3.
int stat_member(zip_t *archive, const char *member, zip_stat_t *st, const char *func)
{
    // With no flags the name must match exactly, including case and any directory part.
    const zip_int64_t index = zip_name_locate(archive, member, 0);
    if (index < 0) {
        PACK_LOGE_AS(func, "fail to find file %s in zip", member);
        return PACK_TOOL_ERR_NOT_FOUND;
    }
    zip_stat_init(st);
    // A zip_stat_t field means something only when its bit in `valid` is set, so an entry without
    // a known size is refused and callers can use st->size directly.
    if (zip_stat_index(archive, zip_uint64_t(index), 0, st) != 0 || !(st->valid & ZIP_STAT_SIZE)) {
        PACK_LOGE_AS(func, "fail to get file %s infomation", member);
        return PACK_TOOL_ERR_ZIP;
    }
    return 0;
}

} // namespace

extern "C" {

// The context is stored in *slot before the archive is opened. When opening fails with -3 the
// caller therefore still owns a context and has to pass it to pack_tool_release.
int pack_tool_create(pack_context **slot, const char *zip_path)
{
    PackTrace trace(__func__);
    if (!slot || !zip_path) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    // The nothrow form turns a failed allocation into a return code; an exception must not cross
    // the C interface.
    auto *ctx = new (std::nothrow) pack_context;
    if (!ctx) {
        PACK_LOGE("failed alloc a pack tool object");
        return PACK_TOOL_ERR_MEMORY;
    }
    *slot = ctx;
    int error = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks and refuse an archive that fails
    // them.
    ctx->archive = open_archive(zip_path, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!ctx->archive) {
        PACK_LOGE("%s open failed:%d", zip_path, error);
        return PACK_TOOL_ERR_ZIP;
    }
    return 0;
}

// Looks only at the archive's directory: the member's data is not read, and a member already open
// keeps its position.
int pack_tool_check_file(pack_context *ctx, const char *member)
{
    if (!ctx || !ctx->archive || !member) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    zip_stat_t st;
    return stat_member(ctx->archive, member, &st, __func__);
}

int pack_tool_open_file(pack_context *ctx, const char *member, uint32_t *length)
{
    PackTrace trace(__func__);
    if (!ctx || !ctx->archive || !member || !length) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    zip_stat_t st;
    if (int rc = stat_member(ctx->archive, member, &st, __func__))
        return rc;
    PACK_LOGD("%s uncompress length is %lld", member, static_cast<long long>(st.size));
    // The length is reported in 32 bits: a larger member cannot be described to the caller.
    if (st.size > UINT32_MAX) {
        PACK_LOGE("%s is 4 GiB or larger", member);
        return PACK_TOOL_ERR_ZIP;
    }
    // One member is open at a time. The previous one is closed only after the new one has been
    // found and its size accepted, so an unknown name leaves the earlier member open.
    if (ctx->current) {
        zip_fclose(ctx->current);
        ctx->current = nullptr;
    }
    // Opens by the index found in stat_member, which avoids a second lookup by name. *length is
    // written only on success.
    ctx->current = zip_fopen_index(ctx->archive, st.index, 0);
    if (!ctx->current) {
        PACK_LOGE("fail to open file %s", member);
        return PACK_TOOL_ERR_ZIP;
    }
    *length = uint32_t(st.size);
    return 0;
}

// Returns the number of bytes read, 0 at the end of the member, or a negative code. A count below
// `size` is not an error, so callers loop.
int32_t pack_tool_read(pack_context *ctx, uint8_t *buffer, uint32_t size)
{
    if (!ctx || !ctx->current)
        return PACK_TOOL_ERR_PARAM;
    // Tested before the buffer, so a null buffer with size 0 is accepted.
    if (size == 0)
        return 0;
    if (!buffer)
        return PACK_TOOL_ERR_PARAM;
    // The request is capped so that the count fits the signed return type: asking for 3000000000
    // bytes reads at most 2147483647.
    const zip_int64_t n = zip_fread(ctx->current, buffer, size > INT32_MAX ? INT32_MAX : size);
    if (n < 0) {
        PACK_LOGE("read failed: %s", zip_file_strerror(ctx->current));
        return PACK_TOOL_ERR_PARAM;
    }
    return int32_t(n);
}

int pack_tool_close_cur_file(pack_context *ctx)
{
    // Closing with no member open, as in a second close, is reported as a parameter error.
    if (!ctx || !ctx->current) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    zip_fclose(ctx->current);
    ctx->current = nullptr;
    return 0;
}

int pack_tool_release(pack_context *ctx)
{
    PackTrace trace(__func__);
    if (!ctx) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    // A member left open would keep its reader after the archive is gone.
    if (ctx->current)
        zip_fclose(ctx->current);
    // The archive was opened read-only, so there is nothing to write back. It is null when opening
    // failed in pack_tool_create, and such a context is released here as well.
    if (ctx->archive)
        zip_discard(ctx->archive);
    delete ctx;
    return 0;
}

// Sums the uncompressed sizes. Sizes and error codes share the return value, so a negative result
// is a code; a count of 0 gives 0, and a name listed twice is counted twice.
int64_t cal_total_size(pack_context *ctx, const char **members, int32_t count)
{
    PackTrace trace(__func__);
    if (!ctx || !ctx->archive || !members || count < 0) {
        PACK_LOGE("input paramter is null");
        return PACK_TOOL_ERR_PARAM;
    }
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!members[i]) {
            PACK_LOGE("input paramter is null");
            return PACK_TOOL_ERR_PARAM;
        }
        zip_stat_t st;
        if (int rc = stat_member(ctx->archive, members[i], &st, __func__))
            return rc;
        PACK_LOGD("%s uncompress length is %lld", members[i], static_cast<long long>(st.size));
        total += int64_t(st.size);
    }
    return total;
}

// Opens and discards its own archive, so no context is needed. *total is written only when the
// size of each entry could be read.
int get_total_size_of_all_files_from_close_zip(const char *zip_path, int64_t *total)
{
    PackTrace trace(__func__);
    if (!zip_path || !total) {
        PACK_LOGE("zip_path or cnt is NULL");
        return PACK_TOOL_ERR_PARAM;
    }
    int error = 0;
    zip_t *za = open_archive(zip_path, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        PACK_LOGE("zip open failed:%d", error);
        return PACK_TOOL_ERR_ZIP;
    }
    int64_t sum = 0;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            PACK_LOGE("zip stat index filed");
            zip_discard(za);
            return PACK_TOOL_ERR_ZIP;
        }
        sum += int64_t(st.size);
    }
    zip_discard(za);
    *total = sum;
    return 0;
}

int cjson_add_string_to_object(cJSON *object, const char *name, const char *text)
{
    if (!object || !name || !text) {
        PACK_LOGE("head or name or string is NULL");
        return PACK_TOOL_ERR_PARAM;
    }
    cJSON *item = cJSON_GetObjectItem(object, name);
    // A string that owns its text is changed in place. cJSON_SetValuestring refuses reference
    // items, whose text belongs to someone else, so those are replaced below.
    if (cJSON_IsString(item) && !(item->type & cJSON_IsReference)) {
        return cJSON_SetValuestring(item, text) ? 0 : PACK_TOOL_ERR_MEMORY;
    }
    if (item) {
        cJSON *fresh = cJSON_CreateString(text);
        if (!fresh)
            return PACK_TOOL_ERR_MEMORY;
        // The lookup above ignores case but this replacement does not, so it gets the item's own
        // spelling: asked for "Version" with "version" present, passing `name` would find nothing.
        return cJSON_ReplaceItemInObjectCaseSensitive(object, item->string, fresh) ? 0 : PACK_TOOL_ERR_MEMORY;
    }
    return cJSON_AddStringToObject(object, name, text) ? 0 : PACK_TOOL_ERR_MEMORY;
}

void *packtool_log_register(int32_t level)
{
    return pack_log().set(level, nullptr, nullptr);
}

const char *wvcrate_tool_version(void)
{
    return "wvcrate_tool V2.4.3";
}

} // extern "C"
