// SPDX-License-Identifier: MIT
#include "batch/utf8.h"

namespace batch {
namespace {

// The bytes that follow a lead byte, 0 for a byte that leads no sequence, and the
// range the first of them must lie in, which keeps out overlong forms, surrogates
// and code points past U+10FFFF.
struct Lead {
  int following;
  unsigned char low;
  unsigned char high;
};

Lead LeadOf(unsigned char byte) {
  if (byte >= 0xc2 && byte <= 0xdf) return {1, 0x80, 0xbf};
  if (byte == 0xe0) return {2, 0xa0, 0xbf};
  if (byte == 0xed) return {2, 0x80, 0x9f};
  if (byte >= 0xe1 && byte <= 0xef) return {2, 0x80, 0xbf};
  if (byte == 0xf0) return {3, 0x90, 0xbf};
  if (byte >= 0xf1 && byte <= 0xf3) return {3, 0x80, 0xbf};
  if (byte == 0xf4) return {3, 0x80, 0x8f};
  return {0, 0, 0};
}

}  // namespace

void Utf8Evidence::Look(std::string_view bytes, std::int64_t lineNumber, bool cutAtEnd) {
  if (!valid_) return;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) continue;
    const Lead lead = LeadOf(byte);
    if (lead.following == 0) {
      valid_ = false;
      return;
    }
    for (int k = 1; k <= lead.following; ++k) {
      if (i + static_cast<std::size_t>(k) == bytes.size()) {
        if (!cutAtEnd) valid_ = false;
        break;
      }
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      const unsigned char low = k == 1 ? lead.low : 0x80;
      const unsigned char high = k == 1 ? lead.high : 0xbf;
      if (next < low || next > high) {
        valid_ = false;
        return;
      }
    }
    if (!valid_) return;
    if (firstLine_ == 0) firstLine_ = lineNumber;
    i += static_cast<std::size_t>(lead.following);
  }
}

}  // namespace batch
