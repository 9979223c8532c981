// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_COPY_BYTES_H_
#define TEXCHANGE_TEXTIO_COPY_BYTES_H_

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace textio {

// The bytes after a text that CopyWithSlack may read, and after its target that it
// may overwrite. The buffers of the line path keep them: a line that a read hands
// out, a connection's buffer, a converted line.
inline constexpr std::size_t kCopySlack = 64;

// Copies `count` bytes from `from` to `to` as CopyBytes does, where both are
// followed by kCopySlack bytes: up to 64 bytes are moved in four blocks of 16 that
// no length changes, so that the copy decides nothing.
inline void CopyWithSlack(char* to, const char* from, std::size_t count) {
  static_assert(kCopySlack >= 64);
  if (count > 64) {
    std::memcpy(to, from, count);
    return;
  }
  for (std::size_t at = 0; at < 64; at += 16) {
    char block[16];
    std::memcpy(block, from + at, 16);
    std::memcpy(to + at, block, 16);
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

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_COPY_BYTES_H_
