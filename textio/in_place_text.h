// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_IN_PLACE_TEXT_H_
#define TEXCHANGE_TEXTIO_IN_PLACE_TEXT_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace textio {

// A text of at most `Capacity` bytes, held in place, so that making, copying and
// extending it never allocates. What does not fit is cut.
template <std::size_t Capacity>
class InPlaceText {
 public:
  InPlaceText() = default;
  explicit InPlaceText(std::string_view text) { Append(text); }

  void Append(std::string_view text) {
    length_ += text.copy(text_.data() + length_, Capacity - length_);
  }
  std::string_view view() const { return {text_.data(), length_}; }

 private:
  std::array<char, Capacity> text_{};
  std::size_t length_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_IN_PLACE_TEXT_H_
