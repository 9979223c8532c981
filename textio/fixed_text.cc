#include "textio/fixed_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace textio {
namespace {

[[noreturn]] void OutsideField(int i, int j, int length) {
  std::fprintf(stderr, "texchange: substring (%d:%d) lies outside a field of %d characters\n", i, j,
               length);
  std::abort();
}

void CheckBounds(int i, int j, int length) {
  if (i < 1 || j > length || i > j + 1) OutsideField(i, j, length);
}

}  // namespace

FixedText::FixedText(int length) : FixedText(length, false) {}

FixedText FixedText::Line(int minimumLength) { return FixedText(minimumLength, true); }

FixedText::FixedText(int length, bool isLine)
    : length_(length), minimumLength_(length), isLine_(isLine) {
  if (length < 1) OutsideField(1, length, length);
  storage_.assign(static_cast<std::size_t>(length), kBlank);
}

TextRef FixedText::Sub(int i, int j) {
  CheckBounds(i, j, length_);
  return {storage_.data() + (i - 1), j - i + 1};
}

std::string_view FixedText::View(int i, int j) const {
  CheckBounds(i, j, length_);
  return {storage_.data() + (i - 1), static_cast<std::size_t>(j - i + 1)};
}

char FixedText::At(int i) const {
  CheckBounds(i, i, length_);
  return storage_[static_cast<std::size_t>(i - 1)];
}

void FixedText::SetLength(int length) {
  if (!isLine_) OutsideField(1, length, length_);
  length = std::max(length, minimumLength_);
  if (static_cast<std::size_t>(length) > storage_.size()) {
    storage_.resize(static_cast<std::size_t>(length), kBlank);
  }
  if (length > length_) {
    std::memset(storage_.data() + length_, kBlank, static_cast<std::size_t>(length - length_));
  }
  length_ = length;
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
