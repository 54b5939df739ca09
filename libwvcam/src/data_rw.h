// Vendor command channels: the control-transfer primitive, the USB channel and the
// I2C-through-USB channel. Private to the library.
#pragma once

#include "wvcam.h"

#include <cstddef>
#include <cstdint>

namespace wvcam
{

// The I2C channel's target and the register its command packets go through.
constexpr uint16_t kI2cTarget = 0x0078;
constexpr uint16_t kI2cCommandPort = 0x1D00;

// Header length of a command packet from its first byte; 0 for a type the channels do not know.
size_t header_length(uint8_t packet_type);

// Writes the USB channel's command slots (everything but open/close) into a control table.
void fill_usb_command_slots(ir_control_handle *table);

// Reads the I2C mode register under the command lock: 1 rom, 2 cache, 0 unknown or failed.
int read_mode_register(wvcam_handle *h);

} // namespace wvcam
