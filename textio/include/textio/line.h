// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_H_
#define TEXCHANGE_TEXTIO_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/slack_text.h"

namespace textio {

class LineReader;

// The data of a line that a read handed out, with where its bytes above 0x7F lie.
// Only a read makes one, so a line always carries both; it stays valid as long as
// the read's view does.
class Line {
 public:
  // An empty line.
  Line() = default;

  std::string_view view() const { return text_.view(); }
  std::size_t size() const { return text_.size(); }
  // The line's bytes, which keep their slack.
  SlackText text() const { return text_; }
  // Whether the line holds a byte above 0x7F. A line within two mask words, as
  // most are, is looked at in both at once, with no decision on what they hold.
  bool HasHighByte() const {
    if (size() == 0) return false;
    const std::size_t last = first_ + size() - 1;
    const std::size_t firstWord = first_ / kMaskBytes;
    const std::size_t lastWord = last / kMaskBytes;
    if (lastWord - firstWord > 1) return NextHighByte(0, size()) < size();
    const std::uint64_t head = highBytes_[firstWord] & (~std::uint64_t{0} << (first_ % kMaskBytes));
    const std::uint64_t tailBits = ~std::uint64_t{0} >> (kMaskBytes - 1 - last % kMaskBytes);
    const std::uint64_t tail = highBytes_[lastWord] & tailBits;
    return (firstWord == lastWord ? head & tailBits : head | tail) != 0;
  }

  // Goes through the line's bytes before position `limit` in order: calls `run`
  // with each run of bytes up to 0x7F between the bytes above it, as a text that
  // keeps its slack, and `high` with each byte above 0x7F. A run may be empty.
  template <typename Run, typename High>
  void ForEachRun(std::size_t limit, Run&& run, High&& high) const {
    if (limit > size()) limit = size();
    const char* bytes = text_.data();
    std::size_t done = 0;
    for (std::size_t at; (at = NextHighByte(done, limit)) < limit; done = at + 1) {
      run(SlackText(bytes + done, at - done));
      high(bytes[at]);
    }
    run(SlackText(bytes + done, limit - done));
  }

 private:
  // The position of the first byte above 0x7F at or after `from` and before
  // `limit`, at most size(); `limit` when there is none.
  std::size_t NextHighByte(std::size_t from, std::size_t limit) const;

  friend class LineReader;
  static constexpr std::uint64_t kNoMarks[1] = {};
  // The bytes that a mask word covers.
  static constexpr std::size_t kMaskBytes = 64;

  // Byte i of `text` is byte `first + i` of a text whose high-byte masks are
  // `highBytes`.
  Line(SlackText text, const std::uint64_t* highBytes, std::size_t first)
      : text_(text), highBytes_(highBytes), first_(first) {}

  SlackText text_;
  const std::uint64_t* highBytes_ = kNoMarks;
  std::size_t first_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_H_
