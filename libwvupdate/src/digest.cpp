/*
 * Hashes one whole buffer; text already in *out stays in front.
 */
#include "digest.h"

namespace wvupdate
{

int md5_digest(const uint8_t *data, size_t length, std::string *out)
{
    Md5 md5;
    md5.update(data, length);
    *out += md5.hex();
    return 0;
}

} // namespace wvupdate
