// SPDX-License-Identifier: MIT
// The classification a byte at a time, which every build has.
#include <bit>

#include "textio/internal/byte_classes.h"

namespace textio::internal {
namespace {

int PopCount(std::uint64_t bits) { return std::popcount(bits); }
int TrailingZeros(std::uint64_t bits) { return std::countr_zero(bits); }
std::uint64_t Below(std::uint64_t bits, unsigned count) {
  return count < 64 ? bits & ((std::uint64_t{1} << count) - 1) : bits;
}

}  // namespace

void ClassifyBytesPlain(const char* bytes, std::size_t count, const ClassTable& table,
                        ByteMasks masks) {
  for (std::size_t block = 0; block < BlockCount(count); ++block) {
    std::uint64_t words[kMaskKinds] = {};
    for (std::size_t j = 0; j < kBlockBytes && block * kBlockBytes + j < count; ++j) {
      const std::uint8_t kinds = table.kinds[static_cast<std::uint8_t>(bytes[block * kBlockBytes + j])];
      for (std::size_t kind = 0; kind < kMaskKinds; ++kind) {
        words[kind] |= std::uint64_t{(kinds >> kind) & 1u} << j;
      }
    }
    for (std::size_t kind = 0; kind < kMaskKinds; ++kind) {
      masks[static_cast<MaskKind>(kind)][block] = words[kind];
    }
  }
}

std::size_t ListLineFeedsPlain(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                               LineFeedList list) {
  return ListEachLineFeed<PopCount, TrailingZeros, Below>(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
