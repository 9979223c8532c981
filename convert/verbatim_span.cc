// SPDX-License-Identifier: MIT
#include "convert/verbatim_span.h"

#include <algorithm>
#include <cstddef>

#include "textio/fixed_text.h"

namespace convert {
namespace {

constexpr std::string_view kVerb = "verb";
constexpr std::string_view kListing = "lstinline";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The span whose command's backslash is byte `at` of `text`, if it starts one.
VerbatimSpan SpanAt(std::string_view text, std::size_t at) {
  const std::string_view command = text.substr(at + 1);
  std::size_t delimiter = 0;  // the byte that opens the span
  bool listing = false;
  if (command.starts_with(kVerb)) {
    delimiter = at + 1 + kVerb.size();
    if (delimiter < text.size() && text[delimiter] == '*') ++delimiter;
  } else if (command.starts_with(kListing)) {
    listing = true;
    delimiter = at + 1 + kListing.size();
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
  return {static_cast<std::int64_t>(at) + 1, static_cast<std::int64_t>(close) + 1};
}

}  // namespace

VerbatimSpan NextVerbatimSpan(std::string_view text, std::int64_t from, std::int64_t before) {
  // The bytes at which a span's backslash may stand: those of the columns before `before`.
  const auto limit =
      static_cast<std::size_t>(std::clamp<std::int64_t>(before - 1, 0, std::ssize(text)));
  for (std::size_t at = text.find('\\', static_cast<std::size_t>(from - 1)); at < limit;
       at = text.find('\\', at)) {
    // Of a run of backslashes only the last can start a command; it does unless an
    // odd number of backslashes stand before it.
    std::size_t escapes = 0;
    while (escapes < at && text[at - escapes - 1] == '\\') ++escapes;
    std::size_t last = at;
    while (last + 1 < limit && text[last + 1] == '\\') ++last;
    escapes += last - at;
    if (escapes % 2 == 0) {
      VerbatimSpan span = SpanAt(text, last);
      if (span.start != VerbatimSpan::kNone) return span;
    }
    at = last + 1;
  }
  return {};
}

}  // namespace convert
