// SPDX-License-Identifier: MIT
#include "textio/internal/padding_runs.h"

namespace textio::internal {

void PaddingRuns::Clear() {
  closed_.clear();
  lastLength_ = size_ = 0;
}

void PaddingRuns::Add(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (size_ == 0) {
      first_ = last_ = bytes[i];
    } else if (bytes[i] != last_) {
      CloseLastRun();
      last_ = bytes[i];
    }
    ++lastLength_;
    ++size_;
  }
}

void PaddingRuns::CloseLastRun() {
  // The groups are made first and stored at once, so that a failed allocation
  // leaves the runs as they were.
  std::uint8_t groups[(64 + kGroupWidth - 1) / kGroupWidth];
  std::size_t count = 0;
  std::uint64_t length = lastLength_;
  for (; length > kGroupBits; length >>= kGroupWidth) {
    groups[count++] = static_cast<std::uint8_t>((length & kGroupBits) | kMoreGroups);
  }
  groups[count++] = static_cast<std::uint8_t>(length);
  closed_.insert(closed_.end(), groups, groups + count);
  lastLength_ = 0;
}

}  // namespace textio::internal
