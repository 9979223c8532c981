// SPDX-License-Identifier: MIT
// The classification in 32-byte AVX2 vectors, built for processors that have them,
// with the bit instructions that come with them, and run only on those.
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

// The bits of the 64 bytes in `low` and `high` that `find` marks.
template <typename Find>
std::uint64_t Word(__m256i low, __m256i high, Find&& find) {
  return Bits(find(low)) | Bits(find(high)) << 32;
}

// What finds the bytes equal to `value`'s.
auto Equal(__m256i value) {
  return [value](__m256i bytes) { return _mm256_cmpeq_epi8(bytes, value); };
}

// The table's bytes in vectors, made once for a classification, comparing each
// byte with the first `kAlone` places of the bytes that are marks alone and the
// first `kFollowers` of the followers, each at least its count: the places after
// those named repeat one of them, so a comparison with them finds nothing more.
// Fixed counts take no loop and keep the vectors in registers.
template <std::size_t kAlone, std::size_t kFollowers>
class Classifier {
 public:
  explicit Classifier(const ClassTable& table)
      : table_(table),
        nibbleLow_(Broadcast(table.nibbleLow.data())),
        nibbleHigh_(Broadcast(table.nibbleHigh.data())),
        lead_(_mm256_set1_epi8(table.lead)),
        aloneFound_(table.aloneFound),
        leadFound_(table.leadFound) {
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
        Word(low, high, [&](__m256i bytes) { return AnyOf<kAlone>(bytes, alone_); });
    const std::uint64_t leads = Bits(_mm256_and_si256(_mm256_cmpeq_epi8(low, lead_),
                                                      AnyOf<kFollowers>(lowNext, followers_))) |
                                Bits(_mm256_and_si256(_mm256_cmpeq_epi8(high, lead_),
                                                      AnyOf<kFollowers>(highNext, followers_)))
                                    << 32;
    masks[kMarks][index] = (alone & aloneFound_) | (leads & leadFound_);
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
  // The bytes equal to one of the first `kCount` of `values`.
  template <std::size_t kCount, std::size_t N>
  static __m256i AnyOf(__m256i bytes, const __m256i (&values)[N]) {
    static_assert(kCount >= 1 && kCount <= N, "the places compared with are the table's");
    __m256i found = _mm256_cmpeq_epi8(bytes, values[0]);
    for (std::size_t k = 1; k < kCount; ++k) {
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
};

int PopCount(std::uint64_t bits) { return static_cast<int>(_mm_popcnt_u64(bits)); }
int TrailingZeros(std::uint64_t bits) { return static_cast<int>(_tzcnt_u64(bits)); }
std::uint64_t Below(std::uint64_t bits, unsigned count) { return _bzhi_u64(bits, count); }

}  // namespace

void ClassifyBytesAvx2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks) {
  // A byte alone and two followers, as a backslash before one of two letters, take
  // a classifier made for them; any other names the one for the most of each.
  if (table.aloneCount <= 1 && table.followerCount <= 2) {
    ClassifyEachBlock(bytes, count, Classifier<1, 2>(table), masks);
    return;
  }
  constexpr std::size_t kMost = ByteNames::kMostMarkBytes;
  ClassifyEachBlock(bytes, count, Classifier<kMost, kMost>(table), masks);
}

std::size_t ListLineFeedsAvx2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros, Below>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
