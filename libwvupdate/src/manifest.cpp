// Reading the manifests: keys ignore case (first match), texts that are missing or not strings are
// empty, flags are true only for JSON true, digests ("_hash" keys) are lower-cased.
#include "manifest.h"

#include "log.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace wvupdate
{
namespace
{

const char *text(const cJSON *object, const char *key)
{
    const cJSON *item = cJSON_GetObjectItem(object, key);
    if (!cJSON_IsString(item) || !item->valuestring)
        return "";
    const size_t n = std::strlen(key);
    if (n >= 5 && std::strcmp(key + n - 5, "_hash") == 0)
        for (char *p = item->valuestring; *p; ++p)
            *p = char(std::tolower(static_cast<unsigned char>(*p)));
    return item->valuestring;
}

bool flag(const cJSON *object, const char *key)
{
    return cJSON_IsTrue(cJSON_GetObjectItem(object, key));
}

// The integer part of a number; 115200 when absent or not a number.
int32_t baudrate(const cJSON *firmware)
{
    const cJSON *item = cJSON_GetObjectItem(firmware, "baudrate");
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble))
        return 115200;
    const double v = std::trunc(item->valuedouble);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

struct FirmwareInfo {
    int32_t baudrate = 0;
    const char *version = "", *hash = "", *src = "", *bt_hash = "", *bt_src = "";
};

constexpr const char *kWholeFunc = "parse_whole_package_json_param";
constexpr const char *kDiffFunc = "parse_update_package_json_param";

FirmwareInfo firmware_info(const cJSON *root, const char *func)
{
    FirmwareInfo f;
    const cJSON *fw = cJSON_GetObjectItem(root, "firmware_info");
    if (!cJSON_IsObject(fw))
        return f;
    f.baudrate = baudrate(fw);
    f.version = text(fw, "firmware_version");
    f.hash = text(fw, "firmware_hash");
    f.src = text(fw, "firmware_src_file");
    f.bt_hash = text(fw, "firmware_bt_hash");
    f.bt_src = text(fw, "firmware_bt_src_file");
    UPD_LOGD_AS(func, "firmware_baudrate = %d", f.baudrate);
    UPD_LOGD_AS(func, "firmware_version = %s", f.version);
    UPD_LOGD_AS(func, "firmware_hash = %s", f.hash);
    UPD_LOGD_AS(func, "firmware_src_file = %s", f.src);
    UPD_LOGD_AS(func, "firmware_with_bt_hash = %s", f.bt_hash);
    UPD_LOGD_AS(func, "firmware_with_bt_src_file = %s", f.bt_src);
    return f;
}

int parse_update_data(const cJSON *object, update_data_param *out)
{
    constexpr const char *func = "parse_update_data";
    out->data_version = text(object, "data_version");
    UPD_LOGD_AS(func, "-------- data_version = %s --------", out->data_version);
    out->update_flag = flag(object, "update_flag");
    UPD_LOGD_AS(func, "--------- update_flag = %d --------", out->update_flag);
    const cJSON *list = cJSON_GetObjectItem(object, "file_info_list");
    if (cJSON_IsArray(list)) {
        const int n = cJSON_GetArraySize(list);
        if (n > kMaxFileInfoList) {
            UPD_LOGE_AS(func, "file_info_list has %d items, more than %d", n, kMaxFileInfoList);
            return -921;
        }
        out->file_info_list_count = n;
        for (int i = 0; i < n; ++i) {
            const cJSON *item = cJSON_GetArrayItem(list, i);
            diff_file_item &d = out->file_info_list[i];
            d.update_file = text(item, "update_file");
            d.src_file = text(item, "src_file");
            d.data_hash = text(item, "data_hash");
            UPD_LOGD_AS(func, "update_file = %s", d.update_file);
            UPD_LOGD_AS(func, "src_file = %s", d.src_file);
            UPD_LOGD_AS(func, "data_hash = %s", d.data_hash);
        }
    }
    const cJSON *infos = cJSON_GetObjectItem(object, "update_file_info");
    if (cJSON_IsArray(infos)) {
        const int n = cJSON_GetArraySize(infos);
        if (n > kMaxUpdateFileInfo) {
            UPD_LOGE_AS(func, "update_file_info has %d items, more than %d", n, kMaxUpdateFileInfo);
            return -921;
        }
        out->update_file_info_count = n;
        for (int i = 0; i < n; ++i) {
            const cJSON *item = cJSON_GetArrayItem(infos, i);
            update_file_item &u = out->update_file_info[i];
            u.update_file = text(item, "update_file");
            u.src_file = text(item, "src_file");
            u.init_hash = text(item, "init_hash");
            u.present_hash = text(item, "present_hash");
            u.update_type = text(item, "update_type");
            UPD_LOGD_AS(func, "update_file = %s", u.update_file);
            UPD_LOGD_AS(func, "src_file = %s", u.src_file);
            UPD_LOGD_AS(func, "init_data_hash = %s", u.init_hash);
            UPD_LOGD_AS(func, "present_data_hash = %s", u.present_hash);
            UPD_LOGD_AS(func, "update_type = %s", u.update_type);
        }
    }
    return 0;
}

} // namespace

int parse_whole_package_json_param(cJSON *root, whole_package_param *out)
{
    constexpr const char *func = kWholeFunc;
    out->generate_time = text(root, "generate_time");
    out->device_name = text(root, "device_name");
    out->customer_id = text(root, "customer_id");
    out->check_flag = flag(root, "check_flag");
    out->whole_package_version = text(root, "whole_package_version");
    out->whole_version = text(root, "whole_version");
    UPD_LOGD_AS(func, "generate_time = %s", out->generate_time);
    UPD_LOGD_AS(func, "device_name = %s", out->device_name);
    UPD_LOGD_AS(func, "customer_id = %s", out->customer_id);
    UPD_LOGD_AS(func, "check_flag = %d", out->check_flag);
    UPD_LOGD_AS(func, "whole_package_version = %s", out->whole_package_version);
    UPD_LOGD_AS(func, "whole_version = %s", out->whole_version);
    const FirmwareInfo f = firmware_info(root, func);
    out->baudrate = f.baudrate;
    out->firmware_version = f.version;
    out->firmware_hash = f.hash;
    out->firmware_src_file = f.src;
    out->firmware_bt_hash = f.bt_hash;
    out->firmware_bt_src_file = f.bt_src;
    out->data_version = out->data_hash = out->data_src_file = "";
    const cJSON *data = cJSON_GetObjectItem(root, "data_info");
    if (cJSON_IsObject(data)) {
        out->data_version = text(data, "data_version");
        out->data_hash = text(data, "data_hash");
        out->data_src_file = text(data, "data_src_file");
        UPD_LOGD_AS(func, "data_version = %s", out->data_version);
        UPD_LOGD_AS(func, "data_hash = %s", out->data_hash);
        UPD_LOGD_AS(func, "data_src_file = %s", out->data_src_file);
    }
    return 0;
}

int parse_update_package_json_param(cJSON *root, update_package_param *out)
{
    constexpr const char *func = kDiffFunc;
    out->device_name = text(root, "device_name");
    out->generate_time = text(root, "generate_time");
    out->customer_id = text(root, "customer_id");
    out->check_flag = flag(root, "check_flag");
    out->whole_version = text(root, "whole_version");
    out->whole_package_version = text(root, "whole_package_version");
    out->data_version = text(root, "data_version");
    UPD_LOGD_AS(func, "device_name = %s", out->device_name);
    UPD_LOGD_AS(func, "generate_time = %s", out->generate_time);
    UPD_LOGD_AS(func, "customer_id = %s", out->customer_id);
    UPD_LOGD_AS(func, "check_flag = %d", out->check_flag);
    UPD_LOGD_AS(func, "whole_version = %s", out->whole_version);
    UPD_LOGD_AS(func, "whole_package_version = %s", out->whole_package_version);
    UPD_LOGD_AS(func, "data_version = %s", out->data_version);
    if ((out->check_flag && !*out->device_name) || !*out->whole_version || !*out->whole_package_version ||
        !*out->data_version) {
        UPD_LOGE_AS(func, "update_package.json lacks a required value");
        return -921;
    }
    const FirmwareInfo f = firmware_info(root, func);
    out->baudrate = f.baudrate;
    out->firmware_version = f.version;
    out->firmware_hash = f.hash;
    out->firmware_src_file = f.src;
    out->firmware_bt_hash = f.bt_hash;
    out->firmware_bt_src_file = f.bt_src;
    const cJSON *lib = cJSON_GetObjectItem(root, "update_lib");
    if (cJSON_IsArray(lib)) {
        const int n = cJSON_GetArraySize(lib);
        if (n > kMaxUpdateLib) {
            UPD_LOGE_AS(func, "update_lib has %d entries, more than %d", n, kMaxUpdateLib);
            return -921;
        }
        for (int i = 0; i < n; ++i) {
            UPD_LOGD_AS(func, "==================== parse data update %d ==============================", i);
            if (int rc = parse_update_data(cJSON_GetArrayItem(lib, i), &out->entries[i]))
                return rc;
        }
        out->entry_count = n;
    }
    const cJSON *def = cJSON_GetObjectItem(root, "default_update_data");
    if (cJSON_IsObject(def)) {
        UPD_LOGD_AS(func, "==================== parse default data update ==============================");
        if (int rc = parse_update_data(def, &out->entries[kMaxUpdateLib]))
            return rc;
        out->default_present = true;
    }
    return 0;
}

} // namespace wvupdate
