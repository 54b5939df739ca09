// MD5 (RFC 1321) as 32 lower-case hexadecimal digits, from libmd.
#pragma once

#include <md5.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace wvupdate
{

class Md5
{
public:
    Md5() { MD5Init(&ctx_); }
    void update(const uint8_t *data, size_t length) { MD5Update(&ctx_, data, length); }
    std::string hex()
    {
        char text[MD5_DIGEST_STRING_LENGTH];
        MD5End(&ctx_, text);
        return text;
    }

private:
    MD5_CTX ctx_;
};

// Appends the digest of the bytes to *out; always 0.
int md5_digest(const uint8_t *data, size_t length, std::string *out);

} // namespace wvupdate
