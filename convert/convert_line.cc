#include "convert/convert_line.h"

#include <cstring>
#include <string_view>

namespace convert {

void ConvertLine(const CharacterMap& map, LineState& line) {
  std::string_view source = line.sourceLine.view();
  line.convertedLine.SetLength(static_cast<int>(source.size()) * kReplacementLength);
  // Blanks after the text copy to blanks that are already there, unless a blank
  // is configured: then every position of the field is replaced.
  std::size_t end = source.size();
  if (!map.replacesBlank()) {
    std::size_t last = source.find_last_not_of(textio::kBlank);
    end = last == std::string_view::npos ? 0 : last + 1;
  }
  char* target = line.convertedLine.All().data();
  char* out = target;
  std::int32_t count = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const char* replacement = map.Replacement(source[i]);
    if (replacement == nullptr) {
      *out++ = source[i];
    } else {
      std::memcpy(out, replacement, kReplacementLength);
      out += kReplacementLength;
      ++count;
    }
  }
  line.replacementCount = count;
  // The last position converted holds a non-blank: a copied non-blank, or the
  // closing brace of a sequence.
  line.lastNonBlank = static_cast<std::int32_t>(out - target);
}

}  // namespace convert
