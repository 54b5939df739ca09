/*
 * Assembles USB Video Class configuration descriptors as byte vectors. Small builders each return
 * one descriptor, camera_function joins them in bus order with cat, and config puts the
 * configuration header in front. There is no shared state: a parser sees structure only through
 * order, lengths and matching ids, so those must agree across builders.
 */
#include "descriptor_builder.h"

#include <cstring>

namespace wvtest
{
namespace
{
// USB fields are little-endian, so the low byte goes first: 0x0110 becomes 10 01.
void put16(Bytes &b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Patches the length into byte 0, which callers reserve with a 0. The vector must not be empty,
// and the length must fit in 255.
Bytes finish(Bytes b)
{
    b[0] = uint8_t(b.size());
    return b;
}
} // namespace

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes config(const Bytes &body, uint8_t interfaces)
{
    Bytes b{9, 0x02, 0, 0, interfaces, 1, 0, 0x80, 50};
    // The total includes this 9-byte header. w8_config has 186 + 174 body bytes, giving 369 =
    // 0x0171, stored as 71 01. The interface count is taken from the caller, not derived from the
    // body.
    uint16_t total = uint16_t(9 + body.size());
    b[2] = uint8_t(total);
    b[3] = uint8_t(total >> 8);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes interface(uint8_t number, uint8_t alternate, uint8_t endpoints, uint8_t cls, uint8_t subclass)
{
    return {9, 0x04, number, alternate, endpoints, cls, subclass, 0, 0};
}

Bytes endpoint(uint8_t address, uint8_t attributes, uint16_t max_packet)
{
    return {7, 0x05, address, attributes, uint8_t(max_packet), uint8_t(max_packet >> 8), 1};
}

Bytes vc_header(uint16_t bcd, uint32_t clock, std::initializer_list<uint8_t> streaming)
{
    Bytes b{0, 0x24, 0x01};
    put16(b, bcd);
    put16(b, 0); // wTotalLength, not read
    put32(b, clock);
    b.push_back(uint8_t(streaming.size()));
    for (uint8_t s : streaming)
        b.push_back(s);
    return finish(b);
}

Bytes camera_terminal(uint8_t id)
{
    Bytes b{0, 0x24, 0x02, id, 0x01, 0x02, 0, 0};
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    b.push_back(3);
    b.insert(b.end(), {0x0A, 0x00, 0x00});
    return finish(b);
}

Bytes processing_unit(uint8_t id, uint8_t source)
{
    Bytes b{0, 0x24, 0x05, id, source, 0, 0, 2, 0x5B, 0x17, 0};
    return finish(b);
}

Bytes extension_unit(uint8_t id, uint8_t source)
{
    Bytes b{0, 0x24, 0x06, id};
    for (int i = 0; i < 16; ++i)
        b.push_back(uint8_t(0xA0 + i));
    b.push_back(8);      // bNumControls
    b.push_back(1);      // bNrInPins
    b.push_back(source); // baSourceID
    b.push_back(2);      // bControlSize
    b.insert(b.end(), {0xFF, 0x00, 0});
    return finish(b);
}

Bytes output_terminal(uint8_t id, uint8_t source)
{
    return {9, 0x24, 0x03, id, 0x01, 0x01, 0, source, 0};
}

Bytes vs_input_header(uint8_t formats, uint8_t ep, uint8_t terminal)
{
    Bytes b{0, 0x24, 0x01, formats, 0, 0, ep, 0, terminal, 0, 0, 0, 1, 0};
    return finish(b);
}

Bytes format_uncompressed(uint8_t index, uint8_t frames, const char fourcc[4])
{
    Bytes b{0, 0x24, 0x04, index, frames};
    const uint8_t tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The four characters start the 16-byte format GUID and the fixed tail completes it; no
    // terminator is copied.
    b.insert(b.end(), fourcc, fourcc + 4);
    b.insert(b.end(), tail, tail + 12);
    b.insert(b.end(), {16, 1, 0, 0, 0, 0});
    return finish(b);
}

Bytes format_mjpeg(uint8_t index, uint8_t frames)
{
    return {11, 0x24, 0x06, index, frames, 1, 1, 0, 0, 0, 0};
}

Bytes frame(uint8_t subtype, uint8_t index, uint16_t width, uint16_t height, uint32_t max_buffer,
            std::vector<uint32_t> intervals, uint32_t min, uint32_t max, uint32_t step)
{
    Bytes b{0, 0x24, subtype, index, 0};
    put16(b, width);
    put16(b, height);
    put32(b, 1000);
    put32(b, 100000000);
    put32(b, max_buffer);
    // The default interval is the first discrete one, or min for a continuous range.
    put32(b, intervals.empty() ? min : intervals[0]);
    // A count of 0 marks the continuous form, which needs exactly three values after it. Discrete
    // lists take 26 + 4n bytes, so more than 57 intervals would overflow the length byte.
    b.push_back(uint8_t(intervals.size()));
    if (intervals.empty()) {
        put32(b, min);
        put32(b, max);
        put32(b, step);
    }
    for (uint32_t iv : intervals)
        put32(b, iv);
    return finish(b);
}

Bytes camera_function(uint8_t vc, uint8_t status_ep, uint8_t stream_ep, bool mjpeg, uint16_t width,
                      uint16_t height, std::vector<uint32_t> intervals, uint16_t bcd)
{
    const uint8_t vs = uint8_t(vc + 1);
    // Widening before multiplying avoids int overflow. YUY2 takes two bytes per pixel, so 256x386
    // needs 197632; MJPEG is given one byte per pixel.
    const uint32_t bytes = mjpeg ? uint32_t(width) * height : uint32_t(width) * height * 2;
    // Class-specific descriptors must follow the interface they belong to. Units chain by id 1 ->
    // 2 -> 3 -> 4, and the streaming header names output terminal 4.
    return cat({
        interface(vc, 0, 1, 14, 1),
        vc_header(bcd, 48000000, {vs}),
        camera_terminal(1),
        processing_unit(2, 1),
        extension_unit(3, 2),
        output_terminal(4, 3),
        endpoint(status_ep, 0x03, 16),
        {5, 0x25, 0x03, 16, 0}, // class-specific interrupt endpoint
        interface(vs, 0, 1, 14, 2),
        vs_input_header(1, stream_ep, 4),
        mjpeg ? format_mjpeg(1, 1) : format_uncompressed(1, 1, "YUY2"),
        frame(mjpeg ? 0x07 : 0x05, 1, width, height, bytes, intervals),
        endpoint(stream_ep, 0x02, 512),
    });
}

Bytes w6_config()
{
    // Intervals count 100 ns units: 400000 is 40 ms, or 25 fps.
    return config(camera_function(0, 0x83, 0x81, false, 256, 386, {400000}), 2);
}

Bytes w8_config()
{
    // Each function uses two interface numbers, so the second starts at 2 and the total is 4.
    // Endpoint addresses must also differ between the functions.
    return config(cat({camera_function(0, 0x83, 0x81, false, 256, 386, {666666}),
                       camera_function(2, 0x84, 0x82, true, 1280, 960, {666666, 333333})}),
                  4);
}

} // namespace wvtest
