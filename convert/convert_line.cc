// SPDX-License-Identifier: MIT
#include "convert_line.h"

#include <cstddef>
#include <limits>
#include <new>
#include <string_view>

#include "textio/fixed_text.h"

namespace convert {

namespace {

// The room that converting the first `end` bytes of `source`, and `padding`
// blanks, takes, where a blank is replaced: a replacement at every position.
std::size_t PaddedRoom(std::size_t end, std::size_t padding) {
  const std::size_t positions = end + padding;
  if (positions > std::numeric_limits<std::size_t>::max() / kReplacementLength) {
    throw std::bad_alloc();
  }
  return positions * std::size_t{kReplacementLength};
}

}  // namespace

textio::SlackText ConvertLine(const CharacterMap& map, const textio::Line& source,
                              textio::TextBuilder& converted) {
  const std::string_view in = source.view();
  if (map.replacesBlank()) {
    // Every position of the padded line is converted, blanks after the text too.
    constexpr auto kLength = static_cast<std::size_t>(kSourceLength);
    const std::size_t padding = in.size() < kLength ? kLength - in.size() : 0;
    textio::TextWriter out = converted.Write(PaddedRoom(in.size(), padding));
    auto convert = [&](char c) {
      const char* replacement = map.Replacement(c);
      if (replacement == nullptr) {
        out.Append(c);
      } else {
        out.Append<kReplacementLength>(replacement);
      }
    };
    for (char c : in) convert(c);
    for (std::size_t blank = 0; blank < padding; ++blank) convert(textio::kBlank);
    return converted.Written(out);
  }
  // Blanks after the text stay blanks and are not part of it. The line's masks
  // say where its configured bytes lie: the runs between them are copied whole,
  // and each adds kReplacementLength - 1 bytes to the one it takes.
  const std::size_t end = textio::UpToLastNonBlank(in).size();
  constexpr std::size_t kAdded = kReplacementLength - 1;
  const std::size_t replaced = source.counted();
  if (replaced > (std::numeric_limits<std::size_t>::max() - end) / kAdded) throw std::bad_alloc();
  textio::TextWriter out = converted.Write(end + replaced * kAdded);
  source.ForEachRun(
      end, [&](textio::SlackText run) { out.Append(run); },
      [&](char c) { out.Append<kReplacementLength>(map.Replacement(c)); });
  // The last position converted holds a non-blank: a copied non-blank, or the
  // closing brace of a sequence.
  return converted.Written(out);
}

}  // namespace convert
