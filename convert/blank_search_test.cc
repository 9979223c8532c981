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
    // Now and then words longer than a step of the search.
    const bool longWords = round % 3 == 0;
    for (std::size_t i = 0; i < length + 8; ++i) {
      storage.push_back(longWords ? (random() % 40 == 0 ? ' ' : 'x') : alphabet[random() % 7]);
    }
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

// The backward search, against steps taken one column at a time while the column
// is not blank and fewer than `most` steps were taken, from every column and
// with every budget, short texts and those of many words, with bytes around
// them.
TEST(PreviousBlankTest, AgreesWithStepsOfOneColumn) {
  std::mt19937 random(26);
  const std::string alphabet = std::string("  x!\x1f\xa0\xe4", 7) + '\0';
  for (int round = 0; round < 1500; ++round) {
    std::string storage;
    std::size_t length = random() % 80;
    const std::size_t kinds = round % 3 == 0 ? 3 : 7;  // few blanks, or none but the first two
    for (std::size_t i = 0; i < length + 16; ++i) {
      storage.push_back(round % 5 == 0 ? 'x' : alphabet[random() % kinds]);
    }
    std::size_t offset = 8 + random() % 8;
    std::string_view text(storage.data() + offset, length);
    for (std::int64_t column = -1; column <= static_cast<std::int64_t>(length) + 2; ++column) {
      for (std::int64_t most : {0, 1, 7, 8, 9, 15, 16, 17, 20, 101}) {
        std::int64_t expected = column;
        auto blank = [&](std::int64_t c) {
          return c < 1 || c > static_cast<std::int64_t>(length) ||
                 text[static_cast<std::size_t>(c - 1)] == ' ';
        };
        for (std::int64_t steps = 0; !blank(expected) && steps < most; ++steps) --expected;
        ASSERT_EQ(expected, PreviousBlank(text, column, most))
            << "'" << text << "' from " << column << " at most " << most;
      }
    }
  }
}

TEST(PreviousBlankTest, Examples) {
  struct Case {
    std::string text;
    std::int64_t column;
    std::int64_t most;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"ab cd", 5, 10, 3},
      {"ab cd", 3, 10, 3},                       // a blank column is its own
      {"abcd", 4, 10, 0},                        // column 0 is blank
      {"abcd", 4, 2, 2},                         // the budget ends first
      {"abcd", 7, 2, 7},                         // past the text: blank
      {"a " + std::string(20, 'x'), 22, 30, 2},  // across words
      {"a " + std::string(20, 'x'), 22, 20, 2},  // the blank at the budget's end
      {"a " + std::string(20, 'x'), 22, 19, 3},
      {"\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0\xa0", 9, 20, 0},  // no byte whose low bits are a blank
      {"!!!!!!!!!!", 10, 20, 0},
      {" !!!!!!!!!", 10, 20, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, PreviousBlank(c.text, c.column, c.most))
        << "'" << c.text << "' from " << c.column << " at most " << c.most;
  }
}

}  // namespace
}  // namespace convert
