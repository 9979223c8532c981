// SPDX-License-Identifier: MIT
#include "textio/stream_buffer.h"

#include <algorithm>

namespace textio {

void StreamBuffer::AppendAcrossHandOvers(std::string_view bytes) {
  while (!bytes.empty()) {
    if (pendingCount_ == memory_.size()) Flush({OperationKind::kWrite, name_});
    std::size_t count = std::min(bytes.size(), memory_.size() - pendingCount_);
    std::memcpy(memory_.data() + pendingCount_, bytes.data(), count);
    pendingCount_ += count;
    bytes.remove_prefix(count);
  }
}

void StreamBuffer::AppendBlanks(std::size_t count) {
  while (count > 0) {
    std::size_t run = std::min(count, internal::kShortCopyLength);
    Append(std::string_view(kBlankRun.data(), run));
    count -= run;
  }
}

void StreamBuffer::AppendRecordAcrossHandOvers(std::string_view text, std::size_t blanks) {
  Append(text);
  AppendBlanks(blanks);
  Append(kLineEnd);
}

void StreamBuffer::Flush(const Operation& operation) {
  std::size_t lead = leadCount_;
  std::size_t count = lead + pendingCount_;
  if (count == 0) return;
  pendingCount_ = leadCount_ = 0;
  HandOver(platform_, output_, {memory_.data() - lead, count}, operation);
}

}  // namespace textio
