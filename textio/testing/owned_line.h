// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TESTING_OWNED_LINE_H_
#define TEXCHANGE_TEXTIO_TESTING_OWNED_LINE_H_

#include <string>
#include <string_view>

#include "textio/byte_names.h"
#include "textio/line.h"
#include "textio/line_reader.h"
#include "textio/slack_text.h"
#include "textio/testing/fake_platform.h"

namespace textio {

// A line made from a text, for the tests of what takes lines: the text is read,
// as a file's line is, from a fake file that holds it, through a buffer of its
// own. The texts hold no line feed or carriage return.
class OwnedLine {
 public:
  // The line `line`, its masks under `names`.
  explicit OwnedLine(std::string_view line, const ByteNames& names = {})
      : OwnedLine({}, line, {}, names) {}
  // The line `line`, read after the line `before` (none when it is empty), with
  // the bytes of `after` behind it in the buffer.
  OwnedLine(std::string_view before, std::string_view line, std::string_view after,
            const ByteNames& names = {});
  OwnedLine(const OwnedLine&) = delete;
  OwnedLine& operator=(const OwnedLine&) = delete;

  const Line& line() const { return line_; }

 private:
  FakePlatform platform_;
  std::string contents_;  // what the fake file holds
  SlackBuffer buffer_;
  LineReader reader_;
  Line line_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TESTING_OWNED_LINE_H_
