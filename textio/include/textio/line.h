// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_H_
#define TEXCHANGE_TEXTIO_LINE_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/byte_names.h"
#include "textio/slack_text.h"

namespace textio {

class LineBatch;
class LineReader;

// The data of a line that a read handed out, with what the masks of its read say
// of it: how many of the counted bytes of its reader's ByteNames it holds, and
// where they lie, and whether it holds a mark.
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
  // an offset at or past its size. An offset more than kMaskBytes past the size is
  // a programming error: the program is aborted. A window of two mask words, as a
  // line within them is, takes no decision on what they hold.
  std::uint64_t CountedBits(std::size_t offset) const {
    return Window(kCountedKind, offset) & Inside(offset);
  }
  // Whether the line's data holds a mark of its reader's names: a lead that ends
  // the data is followed by its line end, which no name holds; where only a part
  // of the line was kept, the byte after that part counts. Its read counted them.
  bool HoldsMark() const { return holdsMark_; }
  // Whether the line holds a byte above 0x7F, looked for in its bytes, eight at a
  // time: no mask holds them, as only some readers ask.
  bool HasHighByte() const {
    const char* bytes = text_.data();
    const std::size_t size = text_.size();
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + sizeof found <= size; at += sizeof found) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      found |= word;
    }
    for (; at < size; ++at) found |= static_cast<std::uint8_t>(bytes[at]);
    return (found & 0x8080808080808080) != 0;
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
      // The window's bits before the limit: all of them but in the last window.
      std::uint64_t bits = WindowAt(kCountedKind, offset);
      if (const std::size_t left = limit - offset; left < kMaskBytes) {
        bits &= (std::uint64_t{1} << left) - 1;
      }
      for (; bits != 0; bits &= bits - 1) {
        const std::size_t at = offset + static_cast<std::size_t>(std::countr_zero(bits));
        run(SlackText(bytes + done, at - done));
        counted(bytes[at]);
        done = at + 1;
      }
    }
    run(SlackText(bytes + done, limit - done));
  }

 private:
  friend class LineBatch;
  friend class LineReader;
  // The bytes that a mask word covers.
  static constexpr std::size_t kMaskBytes = 64;
  // Where the line's masks lie: as internal::MaskKind orders them.
  static constexpr std::size_t kCountedKind = 0;
  static constexpr std::size_t kMarksKind = 1;
  // The kinds of mask of a block, whose words lie together, in the order of
  // internal::MaskKind: those above and the line ends.
  static constexpr std::size_t kKinds = kMarksKind + 3;
  // The blocks after those of the text whose masks a look may read: a window from
  // up to kMaskBytes past the last byte reads the block after that byte's next.
  static constexpr std::size_t kSpareWords = 2;
  static constexpr std::uint64_t kNoMarks[kKinds * (1 + kSpareWords)] = {};

  // Byte i of `text` is byte `first + i` of a text whose masks start at `masks`,
  // kKinds words for each block, with kSpareWords blocks after those that its
  // bytes take; `counted` of its bytes are counted, and it holds a mark where
  // `holdsMark` says so.
  Line(SlackText text, const std::uint64_t* masks, std::size_t first, std::size_t counted,
       bool holdsMark)
      : text_(text), masks_(masks), first_(first), counted_(counted), holdsMark_(holdsMark) {}

  // The line of `text`, as the constructor takes it, with its counted bytes and
  // whether it holds a mark counted in its masks.
  static Line CountedInMasks(SlackText text, const std::uint64_t* masks, std::size_t first);

  // The bits of mask `kind` for the 64 bytes from `offset`, bytes past the line's
  // included.
  std::uint64_t Window(std::size_t kind, std::size_t offset) const {
    if (offset > size() + kMaskBytes) OutsideLine();
    return WindowAt(kind, offset);
  }
  // The same for an offset within the line, which needs no check.
  std::uint64_t WindowAt(std::size_t kind, std::size_t offset) const {
    const std::size_t at = first_ + offset;
    const std::uint64_t* mask = masks_ + at / kMaskBytes * kKinds + kind;
    const unsigned shift = at % kMaskBytes;
    // The next block's bits go above this one's; a shift of 64 leaves none.
    return mask[0] >> shift | (mask[kKinds] << 1) << (63 - shift);
  }
  // The bits of a window from `offset` that stand for bytes of the line.
  std::uint64_t Inside(std::size_t offset) const {
    const std::size_t left = offset < size() ? size() - offset : 0;
    return left < kMaskBytes ? (std::uint64_t{1} << left) - 1 : ~std::uint64_t{0};
  }
  [[noreturn]] static void OutsideLine();

  SlackText text_;
  const std::uint64_t* masks_ = kNoMarks;
  std::size_t first_ = 0;
  std::size_t counted_ = 0;
  bool holdsMark_ = false;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_H_
