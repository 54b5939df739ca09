// Device-information strings of any shape through parse_device_information, for every channel type.
#include "wvupdate.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = (wvupdate_log_register(2, nullptr, nullptr), true);
    (void)quiet;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    dev_param *out = nullptr;
    parse_device_information(int32_t(data[0] % 8), text.c_str(), &out);
    std::free(out);
    return 0;
}
