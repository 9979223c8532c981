// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONVERT_LINE_H_
#define TEXCHANGE_CONVERT_CONVERT_LINE_H_

#include <cstdint>

#include "replacement_table.h"
#include "textio/line.h"
#include "textio/slack_text.h"
#include "textio/text_builder.h"

namespace convert {

// A line counts as at least this many positions, blanks after its end; only a
// configured blank makes those blanks show.
inline constexpr std::int64_t kSourceLength = 256;

// Converts every position of the line `source`, and of the blanks that pad it to
// kSourceLength positions: a configured byte becomes its five-character sequence,
// any other byte is copied. Returns the converted text up to its last non-blank
// character, built in `converted`; it stays valid until the next conversion.
// `source` is read under the names of SourceBytes for `map`, whose counts say
// where its configured bytes lie.
textio::SlackText ConvertLine(const CharacterMap& map, const textio::Line& source,
                              textio::TextBuilder& converted);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONVERT_LINE_H_
