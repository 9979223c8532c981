// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONVERT_LINE_H_
#define TEXCHANGE_CONVERT_CONVERT_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/replacement_table.h"
#include "textio/byte_classes.h"

namespace convert {

// A line counts as at least this many positions, blanks after its end; only a
// configured blank makes those blanks show.
inline constexpr std::int64_t kSourceLength = 256;

// Converts every position of the line `source`, and of the blanks that pad it to
// kSourceLength positions: a configured byte becomes its five-character sequence,
// any other byte is copied. `marks` tells where the line's bytes above 0x7F lie;
// kCopySlack bytes that may be read follow `source`, as they follow every line a
// read hands out. Returns the converted text up to its last non-blank character,
// built in `storage`, which grows to the longest line's need and is reused; it
// stays valid until the next conversion, and kCopySlack bytes follow it.
std::string_view ConvertLine(const CharacterMap& map, std::string_view source,
                             textio::LineMarks marks, std::string& storage);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONVERT_LINE_H_
