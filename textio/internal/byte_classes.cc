// SPDX-License-Identifier: MIT
#include "textio/internal/byte_classes.h"

#include <algorithm>

namespace textio::internal {

// Turns a reader's names into the tables that classifiers look bytes up in, and reads finished
// masks back. The constructor holds the same names twice: as flags for each byte, and as padded
// arrays, nibble tables and all-or-nothing masks for comparing in vectors. The two searches keep
// no state and walk a mask column a word at a time, with `to` excluded.
ClassTable::ClassTable(const ByteNames& names) {
  auto flag = [](std::size_t kind) { return static_cast<std::uint8_t>(1u << kind); };
  kinds['\n'] |= flag(kLineFeeds);
  kinds['\r'] |= flag(kCarriageReturns);
  // Unused places repeat a byte that is named, so that they find nothing more.
  auto fill = [](auto& places, std::string_view bytes) {
    places.fill(bytes.empty() ? '\0' : bytes.front());
    for (std::size_t k = 0; k < bytes.size(); ++k) places[k] = bytes[k];
    return bytes.empty() ? std::uint64_t{0} : ~std::uint64_t{0};
  };
  const std::string_view countedBytes = names.counted();
  countedFound = fill(counted, countedBytes);
  countedCount = countedBytes.empty() ? 1 : countedBytes.size();
  // A bit for each high nibble that a counted byte has: at most seven.
  std::array<int, 16> nibbleBit;
  nibbleBit.fill(-1);
  int bits = 0;
  for (char c : countedBytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    kinds[byte] |= flag(kCountedBytes);
    int& bit = nibbleBit[byte >> 4];
    // Bytes with the same high nibble share a bit. With ',' (0x2c) on bit 0 and ';' (0x3b) on bit
    // 1, '+' (0x2b) gives low 2 & high 1 = 0, so it is not counted.
    if (bit < 0) bit = bits++;
    nibbleHigh[byte >> 4] = static_cast<std::uint8_t>(1u << bit);
    nibbleLow[byte & 15] |= static_cast<std::uint8_t>(1u << bit);
  }
  aloneFound = fill(alone, names.alone());
  aloneCount = names.alone().empty() ? 1 : names.alone().size();
  for (char c : names.alone()) kinds[static_cast<std::uint8_t>(c)] |= flag(kMarks);
  const std::string_view leadByte = names.lead();
  // Without followers, a lead starts no mark.
  leadFound = leadByte.empty() || names.followers().empty() ? 0 : ~std::uint64_t{0};
  lead = leadByte.empty() ? '\0' : leadByte.front();
  if (leadFound != 0) kinds[static_cast<std::uint8_t>(lead)] |= flag(kLead);
  fill(followers, names.followers());
  followerCount = names.followers().empty() ? 1 : names.followers().size();
  for (char c : names.followers()) kinds[static_cast<std::uint8_t>(c)] |= flag(kFollower);
}

std::size_t FirstSetBit(ConstMaskColumn mask, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to;) {
    const std::uint64_t bits = mask[at / kBlockBytes] >> (at % kBlockBytes);
    if (bits != 0) {
      // The word may reach past `to`, so a bit found there counts as none.
      const std::size_t found = at + static_cast<std::size_t>(std::countr_zero(bits));
      return found < to ? found : to;
    }
    // On to the next block's start: from 70, 58 more gives 128.
    at += kBlockBytes - at % kBlockBytes;
  }
  return to;
}

std::size_t SetBitCount(ConstMaskColumn mask, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t at = from; at < to;) {
    const std::size_t take = std::min(kBlockBytes - at % kBlockBytes, to - at);
    std::uint64_t bits = mask[at / kBlockBytes] >> (at % kBlockBytes);
    // A whole word skips this, as a shift by 64 is undefined. From 60 to 70, 4 bits are taken,
    // then 6.
    if (take < kBlockBytes) bits &= (std::uint64_t{1} << take) - 1;
    count += static_cast<std::size_t>(std::popcount(bits));
    at += take;
  }
  return count;
}

}  // namespace textio::internal
