// For the photo fuzz targets: our segments' CRCs made right after a mutation, so that inputs reach
// the checks behind the CRC instead of all stopping at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

// Walks the marker segments of a JPEG file up to SOS and rewrites the CRC of each of ours.
inline void fixRaphoCrcs(std::vector<uint8_t> &f)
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
