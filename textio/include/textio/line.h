// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_H_
#define TEXCHANGE_TEXTIO_LINE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/byte_names.h"
#include "textio/slack_text.h"

namespace textio {

class LineReader;

// The data of a line that a read handed out, with what the masks of its read say
// of it: how many of the counted bytes of its reader's ByteNames it holds, and
// where they lie, where each single byte lies, and where its bytes above 0x7F lie.
// Only a read makes one, so a line always carries them; it stays valid as long as
// the read's view does.
class Line {
 public:
  // An empty line.
  Line() = default;

  std::string_view view() const { return text_.view(); }
  std::size_t size() const { return text_.size(); }
  // The line's bytes, which keep their slack.
  SlackText text() const { return text_; }

  // How many of the counted bytes the line holds.
  std::size_t counted() const { return counted_; }
  // The marks of 64 bytes of the line from byte `offset` on: bit j stands for byte
  // `offset + j`, and the bits of bytes past the line are clear, all of them from
  // an offset at or past its size. A window of two mask words, as a line within
  // them is, takes no decision on what they hold.
  std::uint64_t CountedBits(std::size_t offset) const { return Bits(kCountedKind, offset); }
  // The same for the single byte `single`, its place in ByteNames::singles(); any
  // other is a programming error.
  std::uint64_t SingleBits(std::size_t single, std::size_t offset) const {
    if (single >= ByteNames::kMostSingles) NoSuchSingle();
    return Bits(kFirstSingleKind + single, offset);
  }
  // Whether the line holds a byte above 0x7F.
  bool HasHighByte() const {
    for (std::size_t offset = 0; offset < size(); offset += kMaskBytes) {
      if (Bits(kHighKind, offset) != 0) return true;
    }
    return false;
  }

  // Goes through the line's bytes before position `limit` in order: calls `run`
  // with each run of bytes between the counted ones, as a text that keeps its
  // slack, and `counted` with each counted byte. A run may be empty.
  template <typename Run, typename Counted>
  void ForEachRun(std::size_t limit, Run&& run, Counted&& counted) const {
    if (limit > size()) limit = size();
    const char* bytes = text_.data();
    std::size_t done = 0;
    for (std::size_t offset = 0; offset < limit; offset += kMaskBytes) {
      for (std::uint64_t bits = CountedBits(offset); bits != 0; bits &= bits - 1) {
        const std::size_t at = offset + static_cast<std::size_t>(std::countr_zero(bits));
        if (at >= limit) break;
        run(SlackText(bytes + done, at - done));
        counted(bytes[at]);
        done = at + 1;
      }
    }
    run(SlackText(bytes + done, limit - done));
  }

 private:
  friend class LineReader;
  // The bytes that a mask word covers.
  static constexpr std::size_t kMaskBytes = 64;
  // Where the line's masks lie: as internal::MaskKind orders them.
  static constexpr std::size_t kCountedKind = 0;
  static constexpr std::size_t kFirstSingleKind = 1;
  static constexpr std::size_t kHighKind = kFirstSingleKind + ByteNames::kMostSingles;
  static constexpr std::size_t kKinds = kHighKind + 1;
  static constexpr std::uint64_t kNoMarks[kKinds * 2] = {};

  // Byte i of `text` is byte `first + i` of a text whose masks start at `masks`,
  // `stride` words apart, with a word after each; `counted` of its bytes are
  // counted.
  Line(SlackText text, const std::uint64_t* masks, std::size_t stride, std::size_t first,
       std::size_t counted)
      : text_(text), masks_(masks), stride_(stride), first_(first), counted_(counted) {}

  [[noreturn]] static void NoSuchSingle();

  std::uint64_t Bits(std::size_t kind, std::size_t offset) const {
    if (offset >= size()) return 0;
    const std::uint64_t* mask = masks_ + kind * stride_;
    const std::size_t at = first_ + offset;
    const std::size_t word = at / kMaskBytes;
    const unsigned shift = at % kMaskBytes;
    // The second word's bits go above the first's; a shift of 64 leaves none.
    const std::uint64_t bits = mask[word] >> shift | (mask[word + 1] << 1) << (63 - shift);
    const std::size_t left = size() - offset;
    return left < kMaskBytes ? bits & ((std::uint64_t{1} << left) - 1) : bits;
  }

  SlackText text_;
  const std::uint64_t* masks_ = kNoMarks;
  std::size_t stride_ = 2;
  std::size_t first_ = 0;
  std::size_t counted_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_H_
