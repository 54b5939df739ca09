#include "log.h"

#include <cstdarg>
#include <cstdio>

namespace wvupdate
{
namespace
{

constexpr size_t kMessageBytes = 512;

// Distinct addresses handed back as the opaque value of the debug slot.
char g_print_sink;
char g_discard_sink;

} // namespace

// Process-wide; registering is not meant to race with logging, the atomics only keep a late reader
// from seeing a torn value.
LogChannel &update_log()
{
    static LogChannel c{"libwvupdate", {true}, {true}};
    return c;
}

LogChannel &pack_log()
{
    static LogChannel c{"packtool", {false}, {false}};
    return c;
}

void *set_level(LogChannel &channel, int32_t level)
{
    channel.debug = level == 0;
    channel.error = level == 0 || level == 1;
    return channel.debug ? &g_print_sink : &g_discard_sink;
}

void log_message(LogChannel &channel, bool error, const char *file, int line, const char *func,
                 const char *fmt, ...)
{
    if (!(error ? channel.error : channel.debug).load(std::memory_order_relaxed))
        return;
    char buf[kMessageBytes] = {};
    int n = std::snprintf(buf, sizeof buf, "%s %s [%s:%d/%s] ", channel.name, error ? "error" : "debug", file,
                          line, func ? func : "");
    if (n >= 0 && size_t(n) < sizeof buf - 1) {
        va_list ap;
        va_start(ap, fmt);
        int m = std::vsnprintf(buf + n, sizeof buf - size_t(n), fmt, ap);
        va_end(ap);
        if (m >= 0 && size_t(n) + size_t(m) < sizeof buf - 1)
            buf[n + m] = '\n';
    }
    if (wvupdate_log_callback cb = channel.callback.load())
        cb(buf, channel.user.load());
    else
        std::printf("%s", buf);
    std::fflush(stdout);
}

} // namespace wvupdate

extern "C" void *wvupdate_log_register(int32_t level, wvupdate_log_callback callback, void *user)
{
    auto &c = wvupdate::update_log();
    c.callback = callback;
    c.user = user;
    return wvupdate::set_level(c, level);
}

extern "C" const char *wvupdate_version(void)
{
    return "libwvupdate V2.4.3";
}

extern "C" const char *wvupdate_version_number(void)
{
    return "V2.4.3";
}
