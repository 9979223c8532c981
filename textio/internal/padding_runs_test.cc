// SPDX-License-Identifier: MIT
#include "textio/internal/padding_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace textio::internal {
namespace {

// The bytes that the runs stand for.
std::string Expand(const PaddingRuns& runs) {
  std::string bytes;
  char previous = 0;
  bool first = true;
  runs.ForEachRun([&](char value, std::uint64_t length) {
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
    runs.Clear();
    std::string added;
    // Runs of lengths that take one, two and three groups of 7 bits, added in
    // pieces that cut them anywhere.
    for (int run = static_cast<int>(random() % 6); run > 0; --run) {
      const std::size_t lengths[] = {1, 2, 127, 128, 129, 16383, 16384, 40000};
      added.append(lengths[random() % 8], random() % 2 == 0 ? '\0' : '\x1a');
    }
    for (std::size_t at = 0; at < added.size();) {
      std::size_t piece = std::min<std::size_t>(added.size() - at, random() % 300);
      runs.Add(added.data() + at, piece);
      at += piece;
    }
    ASSERT_EQ(added.size(), runs.size());
    ASSERT_EQ(added, Expand(runs)) << "round " << round;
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
  runs.Add(std::string("\0\x1a", 2).data(), 2);
  EXPECT_EQ(std::string("\0\x1a", 2), Expand(runs));
}

}  // namespace
}  // namespace textio::internal
