// What the family's command library needs of a camera handle of the family's camera library: the
// handle begins with this table, so the two libraries share no symbols and need no link.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qb417
{

constexpr uint32_t kChannelMagic = 0x51343137; // "Q417"

struct Channel {
    uint32_t magic = kChannelMagic;
    // One register command (register_channel.h); the camera keeps one at a time.
    int (*command)(void *camera, uint16_t code, uint16_t a, uint32_t b, uint32_t c, const uint8_t *data,
                   size_t dataLength, uint8_t *reply, size_t replyLength) = nullptr;
};

} // namespace qb417
