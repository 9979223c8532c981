// SPDX-License-Identifier: MIT
#include "convert/convert_line.h"

#include <cstring>
#include <string_view>

#include "textio/copy_bytes.h"

namespace convert {
namespace {

constexpr std::uint64_t kBlankWord = 0x2020202020202020;
constexpr std::size_t kWord = sizeof(std::uint64_t);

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
                             textio::LineMarks marks, std::string& storage) {
  // Blanks after the text stay blanks and are not part of it, unless a blank is
  // configured: then every position of the padded line is replaced.
  const bool padded = map.replacesBlank();
  const std::size_t end = padded ? source.size() : TextEnd(source);
  const std::size_t padding =
      padded && source.size() < kSourceLength ? kSourceLength - source.size() : 0;
  const std::size_t room = (end + padding) * kReplacementLength + textio::kCopySlack;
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
  auto copy = [&](std::size_t from, std::size_t to) {
    textio::CopyWithSlack(out, in + from, to - from);
    out += to - from;
  };
  if (map.highBytesOnly()) {
    // Only bytes above 0x7F can be replaced: the runs between them are copied whole.
    std::size_t done = 0;
    textio::HighBytes high(marks, end);
    for (std::size_t at; (at = high.Next()) < end; done = at + 1) {
      copy(done, at);
      convert(in[at]);
    }
    copy(done, end);
  } else {
    for (std::size_t i = 0; i < end; ++i) convert(in[i]);
    for (std::size_t blank = 0; blank < padding; ++blank) convert(textio::kBlank);
  }
  // The last position converted holds a non-blank: a copied non-blank, or the
  // closing brace of a sequence.
  return {target, static_cast<std::size_t>(out - target)};
}

}  // namespace convert
