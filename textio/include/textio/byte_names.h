// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_BYTE_NAMES_H_
#define TEXCHANGE_TEXTIO_BYTE_NAMES_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace textio {

// The bytes that a reader's masks single out for the lines it hands out, named by
// whoever reads them: a set of counted bytes, of which each line tells how many
// its data holds and where they lie, and a few single bytes, each with a mask of
// its own, which the reader of the lines combines as its rules need. The layer
// knows them as bytes, nothing more. Line ends are the layer's own and are never
// named.
class ByteNames {
 public:
  // The most counted bytes, and the most single bytes.
  static constexpr std::size_t kMostCounted = 7;
  static constexpr std::size_t kMostSingles = 4;

  // Names no byte: every line counts none.
  ByteNames() = default;
  // Counts the bytes of `counted` (a byte may come more than once) and gives each
  // byte of `singles` a mask, in that order. More bytes than the most of each, or
  // a line feed or carriage return among them, is a programming error: the
  // program is aborted.
  ByteNames(std::string_view counted, std::string_view singles);

  std::string_view counted() const { return {counted_.data(), countedCount_}; }
  std::string_view singles() const { return {singles_.data(), singleCount_}; }

 private:
  std::array<char, kMostCounted> counted_{};
  std::size_t countedCount_ = 0;
  std::array<char, kMostSingles> singles_{};
  std::size_t singleCount_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_BYTE_NAMES_H_
