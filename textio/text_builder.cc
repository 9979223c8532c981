// SPDX-License-Identifier: MIT
#include "textio/text_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace textio {

void TextWriter::Overrun() {
  std::fputs("texchange: a text written past its room\n", stderr);
  std::abort();
}

void TextBuilder::Append(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - size_) Grow(size_ + bytes.size());
  std::memcpy(buffer_.data() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void TextBuilder::Grow(std::size_t needed) {
  // Doubling keeps the copies of a text that grows by small appends linear.
  std::size_t size = buffer_.size() > needed / 2 ? 2 * buffer_.size() : needed;
  if (size < needed) size = needed;
  SlackBuffer grown(size);
  if (size_ != 0) std::memcpy(grown.data(), buffer_.data(), size_);
  buffer_ = std::move(grown);
}

}  // namespace textio
