// SPDX-License-Identifier: MIT
// The search in 16-byte SSE2 vectors, which every x86-64 processor has.
#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "command_search.h"
#include "textio/programming_error.h"
#include "verbatim_span.h"

namespace convert {
namespace {

constexpr std::size_t kPart = 16;

// Bit i is set when bytes[i] is a backslash and bytes[i + 1] the first letter of a
// command; 17 bytes are read.
std::uint32_t Starts(const char* bytes) {
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
  const __m128i backslashes = _mm_cmpeq_epi8(here, _mm_set1_epi8('\\'));
  const __m128i initials =
      _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8(kVerbCommand.front())),
                   _mm_cmpeq_epi8(next, _mm_set1_epi8(kListingCommand.front())));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(backslashes, initials)));
}

std::size_t First(std::uint32_t starts, std::size_t at, std::size_t end) {
  const std::size_t found = at + static_cast<std::size_t>(std::countr_zero(starts));
  return found < end ? found : end;
}

}  // namespace

std::size_t NextCommandStart(std::string_view text, std::size_t from, std::size_t end) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (end > size) textio::ProgrammingError("a command search past the end of its text");
  // Parts from here on would read past the text.
  const std::size_t lastWhole = size > kPart ? size - kPart : 0;
  std::size_t at = from;
  for (; at < end && at < lastWhole; at += kPart) {
    if (const std::uint32_t starts = Starts(bytes + at); starts != 0) return First(starts, at, end);
  }
  if (at >= end) return end;
  // Fewer than 17 bytes are left to the text's end: the last 17 are read, or a copy
  // of a shorter text, whose zeroes start nothing. A last byte starts nothing either.
  std::uint32_t starts;
  if (size > kPart) {
    starts = Starts(bytes + size - (kPart + 1)) >> (at - (size - (kPart + 1)));
  } else {
    char copy[2 * kPart] = {};
    std::memcpy(copy, bytes, size);
    starts = Starts(copy) >> at;
  }
  return starts != 0 ? First(starts, at, end) : end;
}

}  // namespace convert
