// SPDX-License-Identifier: MIT
#include "convert/line_output.h"

#include <algorithm>

#include "convert/line_splitter.h"
#include "convert/program_channels.h"

namespace convert {
namespace {

constexpr std::string_view kBlanks =
    "                                                                ";
static_assert(kBlanks.size() >= kPieceLead);

}  // namespace

void WriteConvertedLine(textio::TextIo& io, std::string_view text, std::int64_t lineNumber) {
  // Most lines are one piece: the whole text.
  if (static_cast<Column>(text.size()) < kSplitColumn) {
    io.WriteLine(kOutputChannel, {text});
    return;
  }
  LineSplitter splitter(text);
  const auto length = static_cast<Column>(text.size());
  for (Piece piece; splitter.Next(piece);) {
    if (piece.warn) {
      io.Write(textio::kDefaultConsole, {"Danger!!!"});
      io.Write(textio::kDefaultConsole, {"Please control Line Number ", lineNumber});
      io.Write(textio::kDefaultConsole, {"Cannot split"});
    }
    // The piece's columns within the text, then blanks for those after it.
    Column lastInside = std::min(piece.last, length);
    std::string_view inside;
    if (piece.first <= lastInside) {
      inside = text.substr(static_cast<std::size_t>(piece.first - 1),
                           static_cast<std::size_t>(lastInside - piece.first + 1));
    }
    auto blanks = static_cast<std::size_t>(piece.last - std::max(lastInside, piece.first - 1));
    io.WriteLine(kOutputChannel, {inside, kBlanks.substr(0, blanks)});
  }
}

}  // namespace convert
