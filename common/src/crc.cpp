/*
 * Computes both CRCs a byte at a time, using 256-entry tables filled during static initialisation.
 * The running value is passed in and returned, so a long block can be done in pieces.
 */
#include "crc.h"

#include <array>

namespace vq
{
namespace
{

std::array<uint16_t, 256> make_crc16_table()
{
    std::array<uint16_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The byte starts in the top bits. For i = 1, seven shifts reach 0x8000 and the eighth
        // leaves 0x1021.
        uint16_t c = uint16_t(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        t[i] = c;
    }
    return t;
}

std::array<uint32_t, 256> make_crc32_table()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        t[i] = c;
    }
    return t;
}

const std::array<uint16_t, 256> kCrc16 = make_crc16_table();
const std::array<uint32_t, 256> kCrc32 = make_crc32_table();

} // namespace

uint16_t crc16_xmodem(const uint8_t *data, size_t length, uint16_t crc)
{
    // With length 0, data is not read and crc comes back unchanged.
    for (size_t i = 0; i < length; ++i)
        crc = uint16_t((crc << 8) ^ kCrc16[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

uint32_t crc32_mpeg2(const uint8_t *data, size_t length, uint32_t crc)
{
    for (size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ kCrc32[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

} // namespace vq
