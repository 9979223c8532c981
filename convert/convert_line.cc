// SPDX-License-Identifier: MIT
#include "convert_line.h"

#include <cstddef>
#include <limits>
#include <new>
#include <string_view>

#include "textio/fixed_text.h"

namespace convert {

namespace {

// Lines up to this many positions get room for a replacement at every position;
// longer ones are counted first, so that the room follows the converted text. At
// sixteen field lengths that room is at most 20 KiB, which the converted copy keeps
// from line to line; a longer line is rare, and counting it first costs little.
constexpr std::size_t kCountedFrom = 16 * static_cast<std::size_t>(kSourceLength);

// The room that converting the first `end` bytes of `source`, and `padding`
// blanks, takes: exact for a long line, enough for any line of its length else.
// Padding makes a line kSourceLength positions, so only a line without it is
// counted.
std::size_t ConvertedRoom(const CharacterMap& map, const textio::Line& source, std::size_t end,
                          std::size_t padding) {
  static_assert(kSourceLength <= kCountedFrom, "a padded line is not counted");
  const std::size_t positions = end + padding;
  if (positions <= kCountedFrom) return positions * std::size_t{kReplacementLength};
  std::size_t replaced = 0;
  auto count = [&](char c) { replaced += map.Replacement(c) != nullptr; };
  if (map.highBytesOnly()) {
    source.ForEachRun(
        end, [](textio::SlackText) {}, count);
  } else {
    const std::string_view in = source.view();
    for (std::size_t i = 0; i < end; ++i) count(in[i]);
  }
  // Each replacement adds kReplacementLength - 1 bytes to the one it takes; a
  // room that does not fit in a size_t is a lack of memory, as TextBuilder has it.
  constexpr std::size_t kAdded = kReplacementLength - 1;
  if (replaced > (std::numeric_limits<std::size_t>::max() - positions) / kAdded) {
    throw std::bad_alloc();
  }
  return positions + replaced * kAdded;
}

}  // namespace

textio::SlackText ConvertLine(const CharacterMap& map, const textio::Line& source,
                              textio::TextBuilder& converted) {
  const std::string_view in = source.view();
  // Blanks after the text stay blanks and are not part of it, unless a blank is
  // configured: then every position of the padded line is replaced.
  const bool padded = map.replacesBlank();
  const std::size_t end = padded ? in.size() : textio::UpToLastNonBlank(in).size();
  const std::size_t padding = padded && in.size() < kSourceLength ? kSourceLength - in.size() : 0;
  textio::TextWriter out = converted.Write(ConvertedRoom(map, source, end, padding));
  auto convert = [&](char c) {
    const char* replacement = map.Replacement(c);
    if (replacement == nullptr) {
      out.Append(c);
    } else {
      out.Append<kReplacementLength>(replacement);
    }
  };
  if (map.highBytesOnly()) {
    // Only bytes above 0x7F can be replaced: the runs between them are copied whole.
    source.ForEachRun(
        end, [&](textio::SlackText run) { out.Append(run); }, convert);
  } else {
    for (std::size_t i = 0; i < end; ++i) convert(in[i]);
    for (std::size_t blank = 0; blank < padding; ++blank) convert(textio::kBlank);
  }
  // The last position converted holds a non-blank: a copied non-blank, or the
  // closing brace of a sequence.
  return converted.Written(out);
}

}  // namespace convert
