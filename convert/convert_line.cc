// SPDX-License-Identifier: MIT
#include "convert/convert_line.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace convert {
namespace {

constexpr std::uint64_t kBlankWord = 0x2020202020202020;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::size_t kWord = sizeof(std::uint64_t);
// Words are taken apart byte by byte from their low end, which holds the first byte
// only on a little-endian machine; elsewhere every byte is converted on its own.
constexpr bool kWordsInByteOrder = std::endian::native == std::endian::little;

std::uint64_t LoadWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, kWord);
  return word;
}

// One past the last non-blank byte of `text`; 0 when it is all blank.
std::size_t TextEnd(std::string_view text) {
  std::size_t end = text.size();
  if (end == 0 || text[end - 1] != textio::kBlank) return end;
  const char* at = text.data();
  while (end >= 4 * kWord) {
    const char* block = at + end - 4 * kWord;
    std::uint64_t differs = (LoadWord(block) ^ kBlankWord) | (LoadWord(block + 8) ^ kBlankWord) |
                            (LoadWord(block + 16) ^ kBlankWord) |
                            (LoadWord(block + 24) ^ kBlankWord);
    if (differs != 0) break;
    end -= 4 * kWord;
  }
  while (end >= kWord && LoadWord(at + end - kWord) == kBlankWord) end -= kWord;
  while (end > 0 && text[end - 1] == textio::kBlank) --end;
  return end;
}

}  // namespace

std::string_view ConvertLine(const CharacterMap& map, std::string_view source,
                             std::string& storage) {
  // Blanks after the text stay blanks and are not part of it, unless a blank is
  // configured: then every position of the padded line is replaced.
  const bool padded = map.replacesBlank();
  const std::size_t end = padded ? source.size() : TextEnd(source);
  const std::size_t padding =
      padded && source.size() < kSourceLength ? kSourceLength - source.size() : 0;
  const std::size_t room = (end + padding) * kReplacementLength + kWord;
  if (storage.size() < room) storage.resize(room);
  const char* in = source.data();
  char* const target = storage.data();
  char* out = target;
  auto convert = [&](char c) {
    const char* replacement = map.Replacement(c);
    if (replacement == nullptr) {
      *out++ = c;
    } else {
      std::memcpy(out, replacement, kReplacementLength);
      out += kReplacementLength;
    }
  };
  std::size_t i = 0;
  // Where every configured byte is above 0x7F, ASCII is copied a word at a time. A
  // word is stored whole even when it holds a high byte: the bytes after that one
  // are converted next and overwrite what it stored after them.
  if (kWordsInByteOrder && map.highBytesOnly()) {
    while (i + kWord <= end) {
      std::uint64_t word = LoadWord(in + i);
      std::uint64_t high = word & kHighBits;
      std::memcpy(out, &word, kWord);
      if (high == 0) {
        out += kWord;
        i += kWord;
        continue;
      }
      std::size_t ascii = static_cast<std::size_t>(std::countr_zero(high)) / 8;
      out += ascii;
      i += ascii;
      convert(in[i++]);
    }
    // The last few bytes as the low part of a word: copied at once when all are
    // ASCII.
    std::uint64_t tail = 0;
    for (std::size_t k = i; k < end; ++k) {
      tail |= std::uint64_t{static_cast<std::uint8_t>(in[k])} << (8 * (k - i));
    }
    if ((tail & kHighBits) == 0) {
      // Stored as a whole word: the room has a word to spare at its end.
      std::memcpy(out, &tail, kWord);
      out += end - i;
      i = end;
    }
  }
  while (i < end) convert(in[i++]);
  for (std::size_t blank = 0; blank < padding; ++blank) convert(textio::kBlank);
  // The last position converted holds a non-blank: a copied non-blank, or the
  // closing brace of a sequence.
  return {target, static_cast<std::size_t>(out - target)};
}

}  // namespace convert
