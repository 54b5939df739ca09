#pragma once

namespace wvcam
{

// The entry of every message of the camera layer. libwvcam sends it to its library log; other
// builds of the UVC sources define their own.
void log_message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace wvcam

#define WVCAM_LOGD(...) ::wvcam::log_message(false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define WVCAM_LOGE(...) ::wvcam::log_message(true, __FILE__, __LINE__, __func__, __VA_ARGS__)
// For messages logged on behalf of a named routine (frame callbacks, open by index).
#define WVCAM_LOGD_AS(func, ...) ::wvcam::log_message(false, __FILE__, __LINE__, func, __VA_ARGS__)
#define WVCAM_LOGE_AS(func, ...) ::wvcam::log_message(true, __FILE__, __LINE__, func, __VA_ARGS__)

// Never hand a null text to %s.
#define WVCAM_STR(s) ((s) ? (s) : "(null)")
