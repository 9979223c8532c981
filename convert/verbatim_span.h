// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_VERBATIM_SPAN_H_
#define TEXCHANGE_CONVERT_VERBATIM_SPAN_H_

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

// The first inline verbatim span of `text` whose backslash lies at or after
// column `from` and before column `before`, or a span of kNone when there is
// none. A span is \verb<c>...<c>, \verb*<c>...<c>, \lstinline[...]<c>...<c> (its
// key list runs to the first ']') or \lstinline{...}: its backslash follows an
// even number of backslashes, <c> is the byte right after the command or its key
// list, neither an ASCII letter nor a blank, and the span closes at the next <c>
// ('}' for the braces) in `text`; a command that does not close there starts no
// span. `from` is at least 1 and lies inside no span; a span may end at or after
// `before`.
VerbatimSpan NextVerbatimSpan(std::string_view text, std::int64_t from, std::int64_t before);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_VERBATIM_SPAN_H_
