// Any bytes through the length-checked unpack path: nothing may be read outside them or leak.
// Each input is also tried with the CRCs of our segments made right, so that mutations reach the
// checks behind the CRC instead of all stopping at it.
#include "rapho_coder.h"

#include <cstring>
#include <vector>

#include <zlib.h>

namespace
{

void fixCrcs(std::vector<uint8_t> &f)
{
    size_t pos = 2;
    while (pos + 4 <= f.size() && f[pos] == 0xFF && f[pos + 1] != 0xDA) {
        const size_t len = size_t(f[pos + 2]) << 8 | f[pos + 3];
        if (len < 2 || pos + 2 + len > f.size())
            break;
        uint8_t *h = &f[pos + 4];
        if (len >= 22 && std::memcmp(h, "RAPHO", 6) == 0) {
            const uint32_t crc = uint32_t(crc32(crc32(0, h, 16), h + 20, uInt(len - 22)));
            for (int i = 0; i < 4; ++i)
                h[16 + i] = uint8_t(crc >> (8 * i));
        }
        pos += 2 + len;
    }
}

void unpack(const uint8_t *data, size_t size)
{
    Rapho_AllData_t rec;
    std::memset(&rec, 0, sizeof rec);
    if (rapho_coder_unpack_init_len(data, size, &rec) != RAPHO_OK)
        return;
    int version = 0;
    rapho_coder_get_image_version(data, &version);
    if (rapho_coder_unpack(data, &rec) == RAPHO_OK)
        rapho_coder_unpack_release(&rec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    unpack(data, size);
    std::vector<uint8_t> fixed(data, data + size);
    fixCrcs(fixed);
    // A heap copy of exactly the input's size, so reads past the end are caught.
    unpack(fixed.data(), fixed.size());
    return 0;
}
