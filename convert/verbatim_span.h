// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_VERBATIM_SPAN_H_
#define TEXCHANGE_CONVERT_VERBATIM_SPAN_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace convert {

// The commands that start inline verbatim spans, after their backslash.
inline constexpr std::string_view kVerbCommand = "verb";
inline constexpr std::string_view kListingCommand = "lstinline";

// An inline verbatim span of a line, columns counted from 1: from the backslash of
// its command to its closing delimiter, both included. TeX reads what lies
// between them as it stands, so a line end there breaks the document.
struct VerbatimSpan {
  // Both past every column of a line: no span.
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  std::int64_t start = kNone;
  std::int64_t end = kNone;
};

// Whether the byte at column `column` of `text` is escaped: an odd number of
// backslashes stands right before it after column `previousEnd`, the end of the
// last span before it (0 when there is none). The backslash that closes a span
// ends the span's argument and escapes nothing.
inline bool IsEscaped(std::string_view text, std::int64_t column, std::int64_t previousEnd) {
  std::int64_t backslashes = 0;
  for (std::int64_t at = column - 1;
       at > previousEnd && text[static_cast<std::size_t>(at - 1)] == '\\'; --at) {
    ++backslashes;
  }
  return backslashes % 2 != 0;
}

// The first inline verbatim span of `text` whose backslash lies at or after
// column `from` and before column `before`, or a span of kNone when there is
// none. A span is \verb<c>...<c>, \verb*<c>...<c>, \lstinline[...]<c>...<c> (its
// key list runs to the first ']') or \lstinline{...}: its backslash is not
// escaped (IsEscaped), <c> is the byte right after the command or its key list,
// neither an ASCII letter nor a blank, and the span closes at the next <c> ('}'
// for the braces) in `text`; a command that does not close there starts no span.
// `from` is a column of `text` or the one after its last, and lies inside no span;
// `previousEnd`, before `from`, is the end of the last span before it, 0 when there
// is none; a span may end at or after `before`. Any other `from` or `previousEnd`
// is a programming error.
VerbatimSpan NextVerbatimSpan(std::string_view text, std::int64_t from, std::int64_t before,
                              std::int64_t previousEnd);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_VERBATIM_SPAN_H_
