// SPDX-License-Identifier: MIT
#include "textio/fixed_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace textio {
void FixedText::OutsideField(std::int64_t i, std::int64_t j) const {
  std::fprintf(stderr, "texchange: substring (%lld:%lld) lies outside a field of %lld characters\n",
               static_cast<long long>(i), static_cast<long long>(j),
               static_cast<long long>(length_));
  std::abort();
}

FixedText::FixedText(std::int64_t length) : FixedText(length, false) {}

FixedText FixedText::Line(std::int64_t minimumLength) { return FixedText(minimumLength, true); }

FixedText::FixedText(std::int64_t length, bool isLine)
    : length_(length), blankFrom_(0), minimumLength_(length), isLine_(isLine) {
  if (length < 1) OutsideField(1, length);
  storage_.assign(static_cast<std::size_t>(length), kBlank);
}

void FixedText::Resize(std::int64_t length) {
  if (!isLine_) OutsideField(1, length);
  length = std::max(length, minimumLength_);
  if (static_cast<std::size_t>(length) > storage_.size()) {
    storage_.resize(static_cast<std::size_t>(length), kBlank);
  }
  if (length > length_) {
    std::memset(storage_.data() + length_, kBlank, static_cast<std::size_t>(length - length_));
  }
  length_ = length;
  blankFrom_ = std::min(blankFrom_, length_);
}

void FixedText::AssignText(std::string_view text) {
  std::size_t count = std::min(text.size(), static_cast<std::size_t>(length_));
  if (count > 0) std::memcpy(storage_.data(), text.data(), count);
  // Positions from blankFrom_ on are blank already.
  auto end = static_cast<std::size_t>(blankFrom_);
  if (end > count) std::memset(storage_.data() + count, kBlank, end - count);
  blankFrom_ = static_cast<std::int64_t>(count);
}

void Assign(TextRef destination, std::initializer_list<std::string_view> pieces) {
  char* at = destination.data();
  std::size_t room = static_cast<std::size_t>(destination.length());
  for (std::string_view piece : pieces) {
    std::size_t count = std::min(piece.size(), room);
    if (count > 0) std::memmove(at, piece.data(), count);
    at += count;
    room -= count;
    if (room == 0) return;
  }
  std::memset(at, kBlank, room);
}

void BlankFill(TextRef destination) {
  std::memset(destination.data(), kBlank, static_cast<std::size_t>(destination.length()));
}

bool Equal(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), common) != 0) return false;
  std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  return rest.find_first_not_of(kBlank) == std::string_view::npos;
}

}  // namespace textio
