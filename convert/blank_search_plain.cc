// SPDX-License-Identifier: MIT
// The search a byte at a time, for processors without a word form here.
#include "blank_search.h"
#include "textio/fixed_text.h"

namespace convert {

std::int64_t NextBlank(std::string_view text, std::int64_t column) {
  auto length = static_cast<std::int64_t>(text.size());
  while (column <= length && text[static_cast<std::size_t>(column - 1)] != textio::kBlank) ++column;
  return column;
}

std::int64_t PreviousBlank(std::string_view text, std::int64_t column, std::int64_t most) {
  auto length = static_cast<std::int64_t>(text.size());
  const std::int64_t last = column - most;
  while (column > last && column >= 1 && column <= length &&
         text[static_cast<std::size_t>(column - 1)] != textio::kBlank) {
    --column;
  }
  return column;
}

}  // namespace convert
