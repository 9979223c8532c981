// SPDX-License-Identifier: MIT
#include "textio/internal/padding_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace textio::internal {
namespace {

// The bytes that the runs stand for.
std::string Expand(const PaddingRuns& runs) {
  std::string bytes;
  char previous = 0;
  bool first = true;
  runs.ForEachRun([&](char value, std::uint64_t length) {
    // `previous` starts as 0, itself a padding value, so without `first` an opening run of zeros
    // would fail here.
    EXPECT_TRUE(first || value != previous) << "a run of the same value as the one before";
    EXPECT_GT(length, 0u);
    bytes.append(static_cast<std::size_t>(length), value);
    previous = value;
    first = false;
  });
  return bytes;
}

TEST(PaddingRunsTest, GivesBackTheBytesAddedInRuns) {
  std::mt19937 random(20261225);
  PaddingRuns runs;
  for (int round = 0; round < 200; ++round) {
    // One object serves all the rounds, so anything Clear left behind would show in the next
    // round's bytes.
    runs.Clear();
    std::string added;
    // Runs held as bits and as lengths, on both sides of the length from which a
    // run is held as its length, and sometimes many short ones, whose bits fill
    // more than one chunk; added in pieces that cut them anywhere.
    for (int run = static_cast<int>(random() % 6); run > 0; --run) {
      const std::size_t lengths[] = {1, 2, 63, 64, 65, 1023, 1024, 1025, 40000};
      if (random() % 4 == 0) {
        // A bit for each of 70000 bytes is more than two chunks of 32768 bits.
        for (std::size_t end = added.size() + 70000; added.size() < end;) {
          added.append(1 + random() % 3, random() % 2 == 0 ? '\0' : '\x1a');
        }
      } else {
        // Neighbours can draw the same value and merge: 1023 bytes and then 1 make a run of 1024,
        // held as its length.
        added.append(lengths[random() % 9], random() % 2 == 0 ? '\0' : '\x1a');
      }
    }
    for (std::size_t at = 0; at < added.size();) {
      // A piece can be empty, so Add is also called with a count of 0; the loop then draws again.
      std::size_t piece = std::min<std::size_t>(added.size() - at, random() % 3000);
      runs.Add(added.data() + at, piece);
      at += piece;
    }
    ASSERT_EQ(added.size(), runs.size());
    ASSERT_EQ(added, Expand(runs)) << "round " << round;
  }
}

TEST(PaddingRunsTest, RunsOfEveryLengthAtEveryBitOfAWord) {
  // Each row: the runs' lengths, of alternating values from the first.
  const std::vector<std::vector<std::size_t>> rows = {
      {1},
      {64},
      {65},
      {1023},
      {1024},
      {1, 1024, 1},
      {1024, 1024},
      {63, 2, 63},
      {1, 63, 1, 1},
      {PaddingRuns::kChunkBytes * 8 - 1, 1, 1},
      {PaddingRuns::kChunkBytes * 8, 1023, 1},
  };
  for (const auto& lengths : rows) {
    for (char first : {'\0', '\x1a'}) {
      std::string added;
      char value = first;
      for (std::size_t length : lengths) {
        added.append(length, value);
        value = value == '\0' ? '\x1a' : '\0';
      }
      PaddingRuns runs;
      runs.Add(added.data(), added.size());
      std::vector<std::uint64_t> visited;
      runs.ForEachRun([&](char, std::uint64_t length) { visited.push_back(length); });
      // The values alternate, so no two runs of a row merge and the visits must match it exactly:
      // 65 comes as one visit, not as 64 and 1.
      EXPECT_EQ(std::vector<std::uint64_t>(lengths.begin(), lengths.end()), visited)
          << lengths.size() << " runs from " << int{first};
      EXPECT_EQ(added, Expand(runs));
    }
  }
}

TEST(PaddingRunsTest, StartsAgainEmptyAfterClear) {
  PaddingRuns runs;
  EXPECT_EQ("", Expand(runs));
  runs.Add("\x1a\x1a", 2);
  runs.Add(std::string(3, '\0').data(), 3);
  runs.Clear();
  EXPECT_EQ(0u, runs.size());
  EXPECT_EQ("", Expand(runs));
  // The size is given because a string made from the literal alone would end at its leading zero
  // byte.
  runs.Add(std::string("\0\x1a", 2).data(), 2);
  EXPECT_EQ(std::string("\0\x1a", 2), Expand(runs));
}

TEST(PaddingRunsDeathTest, AByteThatIsNotPaddingAborts) {
  PaddingRuns runs;
  // The literal is split because `b` is a hex digit and would join the escape. Its first byte is
  // padding, so the check has to reach the second.
  EXPECT_DEATH(runs.Add("\x1a"
                        "b",
                        2),
               "programming error: a byte held as padding that is not padding");
  // The death above happened in a child process, so `runs` is still empty here.
  EXPECT_DEATH(runs.Add(" ", 1), "programming error: a byte held as padding");
}

}  // namespace
}  // namespace textio::internal
