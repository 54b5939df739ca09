#include "wvflash.h"

namespace
{

int download_unavailable(void *, const char *, const uint8_t *, uint32_t, ir_progress_callback, void *)
{
    return WVFLASH_ERR_UNSUPPORTED;
}

int status_unavailable(void *, void *, int32_t *)
{
    return WVFLASH_ERR_UNSUPPORTED;
}

} // namespace

extern "C" {

void wvflash_log_register(int32_t, wvflash_log_callback, void *) {}

const char *wvflash_version(void)
{
    return "wvflash 0.1.0";
}

int wvflash_handle_create(ir_control_handle *table)
{
    if (!table)
        return WVFLASH_ERR_PARAM;
    table->firmware_download = download_unavailable;
    table->detect_device_status = status_unavailable;
    return 0;
}
}
