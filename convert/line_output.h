// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_LINE_OUTPUT_H_
#define TEXCHANGE_CONVERT_LINE_OUTPUT_H_

#include <cstddef>
#include <cstdint>

#include "convert_line.h"
#include "line_splitter.h"
#include "replacement_table.h"
#include "textio/line.h"
#include "textio/slack_text.h"
#include "textio/text_io.h"

namespace convert {

// Calls `record(text, blanks)` for each piece of a converted line, `text` up to
// its last non-blank character, as SplitLine gives them: a record of the piece's
// text and its blanks. Before a piece found after the step budget ran out, it calls
// `warn(text)` with that piece's text.
template <typename Record, typename Warn>
void ForEachPiece(textio::SlackText text, Record&& record, Warn&& warn) {
  SplitLine(text.view(), [&](const Piece& piece) {
    const textio::SlackText part = text.Part(piece.text);
    if (piece.warn) warn(part);
    record(part, static_cast<std::size_t>(piece.blanks));
  });
}

// Shows the three lines on the console that ask the user to check line
// `lineNumber`, where a piece was found after the step budget ran out.
void WarnOfLine(textio::TextIo& io, std::int64_t lineNumber);

// Writes a converted line, `text` up to its last non-blank character, to `output`
// as the pieces of LineSplitter, one record each, as ForEachPiece gives them, with
// the warning of WarnOfLine before a piece found after the step budget ran out.
void WriteConvertedLine(textio::TextIo& io, textio::RecordOutput& output, textio::SlackText text,
                        std::int64_t lineNumber);

// Whether a line read is already the record it converts to, where every
// configured byte is above 0x7F: a line of ASCII, which conversion leaves as it
// is, not split (IsSplit), and with no blank at its end, which its record would
// drop. Such a line is written as it was read.
bool IsItsOwnRecord(const textio::Line& line);

// Whether the source line `line` is written as it was read, one record: where
// `map` replaces only bytes above 0x7F and the line is its own record. Any other
// line is converted and written as its pieces.
inline bool IsWrittenAsRead(const CharacterMap& map, const textio::Line& line) {
  return map.highBytesOnly() && IsItsOwnRecord(line);
}

// Calls `record(text, blanks)` for each record that the source line `line` is
// written as: the line itself where it is written as read, else each piece of its
// conversion, built in `converted`, with `warn` as ForEachPiece calls it. The
// texts stay valid until the next conversion or the next transfer on the line's
// channel.
template <typename Record, typename Warn>
void ForEachRecord(const CharacterMap& map, const textio::Line& line,
                   textio::TextBuilder& converted, Record&& record, Warn&& warn) {
  if (IsWrittenAsRead(map, line)) {
    record(line.text(), std::size_t{0});
    return;
  }
  ForEachPiece(ConvertLine(map, line, converted), record, warn);
}

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_LINE_OUTPUT_H_
