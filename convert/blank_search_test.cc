// SPDX-License-Identifier: MIT
#include "convert/blank_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace convert {
namespace {

TEST(NextBlankTest, FirstBlankAtOrAfterTheColumn) {
  struct Case {
    std::string text;
    std::int64_t column;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"", 1, 1},
      {"", 60, 60},  // past the text, the column itself
      {" ", 1, 1},
      {"ab cd", 1, 3},
      {"ab cd", 3, 3},
      {"ab cd", 4, 6},                       // none left: one past the text
      {"abcdefgh ", 1, 9},                   // the ninth byte, after a full word
      {"abcdefg h", 1, 8},                   // the last byte of the first word
      {std::string(70, 'x') + " y", 1, 71},  // across several words
      {std::string(70, 'x') + " y", 71, 71},
      {std::string(70, 'x') + " y", 72, 73},
      {std::string(16, ' '), 9, 9},
      {"\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0 ", 1, 9},  // bytes whose low seven bits are a blank
      {"!!!!!!!! ", 1, 9},                          // bytes one above a blank
      {"\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f ", 1, 9},  // bytes one below
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, NextBlank(c.text, c.column)) << "'" << c.text << "' from " << c.column;
  }
}

TEST(NextBlankTest, AgreesWithAScanOfEveryColumn) {
  std::mt19937 random(25);
  const std::string alphabet = std::string("  x!\x1f\xa0\xe4", 7) + '\0';
  for (int round = 0; round < 2000; ++round) {
    std::string storage;
    std::size_t length = random() % 80;
    for (std::size_t i = 0; i < length + 8; ++i) storage.push_back(alphabet[random() % 7]);
    // The text starts anywhere in its storage, and bytes follow it.
    std::size_t offset = random() % 8;
    std::string_view text(storage.data() + offset, length);
    for (std::int64_t column = 1; column <= static_cast<std::int64_t>(length) + 2; ++column) {
      std::int64_t expected = column;
      while (expected <= static_cast<std::int64_t>(length) &&
             text[static_cast<std::size_t>(expected - 1)] != ' ') {
        ++expected;
      }
      ASSERT_EQ(expected, NextBlank(text, column)) << "'" << text << "' from " << column;
    }
  }
}

}  // namespace
}  // namespace convert
