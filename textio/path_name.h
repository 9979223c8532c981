// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_PATH_NAME_H_
#define TEXCHANGE_TEXTIO_PATH_NAME_H_

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "textio/platform.h"

namespace textio {

// A name as the system's calls take it, ended by a 0x00 byte, held in place: at
// most kLongestPath bytes. Zero-initialised, it holds the empty name.
class PathName {
 public:
  // Returns 0, or the error for a name that the system cannot take whole; the
  // name held is then as it was.
  PlatformError Set(std::string_view name) {
    // The system would take the name only up to its first 0x00 byte.
    if (name.find('\0') != std::string_view::npos) return EINVAL;
    if (name.size() > kLongestPath) return ENAMETOOLONG;
    *std::copy(name.begin(), name.end(), text_.begin()) = '\0';
    return 0;
  }
  const char* c_str() const { return text_.data(); }

 private:
  std::array<char, kLongestPath + 1> text_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_PATH_NAME_H_
