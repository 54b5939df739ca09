// The log of each of our shared libraries: a debug and an error sink, set together by the
// library's log-register export (level 0 both, 1 errors only, any other value none). A message is
// "<library> debug|error [file:line/routine] " + text + line feed, formatted into a zeroed buffer of
// the library's size (longer text is cut), then passed to the registered callback or printed to
// standard output with the library's format; standard output is flushed after each message.
// Register before logging starts: the atomics only keep a late reader from seeing a torn value.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace vqlib
{

using LogCallback = void (*)(const char *message, void *user);

class LibraryLog
{
public:
    static constexpr size_t kMaxBytes = 1024;

    // print_format: how a message goes to standard output ("%s", or "%s\n" for an empty line after it).
    constexpr LibraryLog(const char *name, size_t bytes, const char *print_format, bool print_at_load)
        : name_(name), bytes_(bytes < kMaxBytes ? bytes : kMaxBytes), format_(print_format),
          debug_(print_at_load), error_(print_at_load)
    {
    }

    // Sets the level and the callback (null: standard output); returns an opaque value naming the
    // sink now in the debug slot.
    void *set(int32_t level, LogCallback callback, void *user);

    void message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
        __attribute__((format(printf, 6, 7)));
    void vmessage(bool error, const char *file, int line, const char *func, const char *fmt, va_list ap)
        __attribute__((format(printf, 6, 0)));

private:
    const char *name_;
    size_t bytes_;
    const char *format_;
    std::atomic<bool> debug_;
    std::atomic<bool> error_;
    std::atomic<LogCallback> callback_{nullptr};
    std::atomic<void *> user_{nullptr};
};

} // namespace vqlib
