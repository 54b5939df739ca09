// Manifest text of any shape through the manifest parsers.
#include "log.h"
#include "manifest.h"

#include "wvupdate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (wvupdate_log_register(2, nullptr, nullptr), true);
    (void)quiet;
    // Parsed with its length: member bytes have no terminating zero.
    cJSON *root = cJSON_ParseWithLength(reinterpret_cast<const char *>(data), size);
    if (!root)
        return 0;
    wvupdate::whole_package_param whole{};
    wvupdate::parse_whole_package_json_param(root, &whole);
    auto *diff =
        static_cast<wvupdate::update_package_param *>(std::calloc(1, sizeof(wvupdate::update_package_param)));
    if (diff)
        wvupdate::parse_update_package_json_param(root, diff);
    std::free(diff);
    cJSON_Delete(root);
    return 0;
}
