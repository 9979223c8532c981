#ifndef TEXCHANGE_CONVERT_LINE_SPLITTER_H_
#define TEXCHANGE_CONVERT_LINE_SPLITTER_H_

#include <cstdint>

#include "convert/convert_line.h"
#include "textio/fixed_text.h"
#include "textio/text_io.h"

namespace convert {

// A converted line whose text reaches this column is split into pieces.
inline constexpr std::int32_t kSplitColumn = 60;
// A piece starts this many columns before its anchor: right after the last break.
inline constexpr std::int32_t kPieceLead = kSplitColumn - 1;
// A forward search that ends at this column or beyond is followed by a backward one.
inline constexpr std::int32_t kBackwardColumn = 80;
// The backward searches of one line stop stepping once the steps exceed this; the
// warning is written once they reach it.
inline constexpr std::int32_t kStepBudget = 100;

// The channel the converted lines go to.
inline constexpr std::int16_t kOutputChannel = 8;

// Where the splitting of one line stands; columns count in the converted line.
struct SplitState {
  std::int32_t anchor = kSplitColumn;    // where the next forward search starts
  std::int32_t breakPos = kSplitColumn;  // the last column written so far
  std::int32_t stepCount = 0;            // backward steps taken in this line
};

// Writes line.convertedLine to the output channel: columns 1 to lastNonBlank as
// one record when lastNonBlank is below kSplitColumn, otherwise as pieces.
void WriteConvertedLine(textio::TextIo& io, const LineState& line, std::int32_t lineNumber);

// Writes the pieces of a line whose lastNonBlank is kSplitColumn or more.
void SplitLine(textio::TextIo& io, const LineState& line, std::int32_t lineNumber,
               SplitState& state);

// Finds the end of the piece that starts after state.breakPos, writes it, and
// warns on the console when the line's step budget has run out. Columns before
// the first and after the last of the field count as blanks.
void WritePiece(textio::TextIo& io, const textio::FixedText& convertedLine, std::int32_t lineNumber,
                SplitState& state);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_LINE_SPLITTER_H_
