// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_LINE_SPLITTER_H_
#define TEXCHANGE_CONVERT_LINE_SPLITTER_H_

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "blank_search.h"
#include "verbatim_span.h"

namespace convert {

// A column of a converted line, counted from 1.
using Column = std::int64_t;

// A converted line whose text reaches this column is split into pieces.
inline constexpr Column kSplitColumn = 60;
// A piece starts this many columns before its anchor: right after the last break.
inline constexpr Column kPieceLead = kSplitColumn - 1;
// A forward search that ends at this column or beyond is followed by a backward one.
inline constexpr Column kBackwardColumn = 80;
// A count of the backward searches' steps over a line's columns.
using StepCount = std::int64_t;
// The backward searches of one line stop stepping once the steps exceed this; the
// warning is given once they reach it.
inline constexpr StepCount kStepBudget = 100;

// One output line of a converted line: a run of its text, then blanks.
struct Piece {
  std::string_view text;  // a view of the line's text, at its end when empty
  // The blanks after the text: a last piece is filled with them to kPieceLead
  // columns when it is shorter.
  Column blanks = 0;
  // The line's backward searches had taken kStepBudget steps or more when this
  // piece was found: the piece may end inside a word, and the user is warned.
  bool warn = false;
};

// Where the searches from a piece's anchor end in a converted line, and whether the
// line's backward searches had taken kStepBudget steps or more by then.
struct Break {
  Column column = 0;
  bool warn = false;
};

// The break that the searches from `anchor` find in a converted line, `text` up
// to its last non-blank character, where `*steps` backward steps were taken
// before: forward from the anchor to a blank; from kBackwardColumn on, back from
// there to the blank before it, as far as the step budget allows. Adds the steps
// it takes to `*steps`.
inline Break FindBreak(std::string_view text, Column anchor, StepCount* steps) {
  const auto lastNonBlank = static_cast<Column>(text.size());
  if (anchor >= lastNonBlank + 2) {
    // Past the text every column is blank: the forward search ends at the anchor,
    // and from kBackwardColumn on the backward one at the column before it, at once.
    if (anchor < kBackwardColumn) return {anchor, false};
    return {anchor - 1, *steps >= kStepBudget};
  }
  const Column found = NextBlank(text, anchor);
  if (found < kBackwardColumn) return {found, false};
  // Back a step at a time while the column is not blank and the steps taken do
  // not exceed the budget.
  const Column start = found - 1;
  const StepCount allowed = *steps <= kStepBudget ? kStepBudget + 1 - *steps : 0;
  const Column column = PreviousBlank(text, start, allowed);
  *steps += start - column;
  return {column, *steps >= kStepBudget};
}

// The piece of columns `first` to `last` of a converted line, `text` up to its
// last non-blank character: the text of those columns, the columns after the text
// as blanks. A piece starts at the text or right after it.
inline Piece PieceOf(std::string_view text, Column first, Column last, bool warn) {
  const Column lastInside = std::min(last, static_cast<Column>(text.size()));
  return {text.substr(static_cast<std::size_t>(first - 1),
                      static_cast<std::size_t>(lastInside - first + 1)),
          last - lastInside, warn};
}

// The first column of the line's TeX comment: its first '%' that is not escaped
// (IsEscaped, after the inline verbatim spans that end before it). 0 when the
// line has none.
Column CommentColumn(std::string_view text);

// Splits one converted line, `text` up to its last non-blank character, whose
// text reaches kSplitColumn (IsSplit), into the pieces that are written for it,
// in order. It is broken at blanks near column kSplitColumn of each piece, but
// never inside its comment nor inside an inline verbatim span that starts in the
// piece and before the comment (NextVerbatimSpan), and no piece of nothing but
// blanks goes ahead of the comment. Its last piece is filled with blanks to
// kSplitColumn - 1 columns when it is shorter. Joined, the pieces give back the
// text followed by blanks.
class LineSplitter {
 public:
  // `text` must outlive the splitter.
  explicit LineSplitter(std::string_view text);

  // Sets `piece` to the next piece; false when every piece has been given.
  bool Next(Piece& piece);

 private:
  // The break of the piece from `first` whose searches ended at the blank
  // `breakPos`: moved out of the inline verbatim span that holds it when that span
  // starts in the piece, else `breakPos` itself.
  Column OutsideSpans(Column first, Column breakPos);

  std::string_view text_;
  Column lastNonBlank_;
  Column comment_;
  // The first of the blanks right before the comment; a piece that starts there
  // holds the comment and nothing else but blanks.
  Column commentLead_;
  // Spans start before the comment.
  Column spansBefore_;
  // The spans that start before spansKnown_ are known: those that end before the
  // last piece that looked for one, and span_, the first of the others, of kNone
  // when there is none. Spans are looked for only as far as a break needs.
  VerbatimSpan span_;
  Column spansKnown_;
  // The end of the last span passed, before span_ or spansKnown_; 0 when none.
  Column spansPassed_ = 0;
  Column anchor_ = kSplitColumn;  // where the next forward search starts
  StepCount stepCount_ = 0;       // backward steps taken in this line
  bool done_ = false;
};

// Whether a converted line, `text` up to its last non-blank character, is split:
// its text reaches kSplitColumn.
inline bool IsSplit(std::string_view text) {
  return text.size() >= static_cast<std::size_t>(kSplitColumn);
}

// Calls `visit` with each piece that LineSplitter gives for a converted line,
// `text` up to its last non-blank character, that is split and holds no '%' and
// no backslash before a 'v' or an 'l': without a comment or a span, each piece
// runs from its anchor's lead to its break.
template <typename Visit>
void SplitLineWithoutMarks(std::string_view text, Visit&& visit) {
  const auto lastNonBlank = static_cast<Column>(text.size());
  StepCount steps = 0;
  for (Column anchor = kSplitColumn;;) {
    const Break found = FindBreak(text, anchor, &steps);
    visit(PieceOf(text, anchor - kPieceLead, found.column, found.warn));
    if (found.column > lastNonBlank) return;
    anchor = found.column + kSplitColumn;
  }
}

// Calls `visit` with each piece of a converted line, `text` up to its last
// non-blank character, in order: a line that is not split is one piece, its text
// alone; any other gives the pieces of LineSplitter. Without `mayHoldMarks`, the
// text holds no '%' and no backslash before a 'v' or an 'l', so neither a comment
// nor a span is looked for.
template <typename Visit>
void SplitLine(std::string_view text, bool mayHoldMarks, Visit&& visit) {
  if (!IsSplit(text)) {
    visit(Piece{text, 0, false});
    return;
  }
  if (!mayHoldMarks) {
    SplitLineWithoutMarks(text, visit);
    return;
  }
  LineSplitter splitter(text);
  for (Piece piece; splitter.Next(piece);) visit(piece);
}

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_LINE_SPLITTER_H_
