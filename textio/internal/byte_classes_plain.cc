// SPDX-License-Identifier: MIT
// The classification a byte at a time, which every build has.
#include <bit>

#include "textio/internal/byte_classes.h"

namespace textio::internal {
namespace {

// Classifies text by looking up each byte's flags in the table, with no vector instructions.
// ClassifyEachBlock drives the classifier over the blocks and settles the text's last byte; the
// listing then reads the finished masks through the three bit helpers here.
int PopCount(std::uint64_t bits) { return std::popcount(bits); }
int TrailingZeros(std::uint64_t bits) { return std::countr_zero(bits); }
std::uint64_t Below(std::uint64_t bits, unsigned count) {
  // A shift by 64 is undefined, so that count returns the word whole.
  return count < 64 ? bits & ((std::uint64_t{1} << count) - 1) : bits;
}

class Classifier {
 public:
  explicit Classifier(const ClassTable& table) : table_(table) {}
  const ClassTable& table() const { return table_; }

  void operator()(const char* block, ByteMasks masks, std::size_t index) const {
    std::uint64_t words[kMaskKinds] = {};
    for (std::size_t j = 0; j < kBlockBytes; ++j) {
      const std::uint8_t kinds = Kinds(block[j]);
      for (std::size_t kind = 0; kind < kMaskKinds; ++kind) {
        // Bit `kind` of the flags goes to word `kind`, so the flags must keep the order of
        // MaskKind.
        words[kind] |= std::uint64_t{(kinds >> kind) & 1u} << j;
      }
      // A lead that a follower follows is a mark too.
      const bool lead = (kinds >> ClassTable::kLead) & 1;
      // At j = 63 this reads the byte after the block, so 65 bytes must be readable at `block`; a
      // lead there pairs with a follower that starts the next block.
      const bool follower = (Kinds(block[j + 1]) >> ClassTable::kFollower) & 1;
      words[kMarks] |= std::uint64_t{lead && follower} << j;
    }
    for (std::size_t kind = 0; kind < kMaskKinds; ++kind) {
      // The words are assigned whole, so the masks need no clearing beforehand.
      masks[static_cast<MaskKind>(kind)][index] = words[kind];
    }
  }

 private:
  std::uint8_t Kinds(char c) const { return table_.kinds[static_cast<std::uint8_t>(c)]; }

  const ClassTable& table_;
};

}  // namespace

void ClassifyBytesPlain(const char* bytes, std::size_t count, const ClassTable& table,
                        ByteMasks masks) {
  ClassifyEachBlock(bytes, count, Classifier(table), masks);
}

std::size_t ListLineFeedsPlain(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                               LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros, Below>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
