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

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_BLANK_SEARCH_H_
