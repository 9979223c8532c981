// SPDX-License-Identifier: MIT
#include "textio/byte_output.h"

#include <algorithm>
#include <cstring>

#include "textio/internal/copy_bytes.h"
#include "textio/programming_error.h"
#include "textio/transfer.h"

namespace textio {

// Gathers output bytes in a buffer it is given and writes them to one handle in blocks. Append and
// Record add at count_, and Flush empties the buffer when room runs out or a caller asks. The
// first write error stays in error_: from then on bytes are still taken, but dropped at the next
// Flush, which returns false.
ByteOutput::ByteOutput(Platform& platform, Handle handle, SlackBuffer& buffer)
    : platform_(platform), handle_(handle), buffer_(buffer) {
  if (buffer.size() < 2) ProgrammingError("a byte output without room for a line end");
}

void ByteOutput::MakeRoom(std::size_t count) {
  if (count > buffer_.size() - count_) Flush();
}

void ByteOutput::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    MakeRoom(1);
    const std::size_t part = std::min(bytes.size(), buffer_.size() - count_);
    std::memcpy(buffer_.data() + count_, bytes.data(), part);
    count_ += part;
    bytes.remove_prefix(part);
  }
}

void ByteOutput::Record(SlackText text, std::size_t blanks, std::string_view lineEnd) {
  if (lineEnd.size() > 2) ProgrammingError("a line end of more than two bytes");
  const std::size_t total = text.size() + blanks + lineEnd.size();
  // With 10 bytes free, a record of 12 goes through Append, which fills the 10, flushes, and
  // starts the emptied buffer with the other 2, so that blocks go out full.
  if (total > buffer_.size() - count_) {
    Append(text.view());
    for (; blanks > 0; --blanks) Append(" ");
    Append(lineEnd);
    return;
  }
  char* out = buffer_.data() + count_;
  // The buffer's slack takes what the short copy writes past the text.
  internal::CopyWithSlack(out, text.data(), text.size());
  out += text.size();
  std::memset(out, ' ', blanks);
  out += blanks;
  std::memcpy(out, lineEnd.data(), lineEnd.size());
  count_ += total;
}

bool ByteOutput::Flush() {
  if (error_ == 0 && count_ > 0) {
    error_ = WriteAll(platform_, handle_, std::string_view(buffer_.data(), count_));
  }
  // After a failure the bytes held are dropped, as everything that follows.
  count_ = 0;
  return error_ == 0;
}

}  // namespace textio
