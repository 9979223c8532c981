// SPDX-License-Identifier: MIT
#include "textio/line.h"

#include "textio/internal/byte_classes.h"
#include "textio/line_batch.h"
#include "textio/programming_error.h"

namespace textio {

void Line::OutsideLine() {
  // The line finds its masks where the classification puts them.
  static_assert(kMaskBytes == internal::kBlockBytes, "a mask word covers a block");
  static_assert(kCountedKind == internal::kCountedBytes && kMarksKind == internal::kMarks &&
                    kHighKind == internal::kHighBytes,
                "the kinds of mask in their order");
  static_assert(kKinds == internal::kMaskKinds, "a block's masks lie together");
  ProgrammingError("masks of a line looked at far past its end");
}

void LineBatch::CutAtReturn(std::size_t start, std::size_t* length, std::size_t* counted) const {
  const internal::ByteMasks masks{const_cast<std::uint64_t*>(masks_)};
  *length =
      internal::FirstSetBit(masks[internal::kCarriageReturns], start, start + *length) - start;
  *counted = internal::SetBitCount(masks[internal::kCountedBytes], start, start + *length);
}

}  // namespace textio
