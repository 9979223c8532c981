// SPDX-License-Identifier: MIT
#include "textio/slack_text.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace textio {

std::unique_ptr<char[]> SlackBuffer::Allocate(std::size_t size, std::size_t leadRoom) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  constexpr std::size_t kAround = internal::kCopySlack + kAlignment - 1;
  if (leadRoom > kMost - kAround || size > kMost - kAround - leadRoom) throw std::bad_alloc();
  return std::unique_ptr<char[]>(new char[leadRoom + size + kAround]());
}

char* SlackBuffer::Aligned(char* storage, std::size_t leadRoom) {
  auto address = reinterpret_cast<std::uintptr_t>(storage) + leadRoom;
  return storage + leadRoom + (kAlignment - address % kAlignment) % kAlignment;
}

void SlackBuffer::Resize(std::size_t size, std::size_t keep) {
  std::unique_ptr<char[]> resized = Allocate(size, 0);
  char* data = Aligned(resized.get(), 0);
  if (keep > size_) keep = size_;
  if (keep > size) keep = size;
  if (keep != 0) std::memcpy(data, data_, keep);
  storage_ = std::move(resized);
  data_ = data;
  size_ = size;
}

}  // namespace textio
