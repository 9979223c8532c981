// SPDX-License-Identifier: MIT
#include "textio/line.h"

#include "textio/internal/byte_classes.h"
#include "textio/programming_error.h"

namespace textio {

// Makes a line whose count and mark flag are taken from the masks of the whole text, and stops the
// program when a line's masks are looked at far past its end.
void Line::OutsideLine() {
  // The line finds its masks where the classification puts them.
  static_assert(kMaskBytes == internal::kBlockBytes, "a mask word covers a block");
  static_assert(kCountedKind == internal::kCountedBytes && kMarksKind == internal::kMarks,
                "the kinds of mask in their order");
  static_assert(kKinds == internal::kMaskKinds, "a block's masks lie together");
  ProgrammingError("masks of a line looked at far past its end");
}

Line Line::CountedInMasks(SlackText text, const std::uint64_t* textMasks, std::size_t first) {
  const internal::ByteMasks masks{const_cast<std::uint64_t*>(textMasks)};
  // Positions count from the start of the masks, not of the line: 10 bytes at `first` 60 are bits
  // 60 to 69, across two words.
  const std::size_t end = first + text.size();
  return Line(text, textMasks, first,
              internal::SetBitCount(masks[internal::kCountedBytes], first, end),
              internal::SetBitCount(masks[internal::kMarks], first, end) != 0);
}

}  // namespace textio
