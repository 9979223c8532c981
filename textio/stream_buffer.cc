// SPDX-License-Identifier: MIT
#include "textio/stream_buffer.h"

#include <algorithm>

#include "textio/connection.h"

namespace textio {

void StreamBuffer::AppendAcrossHandOvers(std::string_view bytes) {
  while (!bytes.empty()) {
    if (pendingCount_ == size_) Flush({OperationKind::kWrite, name_});
    std::size_t count = std::min(bytes.size(), size_ - pendingCount_);
    std::memcpy(data_ + pendingCount_, bytes.data(), count);
    pendingCount_ += count;
    bytes.remove_prefix(count);
  }
}

void StreamBuffer::AppendRecordAcrossHandOvers(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) Append(piece);
  Append(kLineEnd);
}

void StreamBuffer::Flush(const Operation& operation) {
  std::size_t lead = leadCount_;
  std::size_t count = lead + pendingCount_;
  if (count == 0) return;
  pendingCount_ = leadCount_ = 0;
  HandOver(platform_, output_, {data_ - lead, count}, operation);
}

}  // namespace textio
