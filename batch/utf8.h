// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BATCH_UTF8_H_
#define TEXCHANGE_BATCH_UTF8_H_

#include <cstdint>
#include <string_view>

namespace batch {

// What the bytes above 0x7F of a text say of it: whether every one of them is
// part of a UTF-8 sequence, and where the first sequence lies.
class Utf8Evidence {
 public:
  // Looks at `bytes`, the bytes of line `lineNumber`, after the lines looked at
  // before. `cutAtEnd`: the bytes end where a transfer ended, and a sequence cut
  // there counts as whole.
  void Look(std::string_view bytes, std::int64_t lineNumber, bool cutAtEnd = false);

  // Whether every byte above 0x7F looked at is part of a UTF-8 sequence, and at
  // least one is.
  bool IsUtf8() const { return valid_ && firstLine_ != 0; }
  // The line of the first sequence; 0 when there is none.
  std::int64_t firstLine() const { return firstLine_; }

 private:
  bool valid_ = true;
  std::int64_t firstLine_ = 0;
};

}  // namespace batch

#endif  // TEXCHANGE_BATCH_UTF8_H_
