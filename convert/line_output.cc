// SPDX-License-Identifier: MIT
#include "convert/line_output.h"

#include "convert/line_splitter.h"

namespace convert {
namespace {

// The blanks that fill a piece, and the slack that copies of them may read.
constexpr std::string_view kBlanks =
    "                                                                "
    "                                                                ";
static_assert(kBlanks.size() >= kPieceLead + textio::kCopySlack);

}  // namespace

void WriteConvertedLine(textio::TextIo& io, textio::Connection& output, std::string_view text,
                        std::int64_t lineNumber) {
  // A line that is not split is its text, one record.
  if (!IsSplit(text)) {
    output.WriteRecordFollowedBySlack({text});
    return;
  }
  LineSplitter splitter(text);
  for (Piece piece; splitter.Next(piece);) {
    if (piece.warn) {
      io.Write(textio::kDefaultConsole, {"Danger!!!"});
      io.Write(textio::kDefaultConsole, {"Please control Line Number ", lineNumber});
      io.Write(textio::kDefaultConsole, {"Cannot split"});
    }
    // Most pieces have no blanks after them; a record of one part is the cheaper write.
    if (piece.blanks == 0) {
      output.WriteRecordFollowedBySlack({piece.text});
    } else {
      output.WriteRecordFollowedBySlack(
          {piece.text, kBlanks.substr(0, static_cast<std::size_t>(piece.blanks))});
    }
  }
}

}  // namespace convert
