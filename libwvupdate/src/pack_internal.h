// Pieces shared by the zip tool's exports.
#pragma once

#include "log.h"

#include "wvcrate.h"

#include <string>

struct pack_context {
    zip_t *archive = nullptr;
    zip_file_t *current = nullptr; // the member open for reading
};

namespace wvupdate
{

// Logs "start" when an export begins and "end" when it returns.
class PackTrace
{
public:
    explicit PackTrace(const char *func) : func_(func) { PACK_LOGD_AS(func_, "start"); }
    ~PackTrace() { PACK_LOGD_AS(func_, "end"); }
    PackTrace(const PackTrace &) = delete;
    PackTrace &operator=(const PackTrace &) = delete;

private:
    const char *func_;
};

// libzip open; null with *error set on failure.
zip_t *open_archive(const char *path, int flags, int *error);
// Closes an archive opened with create; false when writing it failed.
bool close_written(zip_t *archive, const char *func);

// Adds `source` as `member`, replacing one of that name; frees the source on failure.
bool add_source(zip_t *archive, const char *member, zip_source_t *source);

} // namespace wvupdate
