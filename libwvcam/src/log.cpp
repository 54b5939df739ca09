#include "log.h"

#include "wvcam.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace wvcam
{
namespace
{

constexpr size_t kMessageBytes = 200;

struct Sinks {
    std::atomic<bool> debug{false};
    std::atomic<bool> error{false};
    std::atomic<log_callback> callback{nullptr};
};

Sinks &sinks()
{
    static Sinks s;
    return s;
}

// Distinct addresses handed back by wvcam_log_register as the opaque sink value.
char g_print_sink;
char g_discard_sink;

} // namespace

void log_message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
{
    Sinks &s = sinks();
    if (!(error ? s.error : s.debug).load(std::memory_order_relaxed))
        return;
    char buf[kMessageBytes] = {};
    int n = std::snprintf(buf, sizeof buf, "libwvcam %s [%s:%d/%s] ", error ? "error" : "debug", file, line,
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
    if (log_callback cb = s.callback.load())
        cb(buf, nullptr);
    else
        std::printf("%s", buf);
    std::fflush(stdout);
}

} // namespace wvcam

extern "C" void *wvcam_log_register(int32_t level, log_callback callback)
{
    auto &s = wvcam::sinks();
    s.callback = callback;
    s.debug = level == 0;
    s.error = level == 0 || level == 1;
    return s.debug ? &wvcam::g_print_sink : &wvcam::g_discard_sink;
}

extern "C" const char *wvcam_version(void)
{
    return "libwvcam develop";
}
extern "C" const char *wvcam_version_number(void)
{
    return "develop";
}
