// SPDX-License-Identifier: MIT
#include "textio/fixed_text.h"

#include <algorithm>
#include <cstring>

#include "textio/programming_error.h"

namespace textio {

// Fills and guards fixed-length fields: bad positions or lengths end in ProgrammingError, and
// joined pieces are cut or padded to the field.
void FixedText::OutsideField() { ProgrammingError("a position outside its field"); }

FixedText::FixedText(std::int64_t length) {
  if (length < 1) ProgrammingError("a field of no characters");
  storage_.assign(static_cast<std::size_t>(length), kBlank);
}

void Assign(TextRef destination, std::initializer_list<std::string_view> pieces) {
  char* at = destination.data();
  std::size_t room = static_cast<std::size_t>(destination.length());
  for (std::string_view piece : pieces) {
    std::size_t count = std::min(piece.size(), room);
    // An empty piece may have a null pointer, which memmove must not be given.
    if (count > 0) std::memmove(at, piece.data(), count);
    at += count;
    room -= count;
    // With room for 3, "ab" and "cd" store "abc" and end here; no padding is due.
    if (room == 0) return;
  }
  std::memset(at, kBlank, room);
}

}  // namespace textio
