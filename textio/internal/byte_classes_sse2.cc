// SPDX-License-Identifier: MIT
// The classification in 16-byte SSE2 vectors, which every x86-64 processor has.
#include <emmintrin.h>

#include <bit>

#include "textio/internal/byte_classes.h"
#include "textio/internal/byte_classes_x86.h"

namespace textio::internal {
namespace {

// Turns each 64-byte block of text into one mask word for each kind of byte, bit k standing for
// byte k, by comparing 16 bytes at a time. The classifier copies the table's bytes into vectors
// once and goes to the shared block loop as its callable. The listing of line feeds is shared code
// too, given the bit operations below as template arguments.
std::uint64_t Bits(__m128i bytes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)); }

// The table's bytes in vectors, made once for a classification.
class Classifier {
 public:
  explicit Classifier(const ClassTable& table) : table_(table) {
    for (std::size_t k = 0; k < ByteNames::kMostCounted; ++k)
      counted_[k] = _mm_set1_epi8(table.counted[k]);
    for (std::size_t k = 0; k < ByteNames::kMostMarkBytes; ++k) {
      alone_[k] = _mm_set1_epi8(table.alone[k]);
      followers_[k] = _mm_set1_epi8(table.followers[k]);
    }
    lead_ = _mm_set1_epi8(table.lead);
  }
  const ClassTable& table() const { return table_; }

  void operator()(const char* block, ByteMasks masks, std::size_t index) const {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    std::uint64_t counted = 0, alone = 0, leads = 0, feeds = 0, returns = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
      // The same positions one byte on, so that a lead at byte 15 meets its follower at byte 16.
      // The last part reads block[64], so 65 bytes must be readable.
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part + 1));
      const int shift = 16 * part;
      // Part 2 fills bits 32 to 47; Bits has widened the value to 64 bits, without which such a
      // shift would be undefined.
      counted |= Bits(AnyOf(bytes, counted_, table_.countedCount)) << shift;
      alone |= Bits(AnyOf(bytes, alone_, table_.aloneCount)) << shift;
      leads |= Bits(_mm_and_si128(_mm_cmpeq_epi8(bytes, lead_),
                                  AnyOf(next, followers_, table_.followerCount)))
               << shift;
      feeds |= Bits(_mm_cmpeq_epi8(bytes, lineFeed)) << shift;
      returns |= Bits(_mm_cmpeq_epi8(bytes, carriageReturn)) << shift;
    }
    // AnyOf compares with its first value even when the count is 0; a zero found word drops what
    // that matched.
    masks[kCountedBytes][index] = counted & table_.countedFound;
    masks[kMarks][index] = (alone & table_.aloneFound) | (leads & table_.leadFound);
    masks[kLineFeeds][index] = feeds;
    masks[kCarriageReturns][index] = returns;
  }

 private:
  // The bytes equal to one of the first `count` of `values`.
  template <std::size_t N>
  static __m128i AnyOf(__m128i bytes, const __m128i (&values)[N], std::size_t count) {
    __m128i found = _mm_cmpeq_epi8(bytes, values[0]);
    for (std::size_t k = 1; k < count; ++k)
      found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, values[k]));
    return found;
  }

  // Held by reference, so the table must outlive the classifier.
  const ClassTable& table_;
  __m128i counted_[ByteNames::kMostCounted];
  __m128i alone_[ByteNames::kMostMarkBytes];
  __m128i lead_;
  __m128i followers_[ByteNames::kMostMarkBytes];
};

int PopCount(std::uint64_t bits) { return std::popcount(bits); }
int TrailingZeros(std::uint64_t bits) { return std::countr_zero(bits); }
// Keeps the bits under position `count`: 0b1011 with 3 gives 0b011. From 64 on the whole word
// stays, as shifting by 64 is undefined.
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
