// SPDX-License-Identifier: MIT
#include "textio/text_builder.h"

#include <cstring>

#include "textio/internal/copy_bytes.h"

namespace textio {

// Appends bytes to a growable buffer, either through a writer that advances its own out_ or
// directly at the builder's size_. Room is made before the copy.
void TextWriter::Append(SlackText run) {
  MakeRoom(run.size());
  internal::CopyWithSlack(out_, run.data(), run.size());
  out_ += run.size();
}

void TextWriter::Append(std::string_view bytes) {
  MakeRoom(bytes.size());
  internal::CopyBytes(out_, bytes.data(), bytes.size());
  out_ += bytes.size();
}

void TextWriter::Overrun() const {
  if (builder_ == nullptr) ProgrammingError("a text written after its builder moved on");
  ProgrammingError("a text written past its room");
}

void TextBuilder::NotItsWriter() { ProgrammingError("a text ended by a writer not its own"); }

void TextBuilder::Append(std::string_view bytes) {
  MovingOn();
  ++texts_;
  // An empty text still counts in texts_, but memcpy must not see its possibly null pointer.
  if (bytes.empty()) return;
  MakeRoom(bytes.size());
  std::memcpy(buffer_.data() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void TextBuilder::AppendRepeated(std::size_t count, char c) {
  MovingOn();
  ++texts_;
  if (count == 0) return;
  MakeRoom(count);
  std::memset(buffer_.data() + size_, c, count);
  size_ += count;
}

void TextBuilder::MakeRoom(std::size_t count) {
  if (count <= buffer_.size() - size_) return;
  // Without this, size_ + count could wrap to a small size and the copy overrun the buffer.
  if (count > std::numeric_limits<std::size_t>::max() - size_) throw std::bad_alloc();
  Grow(size_ + count, size_);
}

// From 100 bytes, a need of 150 gives 200, and a need of 300 gives exactly 300.
void TextBuilder::Grow(std::size_t needed, std::size_t keep) {
  // Doubling keeps the copies of a text that grows by small appends linear.
  std::size_t size = buffer_.size() > needed / 2 ? 2 * buffer_.size() : needed;
  // Only a doubling that wraps around ends up below needed.
  if (size < needed) size = needed;
  buffer_.Resize(size, keep);
}

}  // namespace textio
