// SPDX-License-Identifier: MIT
#include "convert/line_splitter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace convert {
namespace {

constexpr char kBlank = ' ';

bool IsBlankColumn(std::string_view text, Column column) {
  return column < 1 || column > static_cast<Column>(text.size()) ||
         text[static_cast<std::size_t>(column - 1)] == kBlank;
}

// The first blank column at or after `column`; columns after the text are blank.
// The blank is mostly a word away: looked for eight bytes at a time, where the
// first byte of a word is its low byte, and then a byte at a time.
Column NextBlank(std::string_view text, Column column) {
  auto length = static_cast<Column>(text.size());
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kBlanks = kOnes * static_cast<std::uint8_t>(kBlank);
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    for (; column + 7 <= length; column += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + column - 1, sizeof word);
      // The blanks become zero bytes; the lowest flag marks the first of them.
      std::uint64_t zeroes = word ^ kBlanks;
      std::uint64_t flags = (zeroes - kOnes) & ~zeroes & kHighBits;
      if (flags != 0) return column + std::countr_zero(flags) / 8;
    }
  }
  while (column <= length && text[static_cast<std::size_t>(column - 1)] != kBlank) ++column;
  return column;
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

LineSplitter::LineSplitter(std::string_view text)
    : text_(text), lastNonBlank_(static_cast<Column>(text.size())) {
  if (IsSplit(text)) comment_ = CommentColumn(text);
}

bool LineSplitter::Next(Piece& piece) {
  if (done_) return false;
  if (!IsSplit(text_)) {
    piece = {text_, 0, false};
    done_ = true;
    return true;
  }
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
