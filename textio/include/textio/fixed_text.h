// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FIXED_TEXT_H_
#define TEXCHANGE_TEXTIO_FIXED_TEXT_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace textio {

inline constexpr char kBlank = ' ';

// `text` up to its last byte that is not a blank; empty when it is all blanks.
inline std::string_view UpToLastNonBlank(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == kBlank) --end;
  return text.substr(0, end);
}

class FixedText;

// A writable view onto all the positions of a field's own storage. Only a
// FixedText makes one, of itself, so its bytes are always the field's; it is valid
// while its field lives and is neither moved nor moved from.
class TextRef {
 public:
  char* data() const { return data_; }
  std::int64_t length() const { return length_; }

 private:
  friend class FixedText;
  TextRef(char* data, std::int64_t length) : data_(data), length_(length) {}

  char* data_;
  std::int64_t length_;
};

// A text field that always holds exactly length() bytes; positions count from 1.
// Any byte is an ordinary character; only 0x20 is a blank. A field moved from is
// left a field of one blank.
//
// Naming a position outside the field (At with i < 1 or i > length()) is a
// programming error: the program is aborted before any byte outside the field is
// read.
class FixedText {
 public:
  // A field of `length` blanks; length is at least 1.
  explicit FixedText(std::int64_t length);

  FixedText(const FixedText&) = delete;
  FixedText& operator=(const FixedText&) = delete;
  FixedText(FixedText&& other) : storage_(std::move(other.storage_)) { other.LeaveOneBlank(); }
  FixedText& operator=(FixedText&& other) {
    if (this != &other) {
      storage_ = std::move(other.storage_);
      other.LeaveOneBlank();
    }
    return *this;
  }

  std::int64_t length() const { return static_cast<std::int64_t>(storage_.size()); }

  TextRef All() { return TextRef(storage_.data(), length()); }
  std::string_view view() const { return storage_; }

  // The character at position i.
  char At(std::int64_t i) const {
    if (i < 1 || i > length()) OutsideField();
    return storage_[static_cast<std::size_t>(i - 1)];
  }

 private:
  [[noreturn]] static void OutsideField();
  // One byte fits in a string's own storage: a string moved from takes it
  // without an allocation.
  void LeaveOneBlank() { storage_.assign(1, kBlank); }

  std::string storage_;
};

// Stores the pieces, joined, into `destination`: cut when they are longer, padded
// with blanks when shorter. Pieces are copied one after the other from the front; a
// piece may overlap the destination (such as the field's own first characters being
// assigned back to it), and is read as it stands when its turn comes.
void Assign(TextRef destination, std::initializer_list<std::string_view> pieces);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FIXED_TEXT_H_
