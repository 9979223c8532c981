// SPDX-License-Identifier: MIT
// The classification in 16-byte SSE2 vectors, which every x86-64 processor has.
#include <emmintrin.h>

#include <bit>

#include "textio/internal/byte_classes.h"
#include "textio/internal/byte_classes_x86.h"

namespace textio::internal {
namespace {

std::uint64_t Bits(__m128i bytes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)); }

// The table's bytes in vectors, made once for a classification.
class Classifier {
 public:
  explicit Classifier(const ClassTable& table)
      : countedFound_(table.countedFound), singleFound_(table.singleFound) {
    for (std::size_t k = 0; k < ByteNames::kMostCounted; ++k) {
      counted_[k] = _mm_set1_epi8(table.counted[k]);
    }
    for (std::size_t k = 0; k < ByteNames::kMostSingles; ++k) {
      singles_[k] = _mm_set1_epi8(table.singles[k]);
    }
  }

  void operator()(const char* block, ByteMasks masks, std::size_t index) const {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    std::uint64_t words[kMaskKinds] = {};
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
      const int shift = 16 * part;
      __m128i counted = _mm_setzero_si128();
      for (const __m128i& byte : counted_) counted = _mm_or_si128(counted, _mm_cmpeq_epi8(bytes, byte));
      words[kCountedBytes] |= Bits(counted) << shift;
      for (std::size_t k = 0; k < ByteNames::kMostSingles; ++k) {
        words[kFirstSingle + k] |= Bits(_mm_cmpeq_epi8(bytes, singles_[k])) << shift;
      }
      words[kHighBytes] |= Bits(bytes) << shift;
      words[kLineFeeds] |= Bits(_mm_cmpeq_epi8(bytes, lineFeed)) << shift;
      words[kCarriageReturns] |= Bits(_mm_cmpeq_epi8(bytes, carriageReturn)) << shift;
    }
    masks[kCountedBytes][index] = words[kCountedBytes] & countedFound_;
    for (std::size_t k = 0; k < ByteNames::kMostSingles; ++k) {
      masks[static_cast<MaskKind>(kFirstSingle + k)][index] = words[kFirstSingle + k] & singleFound_[k];
    }
    masks[kHighBytes][index] = words[kHighBytes];
    masks[kLineFeeds][index] = words[kLineFeeds];
    masks[kCarriageReturns][index] = words[kCarriageReturns];
  }

 private:
  std::array<__m128i, ByteNames::kMostCounted> counted_;
  std::uint64_t countedFound_;
  std::array<__m128i, ByteNames::kMostSingles> singles_;
  std::array<std::uint64_t, ByteNames::kMostSingles> singleFound_;
};

int PopCount(std::uint64_t bits) { return std::popcount(bits); }
int TrailingZeros(std::uint64_t bits) { return std::countr_zero(bits); }
std::uint64_t Below(std::uint64_t bits, unsigned count) {
  return count < 64 ? bits & ((std::uint64_t{1} << count) - 1) : bits;
}

}  // namespace

void ClassifyBytesSse2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks) {
  ClassifyEachBlock(bytes, count, Classifier(table), masks);
}

std::size_t ListLineFeedsSse2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros, Below>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
