// SPDX-License-Identifier: MIT
#include "textio/internal/copy_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace textio::internal {
namespace {

// Checks both copies at every length from 0 to 200, which takes in each of their branches and the
// library call past 64 bytes, in targets whose '#' filling around the copy must survive.
TEST(CopyBytesTest, EveryLengthAndNothingAround) {
  std::string source;
  for (int i = 0; i < 300; ++i) source.push_back(static_cast<char>('!' + i % 90));
  for (std::size_t count = 0; count <= 200; ++count) {
    for (std::size_t offset : {0, 1, 7}) {
      std::string target(count + 20, '#');
      CopyBytes(target.data() + 10, source.data() + offset, count);
      EXPECT_EQ(std::string(10, '#') + source.substr(offset, count) + std::string(10, '#'), target)
          << count << " from " << offset;
    }
  }
}

TEST(CopyWithSlackTest, EveryLengthAndNothingPastTheSlack) {
  std::string source;
  // The short copy reads 64 bytes even for a count of 0, so the source goes on for the slack after
  // its text.
  for (int i = 0; i < 300 + static_cast<int>(kCopySlack); ++i) {
    source.push_back(static_cast<char>('!' + i % 90));
  }
  for (std::size_t count = 0; count <= 200; ++count) {
    std::string target(10 + count + kCopySlack + 10, '#');
    CopyWithSlack(target.data() + 10, source.data() + 3, count);
    // The slack itself is not compared: a count of 5 also writes the 59 bytes after it.
    EXPECT_EQ(std::string(10, '#') + source.substr(3, count), target.substr(0, 10 + count))
        << count;
    EXPECT_EQ(std::string(10, '#'), target.substr(10 + count + kCopySlack)) << count;
  }
}

}  // namespace
}  // namespace textio::internal
