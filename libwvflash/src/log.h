#pragma once

namespace wvflash
{

void log_message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace wvflash

#define WVFLASH_LOGD(...) ::wvflash::log_message(false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define WVFLASH_LOGE(...) ::wvflash::log_message(true, __FILE__, __LINE__, __func__, __VA_ARGS__)
// For messages a helper logs on behalf of the routine that owns the step.
#define WVFLASH_LOGD_AS(func, ...) ::wvflash::log_message(false, __FILE__, __LINE__, func, __VA_ARGS__)
#define WVFLASH_LOGE_AS(func, ...) ::wvflash::log_message(true, __FILE__, __LINE__, func, __VA_ARGS__)
