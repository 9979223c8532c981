// SPDX-License-Identifier: MIT
#include "textio/internal/byte_classes.h"

#include <algorithm>

namespace textio::internal {

void ClassifiedText::Append(const std::uint64_t* highBytes, std::size_t from, std::size_t count) {
  if (highBytes_.size() < BlockCount(size_ + count)) highBytes_.resize(BlockCount(size_ + count));
  // A word's first bits are stored, and the bits after them added: the bits past
  // the text are clear.
  for (std::size_t done = 0; done < count;) {
    std::size_t source = from + done;
    std::size_t take = std::min(kBlockBytes - source % kBlockBytes, count - done);
    std::uint64_t bits = highBytes[source / kBlockBytes] >> (source % kBlockBytes);
    if (take < kBlockBytes) bits &= (std::uint64_t{1} << take) - 1;
    std::size_t target = size_ + done;
    std::size_t word = target / kBlockBytes;
    std::size_t shift = target % kBlockBytes;
    if (shift == 0) {
      highBytes_[word] = bits;
    } else {
      highBytes_[word] |= bits << shift;
      if (shift + take > kBlockBytes) highBytes_[word + 1] = bits >> (kBlockBytes - shift);
    }
    done += take;
  }
  size_ += count;
}

void ClassifiedText::AppendWithoutHighBytes(std::size_t count) {
  // The bits past the text are clear: the words that the bytes reach are too.
  if (highBytes_.size() < BlockCount(size_ + count)) highBytes_.resize(BlockCount(size_ + count));
  std::size_t firstNew = BlockCount(size_);
  std::fill(highBytes_.begin() + static_cast<std::ptrdiff_t>(firstNew),
            highBytes_.begin() + static_cast<std::ptrdiff_t>(BlockCount(size_ + count)), 0);
  size_ += count;
}

}  // namespace textio::internal
