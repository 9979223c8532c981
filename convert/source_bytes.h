// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_SOURCE_BYTES_H_
#define TEXCHANGE_CONVERT_SOURCE_BYTES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replacement_table.h"
#include "textio/byte_names.h"
#include "textio/line.h"

namespace convert {

// The bytes that the conversion names for the masks of its source lines under a
// configuration, and what it reads from those masks. Its lines are read under
// names(): a line read under other names tells nothing true here.
class SourceBytes {
 public:
  // The marks: the comment sign, and a backslash before the letters that start
  // the commands of inline verbatim spans.
  static constexpr textio::ByteNames::Marks kMarks{"%", "\\", "vl"};

  // The configured bytes of `map`, counted, and the marks.
  explicit SourceBytes(const CharacterMap& map);

  const textio::ByteNames& names() const { return names_; }

  // Whether the converted line of `line` may hold a TeX comment or an inline
  // verbatim span: the line holds a '%', or a backslash before a 'v' or an 'l'.
  // Where the configuration replaces one of those bytes or the blank, the
  // converted line is no longer what the source's masks say, and every line may.
  bool MayHoldMarks(const textio::Line& line) const { return !marksDecide_ || line.HoldsMark(); }

 private:
  textio::ByteNames names_;
  bool marksDecide_;
};

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_SOURCE_BYTES_H_
