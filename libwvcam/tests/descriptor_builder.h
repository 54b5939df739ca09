// Builds configuration descriptors byte by byte for the descriptor, selection and fuzz tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wvtest
{

using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts);
// Configuration header with wTotalLength over the whole body.
Bytes config(const Bytes &body, uint8_t interfaces);
Bytes interface(uint8_t number, uint8_t alternate, uint8_t endpoints, uint8_t cls, uint8_t subclass);
Bytes endpoint(uint8_t address, uint8_t attributes, uint16_t max_packet);

Bytes vc_header(uint16_t bcd, uint32_t clock, std::initializer_list<uint8_t> streaming);
Bytes camera_terminal(uint8_t id);
Bytes processing_unit(uint8_t id, uint8_t source);
Bytes extension_unit(uint8_t id, uint8_t source);
Bytes output_terminal(uint8_t id, uint8_t source);

Bytes vs_input_header(uint8_t formats, uint8_t endpoint, uint8_t terminal);
Bytes format_uncompressed(uint8_t index, uint8_t frames, const char fourcc[4]);
Bytes format_mjpeg(uint8_t index, uint8_t frames);
// subtype 0x05 (uncompressed) or 0x07 (MJPEG); intervals empty -> continuous {min, max, step}.
Bytes frame(uint8_t subtype, uint8_t index, uint16_t width, uint16_t height, uint32_t max_buffer,
            std::vector<uint32_t> intervals, uint32_t min = 0, uint32_t max = 0, uint32_t step = 0);

// One control interface (number vc) with its status endpoint and one bulk streaming interface
// (number vc + 1) offering one format with one frame.
Bytes camera_function(uint8_t vc, uint8_t status_ep, uint8_t stream_ep, bool mjpeg, uint16_t width,
                      uint16_t height, std::vector<uint32_t> intervals, uint16_t bcd = 0x0110);
// A W6-like camera: YUY2 256x386 at 25 fps.
Bytes w6_config();
// A W8-like camera: YUY2 256x386 on control 0, MJPEG 1280x960 on control 1.
Bytes w8_config();

} // namespace wvtest
