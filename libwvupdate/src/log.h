// The library's two logs: the update log (both sinks print until wvupdate_log_register says
// otherwise, callback and user pointer) and the zip tool's log (silent until
// packtool_log_register, standard output only). Messages are cut to 511 characters.
#pragma once

#include "library_log.h"
#include "wvupdate.h"

namespace wvupdate
{

vqlib::LibraryLog &update_log();
vqlib::LibraryLog &pack_log();

} // namespace wvupdate

#define UPD_LOGD(...) ::wvupdate::update_log().message(false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define UPD_LOGE(...) ::wvupdate::update_log().message(true, __FILE__, __LINE__, __func__, __VA_ARGS__)
// For messages logged on behalf of a named routine (an export's helpers).
#define UPD_LOGD_AS(func, ...) ::wvupdate::update_log().message(false, __FILE__, __LINE__, func, __VA_ARGS__)
#define UPD_LOGE_AS(func, ...) ::wvupdate::update_log().message(true, __FILE__, __LINE__, func, __VA_ARGS__)

#define PACK_LOGD(...) ::wvupdate::pack_log().message(false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define PACK_LOGE(...) ::wvupdate::pack_log().message(true, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define PACK_LOGD_AS(func, ...) ::wvupdate::pack_log().message(false, __FILE__, __LINE__, func, __VA_ARGS__)
#define PACK_LOGE_AS(func, ...) ::wvupdate::pack_log().message(true, __FILE__, __LINE__, func, __VA_ARGS__)
