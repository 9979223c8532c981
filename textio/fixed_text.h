// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FIXED_TEXT_H_
#define TEXCHANGE_TEXTIO_FIXED_TEXT_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace textio {

inline constexpr char kBlank = ' ';

// A writable view onto consecutive positions of a field's own storage.
class TextRef {
 public:
  TextRef(char* data, std::int64_t length) : data_(data), length_(length) {}

  char* data() const { return data_; }
  std::int64_t length() const { return length_; }
  std::string_view view() const { return {data_, static_cast<std::size_t>(length_)}; }

 private:
  char* data_;
  std::int64_t length_;
};

// A text field that always holds exactly length() bytes; positions count from 1.
// Any byte is an ordinary character; only 0x20 is a blank.
//
// Naming positions outside the field (Sub, View, At with i < 1, j > length() or
// i > j + 1) is a programming error: the program is aborted before any byte outside
// the field is read or written.
//
// A line field (made with Line) is a field whose length the reading of a record may
// raise above its minimum, so that a line longer than the minimum is held whole. Its
// storage grows to the longest length set and is then reused.
class FixedText {
 public:
  // A field of `length` blanks; length is at least 1.
  explicit FixedText(std::int64_t length);

  // A line field of `minimumLength` blanks.
  static FixedText Line(std::int64_t minimumLength);

  FixedText(const FixedText&) = delete;
  FixedText& operator=(const FixedText&) = delete;
  FixedText(FixedText&&) = default;
  FixedText& operator=(FixedText&&) = default;

  std::int64_t length() const { return length_; }
  std::int64_t minimumLength() const { return minimumLength_; }
  bool isLine() const { return isLine_; }

  // The substring (i:j): positions i to j, j - i + 1 characters.
  TextRef Sub(std::int64_t i, std::int64_t j) {
    CheckBounds(i, j);
    if (j > blankFrom_) blankFrom_ = j;
    return {storage_.data() + (i - 1), j - i + 1};
  }
  std::string_view View(std::int64_t i, std::int64_t j) const {
    CheckBounds(i, j);
    return {storage_.data() + (i - 1), static_cast<std::size_t>(j - i + 1)};
  }

  TextRef All() {
    blankFrom_ = length_;
    return {storage_.data(), length_};
  }
  std::string_view view() const { return {storage_.data(), static_cast<std::size_t>(length_)}; }

  // The character at position i.
  char At(std::int64_t i) const {
    CheckBounds(i, i);
    return storage_[static_cast<std::size_t>(i - 1)];
  }

  // Stores `text` from position 1, cut to the field, and blanks after it.
  void AssignText(std::string_view text);

  // A count of positions after which the field is known to hold only blanks: the
  // length of the text last stored by AssignText, or the whole field once a view
  // has been handed out for writing.
  std::int64_t blankFrom() const { return blankFrom_; }

  // Gives a line field the length max(length, minimumLength()), keeping the
  // characters it had and making new positions blank. Allocates only when the
  // field has never been that long before.
  void SetLength(std::int64_t length) {
    if (isLine_ && length <= minimumLength_ && length_ == minimumLength_) return;
    Resize(length);
  }

 private:
  FixedText(std::int64_t length, bool isLine);
  void CheckBounds(std::int64_t i, std::int64_t j) const {
    if (i < 1 || j > length_ || i > j + 1) OutsideField(i, j);
  }
  [[noreturn]] void OutsideField(std::int64_t i, std::int64_t j) const;
  void Resize(std::int64_t length);

  std::string storage_;
  std::int64_t length_;
  std::int64_t blankFrom_;
  std::int64_t minimumLength_;
  bool isLine_;
};

// Stores the pieces, joined, into `destination`: cut when they are longer, padded
// with blanks when shorter. Pieces are copied one after the other from the front; a
// piece may overlap the destination (such as the field's own first characters being
// assigned back to it), and is read as it stands when its turn comes.
void Assign(TextRef destination, std::initializer_list<std::string_view> pieces);

// Makes every position of `destination` a blank.
void BlankFill(TextRef destination);

// Whether a and b are equal, the shorter taken as padded with blanks.
bool Equal(std::string_view a, std::string_view b);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FIXED_TEXT_H_
