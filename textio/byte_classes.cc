// SPDX-License-Identifier: MIT
#include "textio/byte_classes.h"

#include <algorithm>

namespace textio {

LineMarks ClassifiedText::Classify(std::string_view text) {
  highBytes_.resize(BlockCount(text.size()));
  // The line ends are not wanted here: they are classified a chunk at a time into
  // masks that are dropped.
  constexpr std::size_t kChunkBlocks = 16;
  std::uint64_t lineEnds[kChunkBlocks];
  for (std::size_t done = 0; done < text.size(); done += kChunkBlocks * kBlockBytes) {
    std::size_t count = std::min(text.size() - done, kChunkBlocks * kBlockBytes);
    ClassifyBytes(text.data() + done, count, {lineEnds, highBytes_.data() + done / kBlockBytes});
  }
  return {highBytes_.data(), 0};
}

}  // namespace textio
