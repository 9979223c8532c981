// SPDX-License-Identifier: MIT
#include "verbatim_span.h"

#include <algorithm>
#include <cstddef>

#include "command_search.h"
#include "textio/fixed_text.h"
#include "textio/programming_error.h"

namespace convert {
namespace {

// Walks the command starts that NextCommandStart reports, drops the escaped ones and has SpanAt
// match the delimiters of the others until one closes. Positions inside are byte offsets from 0,
// while parameters and results are columns from 1. No state is kept between calls, so a caller
// going on along the line passes the last span's end as `previousEnd` and a later `from`.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The span whose command's backslash is byte `at` of `text`, if it starts one.
VerbatimSpan SpanAt(std::string_view text, std::size_t at) {
  const std::string_view command = text.substr(at + 1);
  std::size_t delimiter = 0;  // the byte that opens the span
  bool listing = false;
  if (command.starts_with(kVerbCommand)) {
    delimiter = at + 1 + kVerbCommand.size();
    // The first star belongs to the command, so a star delimits only as the second one.
    if (delimiter < text.size() && text[delimiter] == '*') ++delimiter;
  } else if (command.starts_with(kListingCommand)) {
    listing = true;
    delimiter = at + 1 + kListingCommand.size();
    if (delimiter < text.size() && text[delimiter] == '[') {
      delimiter = text.find(']', delimiter + 1);
      if (delimiter == std::string_view::npos) return {};
      ++delimiter;
    }
  } else {
    return {};
  }
  if (delimiter >= text.size()) return {};
  const char open = text[delimiter];
  if (IsLetter(open) || open == textio::kBlank) return {};
  const std::size_t close = text.find(listing && open == '{' ? '}' : open, delimiter + 1);
  if (close == std::string_view::npos) return {};
  // For \verb|a b| at offset 0, `delimiter` is 5 and `close` 9, which gives columns 1 to 10.
  return {static_cast<std::int64_t>(at) + 1, static_cast<std::int64_t>(close) + 1};
}

}  // namespace

VerbatimSpan NextVerbatimSpan(std::string_view text, std::int64_t from, std::int64_t before,
                              std::int64_t previousEnd) {
  if (from < 1 || from > std::ssize(text) + 1) {
    textio::ProgrammingError("a span search from outside its line");
  }
  if (previousEnd < 0 || previousEnd >= from) {
    textio::ProgrammingError("a span search from inside the span before it");
  }
  // A span's backslash stands in a column from `from` to before `before`.
  const auto end =
      static_cast<std::size_t>(std::clamp<std::int64_t>(before - 1, 0, std::ssize(text)));
  for (std::size_t at = NextCommandStart(text, static_cast<std::size_t>(from - 1), end); at < end;
       at = NextCommandStart(text, at + 1, end)) {
    // The count may reach left of `from`, so a search starting amid a run of backslashes keeps the
    // right parity.
    if (IsEscaped(text, static_cast<std::int64_t>(at) + 1, previousEnd)) continue;
    VerbatimSpan span = SpanAt(text, at);
    // A command that does not close hides nothing: in \verb|x \verb+a+ the search goes on and
    // returns the span at column 9.
    if (span.start != VerbatimSpan::kNone) return span;
  }
  return {};
}

}  // namespace convert
