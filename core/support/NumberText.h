#pragma once
// Conversions between cell texts and numbers, shared by the chart and
// Clipper block reading, the indicator series and the operations. All of
// them are independent of the C locale: a workbook reads and writes the
// same texts whatever the user's language settings are.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavo {

// The marker of a row without a value: the largest finite 32-bit float.
inline constexpr float EMPTY_VALUE = std::bit_cast<float>(std::uint32_t{0x7F7FFFFF});

inline bool IsEmptyValue(float v) {
    return v == EMPTY_VALUE;
}

// The longest numeric prefix of the text after leading white space, as the
// C atof function reads it (decimal, hexadecimal, inf and nan forms), 0.0
// when there is none.
double AtofPrefix(std::string_view text);

// Chart and Clipper rule: empty text, or text whose first character is 'e'
// or '?', is EMPTY_VALUE; anything else reads like atof, narrowed to float.
float CellTextToFloat(std::string_view text);

// Series rule (indicators and operations): after leading blanks, empty text
// or text beginning with 'e' or '?' is EMPTY_VALUE; anything else reads like
// atof (other non-numbers give 0.0), narrowed to float.
float SeriesTextToFloat(std::string_view text);

// Longest formatted length of FormatFixed, padding aside.
inline constexpr int kMaxFixedChars = 64;

// Formats the float exactly as snprintf("%-W.Pf", (double)v) does in the C
// locale, for 0 <= precision <= 9; width pads with blanks on the right and
// is capped at kMaxFixedChars. Writes no terminator; returns the length.
int FormatFixed(char* out, float v, int precision, int width);

// The cell text of a 32-bit float with `precision` decimals (0 ... 9),
// padded to `width` as FormatFixed pads: the shortest decimal that reads
// back to the same float, padded with zeros to the decimals, when it has
// no more decimals than that (6975.2 gives "6975.2000", where the exact
// binary value would print as 6975.2002); otherwise, when the float holds
// more decimals than shown, the exact value rounded, as FormatFixed gives.
int FormatFloat(char* out, float v, int precision, int width);

// The decimals that stand for the shortest fixed-point text that reads back
// to the same float.
inline constexpr int kShortestDecimals = -1;
// Room for one text of FormatResultValue.
inline constexpr int kMaxResultChars = kMaxFixedChars + 8;

// The cell text of a result value: "empty" for EMPTY_VALUE, else
// FormatFloat with the decimals (0 ... 9), or with kShortestDecimals the
// shortest fixed-point text that reads back to v, padded with blanks to
// width (at most 8). Writes no terminator; returns the length.
int FormatResultValue(char* out, float v, int decimals, int width);

// These use FormatFloat.
// "%-8.4f": ordinary values.
std::string FormatValue(float v);
// "%-6.0f": dates (YYMMDD, with a leading 1 for years from 2000 on).
std::string FormatDate(float v);
// "%-8.0f": volumes.
std::string FormatVolume(float v);
// "%f": six decimals, no padding (fill sequences, the statistics).
std::string FormatSixDecimals(float v);
// The series text of a value: "empty" for EMPTY_VALUE, else "%-8.4f".
std::string FormatSeriesValue(float v);

} // namespace tavo
