// Reading the manifests: keys ignore case (first match), texts that are missing or not strings are
// empty, flags are true only for JSON true, digests ("_hash" keys) are lower-cased.
#include "manifest.h"

#include "log.h"

#include "wvupdate.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace wvupdate
{
namespace
{

// The result points into the tree and is not a copy. A null `object` or a missing key also ends in
// "", because cJSON's lookup and type test both accept null, so callers can dereference or compare
// the text without a check.
const char *text(const cJSON *object, const char *key)
{
    const cJSON *item = cJSON_GetObjectItem(object, key);
    if (!cJSON_IsString(item) || !item->valuestring)
        return "";
    // The key's ending decides the case folding: "data_hash" has n = 9, key + 4 is "_hash", and
    // its value is lowered, while "data_version" is left as it is. The n >= 5 test keeps the
    // pointer from starting before the key.
    const size_t n = std::strlen(key);
    // The value is lowered in place inside the tree, because digests are later compared byte for
    // byte. The unsigned char cast matters: tolower is undefined for negative char values.
    if (n >= 5 && std::strcmp(key + n - 5, "_hash") == 0)
        for (char *p = item->valuestring; *p; ++p)
            *p = char(std::tolower(static_cast<unsigned char>(*p)));
    return item->valuestring;
}

bool flag(const cJSON *object, const char *key)
{
    // A missing key gives false, and so do the number 1 and the string "true".
    return cJSON_IsTrue(cJSON_GetObjectItem(object, key));
}

// The integer part of a number; 115200 when absent or not a number.
int32_t baudrate(const cJSON *firmware)
{
    const cJSON *item = cJSON_GetObjectItem(firmware, "baudrate");
    // A literal too large for a double, such as 1e999, is parsed as infinity, so it takes the
    // default here and does not reach the clamp.
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble))
        return 115200;
    // Truncation is toward zero, so 921600.9 gives 921600. The clamp comes before the cast because
    // converting an out-of-range double to int32_t is undefined; 3000000000 becomes 2147483647.
    const double v = std::trunc(item->valuedouble);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Passed down as `func`, so that lines logged by the helpers carry the parser's name and not the
// helper's own.
constexpr const char *kWholeFunc = "parse_whole_package_json_param";
constexpr const char *kDiffFunc = "parse_update_package_json_param";

// Reads one text and logs it as "<label> = <value>".
const char *logged(const char *func, const cJSON *object, const char *key, const char *label = nullptr)
{
    // The text is fetched before logging, so a hash shows up in the log already lower-cased, as it
    // will be compared.
    const char *value = text(object, key);
    UPD_LOGD_AS(func, "%s = %s", label ? label : key, value);
    return value;
}

firmware_param firmware_info(const cJSON *root, const char *func)
{
    // Without a "firmware_info" object the texts are empty and the baudrate is 0; an object that
    // merely lacks "baudrate" gives 115200 instead.
    firmware_param f = {0, "", "", "", "", ""};
    const cJSON *fw = cJSON_GetObjectItem(root, "firmware_info");
    if (!cJSON_IsObject(fw))
        return f;
    f.baudrate = baudrate(fw);
    UPD_LOGD_AS(func, "firmware_baudrate = %d", f.baudrate);
    f.firmware_version = logged(func, fw, "firmware_version");
    f.firmware_hash = logged(func, fw, "firmware_hash");
    f.firmware_src_file = logged(func, fw, "firmware_src_file");
    f.firmware_bt_hash = logged(func, fw, "firmware_bt_hash", "firmware_with_bt_hash");
    f.firmware_bt_src_file = logged(func, fw, "firmware_bt_src_file", "firmware_with_bt_src_file");
    return f;
}

// Calls fill(element, index) for each element of the array `key` (none when it is missing); more
// elements than `max` is an error: the record has no room for them.
template <typename Fill>
int read_array(const cJSON *object, const char *key, int max, int32_t *count, const char *func, Fill fill)
{
    const cJSON *list = cJSON_GetObjectItem(object, key);
    // A missing list leaves *count untouched, so the record must have been zeroed beforehand, as
    // ir_parse_json does with calloc.
    if (!cJSON_IsArray(list))
        return 0;
    const int n = cJSON_GetArraySize(list);
    // Checked before the first fill, so no index can run past the fixed array in the record.
    if (n > max) {
        UPD_LOGE_AS(func, "%s has %d items, more than %d", key, n, max);
        return WVUPDATE_ERR_DIFF_MANIFEST;
    }
    // *count is set only after the last element, so when an element fails the zeroed count stays 0
    // and the half-filled list reads as empty.
    for (int i = 0; i < n; ++i)
        if (int rc = fill(cJSON_GetArrayItem(list, i), i))
            return rc;
    *count = n;
    return 0;
}

// Fills one data update, used both for the elements of "update_lib" and for the default. Texts
// cannot fail, so the one source of an error is a list longer than its array: 5 for
// file_info_list, 100 for update_file_info.
int parse_update_data(const cJSON *object, update_data_param *out)
{
    // Spelled out because __func__ inside the lambdas below would name their call operator.
    constexpr const char *func = "parse_update_data";
    out->data_version = text(object, "data_version");
    UPD_LOGD_AS(func, "-------- data_version = %s --------", out->data_version);
    out->update_flag = flag(object, "update_flag");
    UPD_LOGD_AS(func, "--------- update_flag = %d --------", out->update_flag);
    int rc = read_array(object, "file_info_list", kMaxFileInfoList, &out->file_info_list_count, func,
                        [&](const cJSON *item, int i) {
                            diff_file_item &d = out->file_info_list[i];
                            d.update_file = logged(func, item, "update_file");
                            d.src_file = logged(func, item, "src_file");
                            d.data_hash = logged(func, item, "data_hash");
                            return 0;
                        });
    if (rc)
        return rc;
    return read_array(object, "update_file_info", kMaxUpdateFileInfo, &out->update_file_info_count, func,
                      [&](const cJSON *item, int i) {
                          update_file_item &u = out->update_file_info[i];
                          u.update_file = logged(func, item, "update_file");
                          u.src_file = logged(func, item, "src_file");
                          u.init_hash = logged(func, item, "init_hash", "init_data_hash");
                          u.present_hash = logged(func, item, "present_hash", "present_data_hash");
                          u.update_type = logged(func, item, "update_type");
                          return 0;
                      });
}

} // namespace

// Unlike the diff parser it requires nothing: a root with none of the keys still returns 0, with
// empty texts and baudrate 0.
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
    out->firmware = firmware_info(root, func);
    // The zeroed record holds null pointers here. Setting them to "" first keeps the three texts
    // readable when "data_info" is missing.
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

// `out` must come in zeroed, since the counts and default_present are written only on success. On
// an error the record may be partly filled.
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
    // An empty text counts as missing. The device name is required only when check_flag is set;
    // customer_id and generate_time may be empty.
    if ((out->check_flag && !*out->device_name) || !*out->whole_version || !*out->whole_package_version ||
        !*out->data_version) {
        UPD_LOGE_AS(func, "update_package.json lacks a required value");
        return WVUPDATE_ERR_DIFF_MANIFEST;
    }
    out->firmware = firmware_info(root, func);
    // Fills slots 0 to 99 in manifest order; an error in one entry ends the parsing of the whole
    // manifest.
    const int rc = read_array(
        root, "update_lib", kMaxUpdateLib, &out->entry_count, func, [&](const cJSON *entry, int i) {
            UPD_LOGD_AS(func, "==================== parse data update %d ==============================", i);
            return parse_update_data(entry, &out->entries[i]);
        });
    if (rc)
        return rc;
    const cJSON *def = cJSON_GetObjectItem(root, "default_update_data");
    if (cJSON_IsObject(def)) {
        UPD_LOGD_AS(func, "==================== parse default data update ==============================");
        // Slot 100 lies past the highest index "update_lib" can use, so the default cannot
        // overwrite an entry. default_present is set only after its parse succeeded.
        if (int rc = parse_update_data(def, &out->entries[kMaxUpdateLib]))
            return rc;
        out->default_present = true;
    }
    return 0;
}

} // namespace wvupdate
