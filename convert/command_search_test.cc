// SPDX-License-Identifier: MIT
#include "convert/command_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace convert {
namespace {

TEST(NextCommandStartTest, ABackslashThatVOrLFollows) {
  struct Row {
    std::string text;
    std::size_t from;
    std::size_t end;
    std::size_t expected;
  };
  const std::string far = std::string(40, 'x') + "\\lstinline{a}";
  const Row rows[] = {
      {"", 0, 0, 0},
      {"\\verb|a|", 0, 8, 0},
      {"\\lstinline|a|", 0, 13, 0},
      {"\\fB\\-\\(aq \\verb", 0, 15, 10},  // other commands and escapes start nothing
      {"\\V\\L\\\\x", 0, 7, 7},
      {"a\\", 0, 2, 2},          // a last backslash: nothing follows it
      {"\\verb", 1, 5, 5},       // from after it
      {"ab \\verb", 0, 3, 3},    // the end is not looked at
      {far, 0, far.size(), 40},  // past a whole vector
      {far, 41, far.size(), far.size()},
      {far, 0, 40, 40},
      {std::string(15, 'x') + "\\v", 0, 17, 15},  // the letter in the next vector
      {std::string(16, 'x') + "\\v", 0, 18, 16},
      {std::string(30, 'x') + "\\l", 20, 32, 30},  // found in the last bytes read again
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.expected, NextCommandStart(row.text, row.from, row.end))
        << row.text << " from " << row.from << " to " << row.end;
  }
}

TEST(NextCommandStartDeathTest, AnEndPastTheTextAborts) {
  // The bytes after the text would start a command.
  const std::string storage = "ab\\verb|a|";
  const std::string_view text(storage.data(), 2);
  for (std::size_t end : {std::size_t{3}, std::size_t{4}, storage.size()}) {
    EXPECT_DEATH(NextCommandStart(text, 0, end),
                 "programming error: a command search past the end of its text")
        << "to " << end;
  }
  EXPECT_EQ(2u, NextCommandStart(text, 0, 2));
}

// Every search agrees with a look at every byte, for texts of every length up to a
// few vectors, from every position to every end, in storage whose bytes after the
// text would start a command.
TEST(NextCommandStartTest, AgreesWithALookAtEveryByte) {
  std::mt19937 random(88);
  const std::string alphabet = "\\\\vlVx ";
  for (int round = 0; round < 2000; ++round) {
    std::string storage;
    const std::size_t length = random() % 70;
    for (std::size_t i = 0; i < length + 20; ++i) storage.push_back(alphabet[random() % 7]);
    const std::size_t offset = random() % 16;
    storage[offset + length] = 'v';
    if (length > 0) storage[offset + length - 1] = '\\';
    const std::string_view text(storage.data() + offset, length);
    for (std::size_t from = 0; from <= length; ++from) {
      for (std::size_t end = from; end <= length; ++end) {
        std::size_t expected = from;
        while (expected < end && !(text[expected] == '\\' && expected + 1 < length &&
                                   (text[expected + 1] == 'v' || text[expected + 1] == 'l'))) {
          ++expected;
        }
        ASSERT_EQ(expected, NextCommandStart(text, from, end))
            << text << " from " << from << " to " << end;
      }
    }
  }
}

}  // namespace
}  // namespace convert
