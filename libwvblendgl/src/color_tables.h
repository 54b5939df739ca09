#pragma once
// Colour tables: 256 entries of (Y, U + 128, V + 128) floats each.

#include <vector>

namespace wvblend
{

constexpr int kTableEntries = 256;
constexpr int kTableFloats = kTableEntries * 3;
constexpr int kBuiltinTables = 10;

// The ten tables in place until a caller uploads its own.
const std::vector<float> &builtinColorTables();

} // namespace wvblend
