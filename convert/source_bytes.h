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
    // A letter at the first byte of the next block stands after the last of this.
    return line.AnySingles([](const Singles& at, const Singles& next) {
      const std::uint64_t letters = at[kLetterV] | at[kLetterL];
      const std::uint64_t nextLetters = next[kLetterV] | next[kLetterL];
      return at[kPercent] | (at[kBackslash] & (letters >> 1 | nextLetters << 63));
    });
  }

 private:
  using Singles = std::array<std::uint64_t, textio::ByteNames::kMostSingles>;

  textio::ByteNames names_;
  bool marksDecide_;
};

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_SOURCE_BYTES_H_
