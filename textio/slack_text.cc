// SPDX-License-Identifier: MIT
#include "textio/slack_text.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace textio {

// Lays out storage as lead room, text and slack in one zeroed block, with data_ pointing past the
// lead room. Resizing builds a second block and swaps it in.
std::unique_ptr<char[]> SlackBuffer::Allocate(std::size_t size, std::size_t leadRoom) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  constexpr std::size_t kSlack = kCopySlack;
  if (leadRoom > kMost - kSlack || size > kMost - kSlack - leadRoom) throw std::bad_alloc();
  return std::unique_ptr<char[]>(new char[leadRoom + size + kSlack]());
}

void SlackBuffer::Resize(std::size_t size, std::size_t keep) {
  // Allocated before any member changes, so a refused size throws with the old bytes intact.
  std::unique_ptr<char[]> resized = Allocate(size, leadRoom_);
  if (keep > size_) keep = size_;
  if (keep > size) keep = size;
  if (keep != 0) std::memcpy(resized.get() + leadRoom_, data_, keep);
  storage_ = std::move(resized);
  data_ = storage_.get() + leadRoom_;
  size_ = size;
}

}  // namespace textio
