// The engine's steps that read the package: the manifest, the choice of a diff package's data
// update, digests and the writes of firmware and data into the device.
#include "device.h"
#include "digest.h"
#include "log.h"
#include "upgrade.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace wvupdate
{
namespace
{

// Upper bound of the read buffer for whole data, so memory use does not grow with the member's
// size.
constexpr uint32_t kPieceBytes = 10240;
// The four bytes that data written as "firmware.bin" must start with.
const uint8_t kBootMagic[4] = {'!', '7', 'S', 'R'};

// Buffers come from malloc, which reports failure as null instead of throwing, so they must go
// back through free and not delete[].
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t[], FreeDeleter>;

// Reads a member whole. 0, or -913 (not found, unreadable, short) / -901 (no memory); `min_length`:
// members of that many bytes or fewer count as unreadable.
int read_member(upgrade_context *ctx, const char *member, Buffer *data, uint32_t *length, const char *func,
                const char *open_text, const char *read_text, uint32_t min_length = 0)
{
    // With min_length 3 a member of 3 bytes is refused and one of 4 accepted; with the default 0
    // only an empty one is refused. A member that opened but is too short has to be closed again
    // here.
    if (pack_tool_open_file(ctx->pack, member, length) != 0 || *length <= min_length) {
        if (*length <= min_length)
            pack_tool_close_cur_file(ctx->pack);
        UPD_LOGE_AS(func, open_text, member);
        return WVUPDATE_ERR_PACKAGE;
    }
    UPD_LOGD_AS(func, "%s file data length is %d", member, int(*length));
    data->reset(static_cast<uint8_t *>(std::malloc(*length ? *length : 1)));
    if (!*data) {
        pack_tool_close_cur_file(ctx->pack);
        UPD_LOGE_AS(func, "there is no more space!");
        return WVUPDATE_ERR_MEMORY;
    }
    uint32_t done = 0;
    // One read may deliver less than asked, hence the loop. An early end (0) and a read error
    // (negative) both leave it, and the length comparison below catches either.
    while (done < *length) {
        const int32_t n = pack_tool_read(ctx->pack, data->get() + done, *length - done);
        if (n <= 0)
            break;
        done += uint32_t(n);
    }
    // Closed before the result is judged, so success and failure alike leave no member open.
    pack_tool_close_cur_file(ctx->pack);
    if (done != *length) {
        UPD_LOGE_AS(func, read_text, member);
        return WVUPDATE_ERR_PACKAGE;
    }
    return 0;
}

// Returns null both for an unreadable member and for invalid JSON. The tree holds its own copies
// of the texts, so the byte buffer can go when this returns; the tree itself passes to the caller.
cJSON *ir_read_package_json(upgrade_context *ctx, const char *member)
{
    uint32_t length = 0;
    Buffer bytes;
    if (read_member(ctx, member, &bytes, &length, __func__, "open %s from update package zip failed",
                    "read %s from update package zip failed") != 0)
        return nullptr;
    // Member bytes carry no terminating zero.
    cJSON *tree = cJSON_ParseWithLength(reinterpret_cast<const char *>(bytes.get()), length);
    ctx->progress->manifest_size = length;
    return tree;
}

// Ignores case; any other type, including an empty one, means the file is not written. The size
// calculation and the download both ask here, which keeps the announced total in step with the
// bytes written.
bool writes_update_type(const char *type)
{
    return strcasecmp(type, "alter") == 0 || strcasecmp(type, "add") == 0;
}

// Tries up to three times and stops at the first success. The data steps call it before they
// write, and give up when it fails.
int close_all_files(upgrade_context *ctx, const char *func)
{
    UPD_LOGD_AS(func, "close all opened file");
    for (int i = 0; i < 3; ++i)
        if (adv_cfg_file_close_all(ctx->handle) == 0)
            return 0;
    UPD_LOGE_AS(func, "fail to close all opened file");
    return WVUPDATE_ERR_FILE_CLOSE;
}

// Reads the member whole, checks it, and only then writes it, so data that fails a check does not
// reach the device.
int ir_download_diff_pkg_one_file(upgrade_context *ctx, const char *member, const char *device_file,
                                  const char *expected)
{
    uint32_t length = 0;
    Buffer data;
    // The minimum of 3 guarantees at least the four bytes that the comparison below reads.
    if (int rc = read_member(ctx, member, &data, &length, __func__, "open %s from update package zip failed",
                             "read %s from update package zip failed", 3))
        return rc;
    // Set before the write, whose progress callback is handed this same record.
    ctx->progress->current_file_size = length;
    // The device file name decides, not the member name, so other data files skip this check.
    if (std::strcmp(device_file, "firmware.bin") == 0 && std::memcmp(data.get(), kBootMagic, 4) != 0) {
        UPD_LOGE("firmware file is error, not match magic number");
        return WVUPDATE_ERR_FIRMWARE;
    }
    UPD_LOGD("make sure this file is correct according hash");
    std::string digest;
    if (md5_digest(data.get(), length, &digest) != 0) {
        UPD_LOGE("fail to calculate file=%s hash", member);
        return WVUPDATE_ERR_DIGEST;
    }
    // An exact comparison, which works because the manifest reader lower-cased the expected
    // digest. A hash missing from the manifest arrives as an empty text and does not switch the
    // check off.
    if (digest != expected) {
        UPD_LOGE("fail to pass data hash correction");
        return WVUPDATE_ERR_DIGEST_MISMATCH;
    }
    if (single_file_write(ctx->handle, device_file, data.get(), length, upgrade_progress_forward,
                          ctx->progress) != 0) {
        UPD_LOGE("fail to write %s file data to device! please try again!", device_file);
        return WVUPDATE_ERR_FILE_WRITE;
    }
    // The bytes are added to the progress only once the device has accepted the whole file.
    progress_add(ctx->progress, length);
    return 0;
}

// Digests the member piece by piece without keeping it in memory or touching the device.
int ir_check_wholedata_hash(upgrade_context *ctx, const char *member, const char *expected)
{
    uint32_t length = 0;
    if (pack_tool_open_file(ctx->pack, member, &length) != 0) {
        UPD_LOGE("open %s from update package zip failed", member);
        return WVUPDATE_ERR_PACKAGE;
    }
    UPD_LOGD("%s file data length is %d", member, int(length));
    std::vector<uint8_t> piece;
    try {
        // A member of 4000 bytes gets a 4000 byte buffer, one of 25000 gets 10240. An empty member
        // still gets one byte, so the read is made with a real buffer and returns 0 at once.
        piece.resize(length < kPieceBytes ? (length ? length : 1) : kPieceBytes);
    } catch (const std::bad_alloc &) {
        pack_tool_close_cur_file(ctx->pack);
        UPD_LOGE("there is no more space!");
        return WVUPDATE_ERR_MEMORY;
    }
    Md5 md5;
    int32_t n;
    // `n` outlives the loop because its last value tells the two endings apart: 0 is the end of
    // the member, a negative value a read error.
    while ((n = pack_tool_read(ctx->pack, piece.data(), uint32_t(piece.size()))) > 0)
        md5.update(piece.data(), size_t(n));
    pack_tool_close_cur_file(ctx->pack);
    if (n < 0) {
        UPD_LOGE("read %s from update package zip failed", member);
        return WVUPDATE_ERR_PACKAGE;
    }
    if (md5.hex() != expected) {
        UPD_LOGE("fail to pass data hash correction");
        return WVUPDATE_ERR_DIGEST_MISMATCH;
    }
    return 0;
}

} // namespace

// Allocates the record for the package kind, reads the manifest and fills the record from it.
// Record and tree are stored in the context and are not freed here on failure. The record's texts
// point into ctx->manifest, so the tree must not be deleted while the record is in use.
int ir_parse_json(upgrade_context *ctx)
{
    const bool diff = ctx->flags & kDiffPackage;
    const char *failed = diff ? "parse diff pkg json failed" : "parse whole pkg json failed";
    if (!ctx->pack) {
        UPD_LOGE("input param null");
        UPD_LOGE("%s", failed);
        return WVUPDATE_ERR_PARAM;
    }
    if (diff) {
        // Zeroing is required: the parser leaves counts and default_present alone when a list or
        // the default is missing. With 8-byte pointers the record takes over 400 KB for its 101
        // entries, too much for a stack.
        ctx->diff_param = static_cast<update_package_param *>(std::calloc(1, sizeof(update_package_param)));
        if (!ctx->diff_param) {
            UPD_LOGE("there is no more space!");
            UPD_LOGE("%s", failed);
            return WVUPDATE_ERR_MEMORY;
        }
    } else {
        ctx->whole_param = static_cast<whole_package_param *>(std::calloc(1, sizeof(whole_package_param)));
        if (!ctx->whole_param) {
            UPD_LOGE("there is no more space!");
            UPD_LOGE("%s", failed);
            return WVUPDATE_ERR_MEMORY;
        }
    }
    ctx->manifest = ir_read_package_json(ctx, diff ? "update_package.json" : "whole_package.json");
    if (!ctx->manifest) {
        UPD_LOGE("parse json file failed");
        UPD_LOGE("%s", failed);
        return diff ? WVUPDATE_ERR_DIFF_MANIFEST : WVUPDATE_ERR_WHOLE_MANIFEST;
    }
    if (diff) {
        if (parse_update_package_json_param(ctx->manifest, ctx->diff_param) != 0) {
            UPD_LOGE("%s", failed);
            return WVUPDATE_ERR_DIFF_MANIFEST;
        }
        return 0;
    }
    return parse_whole_package_json_param(ctx->manifest, ctx->whole_param);
}

// Sets ctx->chosen for the size calculation and the download, so it has to run before both. The
// choice points into ctx->diff_param and lives only as long as that record.
int ir_search_diff_pkg_algo_data(upgrade_context *ctx)
{
    if (ctx->skip_data) {
        UPD_LOGD("skip algo data download");
        return 0;
    }
    const update_package_param *d = ctx->diff_param;
    // Cleared first, so that a choice from an earlier call cannot survive a search that finds
    // nothing.
    ctx->chosen = nullptr;
    // Versions must be equal as text. With entries "V1", "V2", "V1" and a device at "V1", index 2
    // is chosen, since the loop does not stop at the first match.
    for (int32_t i = 0; d && i < d->entry_count; ++i)
        if (std::strcmp(d->entries[i].data_version, ctx->device_data_version) == 0)
            ctx->chosen = &d->entries[i]; // the last that fits
    if (ctx->chosen)
        return 0;
    UPD_LOGD("fail to search orgin data version in update_package.json");
    UPD_LOGD("try using default data updata data");
    if (d && d->default_present) {
        // The default sits in the extra last slot, which entry_count does not cover, so the loop
        // above cannot pick it.
        ctx->chosen = &d->entries[kMaxUpdateLib];
        return 0;
    }
    UPD_LOGE("can't find default data update in update_packge");
    UPD_LOGE("please check if you are using the right update package zip");
    return WVUPDATE_ERR_VERSION;
}

// Collects the members the run is going to write and stores their uncompressed total as
// bytes_to_write, against which progress is measured. For a diff package it depends on the choice
// made by ir_search_diff_pkg_algo_data.
int ir_cal_total_data_size_v2(upgrade_context *ctx)
{
    std::vector<const char *> members;
    const manifest_view m = manifest(ctx);
    // Counts the image that ir_download_firmware_v2 writes, not the one used by
    // ir_upgrade_firmware_v1.
    if (!ctx->skip_firmware)
        members.push_back(m.firmware.firmware_bt_src_file);
    if (!ctx->skip_data) {
        if (ctx->whole_param) {
            // The conditions mirror the download steps: with no chosen update, or one whose
            // update_flag is false, no data member is counted.
            members.push_back(ctx->whole_param->data_src_file);
        } else if (const update_data_param *c = ctx->chosen; c && c->update_flag) {
            for (int32_t i = 0; i < c->file_info_list_count; ++i)
                members.push_back(c->file_info_list[i].src_file);
            for (int32_t i = 0; i < c->update_file_info_count; ++i)
                if (writes_update_type(c->update_file_info[i].update_type))
                    members.push_back(c->update_file_info[i].src_file);
        }
    }
    // An empty vector may hand out a null pointer, which cal_total_size rejects as a bad
    // parameter, so having nothing to write is answered with 0 here.
    const int64_t total =
        members.empty() ? 0 : cal_total_size(ctx->pack, members.data(), int32_t(members.size()));
    if (total < 0) {
        // A member the run would write is missing: stop before the device leaves its firmware.
        UPD_LOGE("fail to calculate the size of the files to write: %d", int(total));
        return WVUPDATE_ERR_PACKAGE;
    }
    ctx->progress->bytes_to_write = uint64_t(total);
    UPD_LOGD("there is %d length data while be download", int(total));
    return 0;
}

// Writes the file_info_list first and then the update_file_info entries, in manifest order. The
// first failure ends the run, and files written before it stay on the device.
int ir_download_diff_pkg_algo_data(upgrade_context *ctx)
{
    if (ctx->skip_data)
        return 0;
    const update_data_param *c = ctx->chosen;
    if (!c) {
        UPD_LOGE("no data update chosen");
        return WVUPDATE_ERR_VERSION;
    }
    // Counts as success: the entry asks for no file writes, so the device's files are not even
    // closed.
    if (!c->update_flag) {
        UPD_LOGD("No need to perform data updates, just change the data version number");
        return 0;
    }
    if (int rc = close_all_files(ctx, __func__))
        return rc;
    for (int32_t i = 0; i < c->file_info_list_count; ++i) {
        const diff_file_item &f = c->file_info_list[i];
        if (int rc = ir_download_diff_pkg_one_file(ctx, f.src_file, f.update_file, f.data_hash))
            return rc;
    }
    for (int32_t i = 0; i < c->update_file_info_count; ++i) {
        const update_file_item &u = c->update_file_info[i];
        // Entries of other types were also left out of bytes_to_write, so skipping them does not
        // distort the progress.
        if (!writes_update_type(u.update_type)) {
            UPD_LOGD("skip %s file download", u.update_file);
            continue;
        }
        // The member is checked against present_hash, the digest of the content being written;
        // init_hash plays no part in this step.
        if (int rc = ir_download_diff_pkg_one_file(ctx, u.src_file, u.update_file, u.present_hash))
            return rc;
    }
    return 0;
}

// Goes through the member twice: once to verify the digest, once to write it. A damaged member is
// thus found before "whole_data.bin" is opened on the device, without holding the data in memory.
int ir_download_whole_data(upgrade_context *ctx)
{
    if (ctx->skip_data) {
        UPD_LOGD("skip download algo data");
        return 0;
    }
    if (int rc = close_all_files(ctx, __func__))
        return rc;
    const whole_package_param *w = ctx->whole_param;
    if (int rc = ir_check_wholedata_hash(ctx, w->data_src_file, w->data_hash))
        return rc;
    uint32_t length = 0;
    // The digest pass read to the end and closed the member, so it is opened again to start from
    // the first byte.
    if (pack_tool_open_file(ctx->pack, w->data_src_file, &length) != 0) {
        UPD_LOGE("open %s from update package zip failed", w->data_src_file);
        return WVUPDATE_ERR_PACKAGE;
    }
    int32_t file_id = 0, storage_length = 0;
    // The device is told the full length up front; the pieces written later add up to it. From
    // here on each exit has to close the device file as well as the member.
    int ret = adv_cfg_file_open(ctx->handle, "whole_data.bin", length, &file_id, &storage_length);
    if (ret != 0) {
        UPD_LOGE("ret = %d", ret);
        UPD_LOGE("file_id = %d", file_id);
        UPD_LOGE("storage_length = %d", storage_length);
        UPD_LOGE("adv_cfg_file_open failed!");
        pack_tool_close_cur_file(ctx->pack);
        return WVUPDATE_ERR_FILE_OPEN;
    }
    std::vector<uint8_t> piece;
    try {
        piece.resize(length < kPieceBytes ? (length ? length : 1) : kPieceBytes);
    } catch (const std::bad_alloc &) {
        UPD_LOGE("there is no more space!");
        adv_cfg_file_close(ctx->handle, file_id);
        pack_tool_close_cur_file(ctx->pack);
        return WVUPDATE_ERR_MEMORY;
    }
    int result = 0;
    // Registered only after the last early return, so the single removal after the loop is enough
    // for each way out of it.
    wvorder_init_callback_function(ctx->handle, 0, upgrade_progress_forward, ctx->progress);
    uint32_t offset = 0;
    for (;;) {
        const int32_t n = pack_tool_read(ctx->pack, piece.data(), uint32_t(piece.size()));
        if (n < 0) {
            UPD_LOGE("read %s from update package zip failed", w->data_src_file);
            result = WVUPDATE_ERR_PACKAGE;
            break;
        }
        if (n == 0)
            break;
        // Here the current size is that of the piece, not of the whole member, because each piece
        // is a write of its own.
        ctx->progress->current_file_size = uint32_t(n);
        // `offset` is where the piece belongs in the device file. With full reads, 25000 bytes go
        // out as 10240 at 0, 10240 at 10240 and 4520 at 20480.
        ret = adv_cfg_file_write_multipart(ctx->handle, file_id, piece.data(), uint32_t(n), offset);
        if (ret != 0) {
            UPD_LOGE("ret = %d", ret);
            UPD_LOGE("adv_cfg_file_write failed!");
            UPD_LOGE("download whole data failed");
            result = WVUPDATE_ERR_FILE_WRITE;
            break;
        }
        progress_add(ctx->progress, uint32_t(n));
        offset += uint32_t(n);
    }
    wvorder_delete_callback_function(ctx->handle, 0);
    // Runs after a failed write too, so the device file is not left open. A failure to close
    // replaces an earlier error code in the result.
    if (adv_cfg_file_close(ctx->handle, file_id) != 0) {
        UPD_LOGE("adv_cfg_file_close failed!");
        result = WVUPDATE_ERR_FILE_CLOSE;
    }
    pack_tool_close_cur_file(ctx->pack);
    return result;
}

// Sends the image named by firmware_src_file through basic_firmware_download, after checking it
// against firmware_hash. The ir_download_firmware_v2 step instead writes the firmware_bt image as
// an ordinary device file.
int ir_upgrade_firmware_v1(upgrade_context *ctx)
{
    if (ctx->skip_firmware) {
        UPD_LOGD("skip download firmware");
        return 0;
    }
    const manifest_view m = manifest(ctx);
    uint32_t length = 0;
    Buffer data;
    if (int rc = read_member(ctx, m.firmware.firmware_src_file, &data, &length, __func__,
                             "get firmwaredata from whole package failed", "read fw data length error"))
        return rc;
    UPD_LOGD("firmware data length is %d", int(length));
    ctx->progress->current_file_size = length;
    UPD_LOGD("make sure firmware data is correct according hash");
    std::string digest;
    if (md5_digest(data.get(), length, &digest) != 0) {
        UPD_LOGE("fail to calculate fw hash");
        return WVUPDATE_ERR_DIGEST;
    }
    // Compared before the download starts, so an image that does not match its manifest is not
    // sent.
    if (digest != m.firmware.firmware_hash) {
        UPD_LOGE("fail to pass firmware hash correction");
        return WVUPDATE_ERR_DIGEST_MISMATCH;
    }
    // The callback is registered around the download alone and removed before the result is
    // examined, so a failure does not leave it registered.
    wvorder_init_callback_function(ctx->handle, 0, upgrade_progress_forward, ctx->progress);
    const int ret = basic_firmware_download(ctx->handle, m.firmware.firmware_src_file, data.get(), length);
    wvorder_delete_callback_function(ctx->handle, 0);
    if (ret != 0) {
        UPD_LOGE("fail to download firmware, please try again!");
        return WVUPDATE_ERR_FIRMWARE;
    }
    // Sets the finished share outright instead of adding to it: 100000 of 400000 bytes gives 0.25.
    // A total of 0 gives 0 and avoids the division.
    ctx->progress->completed =
        ctx->progress->bytes_to_write ? float(length) / float(ctx->progress->bytes_to_write) : 0;
    return 0;
}

int ir_download_firmware_v2(upgrade_context *ctx)
{
    if (ctx->skip_firmware) {
        UPD_LOGD("skip download firmware");
        return 0;
    }
    const manifest_view m = manifest(ctx);
    // The device name "firmware.bin" is what triggers the check of the leading four bytes in the
    // helper.
    const int ret = ir_download_diff_pkg_one_file(ctx, m.firmware.firmware_bt_src_file, "firmware.bin",
                                                  m.firmware.firmware_bt_hash);
    // Whatever went wrong, be it the package, the digest or the write, the caller gets the
    // firmware error; the precise code appears only in the log.
    if (ret != 0) {
        UPD_LOGE("upgrade fw failed ret=%d", ret);
        return WVUPDATE_ERR_FIRMWARE;
    }
    return 0;
}

} // namespace wvupdate
