// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_INTERNAL_PADDING_RUNS_H_
#define TEXCHANGE_TEXTIO_INTERNAL_PADDING_RUNS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace textio::internal {

// Whether `c` is one of the bytes that, in a run reaching the end of a stream,
// are not text: 0x1A and 0x00.
constexpr bool IsPadding(char c) { return c == 0x1A || c == '\0'; }

// Padding bytes read in a line, held until it is known whether they are text, in
// at most one bit a byte whatever their pattern, besides the unused part of the
// last chunk of bits and a pointer for each chunk: a run of one value of at least
// kLongRun bytes is held as its length, and every other byte as one bit (set for
// 0x1A) in chunks of kChunkBytes. A file that ends in gigabytes of one value is
// held in a few bytes, and one that ends in the two values by turns in an eighth
// of them. Clear gives all the memory back. What makes it grow throws
// std::bad_alloc when it cannot.
class PaddingRuns {
 public:
  // A run held as its length takes 24 bytes for at least kLongRun: even while the
  // list of them grows into memory twice its size, with the old one still held,
  // at most 3 * 24 * 8 / 1024 = 0.56 bits a byte (checked below).
  static constexpr std::uint64_t kLongRun = 1024;
  // The memory of the bits comes in chunks of 4 KiB: one allocation for each
  // 32768 bytes held, and nothing copied as they grow.
  static constexpr std::size_t kChunkBytes = 4096;

  // The padding bytes held.
  std::uint64_t size() const { return size_; }

  // Drops every byte held and gives back the memory that held them.
  void Clear();

  // Appends the `count` bytes at `bytes`, each of them padding: a byte that is not
  // is a programming error, and the program is aborted. When it throws, it holds
  // the bytes before the one it could not.
  void Add(const char* bytes, std::size_t count);

  // Calls `visit(value, length)` with each run in order: each of one value, and of
  // another one than the run before.
  template <typename Visit>
  void ForEachRun(Visit&& visit) const {
    std::uint64_t from = 0;  // the first bit not visited
    for (const LongRun& run : longRuns_) {
      VisitBits(from, run.bitsBefore, visit);
      visit(run.value, run.length);
      from = run.bitsBefore;
    }
    VisitBits(from, bitCount_, visit);
    // A last run shorter than kLongRun is in the bits.
    if (lastLength_ >= kLongRun) visit(last_, lastLength_);
  }

 private:
  static constexpr std::size_t kChunkWords = kChunkBytes / sizeof(std::uint64_t);
  static constexpr std::uint64_t kChunkBits = kChunkWords * 64;

  struct LongRun {
    std::uint64_t bitsBefore;  // the bits held before it
    std::uint64_t length;
    char value;
  };
  static_assert(3 * sizeof(LongRun) * 8 <= kLongRun,
                "a run held as its length takes less than a bit a byte");

  // Calls `visit` with the runs of the bits from `from` up to `to`, a word at a
  // time.
  template <typename Visit>
  void VisitBits(std::uint64_t from, std::uint64_t to, Visit& visit) const {
    if (from >= to) return;
    std::uint64_t runStart = from;
    bool set = (Word(from) >> (from % 64) & 1) != 0;
    for (std::uint64_t at = from; at < to;) {
      // The bits of the word from `at` on that differ from the run's.
      const std::uint64_t differing = (Word(at) ^ (set ? ~std::uint64_t{0} : 0)) >> (at % 64);
      if (differing == 0) {
        at += 64 - at % 64;
        continue;
      }
      at += static_cast<unsigned>(std::countr_zero(differing));
      if (at >= to) break;
      visit(set ? char{0x1A} : '\0', at - runStart);
      runStart = at;
      set = !set;
    }
    visit(set ? char{0x1A} : '\0', to - runStart);
  }
  // The word that holds bit `at`.
  std::uint64_t& Word(std::uint64_t at) { return chunks_[at / kChunkBits][at % kChunkBits / 64]; }
  std::uint64_t Word(std::uint64_t at) const {
    return chunks_[at / kChunkBits][at % kChunkBits / 64];
  }
  // Takes the bits of the last run, kLongRun bytes long, out of the bits: it is
  // held as its length from now on.
  void DropLastRunsBits();

  std::vector<std::unique_ptr<std::uint64_t[]>> chunks_;  // the bits, zeroed when made
  std::uint64_t bitCount_ = 0;
  std::vector<LongRun> longRuns_;  // in order
  char last_ = 0;                  // the value of the last run
  std::uint64_t lastLength_ = 0;   // its length: 0 when no byte is held
  std::uint64_t size_ = 0;
};

}  // namespace textio::internal

#endif  // TEXCHANGE_TEXTIO_INTERNAL_PADDING_RUNS_H_
