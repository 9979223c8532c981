// SPDX-License-Identifier: MIT
#include "source_bytes.h"

#include <string>

namespace convert {
namespace {

// The configured bytes of `map`, each once.
std::string ConfiguredBytes(const CharacterMap& map) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    // A line's data holds no line end, which the layer keeps as its own.
    const char c = static_cast<char>(byte);
    if (map.Replacement(c) != nullptr && c != '\n' && c != '\r') bytes.push_back(c);
  }
  return bytes;
}

bool ReplacesAny(const CharacterMap& map, std::string_view bytes) {
  for (char byte : bytes) {
    if (map.Replacement(byte) != nullptr) return true;
  }
  return false;
}

}  // namespace

SourceBytes::SourceBytes(const CharacterMap& map)
    : names_(ConfiguredBytes(map), kMarks),
      // No replacement holds a '%', nor a backslash before 'v' or 'l', nor starts
      // with a 'v' or an 'l': a converted line holds a mark only where its source
      // does, unless a mark byte or the blank is replaced.
      marksDecide_(!ReplacesAny(map, kMarks.alone) && !ReplacesAny(map, kMarks.lead) &&
                   !ReplacesAny(map, kMarks.followers) && !map.replacesBlank()) {}

}  // namespace convert
