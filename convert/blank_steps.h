// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_BLANK_STEPS_H_
#define TEXCHANGE_CONVERT_BLANK_STEPS_H_

#include <cstdint>
#include <string_view>

#include "textio/fixed_text.h"

namespace convert {

// The blank searches a column at a time, as NextBlank and PreviousBlank give them:
// the plain form, and the columns that the wider steps of the other forms leave.

// The first blank column of `text` at or after `column`.
inline std::int64_t NextBlankByColumns(std::string_view text, std::int64_t column) {
  const auto length = static_cast<std::int64_t>(text.size());
  while (column <= length && text[static_cast<std::size_t>(column - 1)] != textio::kBlank) ++column;
  return column;
}

// The last blank column of `text` at or before `column`, going back no further
// than column `last`.
inline std::int64_t PreviousBlankByColumns(std::string_view text, std::int64_t column,
                                           std::int64_t last) {
  const auto length = static_cast<std::int64_t>(text.size());
  while (column > last && column >= 1 && column <= length &&
         text[static_cast<std::size_t>(column - 1)] != textio::kBlank) {
    --column;
  }
  return column;
}

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_BLANK_STEPS_H_
