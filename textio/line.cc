// SPDX-License-Identifier: MIT
#include "textio/line.h"

#include <bit>

#include "textio/internal/byte_classes.h"

namespace textio {

std::size_t Line::NextHighByte(std::size_t from, std::size_t limit) const {
  static_assert(kMaskBytes == internal::kBlockBytes, "a mask word covers a block");
  if (from >= limit) return limit;
  constexpr std::size_t kBlock = kMaskBytes;
  // Positions in the text whose masks the line's are.
  const std::size_t at = first_ + from;
  const std::size_t end = first_ + limit;
  const std::uint64_t* mask = highBytes_ + at / kBlock;
  // Bits below `at` stand for bytes before `from`; left set, one of them would be found first.
  std::uint64_t bits = *mask & (~std::uint64_t{0} << (at % kBlock));
  std::size_t base = at - at % kBlock;
  while (bits == 0) {
    base += kBlock;
    // Checked before the next word is read, so no word wholly past the range is touched.
    if (base >= end) return limit;
    bits = *++mask;
  }
  const std::size_t found = base + static_cast<std::size_t>(std::countr_zero(bits));
  // The last word can also mark bytes from `limit` on, which count as none found.
  return found < end ? found - first_ : limit;
}

}  // namespace textio
