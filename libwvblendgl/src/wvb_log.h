#pragma once
// The library's two log sinks. Both discard until wvblend_opengl_log_register picks a level.

namespace wvblend
{

enum class LogKind { Debug, Error };

// Sets the sinks for a level (0 both print, 1 errors only, other none); returns the debug sink in force.
void *setLogLevel(int level);
void logMessage(LogKind kind, const char *file, int line, const char *func, const char *fmt, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace wvblend

#define WVB_ERROR(func, ...)                                                                                 \
    ::wvblend::logMessage(::wvblend::LogKind::Error, __FILE__, __LINE__, func, __VA_ARGS__)
