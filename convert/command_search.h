// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_COMMAND_SEARCH_H_
#define TEXCHANGE_CONVERT_COMMAND_SEARCH_H_

#include <cstddef>
#include <string_view>

namespace convert {

// The position of the first backslash of `text` at or after `from` and before `end`
// that the first letter of an inline verbatim command follows (kVerbCommand,
// kListingCommand): where a span may start. `end` when there is none; `end` is at
// most the size of `text`, and a larger one is a programming error. The build
// picks the form for the processor it builds for.
std::size_t NextCommandStart(std::string_view text, std::size_t from, std::size_t end);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_COMMAND_SEARCH_H_
