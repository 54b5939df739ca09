// The library's two log sinks. Both discard until wvflash_log_register is called; the settings
// are process-wide and are set before downloads run.
#include "log.h"

#include "wvflash.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace wvflash
{
namespace
{

constexpr size_t kMessageBytes = 1000;

struct Sinks {
    std::atomic<bool> debug{false};
    std::atomic<bool> error{false};
    std::atomic<wvflash_log_callback> callback{nullptr};
    std::atomic<void *> user{nullptr};
};

Sinks &sinks()
{
    static Sinks s;
    return s;
}

// Distinct addresses handed back as the opaque value: the sink now in the debug slot.
char g_print_sink;
char g_discard_sink;

} // namespace

void log_message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
{
    Sinks &s = sinks();
    if (!(error ? s.error : s.debug).load(std::memory_order_relaxed))
        return;
    char buf[kMessageBytes] = {};
    int n = std::snprintf(buf, sizeof buf, "libwvflash %s [%s:%d/%s] ", error ? "error" : "debug", file, line,
                          func ? func : "");
    if (n >= 0 && size_t(n) < sizeof buf - 1) {
        va_list ap;
        va_start(ap, fmt);
        int m = std::vsnprintf(buf + n, sizeof buf - size_t(n), fmt, ap);
        va_end(ap);
        if (m >= 0) {
            size_t used = size_t(n) + size_t(m);
            if (used < sizeof buf - 1) {
                buf[used] = '\n';
                buf[used + 1] = '\0';
            }
        }
    }
    if (wvflash_log_callback cb = s.callback.load())
        cb(buf, s.user.load());
    else
        std::printf("%s\n", buf);
    std::fflush(stdout);
}

} // namespace wvflash

extern "C" void *wvflash_log_register(int32_t level, wvflash_log_callback callback, void *user)
{
    auto &s = wvflash::sinks();
    s.user = user;
    s.callback = callback;
    s.debug = level == 0;
    s.error = level == 0 || level == 1;
    return s.debug ? &wvflash::g_print_sink : &wvflash::g_discard_sink;
}

extern "C" const char *wvflash_version(void)
{
    return "libwvflash develop";
}

extern "C" const char *wvflash_version_number(void)
{
    return "develop";
}
