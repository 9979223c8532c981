// SPDX-License-Identifier: MIT
#include "textio/line_batch.h"

#include "textio/internal/byte_classes.h"

namespace textio {

void LineBatch::CutAtReturn(const std::uint64_t* textMasks, std::size_t start, std::size_t* length,
                            std::size_t* counted, bool* holdsMark) {
  const internal::ByteMasks masks{const_cast<std::uint64_t*>(textMasks)};
  *length =
      internal::FirstSetBit(masks[internal::kCarriageReturns], start, start + *length) - start;
  *counted = internal::SetBitCount(masks[internal::kCountedBytes], start, start + *length);
  *holdsMark = internal::SetBitCount(masks[internal::kMarks], start, start + *length) != 0;
}

}  // namespace textio
