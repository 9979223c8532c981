// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_BLANK_SEARCH_H_
#define TEXCHANGE_CONVERT_BLANK_SEARCH_H_

#include <cstdint>
#include <string_view>

namespace convert {

// The first blank column of `text` at or after `column`, counted from 1: the
// columns after the text are blank, so a text without one there gives its size
// + 1, or `column` when that is greater. `column` is at least 1. The build picks
// the form for the processor it builds for.
std::int64_t NextBlank(std::string_view text, std::int64_t column);

// The last blank column of `text` at or before `column`, looking back no further
// than `most` columns: column 0, before the text, and the columns after it are
// blank. Without a blank there, `column - most`. `most` is at least 0.
std::int64_t PreviousBlank(std::string_view text, std::int64_t column, std::int64_t most);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_BLANK_SEARCH_H_
