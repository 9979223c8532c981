// SPDX-License-Identifier: MIT
// The classification in 32-byte AVX2 vectors, built for processors that have them
// and run only on those.
#include <immintrin.h>

#include "textio/internal/byte_classes.h"
#include "textio/internal/byte_classes_x86.h"

namespace textio::internal {
namespace {

// Packs each 64-byte block into one mask word per class: ClassifyBlock loads it as two 32-byte
// halves, and Bits turns each vector into 32 bits, one per byte.
std::uint64_t Bits(__m256i bytes) {
  // Widened through an unsigned type: a mark on byte 31 makes the int negative, and sign extension
  // would set bits 32 to 63 too.
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

void ClassifyBlock(const char* block, ByteMasks masks, std::size_t index) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  __m256i lowEnds =
      _mm256_or_si256(_mm256_cmpeq_epi8(low, lineFeed), _mm256_cmpeq_epi8(low, carriageReturn));
  __m256i highEnds =
      _mm256_or_si256(_mm256_cmpeq_epi8(high, lineFeed), _mm256_cmpeq_epi8(high, carriageReturn));
  masks.lineEnds[index] = Bits(lowEnds) | Bits(highEnds) << 32;
  // The bits taken are the bytes' top bits, set exactly above 0x7F, so no comparison is needed.
  masks.highBytes[index] = Bits(low) | Bits(high) << 32;
}

}  // namespace

void ClassifyBytesAvx2(const char* bytes, std::size_t count, ByteMasks masks) {
  ClassifyEachBlock<ClassifyBlock>(bytes, count, masks);
}

}  // namespace textio::internal
