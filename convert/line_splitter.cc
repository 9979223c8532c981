// SPDX-License-Identifier: MIT
#include "convert/line_splitter.h"

#include <algorithm>

#include "convert/blank_search.h"
#include "textio/fixed_text.h"

namespace convert {
namespace {

bool IsBlankColumn(std::string_view text, Column column) {
  return column < 1 || column > static_cast<Column>(text.size()) ||
         text[static_cast<std::size_t>(column - 1)] == textio::kBlank;
}

}  // namespace

Column CommentColumn(std::string_view text) {
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    std::size_t backslashes = 0;
    while (backslashes < at && text[at - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return static_cast<Column>(at) + 1;
  }
  return 0;
}

bool LineSplitter::Next(Piece& piece) {
  if (done_) return false;
  // Forward from the anchor to a blank; from kBackwardColumn on, back from there
  // to the blank before it, as far as the line's step budget allows.
  Column breakPos = NextBlank(text_, anchor_);
  bool warn = false;
  if (breakPos >= kBackwardColumn) {
    --breakPos;
    while (!IsBlankColumn(text_, breakPos) && stepCount_ <= kStepBudget) {
      --breakPos;
      ++stepCount_;
    }
    warn = stepCount_ >= kStepBudget;
  }
  Column first = anchor_ - kPieceLead;
  Column last = breakPos;
  if (comment_ > 0 && breakPos >= comment_) {
    // A break inside the comment would turn the rest of it into text: the piece
    // runs to the end of the line instead.
    last = std::max(lastNonBlank_, anchor_ - 1);
    done_ = true;
  } else {
    anchor_ = breakPos + kSplitColumn;
    done_ = breakPos > lastNonBlank_;
  }
  // Columns after the text are blanks.
  Column lastInside = std::min(last, lastNonBlank_);
  // A piece past the text is the empty view at its end.
  piece.text = first <= lastInside ? text_.substr(static_cast<std::size_t>(first - 1),
                                                  static_cast<std::size_t>(lastInside - first + 1))
                                   : text_.substr(text_.size());
  piece.blanks = last - std::max(lastInside, first - 1);
  piece.warn = warn;
  return true;
}

}  // namespace convert
