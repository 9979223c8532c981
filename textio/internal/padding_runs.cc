// SPDX-License-Identifier: MIT
#include "textio/internal/padding_runs.h"

#include "textio/programming_error.h"

namespace textio::internal {

void PaddingRuns::Clear() {
  // Swapped with empty ones, the lists give their memory back as they go.
  std::vector<std::unique_ptr<std::uint64_t[]>>().swap(chunks_);
  std::vector<LongRun>().swap(longRuns_);
  bitCount_ = lastLength_ = size_ = 0;
}

void PaddingRuns::Add(const char* bytes, std::size_t count) {
  // The last run's bytes are its bits, the last ones, until it is kLongRun bytes
  // long; from then on it is held as its length, and the next value closes it.
  for (std::size_t i = 0; i < count; ++i) {
    if (lastLength_ >= kLongRun) {
      std::size_t same = i;
      while (same < count && bytes[same] == last_) ++same;
      lastLength_ += same - i;
      size_ += same - i;
      if (same == count) return;
      longRuns_.push_back({bitCount_, lastLength_, last_});
      lastLength_ = 0;
      i = same;
    }
    const char c = bytes[i];
    if (!IsPadding(c)) ProgrammingError("a byte held as padding that is not padding");
    // A chunk is made before anything changes, so that a failed allocation leaves
    // the bytes held as they were; the bits of a new one are clear.
    if (bitCount_ == chunks_.size() * kChunkBits) {
      chunks_.push_back(std::make_unique<std::uint64_t[]>(kChunkWords));
    }
    if (c == 0x1A) Word(bitCount_) |= std::uint64_t{1} << (bitCount_ % 64);
    ++bitCount_;
    ++size_;
    lastLength_ = c == last_ ? lastLength_ + 1 : 1;
    last_ = c;
    if (lastLength_ == kLongRun) DropLastRunsBits();
  }
}

void PaddingRuns::DropLastRunsBits() {
  bitCount_ -= lastLength_;
  // Cleared for the bits that follow.
  if (last_ == 0x1A) {
    for (std::uint64_t at = bitCount_; at < bitCount_ + lastLength_; ++at) {
      Word(at) &= ~(std::uint64_t{1} << (at % 64));
    }
  }
}

}  // namespace textio::internal
