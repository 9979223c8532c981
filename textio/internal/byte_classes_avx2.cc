// SPDX-License-Identifier: MIT
// The classification in 32-byte AVX2 vectors, built for processors that have them,
// with the bit instructions that come with them, and run only on those.
#include <immintrin.h>

#include "textio/internal/byte_classes.h"
#include "textio/internal/byte_classes_x86.h"

namespace textio::internal {
namespace {

std::uint64_t Bits(__m256i bytes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

// The bits of the 64 bytes in `low` and `high` that `find` marks.
template <typename Find>
std::uint64_t Word(__m256i low, __m256i high, Find&& find) {
  return Bits(find(low)) | Bits(find(high)) << 32;
}

void ClassifyBlock(const char* block, const ClassTable& table, ByteMasks masks,
                   std::size_t index) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const __m256i nibbleLow = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.nibbleLow.data())));
  const __m256i nibbleHigh = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.nibbleHigh.data())));
  const __m256i fourBits = _mm256_set1_epi8(0x0f);
  auto counted = [&](__m256i bytes) {
    const __m256i lows = _mm256_shuffle_epi8(nibbleLow, _mm256_and_si256(bytes, fourBits));
    const __m256i highs =
        _mm256_shuffle_epi8(nibbleHigh, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), fourBits));
    return _mm256_cmpeq_epi8(_mm256_and_si256(lows, highs), _mm256_setzero_si256());
  };
  auto equal = [](char byte) {
    return [value = _mm256_set1_epi8(byte)](__m256i bytes) { return _mm256_cmpeq_epi8(bytes, value); };
  };
  masks[kCountedBytes][index] = ~Word(low, high, counted);
  for (std::size_t k = 0; k < ByteNames::kMostSingles; ++k) {
    masks[static_cast<MaskKind>(kFirstSingle + k)][index] =
        Word(low, high, equal(table.singles[k])) & table.singleFound[k];
  }
  masks[kHighBytes][index] = Word(low, high, [](__m256i bytes) { return bytes; });
  masks[kLineFeeds][index] = Word(low, high, equal('\n'));
  masks[kCarriageReturns][index] = Word(low, high, equal('\r'));
}

int PopCount(std::uint64_t bits) { return static_cast<int>(_mm_popcnt_u64(bits)); }
int TrailingZeros(std::uint64_t bits) { return static_cast<int>(_tzcnt_u64(bits)); }

}  // namespace

void ClassifyBytesAvx2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks) {
  ClassifyEachBlock<ClassifyBlock>(bytes, count, table, masks);
}

std::size_t ListLineFeedsAvx2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
