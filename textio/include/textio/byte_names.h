// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_BYTE_NAMES_H_
#define TEXCHANGE_TEXTIO_BYTE_NAMES_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace textio {

// The bytes that a reader's masks single out for the lines it hands out, named by
// whoever reads them: a set of counted bytes, of which each line tells how many
// its data holds and where they lie, and marks, of which each line tells whether
// its data holds one. A mark is a byte of a set that stands alone, or a lead byte
// that one of a set of followers follows. The layer knows them as bytes, nothing
// more. Line ends are the layer's own and are never named.
class ByteNames {
 public:
  // The most counted bytes, and the most bytes of each set of a mark.
  static constexpr std::size_t kMostCounted = 7;
  static constexpr std::size_t kMostMarkBytes = 4;

  // The marks: the bytes of `alone`, and the byte of `lead`, if it has one, where
  // a byte of `followers` follows it.
  struct Marks {
    std::string_view alone;
    std::string_view lead;
    std::string_view followers;
  };

  // Names no byte: every line counts none and holds no mark.
  ByteNames() = default;
  // Counts the bytes of `counted` (a byte may come more than once) and marks as
  // `marks` says. More bytes than the most of each, a lead of more than one byte,
  // or a line feed or carriage return among them, is a programming error: the
  // program is aborted.
  ByteNames(std::string_view counted, const Marks& marks);

  std::string_view counted() const { return {counted_.data(), countedCount_}; }
  std::string_view alone() const { return {alone_.data(), aloneCount_}; }
  std::string_view lead() const { return {&lead_, hasLead_ ? std::size_t{1} : 0}; }
  std::string_view followers() const { return {followers_.data(), followerCount_}; }

 private:
  std::array<char, kMostCounted> counted_{};
  std::size_t countedCount_ = 0;
  std::array<char, kMostMarkBytes> alone_{};
  std::size_t aloneCount_ = 0;
  char lead_ = 0;
  bool hasLead_ = false;
  std::array<char, kMostMarkBytes> followers_{};
  std::size_t followerCount_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_BYTE_NAMES_H_
