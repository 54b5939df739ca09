#include "wvb_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace wvblend
{
namespace
{

struct Sink {
    bool prints;
};

Sink g_print{true};
Sink g_discard{false};
Sink *g_debug = &g_discard;
Sink *g_error = &g_discard;

constexpr std::size_t kLogBuffer = 200;

} // namespace

void *setLogLevel(int level)
{
    g_debug = level == 0 ? &g_print : &g_discard;
    g_error = (level == 0 || level == 1) ? &g_print : &g_discard;
    return g_debug;
}

void logMessage(LogKind kind, const char *file, int line, const char *func, const char *fmt, ...)
{
    const Sink *sink = kind == LogKind::Error ? g_error : g_debug;
    if (!sink->prints)
        return;
    char buf[kLogBuffer];
    std::memset(buf, 0, sizeof buf);
    int used = std::snprintf(buf, sizeof buf, "libwvblend_opengl %s [%s:%d/%s] ",
                             kind == LogKind::Error ? "error" : "debug", file, line, func);
    if (used >= 0 && static_cast<std::size_t>(used) < sizeof buf - 1) {
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf + used, sizeof buf - used, fmt, ap);
        va_end(ap);
        std::size_t len = std::strlen(buf);
        if (len < sizeof buf - 1)
            buf[len] = '\n';
    }
    std::printf("%s", buf);
    std::fflush(stdout);
}

} // namespace wvblend
