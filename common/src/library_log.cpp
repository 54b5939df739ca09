/*
 * Filters, formats and delivers log messages. set stores the switches and the callback, message
 * wraps its arguments for vmessage, and vmessage does the work in a stack buffer.
 */
#include "library_log.h"

#include <cstdarg>
#include <cstdio>

namespace vqlib
{
namespace
{

// Distinct addresses handed back as the opaque sink value.
char g_print_sink;
char g_discard_sink;

} // namespace

void *LibraryLog::set(int32_t level, LogCallback callback, void *user)
{
    // Stored before the callback, so a thread that sees the new callback does not pair it with the
    // older user pointer.
    user_ = user;
    callback_ = callback;
    debug_ = level == 0;
    error_ = level == 0 || level == 1;
    return debug_ ? &g_print_sink : &g_discard_sink;
}

void LibraryLog::message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vmessage(error, file, line, func, fmt, ap);
    va_end(ap);
}

void LibraryLog::vmessage(bool error, const char *file, int line, const char *func, const char *fmt, va_list ap)
{
    if (!(error ? error_ : debug_).load(std::memory_order_relaxed))
        return;
    char buf[kMaxBytes] = {};
    const size_t size = bytes_;
    int n = std::snprintf(buf, size, "%s %s [%s:%d/%s] ", name_, error ? "error" : "debug", file, line,
                          func ? func : "");
    if (n >= 0 && size_t(n) < size - 1) {
        int m = std::vsnprintf(buf + n, size - size_t(n), fmt, ap);
        // The line feed needs a spare byte before the terminator: with size 1024 and a 40-byte
        // prefix, text up to 982 bytes gets one.
        if (m >= 0 && size_t(n) + size_t(m) < size - 1)
            buf[n + m] = '\n';
    }
    if (LogCallback cb = callback_.load())
        cb(buf, user_.load());
    else
        std::printf(format_, buf);
    std::fflush(stdout);
}

} // namespace vqlib
