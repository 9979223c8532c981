// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_INTERNAL_COPY_BYTES_H_
#define TEXCHANGE_TEXTIO_INTERNAL_COPY_BYTES_H_

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "textio/slack_text.h"

namespace textio::internal {

// The short copy moves a text of up to kShortCopyLength bytes as kShortCopyBlocks
// fixed blocks, whatever its length, so that it decides nothing.
inline constexpr std::size_t kShortCopyBlock = 16;
inline constexpr std::size_t kShortCopyBlocks = 4;
inline constexpr std::size_t kShortCopyLength = kShortCopyBlocks * kShortCopyBlock;

// The short copy may read all of its blocks past a text of no bytes, and write
// them past its target: the slack that SlackText keeps covers them.
static_assert(kShortCopyLength <= kCopySlack, "the short copy stays in the slack");

// The library's copy of a text longer than two short copies, called apart: rare
// on the line path, where what the compiler makes of the short texts' lengths
// does not reach it.
[[gnu::noinline]] inline void CopyLongText(char* to, const char* from, std::size_t count) {
  std::memcpy(to, from, count);
}

// Copies `count` bytes from `from` to `to`, where both are followed by kCopySlack
// bytes: the short copy of the first kShortCopyLength bytes, whatever the length,
// then for a longer text the short copy that ends it, up to twice that length, or
// the library's copy.
inline void CopyWithSlack(char* to, const char* from, std::size_t count) {
  auto shortCopy = [](char* target, const char* source) {
    for (std::size_t at = 0; at < kShortCopyLength; at += kShortCopyBlock) {
      char block[kShortCopyBlock];
      std::memcpy(block, source + at, kShortCopyBlock);
      std::memcpy(target + at, block, kShortCopyBlock);
    }
  };
  shortCopy(to, from);
  if (count > kShortCopyLength) {
    if (count > 2 * kShortCopyLength) {
      CopyLongText(to, from, count);
      return;
    }
    shortCopy(to + count - kShortCopyLength, from + count - kShortCopyLength);
  }
}

// Copies `count` bytes from `from` to `to`, which do not overlap. The runs of the
// line path are mostly short, where a library call costs more than the copy: up
// to 64 bytes are moved in two or four blocks of 16, 8 or 4 bytes, the last of
// which may overlap the ones before, with as few decisions as the lengths allow.
inline void CopyBytes(char* to, const char* from, std::size_t count) {
  auto move = [&](std::size_t at, auto width) {
    char block[decltype(width)::value];
    std::memcpy(block, from + at, sizeof block);
    std::memcpy(to + at, block, sizeof block);
  };
  using Sixteen = std::integral_constant<std::size_t, 16>;
  using Eight = std::integral_constant<std::size_t, 8>;
  using Four = std::integral_constant<std::size_t, 4>;
  if (count > 16) {
    if (count > 64) {
      std::memcpy(to, from, count);
      return;
    }
    move(0, Sixteen());
    move(count - 16, Sixteen());
    if (count > 32) {
      move(16, Sixteen());
      move(count - 32, Sixteen());
    }
  } else if (count >= 8) {
    move(0, Eight());
    move(count - 8, Eight());
  } else if (count >= 4) {
    move(0, Four());
    move(count - 4, Four());
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace textio::internal

#endif  // TEXCHANGE_TEXTIO_INTERNAL_COPY_BYTES_H_
