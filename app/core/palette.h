#pragma once

// Built-in false-colour palettes: 33 tables of 256 RGB entries, each named by a six-character
// code "ZQ" + four digits. Free functions over module state, no lock: the code map is filled on
// the GUI thread before frames arrive, afterwards everything runs on the transport thread.

#include <QByteArray>
#include <QList>

#include <cstdint>

// Grey level g's colour is bytes [3g, 3g + 2] (R, G, B).
using PaletteTable = uint8_t[768];

// Fills the code map with the 33 tables; a second call changes nothing.
void initPaletteTables();

// 0: the table becomes current. -1: malformed code (not six bytes or no "ZQ" prefix). -2: well-formed
// but unknown. Any failure drops the current selection. Fills the map first, so it works at any time.
int selectPalette(const QByteArray &code);

// The current table, or nullptr when nothing is selected.
const uint8_t *currentPaletteTable();

// Colours n grey bytes into 3n output bytes with the table of `code`; stateless. Same codes as
// selectPalette (-2 also while the map has never been filled); n <= 0 writes nothing and gives 0.
int applyPalette(const QByteArray &code, int n, const uint8_t *grey, uint8_t *output);

// applyPalette followed by greying: a pixel whose temperature word lies below low or above high
// (bounds inclusive in the band) gets its grey level in all three channels instead. Same codes.
int applyPaletteOutsideBandGrey(const QByteArray &code, int n, const uint8_t *grey, const uint16_t *temp,
                                int low, int high, uint8_t *output);

const char *paletteVersion();

// -1 and no change when low is not below high; otherwise stores the inclusive band and sets the flag.
int setIsothermRange(uint16_t low, uint16_t high);

// Mappers over the current table; -1 without a selection (and, for the isotherm kinds, without a band).
int mapPaletteRgb(int n, const uint8_t *grey, uint8_t *output);
int mapPaletteRgba(int n, const uint8_t *grey, uint8_t *output);
int mapPaletteRgbIsoEnds(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output);
int mapPaletteRgbaIsoEnds(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output);
int mapPaletteRgbIsoGrey(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output);
int mapPaletteRgbaIsoGrey(int n, const uint8_t *grey, const uint16_t *temp, uint8_t *output);

// The code the single-sensor pipeline colours with for a palette_mode_e value: values 100 to 1400
// pick "ZQ0100", "ZQ0200", "ZQ0301", "ZQ0400" ... "ZQ1400" by value / 100; anything else "ZQ0100".
QByteArray paletteCodeForValue(int paletteValue);
// The position 0 to 13 of that choice (value / 100 - 1, anything else 0): the fusion renderer's table.
int paletteIndexForValue(int paletteValue);

// The built-in tables in their fill order, without touching the code map (for the palette-bar
// images generated at build time and for tests).
int builtinPaletteCount();
const char *builtinPaletteCode(int index);
const uint8_t *builtinPaletteTable(int index);
