// SPDX-License-Identifier: MIT
// The classification a byte at a time, which every build has.
#include "textio/internal/byte_classes.h"

namespace textio::internal {

void ClassifyBytesPlain(const char* bytes, std::size_t count, ByteMasks masks) {
  for (std::size_t block = 0; block < BlockCount(count); ++block) {
    std::uint64_t lineEnds = 0;
    std::uint64_t highBytes = 0;
    for (std::size_t j = 0; j < kBlockBytes && block * kBlockBytes + j < count; ++j) {
      char c = bytes[block * kBlockBytes + j];
      std::uint64_t bit = std::uint64_t{1} << j;
      if (c == '\n' || c == '\r') lineEnds |= bit;
      if (static_cast<unsigned char>(c) > 0x7F) highBytes |= bit;
    }
    masks.lineEnds[block] = lineEnds;
    masks.highBytes[block] = highBytes;
  }
}

}  // namespace textio::internal
