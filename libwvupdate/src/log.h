// The library's two logs: the update log (both sinks print until wvupdate_log_register says
// otherwise, callback and user pointer) and the zip tool's log (silent until
// packtool_log_register, standard output only). Messages are cut to 511 characters.
#pragma once

#include "wvupdate.h"

#include <atomic>

namespace wvupdate
{

struct LogChannel {
    const char *name; // message prefix
    std::atomic<bool> debug;
    std::atomic<bool> error;
    std::atomic<wvupdate_log_callback> callback{nullptr};
    std::atomic<void *> user{nullptr};
};

LogChannel &update_log();
LogChannel &pack_log();

// Sets the sinks by level (0 both, 1 errors, other none); returns the opaque debug-sink value.
void *set_level(LogChannel &channel, int32_t level);

void log_message(LogChannel &channel, bool error, const char *file, int line, const char *func,
                 const char *fmt, ...) __attribute__((format(printf, 6, 7)));

} // namespace wvupdate

#define UPD_LOGD(...)                                                                                        \
    ::wvupdate::log_message(::wvupdate::update_log(), false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define UPD_LOGE(...)                                                                                        \
    ::wvupdate::log_message(::wvupdate::update_log(), true, __FILE__, __LINE__, __func__, __VA_ARGS__)
// For messages logged on behalf of a named routine (an export's helpers).
#define UPD_LOGD_AS(func, ...)                                                                               \
    ::wvupdate::log_message(::wvupdate::update_log(), false, __FILE__, __LINE__, func, __VA_ARGS__)
#define UPD_LOGE_AS(func, ...)                                                                               \
    ::wvupdate::log_message(::wvupdate::update_log(), true, __FILE__, __LINE__, func, __VA_ARGS__)

#define PACK_LOGD(...)                                                                                       \
    ::wvupdate::log_message(::wvupdate::pack_log(), false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define PACK_LOGE(...)                                                                                       \
    ::wvupdate::log_message(::wvupdate::pack_log(), true, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define PACK_LOGD_AS(func, ...)                                                                              \
    ::wvupdate::log_message(::wvupdate::pack_log(), false, __FILE__, __LINE__, func, __VA_ARGS__)
#define PACK_LOGE_AS(func, ...)                                                                              \
    ::wvupdate::log_message(::wvupdate::pack_log(), true, __FILE__, __LINE__, func, __VA_ARGS__)
