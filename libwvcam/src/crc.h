// CRCs of the cameras' standard command packets and flash checks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wvcam
{

// CRC-16/XMODEM: polynomial 0x1021, initial value `init` (0 for a fresh CRC), no reflection.
uint16_t crc16_xmodem(const uint8_t *data, size_t length, uint16_t init = 0);
// CRC-32/MPEG-2: polynomial 0x04C11DB7, initial 0xFFFFFFFF, no reflection, no final XOR.
uint32_t crc32_mpeg2(const uint8_t *data, size_t length, uint32_t init = 0xFFFFFFFFu);

} // namespace wvcam
