// SPDX-License-Identifier: MIT
#include "textio/line_batch.h"

#include "textio/internal/byte_classes.h"

namespace textio {

// Shortens a line to end before its first carriage return, then takes its count and mark flag
// anew, since bytes past the cut must not add to them.
void LineBatch::CutAtReturn(const char* bytes, const std::uint64_t* textMasks, std::size_t start,
                            std::size_t* length, std::size_t* counted, bool* holdsMark) {
  const internal::ByteMasks masks{const_cast<std::uint64_t*>(textMasks)};
  // Without a carriage return this is the line's old end, so the length stays.
  const std::size_t end =
      internal::FirstSetBit(masks[internal::kCarriageReturns], start, start + *length);
  const Line cut = Line::CountedInMasks(SlackText(bytes + start, end - start), textMasks, start);
  *length = cut.size();
  *counted = cut.counted();
  *holdsMark = cut.HoldsMark();
}

}  // namespace textio
