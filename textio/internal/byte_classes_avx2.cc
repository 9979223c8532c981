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

// What finds the bytes equal to `value`'s.
auto Equal(__m256i value) {
  return [value](__m256i bytes) { return _mm256_cmpeq_epi8(bytes, value); };
}

// The table's bytes in vectors, made once for a classification.
class Classifier {
 public:
  explicit Classifier(const ClassTable& table)
      : table_(table),
        nibbleLow_(Broadcast(table.nibbleLow.data())),
        nibbleHigh_(Broadcast(table.nibbleHigh.data())),
        lead_(_mm256_set1_epi8(table.lead)),
        aloneFound_(table.aloneFound),
        leadFound_(table.leadFound),
        aloneCount_(table.aloneCount),
        followerCount_(table.followerCount) {
    for (std::size_t k = 0; k < ByteNames::kMostMarkBytes; ++k) {
      alone_[k] = _mm256_set1_epi8(table.alone[k]);
      followers_[k] = _mm256_set1_epi8(table.followers[k]);
    }
  }
  const ClassTable& table() const { return table_; }

  void operator()(const char* block, ByteMasks masks, std::size_t index) const {
    const __m256i low = Load(block);
    const __m256i high = Load(block + 32);
    const __m256i lowNext = Load(block + 1);
    const __m256i highNext = Load(block + 33);
    masks[kCountedBytes][index] =
        ~Word(low, high, [&](__m256i bytes) { return NotCounted(bytes); });
    const std::uint64_t alone =
        Word(low, high, [&](__m256i bytes) { return AnyOf(bytes, alone_, aloneCount_); });
    const std::uint64_t leads = Bits(_mm256_and_si256(_mm256_cmpeq_epi8(low, lead_),
                                                      AnyOf(lowNext, followers_, followerCount_))) |
                                Bits(_mm256_and_si256(_mm256_cmpeq_epi8(high, lead_),
                                                      AnyOf(highNext, followers_, followerCount_)))
                                    << 32;
    masks[kMarks][index] = (alone & aloneFound_) | (leads & leadFound_);
    masks[kHighBytes][index] = Word(low, high, [](__m256i bytes) { return bytes; });
    masks[kLineFeeds][index] = Word(low, high, Equal(_mm256_set1_epi8('\n')));
    masks[kCarriageReturns][index] = Word(low, high, Equal(_mm256_set1_epi8('\r')));
  }

 private:
  static __m256i Load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static __m256i Broadcast(const std::uint8_t* sixteen) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
  }
  // The bytes equal to one of the first `count` of `values`.
  template <std::size_t N>
  static __m256i AnyOf(__m256i bytes, const __m256i (&values)[N], std::size_t count) {
    __m256i found = _mm256_cmpeq_epi8(bytes, values[0]);
    for (std::size_t k = 1; k < count; ++k) {
      found = _mm256_or_si256(found, _mm256_cmpeq_epi8(bytes, values[k]));
    }
    return found;
  }
  // The bytes that are not counted, by the nibble tables.
  __m256i NotCounted(__m256i bytes) const {
    const __m256i fourBits = _mm256_set1_epi8(0x0f);
    const __m256i lows = _mm256_shuffle_epi8(nibbleLow_, _mm256_and_si256(bytes, fourBits));
    const __m256i highs =
        _mm256_shuffle_epi8(nibbleHigh_, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), fourBits));
    return _mm256_cmpeq_epi8(_mm256_and_si256(lows, highs), _mm256_setzero_si256());
  }

  const ClassTable& table_;
  __m256i nibbleLow_;
  __m256i nibbleHigh_;
  __m256i lead_;
  __m256i alone_[ByteNames::kMostMarkBytes];
  __m256i followers_[ByteNames::kMostMarkBytes];
  std::uint64_t aloneFound_;
  std::uint64_t leadFound_;
  std::size_t aloneCount_;
  std::size_t followerCount_;
};

int PopCount(std::uint64_t bits) { return static_cast<int>(_mm_popcnt_u64(bits)); }
int TrailingZeros(std::uint64_t bits) { return static_cast<int>(_tzcnt_u64(bits)); }
std::uint64_t Below(std::uint64_t bits, unsigned count) { return _bzhi_u64(bits, count); }

}  // namespace

void ClassifyBytesAvx2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks) {
  ClassifyEachBlock(bytes, count, Classifier(table), masks);
}

std::size_t ListLineFeedsAvx2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros, Below>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
