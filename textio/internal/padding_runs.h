// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_INTERNAL_PADDING_RUNS_H_
#define TEXCHANGE_TEXTIO_INTERNAL_PADDING_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace textio::internal {

// Whether `c` is one of the bytes that, in a run reaching the end of a stream,
// are not text: 0x1A and 0x00.
constexpr bool IsPadding(char c) { return c == 0x1A || c == '\0'; }

// Padding bytes read in a line, held until it is known whether they are text: by
// the lengths of their runs of one value, not by their bytes. The runs of 0x1A and
// 0x00 alternate, so their lengths and the first one's value are all it keeps.
// Each length is stored in groups of 7 bits, so that the runs never take more
// memory than their bytes would, and a run of any length of one value takes a few
// bytes. What makes it grow throws std::bad_alloc when it cannot.
class PaddingRuns {
 public:
  // The padding bytes held.
  std::uint64_t size() const { return size_; }

  void Clear();

  // Appends the `count` bytes at `bytes`, each of them padding.
  void Add(const char* bytes, std::size_t count);

  // Calls `visit(value, length)` with each run in order.
  template <typename Visit>
  void ForEachRun(Visit&& visit) const {
    if (size_ == 0) return;
    char value = first_;
    std::uint64_t length = 0;
    unsigned shift = 0;
    for (std::uint8_t group : closed_) {
      length |= static_cast<std::uint64_t>(group & kGroupBits) << shift;
      shift += kGroupWidth;
      if ((group & kMoreGroups) != 0) continue;
      visit(value, length);
      value = Other(value);
      length = 0;
      shift = 0;
    }
    visit(value, lastLength_);
  }

 private:
  static constexpr unsigned kGroupWidth = 7;
  static constexpr std::uint8_t kGroupBits = 0x7F;
  static constexpr std::uint8_t kMoreGroups = 0x80;

  static char Other(char value) { return value == '\0' ? char{0x1A} : '\0'; }
  // Stores the length of the last run, which the next one closes.
  void CloseLastRun();

  std::vector<std::uint8_t> closed_;  // the lengths of the runs before the last
  char first_ = 0;                    // the value of the first run
  char last_ = 0;                     // the value of the last run
  std::uint64_t lastLength_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace textio::internal

#endif  // TEXCHANGE_TEXTIO_INTERNAL_PADDING_RUNS_H_
