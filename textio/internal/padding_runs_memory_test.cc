// SPDX-License-Identifier: MIT
// The memory that held padding takes, counted by an allocator of this program's
// own that records every live allocation's size: a program of its own, so that no
// other test runs on it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "textio/internal/padding_runs.h"

namespace {

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;  // the most live bytes since it was last set

// Each allocation is preceded by its size, in room that keeps the alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  liveBytes += size;
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return block + kHeader;
}
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  liveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace textio::internal {
namespace {

// 8 MiB of padding, and what a bit a byte of it would take, with the last chunk
// and the list of chunks' pointers (a pointer a chunk, twice over while it grows).
constexpr std::size_t kHeld = std::size_t{8} << 20;
constexpr std::size_t kBitABytePlus = kHeld / 8 + PaddingRuns::kChunkBytes +
                                      3 * sizeof(void*) * (kHeld / 8 / PaddingRuns::kChunkBytes);

TEST(PaddingRunsMemoryTest, AnyPatternTakesAtMostABitAByteUntilCleared) {
  std::mt19937 random(88);
  // Each pattern: bytes that it repeats, added in pieces of 1000.
  struct Pattern {
    const char* name;
    std::string bytes;
  };
  std::string randomRuns;
  for (int i = 0; i < 4000; ++i) randomRuns.append(1 + random() % 1500, i % 2 ? '\0' : '\x1a');
  const Pattern patterns[] = {
      {"alternating", std::string("\0\x1a", 2)},
      {"pairs", std::string("\0\0\x1a\x1a", 4)},
      {"runs of 1023", std::string(1023, '\0') + std::string(1023, '\x1a')},
      {"runs of 1024", std::string(1024, '\0') + std::string(1024, '\x1a')},
      {"random runs", randomRuns},
      {"one value", std::string(1000, '\x1a')},
  };
  for (const Pattern& pattern : patterns) {
    std::string piece;
    while (piece.size() < 1000 * pattern.bytes.size() && piece.size() < kHeld / 8) {
      piece += pattern.bytes;
    }
    PaddingRuns runs;
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    while (runs.size() + piece.size() <= kHeld) runs.Add(piece.data(), piece.size());
    const std::size_t peak = peakBytes - before;
    EXPECT_LE(peak, kBitABytePlus) << pattern.name << ": " << peak << " bytes";
    runs.Clear();
    EXPECT_EQ(before, liveBytes) << pattern.name << ": Clear gives every byte back";
  }
}

}  // namespace
}  // namespace textio::internal
