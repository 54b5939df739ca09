#pragma once

#include "library_log.h"

namespace wvflash
{

// Silent until wvflash_log_register; 1000-byte messages, printed with an empty line after each.
vqlib::LibraryLog &library_log();

} // namespace wvflash

#define WVFLASH_LOGD(...) ::wvflash::library_log().message(false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define WVFLASH_LOGE(...) ::wvflash::library_log().message(true, __FILE__, __LINE__, __func__, __VA_ARGS__)
// For messages a helper logs on behalf of the routine that owns the step.
#define WVFLASH_LOGD_AS(func, ...) ::wvflash::library_log().message(false, __FILE__, __LINE__, func, __VA_ARGS__)
#define WVFLASH_LOGE_AS(func, ...) ::wvflash::library_log().message(true, __FILE__, __LINE__, func, __VA_ARGS__)
