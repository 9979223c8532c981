// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_REPLACEMENT_TABLE_H_
#define TEXCHANGE_CONVERT_REPLACEMENT_TABLE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "textio/fixed_text.h"
#include "textio/programming_error.h"

namespace convert {

inline constexpr int kEntryCount = 7;
inline constexpr int kReplacementLength = 5;

// A configured byte and the TeX sequence that replaces it.
struct ReplacementEntry {
  textio::FixedText configured{1};
  std::string_view replacement;
};

// The seven entries in the order of the configuration record, of the echo and of
// matching: a-, o-, u-umlaut, sharp s, A-, O-, U-umlaut. The configured bytes start
// blank; the replacements are fixed.
class ReplacementTable {
 public:
  ReplacementTable();

  // Entry `number`, 1 to 7; any other number is a programming error, and the
  // program is aborted.
  ReplacementEntry& entry(int number) { return entries_[Index(number)]; }
  const ReplacementEntry& entry(int number) const { return entries_[Index(number)]; }

 private:
  static std::size_t Index(int number) {
    if (number < 1 || number > kEntryCount)
      textio::ProgrammingError("an entry that is not in the table");
    return static_cast<std::size_t>(number - 1);
  }

  std::array<ReplacementEntry, kEntryCount> entries_;
};

// For every byte, the replacement of the first entry configured with it: the
// table's matching rule, looked up in one step.
class CharacterMap {
 public:
  explicit CharacterMap(const ReplacementTable& table);

  // The replacement for `c`, or nullptr when no entry is configured with it.
  const char* Replacement(char c) const { return replacements_[static_cast<std::uint8_t>(c)]; }
  bool replacesBlank() const { return Replacement(textio::kBlank) != nullptr; }
  // Whether every configured byte is above 0x7F, so that ASCII is copied unchanged.
  bool highBytesOnly() const { return highBytesOnly_; }

 private:
  std::array<const char*, 256> replacements_{};
  bool highBytesOnly_ = true;
};

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_REPLACEMENT_TABLE_H_
