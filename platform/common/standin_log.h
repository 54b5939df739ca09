// The message sink of a stand-in library: level 0 passes every message, 1 only errors, any other
// level none (the state at load). A message goes to the registered callback with its user pointer,
// or to standard output when none is registered. Each library keeps one sink of its own; the
// settings are atomics because registering and logging may come from different threads.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

class StandinLog
{
public:
    using Callback = void (*)(const char *message, void *user);

    // `name` begins every message ("<name> error: ..." / "<name> debug: ...").
    explicit constexpr StandinLog(const char *name) : m_name(name) {}

    // Returns an opaque value naming the sink now in use.
    void *set(int32_t level, Callback callback, void *user)
    {
        m_user = user;
        m_callback = callback;
        m_level = level;
        return this;
    }

    void line(bool error, const char *fmt, ...) __attribute__((format(printf, 3, 4)))
    {
        const int level = m_level.load();
        if (level != 0 && !(level == 1 && error))
            return;
        char buf[256];
        const int n = std::snprintf(buf, sizeof buf, "%s %s: ", m_name, error ? "error" : "debug");
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf + n, sizeof buf - size_t(n), fmt, ap);
        va_end(ap);
        if (Callback cb = m_callback.load())
            cb(buf, m_user.load());
        else
            std::printf("%s\n", buf);
    }

private:
    const char *const m_name;
    std::atomic<int> m_level{2};
    std::atomic<Callback> m_callback{nullptr};
    std::atomic<void *> m_user{nullptr};
};
