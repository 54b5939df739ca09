#pragma once
// Layout constants of the correction-table files, shared by the library and the generator.
// The layout itself is documented in include/wvheat.h.

#include <cstddef>
#include <cstdint>

namespace wvheat
{

constexpr char kTauMagic[8] = {'W', 'V', 'H', 'T', 'A', 'U', '0', '1'};
constexpr uint32_t kTauVersion = 1;
constexpr uint32_t kTauHeaderBytes = 48;
constexpr size_t kOffVersion = 8;
constexpr size_t kOffHeaderBytes = 12;
constexpr size_t kOffBand = 16;
constexpr size_t kOffNDist = 20;
constexpr size_t kOffNHum = 24;
constexpr size_t kOffNTa = 28;

// Bounds that keep a hostile header from asking for absurd sizes; real tables are far smaller.
constexpr uint32_t kTauMaxAxis = 4096;
constexpr uint64_t kTauMaxCells = uint64_t(1) << 22;

} // namespace wvheat
