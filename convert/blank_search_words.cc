// SPDX-License-Identifier: MIT
// The search eight bytes at a time, for processors that store the first byte of a
// word in its low byte.
#include <bit>
#include <cstddef>
#include <cstring>

#include "blank_search.h"
#include "textio/fixed_text.h"

namespace convert {

std::int64_t NextBlank(std::string_view text, std::int64_t column) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kBlanks = kOnes * static_cast<std::uint8_t>(textio::kBlank);
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  auto length = static_cast<std::int64_t>(text.size());
  for (; column + 7 <= length; column += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + column - 1, sizeof word);
    // The blanks become zero bytes; the lowest flag marks the first of them.
    std::uint64_t zeroes = word ^ kBlanks;
    std::uint64_t flags = (zeroes - kOnes) & ~zeroes & kHighBits;
    if (flags != 0) return column + std::countr_zero(flags) / 8;
  }
  while (column <= length && text[static_cast<std::size_t>(column - 1)] != textio::kBlank) ++column;
  return column;
}

}  // namespace convert
