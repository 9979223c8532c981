// SPDX-License-Identifier: MIT
#include "line_output.h"

#include "line_splitter.h"

namespace convert {

bool IsItsOwnRecord(const textio::Line& line) {
  const std::string_view data = line.view();
  // A line of ASCII without a blank at its end is the converted text up to its last
  // non-blank that IsSplit takes.
  return (data.empty() || data.back() != textio::kBlank) && !IsSplit(data) && !line.HasHighByte();
}

void WarnOfLine(textio::TextIo& io, std::int64_t lineNumber) {
  io.Write(textio::kDefaultConsole, {"Danger!!!"});
  io.Write(textio::kDefaultConsole, {"Please control Line Number ", lineNumber});
  io.Write(textio::kDefaultConsole, {"Cannot split"});
}

void WriteConvertedLine(textio::TextIo& io, textio::RecordOutput& output, textio::SlackText text,
                        std::int64_t lineNumber) {
  SplitLine(text.view(), [&](const Piece& piece) {
    if (piece.warn) WarnOfLine(io, lineNumber);
    output.Write(text.Part(piece.text), static_cast<std::size_t>(piece.blanks));
  });
}

}  // namespace convert
