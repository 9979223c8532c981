#include "convert/line_splitter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace convert {
namespace {

constexpr std::string_view kBlanks =
    "                                                                ";
static_assert(kBlanks.size() > kPieceLead + 1);

bool IsBlankColumn(std::string_view text, std::int32_t column) {
  return column < 1 || column > static_cast<std::int32_t>(text.size()) ||
         text[static_cast<std::size_t>(column - 1)] == textio::kBlank;
}

// The first blank column at or after `column`.
std::int32_t NextBlank(std::string_view text, std::int32_t column) {
  auto length = static_cast<std::int32_t>(text.size());
  if (column > length) return column;
  const void* blank = std::memchr(text.data() + column - 1, textio::kBlank,
                                  static_cast<std::size_t>(length - column + 1));
  if (blank == nullptr) return length + 1;
  return static_cast<std::int32_t>(static_cast<const char*>(blank) - text.data()) + 1;
}

}  // namespace

void WriteConvertedLine(textio::TextIo& io, const LineState& line, std::int32_t lineNumber) {
  SplitState state;
  if (line.lastNonBlank < kSplitColumn) {
    io.WriteLine(kOutputChannel, {line.convertedLine.View(1, line.lastNonBlank)});
    return;
  }
  SplitLine(io, line, lineNumber, state);
}

void SplitLine(textio::TextIo& io, const LineState& line, std::int32_t lineNumber,
               SplitState& state) {
  while (state.breakPos <= line.lastNonBlank) {
    WritePiece(io, line.convertedLine, lineNumber, state);
    state.anchor = state.breakPos + kSplitColumn;
  }
}

void WritePiece(textio::TextIo& io, const textio::FixedText& convertedLine, std::int32_t lineNumber,
                SplitState& state) {
  std::string_view text = convertedLine.view();
  state.breakPos = NextBlank(text, state.anchor);
  if (state.breakPos >= kBackwardColumn) {
    --state.breakPos;
    while (!IsBlankColumn(text, state.breakPos) && state.stepCount <= kStepBudget) {
      --state.breakPos;
      ++state.stepCount;
    }
    if (state.stepCount >= kStepBudget) {
      io.Write(textio::kDefaultConsole, {"Danger!!!"});
      io.Write(textio::kDefaultConsole, {"Please control Line Number ", lineNumber});
      io.Write(textio::kDefaultConsole, {"Cannot split"});
    }
  }
  // Columns anchor - 59 to breakPos; those after the field's end are blanks.
  std::int32_t first = state.anchor - kPieceLead;
  auto length = static_cast<std::int32_t>(text.size());
  std::int32_t lastInside = std::min(state.breakPos, length);
  std::string_view inside =
      first <= lastInside ? convertedLine.View(first, lastInside) : std::string_view();
  std::int32_t blanks = state.breakPos - std::max(lastInside, first - 1);
  io.WriteLine(kOutputChannel, {inside, kBlanks.substr(0, static_cast<std::size_t>(blanks))});
}

}  // namespace convert
