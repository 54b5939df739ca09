// Standard command packets over the I2C channel: mode switches and NOR-flash commands.
#pragma once

#include "wvcam.h"

#include <cstdint>

namespace wvcam
{

constexpr int kStdHeader = 18;
constexpr int kStdChunk = 46;

// 18-byte header in wire order (little-endian fields).
struct StdHeader {
    uint8_t type = 1;
    uint8_t cmd_class = 0;
    uint8_t cmd = 0;
    uint8_t param = 0;
    uint32_t length = 0;
    uint32_t address = 0;
    uint16_t chunk_length = 0;
    uint16_t chunk_crc = 0;
    uint16_t header_crc = 0;
};

void encode_header(const StdHeader &h, uint8_t *out); // 18 bytes, header CRC as stored in h
uint16_t header_crc(const StdHeader &h);              // CRC16 of bytes 0..15

int standard_cmd_write(wvcam_handle *h, const StdHeader &header, uint32_t length, const uint8_t *data);
int standard_cmd_read(wvcam_handle *h, const StdHeader &header, uint32_t length, uint8_t *out);
int standard_cmd_write_without_status(wvcam_handle *h, const StdHeader &header, uint32_t length,
                                      const uint8_t *data);
int detect_device_status(wvcam_handle *h);
int nor_flash_read_crc(wvcam_handle *h, uint8_t param, uint32_t length, uint32_t address, uint32_t *crc);

} // namespace wvcam
