#include "log.h"

#include "library_log.h"
#include "wvcam.h"

namespace wvcam
{
namespace
{

// Silent until wvcam_log_register; 200-byte messages.
vqlib::LibraryLog g_log{"libwvcam", 200, "%s", false};

} // namespace

void log_message(bool error, const char *file, int line, const char *func, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    g_log.vmessage(error, file, line, func, fmt, ap);
    va_end(ap);
}

} // namespace wvcam

// The callback gets no user pointer.
extern "C" void *wvcam_log_register(int32_t level, log_callback callback)
{
    return wvcam::g_log.set(level, callback, nullptr);
}

extern "C" const char *wvcam_version(void)
{
    return "libwvcam develop";
}
extern "C" const char *wvcam_version_number(void)
{
    return "develop";
}
