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
  std::uint64_t* lineFeeds;
  std::uint64_t* carriageReturns;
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
      : masks_(marks.highBytes), first_(marks.first), limit_(marks.first + count) {
    std::size_t block = first_ / kBlockBytes;
    base_ = block * kBlockBytes;
    if (count > 0) bits_ = masks_[block] & (~std::uint64_t{0} << (first_ % kBlockBytes));
  }

  // The next position, or `count` once every one has been given.
  std::size_t Next() {
    while (bits_ == 0) {
      base_ += kBlockBytes;
      if (base_ >= limit_) return limit_ - first_;
      bits_ = masks_[base_ / kBlockBytes];
    }
    std::size_t found = base_ + static_cast<std::size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    if (found >= limit_) {
      bits_ = 0;
      base_ = limit_;
      return limit_ - first_;
    }
    return found - first_;
  }

 private:
  const std::uint64_t* masks_;
  std::size_t first_;
  std::size_t limit_;
  std::size_t base_;        // the text position of bit 0 of bits_
  std::uint64_t bits_ = 0;  // the marks of the current block not given yet
};

// The high-byte masks of a text that is held elsewhere, such as a line gathered
// across reads.
class ClassifiedText {
 public:
  // Classifies `text`, in storage that grows to the longest text's need; throws
  // std::bad_alloc when it cannot.
  LineMarks Classify(std::string_view text);

 private:
  std::vector<std::uint64_t> highBytes_;
};

// Finds the bytes of one mask in order: each search starts at or after the last
// one's start, so the current block's bits are kept between searches.
class MaskCursor {
 public:
  // Starts on `blocks` masks at `masks`, which must outlive the cursor's use.
  void Reset(const std::uint64_t* masks, std::size_t blocks) {
    masks_ = masks;
    blocks_ = blocks;
    block_ = 0;
    bits_ = blocks > 0 ? masks[0] : 0;
  }

  // The position of the first marked byte at or after `from`, or `none`.
  std::size_t NextAtOrAfter(std::size_t from, std::size_t none) {
    std::size_t block = from / kBlockBytes;
    if (block != block_) {
      if (block >= blocks_) return none;
      block_ = block;
      bits_ = masks_[block];
    }
    bits_ &= ~std::uint64_t{0} << (from % kBlockBytes);
    while (bits_ == 0) {
      if (++block_ >= blocks_) {
        block_ = blocks_;
        return none;
      }
      bits_ = masks_[block_];
    }
    return block_ * kBlockBytes + static_cast<std::size_t>(std::countr_zero(bits_));
  }

 private:
  const std::uint64_t* masks_ = nullptr;
  std::size_t blocks_ = 0;
  std::size_t block_ = 0;
  std::uint64_t bits_ = 0;  // the current block's marks not searched past
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_BYTE_CLASSES_H_
