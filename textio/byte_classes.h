// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_BYTE_CLASSES_H_
#define TEXCHANGE_TEXTIO_BYTE_CLASSES_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace textio {

// A text is classified in blocks of 64 bytes: bit j of a block's mask stands for
// byte j of the block.
inline constexpr std::size_t kBlockBytes = 64;

// The number of blocks that `count` bytes take.
constexpr std::size_t BlockCount(std::size_t count) {
  return (count + kBlockBytes - 1) / kBlockBytes;
}

// One mask for each block of a text.
struct ByteMasks {
  std::uint64_t* lineEnds;   // line feeds and carriage returns
  std::uint64_t* highBytes;  // the bytes above 0x7F
};

// Classifies the `count` bytes at `bytes` into BlockCount(count) masks of each
// kind, in one pass; the bits after the last byte are clear. The build picks the
// form for the processor it builds for.
void ClassifyBytes(const char* bytes, std::size_t count, ByteMasks masks);

// Where the bytes above 0x7F of a line lie: byte i of the line is byte `first + i`
// of a text whose high-byte masks are `highBytes`.
struct LineMarks {
  const std::uint64_t* highBytes = nullptr;
  std::size_t first = 0;
};

// The positions of the bytes above 0x7F among the first `count` bytes of a line,
// in order.
class HighBytes {
 public:
  HighBytes(LineMarks marks, std::size_t count)
      : mask_(marks.highBytes + marks.first / kBlockBytes),
        base_(0 - marks.first % kBlockBytes),
        count_(count) {
    if (count > 0) bits_ = *mask_ & (~std::uint64_t{0} << (marks.first % kBlockBytes));
  }

  // The next position, or `count` once every one has been given.
  std::size_t Next() {
    while (bits_ == 0) {
      // base_ wraps below 0 for the line's first block, and comes back above it.
      base_ += kBlockBytes;
      if (base_ >= count_) return count_;
      bits_ = *++mask_;
    }
    std::size_t found = base_ + static_cast<std::size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    return found < count_ ? found : count_;
  }

 private:
  const std::uint64_t* mask_;  // of the current block
  std::size_t base_;           // the line position of the current block's bit 0
  std::size_t count_;
  std::uint64_t bits_ = 0;  // the current block's marks not given yet
};

// The high-byte masks of a text that is held elsewhere, such as a line gathered
// across reads. Its storage grows to the longest text's need; what makes it grow
// throws std::bad_alloc when it cannot.
class ClassifiedText {
 public:
  // Classifies `text`.
  LineMarks Classify(std::string_view text);

  // Starts an empty text.
  void Clear() { size_ = 0; }

  // Appends `count` bytes of a classified text, from its byte `from`; `highBytes`
  // are its high-byte masks.
  void Append(const std::uint64_t* highBytes, std::size_t from, std::size_t count);

  LineMarks marks() const { return {highBytes_.data(), 0}; }

 private:
  std::vector<std::uint64_t> highBytes_;
  std::size_t size_ = 0;  // the bytes of the text
};

// The position of the first byte marked in `masks` at or after `from` and before
// `limit`, or `limit` when there is none.
inline std::size_t FirstMarked(const std::uint64_t* masks, std::size_t from, std::size_t limit) {
  if (from >= limit) return limit;
  std::size_t block = from / kBlockBytes;
  std::uint64_t bits = masks[block] & (~std::uint64_t{0} << (from % kBlockBytes));
  const std::size_t lastBlock = (limit - 1) / kBlockBytes;
  while (bits == 0) {
    if (block == lastBlock) return limit;
    bits = masks[++block];
  }
  std::size_t found = block * kBlockBytes + static_cast<std::size_t>(std::countr_zero(bits));
  return found < limit ? found : limit;
}

// Gives the marked bytes of a text in order, each once.
class MarkCursor {
 public:
  // Starts on `blocks` masks at `masks`, which must outlive the cursor's use.
  void Reset(const std::uint64_t* masks, std::size_t blocks) {
    next_ = masks;
    end_ = masks + blocks;
    base_ = 0 - kBlockBytes;
    bits_ = 0;
  }

  // The position of the next marked byte, or `none` when every one has been given.
  std::size_t Next(std::size_t none) {
    while (bits_ == 0) {
      if (next_ == end_) return none;
      bits_ = *next_++;
      base_ += kBlockBytes;  // wraps from below 0 to the first block
    }
    std::size_t found = base_ + static_cast<std::size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    return found;
  }

 private:
  const std::uint64_t* next_ = nullptr;  // the mask of the block after the current one
  const std::uint64_t* end_ = nullptr;
  std::size_t base_ = 0;    // the position of the current block's bit 0
  std::uint64_t bits_ = 0;  // the current block's marks not given yet
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_BYTE_CLASSES_H_
