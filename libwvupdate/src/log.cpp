/*
 * Hands out the update log and the packtool log, each built once on the first call, and exports C
 * entry points that set the update log's sink and report the version.
 */
#include "log.h"

namespace wvupdate
{

vqlib::LibraryLog &update_log()
{
    static vqlib::LibraryLog log{"libwvupdate", 512, "%s", true};
    return log;
}

vqlib::LibraryLog &pack_log()
{
    static vqlib::LibraryLog log{"packtool", 512, "%s", false};
    return log;
}

} // namespace wvupdate

extern "C" void *wvupdate_log_register(int32_t level, wvupdate_log_callback callback, void *user)
{
    return wvupdate::update_log().set(level, callback, user);
}

extern "C" const char *wvupdate_version(void)
{
    return "libwvupdate V2.4.3";
}

extern "C" const char *wvupdate_version_number(void)
{
    return "V2.4.3";
}
