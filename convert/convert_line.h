// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONVERT_LINE_H_
#define TEXCHANGE_CONVERT_CONVERT_LINE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_splitter.h"
#include "replacement_table.h"
#include "textio/line.h"
#include "textio/programming_error.h"
#include "textio/slack_text.h"
#include "textio/text_builder.h"

namespace convert {

// A line counts as at least this many positions, blanks after its end; only a
// configured blank makes those blanks show.
inline constexpr std::int64_t kSourceLength = 256;

// Converts every position of the line `source`, and of the blanks that pad it to
// kSourceLength positions: a configured byte becomes its five-character sequence,
// any other byte is copied. Returns the converted text up to its last non-blank
// character, built in `converted`; it stays valid until the next conversion.
// `source` is read under the names of SourceBytes for `map`, whose counts say
// where its configured bytes lie.
textio::SlackText ConvertLine(const CharacterMap& map, const textio::Line& source,
                              textio::TextBuilder& converted);

// The most configured bytes that a line converted in fixed steps holds.
inline constexpr std::size_t kMostFixedSteps = 2;

// Whether the source line `line`, read under the names of SourceBytes and where
// the blank is not configured, converts in fixed steps: it holds one or two
// configured bytes, and its conversion stops before the split column.
inline bool ConvertsInFixedSteps(const textio::Line& line) {
  constexpr std::size_t kAdded = kReplacementLength - 1;
  const std::size_t counted = line.counted();
  return counted - 1 < kMostFixedSteps &&
         line.size() + kAdded * counted < static_cast<std::size_t>(kSplitColumn);
}

// Converts a line that ConvertsInFixedSteps, without a blank at its end, as
// ConvertLine does: its run before the first configured byte, that byte's
// sequence, and the run after it, which reaches the second configured byte or the
// end; then that byte's sequence and the rest, where there is one.
inline textio::SlackText ConvertInFixedSteps(const CharacterMap& map, const textio::Line& line,
                                             textio::TextBuilder& converted) {
  const std::string_view in = line.view();
  const textio::SlackText text = line.text();
  std::uint64_t bits = line.CountedBits(0);
  const auto first = static_cast<std::size_t>(std::countr_zero(bits));
  if (first >= in.size()) {
    textio::ProgrammingError("a line converted in fixed steps that does not take them");
  }
  bits &= bits - 1;
  // The line is shorter than a mask word: its end stands in for a second byte.
  const auto second =
      static_cast<std::size_t>(std::countr_zero(bits | std::uint64_t{1} << in.size()));
  textio::TextWriter out = converted.Write(in.size() + kMostFixedSteps * (kReplacementLength - 1));
  out.Append(text.Part(in.substr(0, first)));
  out.Append<kReplacementLength>(map.Replacement(in[first]));
  out.Append(text.Part(in.substr(first + 1, second - first - 1)));
  if (second < in.size()) {
    out.Append<kReplacementLength>(map.Replacement(in[second]));
    out.Append(text.Part(in.substr(second + 1)));
  }
  return converted.Written(out);
}

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONVERT_LINE_H_
