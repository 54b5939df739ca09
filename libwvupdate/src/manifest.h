// Update package manifests ("whole_package.json", "update_package.json") and the records filled
// from them. Texts point into the parsed cJSON tree, which lives as long as the run.
#pragma once

#include <cJSON.h>

#include <cstdint>

namespace wvupdate
{

constexpr int kMaxUpdateLib = 100;
constexpr int kMaxFileInfoList = 5;
constexpr int kMaxUpdateFileInfo = 100;

// "firmware_info", alike in both manifests.
struct firmware_param {
    int32_t baudrate;
    const char *firmware_version, *firmware_hash, *firmware_src_file, *firmware_bt_hash,
        *firmware_bt_src_file;
};

struct whole_package_param {
    const char *generate_time, *device_name, *customer_id;
    bool check_flag;
    firmware_param firmware;
    const char *data_version, *data_hash, *data_src_file;
    const char *whole_package_version, *whole_version;
};

struct diff_file_item {
    const char *update_file, *src_file, *data_hash;
};

struct update_file_item {
    const char *update_type, *update_file, *src_file, *init_hash, *present_hash;
};

struct update_data_param {
    bool update_flag;
    const char *data_version;
    int32_t update_file_info_count;
    int32_t file_info_list_count;
    diff_file_item file_info_list[kMaxFileInfoList];
    update_file_item update_file_info[kMaxUpdateFileInfo];
};

struct update_package_param {
    const char *generate_time, *device_name, *customer_id;
    bool check_flag;
    const char *data_version;
    firmware_param firmware;
    const char *whole_package_version, *whole_version;
    bool default_present;
    int32_t entry_count;
    update_data_param entries[kMaxUpdateLib + 1]; // the last one: default_update_data
};

// The values both manifests share, as the engine's checks use them.
struct manifest_view {
    const char *device_name = "";
    bool check_flag = false;
    firmware_param firmware = {0, "", "", "", "", ""};
    const char *data_version = "", *whole_package_version = "";
};

// Fills the record from the tree: always succeeds.
int parse_whole_package_json_param(cJSON *root, whole_package_param *out);
// -921 (WVUPDATE_ERR_DIFF_MANIFEST) when a required value is missing or an array is longer than
// the record holds.
int parse_update_package_json_param(cJSON *root, update_package_param *out);

} // namespace wvupdate
