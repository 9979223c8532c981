// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_OWNED_LINE_H_
#define TEXCHANGE_TEXTIO_OWNED_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "textio/line.h"
#include "textio/slack_text.h"

namespace textio {

// A line made from a text, for the tests of what takes lines: it owns a copy of
// the text with its slack and its classification. The line may stand anywhere in
// a classified text, between bytes that are not its own.
class OwnedLine {
 public:
  explicit OwnedLine(std::string_view line) : OwnedLine({}, line, {}) {}
  // The line `line`, classified after `before` and followed by `after`.
  OwnedLine(std::string_view before, std::string_view line, std::string_view after);
  OwnedLine(const OwnedLine&) = delete;
  OwnedLine& operator=(const OwnedLine&) = delete;

  const Line& line() const { return line_; }

 private:
  SlackBuffer text_;
  std::vector<std::uint64_t> lineEnds_;
  std::vector<std::uint64_t> highBytes_;
  Line line_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_OWNED_LINE_H_
