// SPDX-License-Identifier: MIT
// The search eight bytes at a time, for processors that store the first byte of a
// word in its low byte.
#include <bit>
#include <cstddef>
#include <cstring>

#include "blank_search.h"
#include "blank_steps.h"
#include "textio/fixed_text.h"

namespace convert {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kBlanks = kOnes * static_cast<std::uint8_t>(textio::kBlank);
constexpr std::uint64_t kHighBits = kOnes * 0x80;
constexpr std::uint64_t kLowBits = kOnes * 0x7f;

// The high bit of each byte of the eight at `at` that is a blank, exactly: no
// borrow runs from one byte into the next.
std::uint64_t BlankFlags(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  const std::uint64_t zeroes = word ^ kBlanks;
  return ~(((zeroes & kLowBits) + kLowBits) | zeroes | kLowBits);
}

}  // namespace

std::int64_t PreviousBlank(std::string_view text, std::int64_t column, std::int64_t most) {
  auto length = static_cast<std::int64_t>(text.size());
  if (column < 1 || column > length) return column;
  const std::int64_t last = column - most;
  // Eight columns at a time, the word that ends at `column`; column 0 is blank.
  while (column >= 8) {
    const std::uint64_t flags = BlankFlags(text.data() + column - 8);
    if (flags != 0) {
      const std::int64_t blank = column - 7 + (63 - std::countl_zero(flags)) / 8;
      return blank > last ? blank : last;
    }
    column -= 8;
    if (column <= last) return last;
  }
  return PreviousBlankByColumns(text, column, last);
}

std::int64_t NextBlank(std::string_view text, std::int64_t column) {
  auto length = static_cast<std::int64_t>(text.size());
  for (; column + 7 <= length; column += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + column - 1, sizeof word);
    // The blanks become zero bytes; the lowest flag marks the first of them.
    std::uint64_t zeroes = word ^ kBlanks;
    std::uint64_t flags = (zeroes - kOnes) & ~zeroes & kHighBits;
    if (flags != 0) return column + std::countr_zero(flags) / 8;
  }
  if (column > length) return column;
  if (length < 8) return NextBlankByColumns(text, column);
  // Fewer than eight columns are left: the word that ends the text, without the
  // columns before `column`, whose exact flags no borrow from them can change.
  const std::uint64_t flags =
      BlankFlags(text.data() + length - 8) >> (8 * (column - 1 - (length - 8)));
  return flags != 0 ? column + std::countr_zero(flags) / 8 : length + 1;
}

}  // namespace convert
