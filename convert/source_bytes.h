// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_SOURCE_BYTES_H_
#define TEXCHANGE_CONVERT_SOURCE_BYTES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replacement_table.h"
#include "textio/byte_names.h"
#include "textio/line.h"

namespace convert {

// The bytes that the conversion names for the masks of its source lines under a
// configuration, and what it reads from those masks. Its lines are read under
// names(): a line read under other names tells nothing true here.
class SourceBytes {
 public:
  // The single bytes, in the order of their masks: the comment sign, the
  // backslash, and the letters after a backslash that start the commands of
  // inline verbatim spans.
  static constexpr std::string_view kMarkBytes = "%\\vl";
  enum Mark : std::size_t { kPercent, kBackslash, kLetterV, kLetterL };

  // The configured bytes of `map`, counted, and the mark bytes.
  explicit SourceBytes(const CharacterMap& map);

  const textio::ByteNames& names() const { return names_; }

  // Whether the converted line of `line` may hold a TeX comment or an inline
  // verbatim span: the line holds a '%', or a backslash before a 'v' or an 'l'.
  // Where the configuration replaces one of those bytes or the blank, the
  // converted line is no longer what the source's masks say, and every line may.
  bool MayHoldMarks(const textio::Line& line) const {
    if (!marksDecide_) return true;
    // Window by window; a letter's bit in the next window stands after the last
    // byte of this one. A line of two windows, as most are, takes no loop.
    auto marks = [](const Singles& at, const Singles& next) {
      const std::uint64_t letters = at[kLetterV] | at[kLetterL];
      const std::uint64_t nextLetters = next[kLetterV] | next[kLetterL];
      return at[kPercent] | (at[kBackslash] & (letters >> 1 | nextLetters << 63));
    };
    Singles at = line.SinglesAt(0);
    Singles next = line.SinglesAt(kWindow);
    if (line.size() <= 2 * kWindow) {
      return (marks(at, next) | marks(next, Singles{})) != 0;
    }
    for (std::size_t offset = kWindow;; offset += kWindow) {
      if (marks(at, next) != 0) return true;
      if (offset >= line.size()) return false;
      at = next;
      next = line.SinglesAt(offset + kWindow);
    }
  }

 private:
  using Singles = std::array<std::uint64_t, textio::ByteNames::kMostSingles>;
  static constexpr std::size_t kWindow = 64;

  textio::ByteNames names_;
  bool marksDecide_;
};

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_SOURCE_BYTES_H_
