// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_LINE_OUTPUT_H_
#define TEXCHANGE_CONVERT_LINE_OUTPUT_H_

#include <cstddef>
#include <cstdint>

#include "convert_line.h"
#include "line_splitter.h"
#include "replacement_table.h"
#include "source_bytes.h"
#include "textio/fixed_text.h"
#include "textio/line.h"
#include "textio/slack_text.h"
#include "textio/text_builder.h"
#include "textio/text_io.h"

namespace convert {

// Calls `record(text, blanks)` for each piece of a converted line, `text` up to
// its last non-blank character, as SplitLine gives them, with `mayHoldMarks` as
// it takes it: a record of the piece's text and its blanks. Before a piece found
// after the step budget ran out, it calls `warn(text)` with that piece's text.
template <typename Record, typename Warn>
void ForEachPiece(textio::SlackText text, bool mayHoldMarks, Record&& record, Warn&& warn) {
  SplitLine(text.view(), mayHoldMarks, [&](const Piece& piece) {
    const textio::SlackText part = text.Part(piece.text);
    if (piece.warn) warn(part);
    record(part, static_cast<std::size_t>(piece.blanks));
  });
}

// Shows the three lines on the console that ask the user to check line
// `lineNumber`, where a piece was found after the step budget ran out.
// Rare, and kept out of the line path that is compiled as one.
[[gnu::noinline, gnu::cold]] void WarnOfLine(textio::TextIo& io, std::int64_t lineNumber);

// Whether the data of `line` ends in a blank. The byte after an empty line's data,
// which its slack holds, stands in for its last: either way an empty line's
// record is empty, so it only chooses which of two ways leads there.
inline bool EndsInBlank(const textio::Line& line) {
  const std::string_view data = line.view();
  return data.data()[data.size() - (data.size() != 0)] == textio::kBlank;
}

// Whether the source line `line` is written as it was read, one record: it holds
// no configured byte where the blank is not configured, so that conversion leaves
// it as it is, it is not split (IsSplit), and it has no blank at its end, which
// its record would drop. Most lines are: each condition says it holds as a rule,
// so that the compiler lays out the path of such a line straight, with no jump.
inline bool IsWrittenAsRead(const CharacterMap& map, const textio::Line& line) {
  return __builtin_expect(line.counted() == 0, 1) && __builtin_expect(!map.replacesBlank(), 1) &&
         __builtin_expect(!IsSplit(line.view()), 1) && __builtin_expect(!EndsInBlank(line), 1);
}

// Calls `record(text, blanks)` for each record that the source line `line`, read
// under the names of `bytes`, is written as, with `warn` as ForEachPiece calls it:
// - the line itself, where it is written as read;
// - the pieces of its text up to its last non-blank, split where it lies, where
//   it holds no configured byte and the blank is not configured;
// - its conversion in fixed steps (ConvertInFixedSteps), where it can be;
// - else the pieces of its conversion (ConvertLine).
// Conversions are built in `converted`. The comment and span rules look at a line
// only where its masks say it may hold a mark. The texts stay valid until the
// next conversion or the next transfer on the line's channel.
template <typename Record, typename Warn>
void ForEachRecord(const CharacterMap& map, const SourceBytes& bytes, const textio::Line& line,
                   textio::TextBuilder& converted, Record&& record, Warn&& warn);

// The records of ForEachRecord for a line that is not written as read; a line that
// is gives the same record, its text up to its last non-blank being all of it.
template <typename Record, typename Warn>
void ForEachRecordOfText(const CharacterMap& map, const SourceBytes& bytes,
                         const textio::Line& line, textio::TextBuilder& converted, Record&& record,
                         Warn&& warn) {
  auto pieces = [&](textio::SlackText text) {
    if (!IsSplit(text.view())) {
      record(text, std::size_t{0});
      return;
    }
    ForEachPiece(text, bytes.MayHoldMarks(line), record, warn);
  };
  if (!map.replacesBlank()) {
    if (line.counted() == 0) {
      pieces(line.text().Part(textio::UpToLastNonBlank(line.view())));
      return;
    }
    if (ConvertsInFixedSteps(line) && !EndsInBlank(line)) {
      record(ConvertInFixedSteps(map, line, converted), std::size_t{0});
      return;
    }
  }
  pieces(ConvertLine(map, line, converted));
}

template <typename Record, typename Warn>
void ForEachRecord(const CharacterMap& map, const SourceBytes& bytes, const textio::Line& line,
                   textio::TextBuilder& converted, Record&& record, Warn&& warn) {
  if (IsWrittenAsRead(map, line)) {
    record(line.text(), std::size_t{0});
    return;
  }
  ForEachRecordOfText(map, bytes, line, converted, record, warn);
}

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_LINE_OUTPUT_H_
