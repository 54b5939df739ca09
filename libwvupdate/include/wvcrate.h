// Zip tool of the update library: reads members of an update package, reports sizes and folder
// contents, and adds, replaces, copies and deletes members (libzip underneath).
//
// Results: 0 success; -1 a null argument, a name too long for its record, or a read failure;
// -2 out of memory; -3 opening, reading or writing an archive failed; -4 a member, folder or file
// was not found. Archives that an export changes are opened with create-if-missing and written
// when the export closes them, also after a later failure in the same call.
#pragma once

#include <stdint.h>

#include <cJSON.h>
#include <zip.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WVCRATE_API __attribute__((visibility("default")))

#define PACK_TOOL_ERR_PARAM (-1)
#define PACK_TOOL_ERR_MEMORY (-2)
#define PACK_TOOL_ERR_ZIP (-3)
#define PACK_TOOL_ERR_NOT_FOUND (-4)

#define PACK_TOOL_FOLDER_PATH_BYTES 500
#define PACK_TOOL_MEMBER_NAME_BYTES 504

// An open package: the archive (opened with the consistency check) and at most one member open for
// reading.
typedef struct pack_context pack_context;

typedef struct folder_info {
    char folder_path[PACK_TOOL_FOLDER_PATH_BYTES];
    uint16_t begin_index; // the folder's own entry
    uint16_t end_index;   // its last member
    uint16_t file_count;  // end_index - begin_index
} folder_info;

typedef struct folder_file_info {
    char name[PACK_TOOL_MEMBER_NAME_BYTES];
    uint64_t size; // uncompressed
    uint16_t index;
    int32_t is_folder; // 1 when the name ends in "/"
} folder_file_info;

// ---- package access ----------------------------------------------------------------------------------
// Stores a new context in *slot before opening; on an open failure *slot still needs pack_tool_release.
WVCRATE_API int pack_tool_create(pack_context **slot, const char *zip_path);
WVCRATE_API int pack_tool_check_file(pack_context *ctx, const char *member);
// Opens the member as the current one; *length its uncompressed size (members of 4 GiB or more: -3).
WVCRATE_API int pack_tool_open_file(pack_context *ctx, const char *member, uint32_t *length);
// Bytes read, 0 at the end or for size 0, -1 without an open member or on a read failure.
WVCRATE_API int32_t pack_tool_read(pack_context *ctx, uint8_t *buffer, uint32_t size);
WVCRATE_API int pack_tool_close_cur_file(pack_context *ctx);
WVCRATE_API int pack_tool_release(pack_context *ctx);
// Sum of the members' uncompressed sizes, or a negative result.
WVCRATE_API int64_t cal_total_size(pack_context *ctx, const char **members, int32_t count);
WVCRATE_API int get_total_size_of_all_files_from_close_zip(const char *zip_path, int64_t *total);

// ---- members by path -----------------------------------------------------------------------------------
// *length on entry: the buffer's capacity; on return the member's size (a larger member: -3, nothing read).
WVCRATE_API int get_file_data_from_closed_zip(const char *zip_path, const char *member, void *buffer,
                                              uint64_t *length);
WVCRATE_API int get_file_data_from_open_zip(zip_t *archive, const char *member, void *buffer,
                                            uint64_t *length);
WVCRATE_API int add_file_to_closed_zip_using_file_buffer(const char *zip_path, const char *member,
                                                         const void *data, uint64_t length);
// The data must stay valid until the caller closes the archive.
WVCRATE_API int add_file_to_open_zip_using_file_buffer(zip_t *archive, const char *member, const void *data,
                                                       uint64_t length);
WVCRATE_API int add_file_to_zip_using_file_path(const char *zip_path, const char *file_path,
                                                const char *member);
WVCRATE_API int delete_file_in_zip(const char *zip_path, const char *member);
WVCRATE_API int add_file_with_specified_name_from_one_zip_to_another(const char *src_zip,
                                                                     const char *src_member,
                                                                     const char *dst_zip,
                                                                     const char *dst_member);
// Copies every member whose name begins with src_folder (the folder's own entry excepted) into
// dst_folder (which ends in "/") under its base name; *altered the number copied.
WVCRATE_API int merge_files_between_two_folders_in_zip(const char *src_zip, const char *src_folder,
                                                       const char *dst_zip, const char *dst_folder,
                                                       int32_t *altered);

// ---- folders ------------------------------------------------------------------------------------------
WVCRATE_API int get_folder_info_in_zip(const char *zip_path, const char *folder, folder_info *info);
// order 0: the folder's own entry, 1 its first member.
WVCRATE_API int get_file_info_in_folder_from_zip(const char *zip_path, const char *folder, int32_t order,
                                                 folder_file_info *info);

// ---- other -------------------------------------------------------------------------------------------
// Sets the string of the item `name` (found ignoring case) or adds one.
WVCRATE_API int cjson_add_string_to_object(cJSON *object, const char *name, const char *text);
// level 0: debug and error messages to standard output, 1: errors only, other: none (the state at load).
WVCRATE_API void *packtool_log_register(int32_t level);
WVCRATE_API const char *wvcrate_tool_version(void);

#ifdef __cplusplus
}
#endif
