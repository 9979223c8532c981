// SPDX-License-Identifier: MIT
#include "textio/internal/byte_classes.h"

#include <algorithm>

namespace textio::internal {

ClassTable::ClassTable(const ByteNames& names) {
  auto flag = [](MaskKind kind) { return static_cast<std::uint8_t>(1u << kind); };
  for (std::size_t byte = 0x80; byte < 0x100; ++byte) kinds[byte] |= flag(kHighBytes);
  kinds['\n'] |= flag(kLineFeeds);
  kinds['\r'] |= flag(kCarriageReturns);
  const std::string_view countedBytes = names.counted();
  counted.fill(countedBytes.empty() ? '\0' : countedBytes.front());
  countedFound = countedBytes.empty() ? 0 : ~std::uint64_t{0};
  // A bit for each high nibble that a counted byte has: at most seven.
  std::array<int, 16> nibbleBit;
  nibbleBit.fill(-1);
  int bits = 0;
  for (std::size_t k = 0; k < countedBytes.size(); ++k) {
    const auto byte = static_cast<std::uint8_t>(countedBytes[k]);
    counted[k] = countedBytes[k];
    kinds[byte] |= flag(kCountedBytes);
    int& bit = nibbleBit[byte >> 4];
    if (bit < 0) bit = bits++;
    nibbleHigh[byte >> 4] = static_cast<std::uint8_t>(1u << bit);
    nibbleLow[byte & 15] |= static_cast<std::uint8_t>(1u << bit);
  }
  const std::string_view singleBytes = names.singles();
  for (std::size_t k = 0; k < singleBytes.size(); ++k) {
    singles[k] = singleBytes[k];
    singleFound[k] = ~std::uint64_t{0};
    kinds[static_cast<std::uint8_t>(singleBytes[k])] |=
        flag(static_cast<MaskKind>(kFirstSingle + k));
  }
}

std::size_t FirstSetBit(const std::uint64_t* mask, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to;) {
    const std::uint64_t bits = mask[at / kBlockBytes] >> (at % kBlockBytes);
    if (bits != 0) {
      const std::size_t found = at + static_cast<std::size_t>(std::countr_zero(bits));
      return found < to ? found : to;
    }
    at += kBlockBytes - at % kBlockBytes;
  }
  return to;
}

std::size_t SetBitCount(const std::uint64_t* mask, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t at = from; at < to;) {
    const std::size_t take = std::min(kBlockBytes - at % kBlockBytes, to - at);
    std::uint64_t bits = mask[at / kBlockBytes] >> (at % kBlockBytes);
    if (take < kBlockBytes) bits &= (std::uint64_t{1} << take) - 1;
    count += static_cast<std::size_t>(std::popcount(bits));
    at += take;
  }
  return count;
}

}  // namespace textio::internal
