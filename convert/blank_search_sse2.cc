// SPDX-License-Identifier: MIT
// The search sixteen bytes at a time in SSE2 vectors, which every x86-64 processor
// has.
#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "blank_search.h"
#include "blank_steps.h"
#include "textio/fixed_text.h"

namespace convert {

namespace {

constexpr std::int64_t kPart = 16;

// Bit i is set when byte i of the sixteen at `at` is a blank.
std::uint32_t BlankBits(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(textio::kBlank))));
}

}  // namespace

std::int64_t PreviousBlank(std::string_view text, std::int64_t column, std::int64_t most) {
  auto length = static_cast<std::int64_t>(text.size());
  if (column < 1 || column > length) return column;
  const std::int64_t last = column - most;
  // Sixteen columns at a time, those that end at `column`; column 0 is blank.
  while (column >= kPart) {
    const std::uint32_t bits = BlankBits(text.data() + column - kPart);
    if (bits != 0) {
      const std::int64_t blank = column - kPart + 1 + (31 - std::countl_zero(bits));
      return blank > last ? blank : last;
    }
    column -= kPart;
    if (column <= last) return last;
  }
  return PreviousBlankByColumns(text, column, last);
}

std::int64_t NextBlank(std::string_view text, std::int64_t column) {
  auto length = static_cast<std::int64_t>(text.size());
  for (; column + kPart - 1 <= length; column += kPart) {
    const std::uint32_t bits = BlankBits(text.data() + column - 1);
    if (bits != 0) return column + std::countr_zero(bits);
  }
  if (column > length) return column;
  if (length < kPart) return NextBlankByColumns(text, column);
  // Fewer than sixteen columns are left: the sixteen that end the text, without
  // the columns before `column`.
  const std::uint32_t bits =
      BlankBits(text.data() + length - kPart) >> (column - 1 - (length - kPart));
  return bits != 0 ? column + std::countr_zero(bits) : length + 1;
}

}  // namespace convert
