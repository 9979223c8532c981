// SPDX-License-Identifier: MIT
#include "replacement_table.h"

namespace convert {
namespace {

constexpr std::string_view kReplacements[kEntryCount] = {
    "{\\\"a}", "{\\\"o}", "{\\\"u}", "{\\ss}", "{\\\"A}", "{\\\"O}", "{\\\"U}",
};

}  // namespace

ReplacementTable::ReplacementTable() {
  for (int i = 0; i < kEntryCount; ++i)
    entries_[static_cast<std::size_t>(i)].replacement = kReplacements[i];
}

CharacterMap::CharacterMap(const ReplacementTable& table) {
  // Filled from the last entry to the first, so that the first match wins.
  for (int number = kEntryCount; number >= 1; --number) {
    const ReplacementEntry& entry = table.entry(number);
    auto byte = static_cast<std::uint8_t>(entry.configured.At(1));
    replacements_[byte] = entry.replacement.data();
    if (byte < 0x80) highBytesOnly_ = false;
  }
}

}  // namespace convert
