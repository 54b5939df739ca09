// CRCs of the cameras' command packets and flash checks, for our libraries and stand-ins (the
// simulated cameras compute their own, bit by bit, as an independent check).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vq
{

// CRC-16/XMODEM: polynomial 0x1021, initial value `init` (0 for a fresh CRC), no reflection.
uint16_t crc16_xmodem(const uint8_t *data, size_t length, uint16_t init = 0);
// CRC-32/MPEG-2: polynomial 0x04C11DB7, initial 0xFFFFFFFF, no reflection, no final XOR.
uint32_t crc32_mpeg2(const uint8_t *data, size_t length, uint32_t init = 0xFFFFFFFFu);

} // namespace vq
