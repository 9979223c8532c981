// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_COPY_BYTES_H_
#define TEXCHANGE_TEXTIO_COPY_BYTES_H_

#include <cstddef>
#include <cstring>

namespace textio {

// Copies `count` bytes from `from` to `to`, which do not overlap. The runs of the
// line path are mostly a few bytes long, where a library call costs more than the
// copy: up to 64 bytes are moved in blocks of 16 bytes, of 8 or of 4, the last of
// which may overlap the one before it.
inline void CopyBytes(char* to, const char* from, std::size_t count) {
  constexpr std::size_t kLongRun = 64;  // and longer: the library's copy
  if (count > kLongRun) {
    std::memcpy(to, from, count);
  } else if (count > 16) {
    char block[16];
    for (std::size_t at = 0; at + 16 < count; at += 16) {
      std::memcpy(block, from + at, 16);
      std::memcpy(to + at, block, 16);
    }
    std::memcpy(block, from + count - 16, 16);
    std::memcpy(to + count - 16, block, 16);
  } else if (count >= 8) {
    char head[8];
    char tail[8];
    std::memcpy(head, from, 8);
    std::memcpy(tail, from + count - 8, 8);
    std::memcpy(to, head, 8);
    std::memcpy(to + count - 8, tail, 8);
  } else if (count >= 4) {
    char head[4];
    char tail[4];
    std::memcpy(head, from, 4);
    std::memcpy(tail, from + count - 4, 4);
    std::memcpy(to, head, 4);
    std::memcpy(to + count - 4, tail, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_COPY_BYTES_H_
