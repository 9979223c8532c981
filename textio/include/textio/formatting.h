// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FORMATTING_H_
#define TEXCHANGE_TEXTIO_FORMATTING_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "textio/fixed_text.h"  // kBlank

namespace textio {

// A console record: the control character and at most 79 visible characters.
inline constexpr std::size_t kConsoleRecordLength = 80;
// A number item is shown right-aligned in this many characters, or in as many as
// it needs when it has more.
inline constexpr std::size_t kNumberWidth = 11;
// A sign and the 19 digits of the largest 64-bit magnitude.
inline constexpr std::size_t kLongestNumber = 1 + 19;

// One item of a console message: a text, written with all its blanks, or a number.
class MessageItem {
 public:
  MessageItem(std::string_view text) : text_(text) {}
  MessageItem(const char* text) : text_(text) {}
  MessageItem(std::int64_t number) : number_(number), isNumber_(true) {}

  bool isNumber() const { return isNumber_; }
  std::string_view text() const { return text_; }
  std::int64_t number() const { return number_; }

 private:
  std::string_view text_;
  std::int64_t number_ = 0;
  bool isNumber_ = false;
};

// The text of a number item: its decimal digits, a minus sign before a negative
// one, right-aligned in kNumberWidth characters.
class NumberText {
 public:
  explicit NumberText(std::int64_t number);
  std::string_view view() const { return {text_.data() + start_, text_.size() - start_}; }

 private:
  std::array<char, kLongestNumber> text_;
  std::size_t start_;
};

// Builds the console records of a message. Items follow each other with no
// separator; a record that fills up is shown and the text goes on in the next.
// Calls `show` with each record, its control blank first.
template <typename Show>
void BuildConsoleRecords(std::initializer_list<MessageItem> items, Show&& show) {
  std::array<char, kConsoleRecordLength> record;
  record[0] = kBlank;
  std::size_t used = 1;
  for (const MessageItem& item : items) {
    std::string_view text = item.text();
    // The digits of a number item, which its text views: made for numbers alone.
    std::optional<NumberText> number;
    if (item.isNumber()) {
      text = number.emplace(item.number()).view();
      if (text.size() <= kConsoleRecordLength - used) {
        text.copy(record.data() + used, text.size());
        used += text.size();
        continue;
      }
    }
    while (text.size() >= kConsoleRecordLength - used) {
      std::size_t room = kConsoleRecordLength - used;
      text.copy(record.data() + used, room);
      show(std::string_view(record.data(), kConsoleRecordLength));
      text.remove_prefix(room);
      used = 1;
    }
    text.copy(record.data() + used, text.size());
    used += text.size();
  }
  show(std::string_view(record.data(), used));
}

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FORMATTING_H_
