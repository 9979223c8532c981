// SPDX-License-Identifier: MIT
#include "convert/convert_line.h"

#include <string_view>

#include "textio/fixed_text.h"

namespace convert {

textio::SlackText ConvertLine(const CharacterMap& map, const textio::Line& source,
                              textio::TextBuilder& converted) {
  const std::string_view in = source.view();
  // Blanks after the text stay blanks and are not part of it, unless a blank is
  // configured: then every position of the padded line is replaced.
  const bool padded = map.replacesBlank();
  const std::size_t end = padded ? in.size() : textio::UpToLastNonBlank(in).size();
  const std::size_t padding = padded && in.size() < kSourceLength ? kSourceLength - in.size() : 0;
  textio::TextWriter out = converted.Write(end + padding, kReplacementLength);
  auto convert = [&](char c) {
    const char* replacement = map.Replacement(c);
    if (replacement == nullptr) {
      out.Append(c);
    } else {
      out.Append(std::string_view(replacement, kReplacementLength));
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
