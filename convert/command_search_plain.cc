// SPDX-License-Identifier: MIT
// The search a byte at a time, for processors without a vector form here.
#include "command_search.h"
#include "textio/programming_error.h"
#include "verbatim_span.h"

namespace convert {

std::size_t NextCommandStart(std::string_view text, std::size_t from, std::size_t end) {
  if (end > text.size()) textio::ProgrammingError("a command search past the end of its text");
  for (std::size_t at = from; at < end; ++at) {
    if (text[at] != '\\' || at + 1 >= text.size()) continue;
    const char next = text[at + 1];
    if (next == kVerbCommand.front() || next == kListingCommand.front()) return at;
  }
  return end;
}

}  // namespace convert
