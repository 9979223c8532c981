// SPDX-License-Identifier: MIT
#include "line_splitter.h"

#include <algorithm>

#include "textio/fixed_text.h"

namespace convert {
namespace {

bool IsBlankColumn(std::string_view text, Column column) {
  return column < 1 || column > static_cast<Column>(text.size()) ||
         text[static_cast<std::size_t>(column - 1)] == textio::kBlank;
}

}  // namespace

Column CommentColumn(std::string_view text) {
  // The spans that end before a sign bound the backslashes that escape it; they are
  // looked for only up to a sign that a backslash stands before.
  Column previousEnd = 0;  // the end of the last span before the sign, 0 when none
  VerbatimSpan next;       // the span after that one, kNone while none is known
  Column searched = 1;     // of the spans after previousEnd, those before this are known
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    const Column column = static_cast<Column>(at) + 1;
    if (at > 0 && text[at - 1] == '\\') {
      for (;;) {
        if (next.start == VerbatimSpan::kNone) {
          if (searched >= column) break;
          next = NextVerbatimSpan(text, searched, column, previousEnd);
          searched = column;
        }
        if (next.end >= column) break;
        previousEnd = next.end;
        searched = previousEnd + 1;
        next = {};
      }
    }
    if (!IsEscaped(text, column, previousEnd)) return column;
  }
  return 0;
}

LineSplitter::LineSplitter(std::string_view text)
    : text_(text),
      lastNonBlank_(static_cast<Column>(text.size())),
      comment_(CommentColumn(text)),
      commentLead_(comment_),
      spansBefore_(comment_ > 0 ? comment_ : lastNonBlank_ + 1),
      spansKnown_(1) {
  while (commentLead_ > 1 && text_[static_cast<std::size_t>(commentLead_ - 2)] == textio::kBlank) {
    --commentLead_;
  }
}

bool LineSplitter::Next(Piece& piece) {
  if (done_) return false;
  const Break found = FindBreak(text_, anchor_, &stepCount_);
  Column breakPos = found.column;
  Column first = anchor_ - kPieceLead;
  // A piece of blanks alone ahead of the comment would be an empty line to TeX,
  // which ends a paragraph: the piece holds the comment too.
  bool leadsComment = comment_ > 0 && first >= commentLead_;
  // A break inside a verbatim span ends the span's argument at the line end. A cut
  // inside a word is not at a blank and stays where the budget ran out.
  if (!leadsComment && spansKnown_ <= breakPos && breakPos <= lastNonBlank_ &&
      IsBlankColumn(text_, breakPos)) {
    breakPos = OutsideSpans(first, breakPos);
  }
  Column last = breakPos;
  if (comment_ > 0 && (leadsComment || breakPos >= comment_)) {
    // A break inside the comment would turn the rest of it into text: the piece
    // runs to the end of the line instead.
    last = std::max(lastNonBlank_, anchor_ - 1);
    done_ = true;
  } else {
    anchor_ = breakPos + kSplitColumn;
    done_ = breakPos > lastNonBlank_;
  }
  // A break is a blank or a cut inside the text, never its last character, so the
  // piece starts at the text or right after it.
  piece = PieceOf(text_, first, last, found.warn);
  return true;
}

Column LineSplitter::OutsideSpans(Column first, Column breakPos) {
  // Only spans that start before the break can hold it. Pieces only move on: a span
  // that ends before this one is behind every later one too.
  const Column before = std::min(breakPos, spansBefore_);
  while (span_.end < first || (span_.start == VerbatimSpan::kNone && spansKnown_ < before)) {
    Column from = spansKnown_;
    if (span_.start != VerbatimSpan::kNone) {
      spansPassed_ = span_.end;
      from = spansPassed_ + 1;
    }
    span_ = NextVerbatimSpan(text_, from, before, spansPassed_);
    spansKnown_ = span_.start == VerbatimSpan::kNone ? before : span_.start + 1;
  }
  VerbatimSpan holder = span_;
  while (holder.end < breakPos) {
    holder = NextVerbatimSpan(text_, holder.end + 1, before, holder.end);
  }
  if (holder.start < first || holder.start > breakPos) return breakPos;
  // Back: the last blank before the span outside every span, with text before it
  // in the piece, so that the piece is not blanks alone.
  Column moved = 0;
  bool text = false;
  Column column = first;
  // Each search starts right after the span before it.
  for (VerbatimSpan span = span_;; span = NextVerbatimSpan(text_, column, before, column - 1)) {
    for (; column < std::min(span.start, holder.start); ++column) {
      if (!IsBlankColumn(text_, column)) {
        text = true;
      } else if (text) {
        moved = column;
      }
    }
    if (span.start >= holder.start) break;
    text = true;  // the span's closing delimiter lies in the piece
    column = span.end + 1;
  }
  if (moved > 0) return moved;
  // Else on, through the span's end, to the next blank outside every span.
  for (column = holder.end + 1;;) {
    Column blank = NextBlank(text_, column);
    VerbatimSpan after = NextVerbatimSpan(text_, column, std::min(blank, spansBefore_), column - 1);
    if (after.start == VerbatimSpan::kNone) return blank;
    column = after.end + 1;
  }
}

}  // namespace convert
