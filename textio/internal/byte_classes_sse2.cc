// SPDX-License-Identifier: MIT
// The classification in 16-byte SSE2 vectors, which every x86-64 processor has.
#include <emmintrin.h>

#include <bit>

#include "textio/internal/byte_classes.h"
#include "textio/internal/byte_classes_x86.h"

namespace textio::internal {
namespace {

std::uint64_t Bits(__m128i bytes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)); }

void ClassifyBlock(const char* block, const ClassTable& table, ByteMasks masks,
                   std::size_t index) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  std::uint64_t words[kMaskKinds] = {};
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const int shift = 16 * part;
    __m128i counted = _mm_setzero_si128();
    for (char byte : table.counted) {
      counted = _mm_or_si128(counted, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte)));
    }
    words[kCountedBytes] |= Bits(counted) << shift;
    for (std::size_t k = 0; k < ByteNames::kMostSingles; ++k) {
      words[kFirstSingle + k] |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(table.singles[k]))) << shift;
    }
    words[kHighBytes] |= Bits(bytes) << shift;
    words[kLineFeeds] |= Bits(_mm_cmpeq_epi8(bytes, lineFeed)) << shift;
    words[kCarriageReturns] |= Bits(_mm_cmpeq_epi8(bytes, carriageReturn)) << shift;
  }
  masks[kCountedBytes][index] = words[kCountedBytes] & table.countedFound;
  for (std::size_t k = 0; k < ByteNames::kMostSingles; ++k) {
    masks[static_cast<MaskKind>(kFirstSingle + k)][index] =
        words[kFirstSingle + k] & table.singleFound[k];
  }
  masks[kHighBytes][index] = words[kHighBytes];
  masks[kLineFeeds][index] = words[kLineFeeds];
  masks[kCarriageReturns][index] = words[kCarriageReturns];
}

int PopCount(std::uint64_t bits) { return std::popcount(bits); }
int TrailingZeros(std::uint64_t bits) { return std::countr_zero(bits); }

}  // namespace

void ClassifyBytesSse2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks) {
  ClassifyEachBlock<ClassifyBlock>(bytes, count, table, masks);
}

std::size_t ListLineFeedsSse2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
