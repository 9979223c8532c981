// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONVERT_LINE_H_
#define TEXCHANGE_CONVERT_CONVERT_LINE_H_

#include <cstdint>

#include "convert/replacement_table.h"
#include "textio/fixed_text.h"

namespace convert {

// A line is held in at least this many characters, blanks after its end.
inline constexpr std::int64_t kSourceLength = 256;
// Room for every position of the shortest source line replaced.
inline constexpr std::int64_t kConvertedLength = kSourceLength * kReplacementLength;

// One input line and its conversion. A line longer than kSourceLength is held
// whole; the converted line always has room for every source position replaced.
struct LineState {
  textio::FixedText sourceLine = textio::FixedText::Line(kSourceLength);
  textio::FixedText convertedLine = textio::FixedText::Line(kConvertedLength);
  std::int64_t replacementCount = 0;
  // The last non-blank position of convertedLine; 0 when it is all blank.
  std::int64_t lastNonBlank = 0;
};

// Fills both fields with blanks, as before every read of a line. Only the
// positions of convertedLine up to lastNonBlank can hold anything else.
void BlankFill(LineState& line);

// Converts every position of sourceLine, trailing blanks included, into
// convertedLine: a configured byte becomes its five-character sequence, any other
// byte is copied. convertedLine must be all blank on entry.
void ConvertLine(const CharacterMap& map, LineState& line);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONVERT_LINE_H_
