// Shared pieces of the coder tests: a small picture, records filled with patterns, segment maps.
#pragma once

#include "rapho_coder.h"

#include <cstdint>
#include <vector>

namespace rapho_test
{

// A 16 x 8 baseline JPEG with a JFIF APP0 segment.
std::vector<uint8_t> tinyJpeg();

// A record whose every named field carries a distinct value, with data blocks for the given
// image type (1, 4 or 7), `nodes` measure nodes, a wipe mask on the visible image (type 7) and
// both correction tables. Buffers are on the C heap; free with rapho_coder_unpack_release.
Rapho_AllData_t patternedRecord(int imageType, int nodes, int width = 24, int height = 16);

// Packs rec with the picture; empty on failure.
std::vector<uint8_t> pack(const Rapho_AllData_t &rec, const std::vector<uint8_t> &jpeg);

struct SegmentRef {
    size_t offset; // of the 0xFF marker byte
    size_t size;   // marker, length field and body
    uint8_t marker;
    bool ours;
};
// The marker segments of a JPEG file up to and including SOS.
std::vector<SegmentRef> segments(const std::vector<uint8_t> &file);

// Recomputes the CRC of our segment at the given offset after a test edited it.
void fixCrc(std::vector<uint8_t> &file, const SegmentRef &seg);

// A copy of a (possibly unaligned) record field, so test macros never bind a reference to it.
template <typename T> T field(T value)
{
    return value;
}

// The record's bytes with every pointer field zeroed, for comparisons.
std::vector<uint8_t> withoutPointers(const Rapho_AllData_t &rec);

} // namespace rapho_test
