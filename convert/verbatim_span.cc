// SPDX-License-Identifier: MIT
#include "verbatim_span.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
  // A span's backslash stands in a column from `from` to before `before`.
  const char* at = text.data() + from - 1;
  const char* const end = text.data() + std::clamp<std::int64_t>(before - 1, 0, std::ssize(text));
  for (; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    // Most backslashes start a sequence or another command; one followed by a
    // backslash is not the last of its run, the only one that can start a command.
    const std::size_t index = static_cast<std::size_t>(at - text.data());
    const char next = index + 1 < text.size() ? at[1] : textio::kBlank;
    if (next != kVerb.front() && next != kListing.front()) continue;
    std::size_t escapes = 0;
    while (escapes < index && at[-1 - static_cast<std::ptrdiff_t>(escapes)] == '\\') ++escapes;
    if (escapes % 2 != 0) continue;
    VerbatimSpan span = SpanAt(text, index);
    if (span.start != VerbatimSpan::kNone) return span;
  }
  return {};
}

}  // namespace convert
