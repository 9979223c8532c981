// SPDX-License-Identifier: MIT
#include "textio/formatting.h"

#include <algorithm>

namespace textio {

NumberText::NumberText(std::int64_t number) {
  text_.fill(kBlank);
  // The magnitude unsigned, so the most negative number has one too.
  std::uint64_t magnitude =
      number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  std::size_t at = text_.size();
  do {
    text_[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (number < 0) text_[--at] = '-';
  start_ = std::min(at, text_.size() - kNumberWidth);
}

}  // namespace textio
