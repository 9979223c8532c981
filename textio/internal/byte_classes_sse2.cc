// SPDX-License-Identifier: MIT
// The classification in 16-byte SSE2 vectors, which every x86-64 processor has.
#include <emmintrin.h>

#include "textio/internal/byte_classes.h"
#include "textio/internal/byte_classes_x86.h"

namespace textio::internal {
namespace {

// Builds the masks of each 64-byte block from four 16-byte vectors, whose 16 marks Bits widens to
// 64 bits so that ClassifyBlock can shift them up by as much as 48.
std::uint64_t Bits(__m128i bytes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)); }

void ClassifyBlock(const char* block, ByteMasks masks, std::size_t index) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  std::uint64_t lineEnds = 0;
  std::uint64_t highBytes = 0;
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn));
    // Byte 5 of part 2 is byte 37 of the block: its bit 5 moves up by 32.
    lineEnds |= Bits(ends) << (16 * part);
    // Taken from the bytes as loaded, since their top bits already tell those above 0x7F.
    highBytes |= Bits(bytes) << (16 * part);
  }
  masks.lineEnds[index] = lineEnds;
  masks.highBytes[index] = highBytes;
}

}  // namespace

void ClassifyBytesSse2(const char* bytes, std::size_t count, ByteMasks masks) {
  ClassifyEachBlock<ClassifyBlock>(bytes, count, masks);
}

}  // namespace textio::internal
