/*
 * Owns the library's one log sink, built on first use and shared by the log macros, and exports
 * the log registration and version strings.
 */
#include "log.h"

#include "wvflash.h"

namespace wvflash
{

vqlib::LibraryLog &library_log()
{
    static vqlib::LibraryLog log{"libwvflash", 1000, "%s\n", false};
    return log;
}

} // namespace wvflash

extern "C" void *wvflash_log_register(int32_t level, wvflash_log_callback callback, void *user)
{
    return wvflash::library_log().set(level, callback, user);
}

extern "C" const char *wvflash_version(void)
{
    return "libwvflash develop";
}

extern "C" const char *wvflash_version_number(void)
{
    return "develop";
}
