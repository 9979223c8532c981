// SPDX-License-Identifier: MIT
// The search a byte at a time, for processors without a word form here.
#include "blank_search.h"
#include "blank_steps.h"

namespace convert {

std::int64_t NextBlank(std::string_view text, std::int64_t column) {
  return NextBlankByColumns(text, column);
}

std::int64_t PreviousBlank(std::string_view text, std::int64_t column, std::int64_t most) {
  return PreviousBlankByColumns(text, column, column - most);
}

}  // namespace convert
