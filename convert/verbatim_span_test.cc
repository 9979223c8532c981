// SPDX-License-Identifier: MIT
#include "convert/verbatim_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace convert {
namespace {

constexpr std::int64_t kNone = VerbatimSpan::kNone;
constexpr std::int64_t kAnywhere = kNone;

TEST(NextVerbatimSpanTest, CommandsDelimitersAndEscapes) {
  struct Row {
    std::string text;
    std::int64_t from;
    std::int64_t previousEnd;
    std::int64_t before;
    std::int64_t start;
    std::int64_t end;
  };
  const Row rows[] = {
      {"", 1, 0, kAnywhere, kNone, kNone},
      {"no command", 1, 0, kAnywhere, kNone, kNone},
      {"\\verb|a b|", 1, 0, kAnywhere, 1, 10},
      {"x \\verb+a|b+ y", 1, 0, kAnywhere, 3, 12},
      {"\\verb||", 1, 0, kAnywhere, 1, 7},
      {"\\verb*|a b|", 1, 0, kAnywhere, 1, 11},
      {"\\verb**a b*", 1, 0, kAnywhere, 1, 11},   // \verb* with '*' as its delimiter
      {"\\verb{a b{", 1, 0, kAnywhere, 1, 10},    // braces are plain delimiters of \verb
      {"\\verb\\a b\\", 1, 0, kAnywhere, 1, 10},  // so is a backslash
      {"\\verb\xe4"
       "a b\xe4",
       1, 0, kAnywhere, 1, 10},  // and a byte above 0x7F
      {"\\lstinline|a b|", 1, 0, kAnywhere, 1, 15},
      {"\\lstinline[language=C]|a b|", 1, 0, kAnywhere, 1, 27},
      {"\\lstinline[language=C]{a b}", 1, 0, kAnywhere, 1, 27},
      {"\\lstinline{a b}", 1, 0, kAnywhere, 1, 15},
      {"\\lstinline{a{b}c}", 1, 0, kAnywhere, 1, 15},         // the first closing brace
      {"\\lstinline[a b|x|", 1, 0, kAnywhere, kNone, kNone},  // a key list that does not close
      {"\\lstinline[k]", 1, 0, kAnywhere, kNone, kNone},      // nothing after the key list
      {"\\verbatim x", 1, 0, kAnywhere, kNone, kNone},        // a letter after the command
      {"\\verb |a b|", 1, 0, kAnywhere, kNone, kNone},        // a blank after the command
      {"\\verb*a b*", 1, 0, kAnywhere, kNone, kNone},         // a letter after \verb*
      {"\\verb|a b", 1, 0, kAnywhere, kNone, kNone},          // does not close on the line
      {"\\verb", 1, 0, kAnywhere, kNone, kNone},
      {"\\Verb|a b|", 1, 0, kAnywhere, kNone, kNone},    // bytes compare exactly
      {"\\\\verb|a b|", 1, 0, kAnywhere, kNone, kNone},  // a line break, then text
      {"\\\\\\verb|a b|", 1, 0, kAnywhere, 3, 12},       // a line break, then the command
      {"\\\\\\\\verb|a b|", 1, 0, kAnywhere, kNone, kNone},
      {"{\\\"a}\\verb|a b|", 1, 0, kAnywhere, 6, 15},
      {"\\verb|a| \\verb|b c|", 1, 0, kAnywhere, 1, 8},
      {"\\verb|a| \\verb|b c|", 9, 8, kAnywhere, 10, 19},
      {"\\verb|\\verb+a b+|", 1, 0, kAnywhere, 1, 17},  // what a span holds starts none
      {"\\verb|a|\\verb|b c|", 9, 8, kAnywhere, 9, 18},
      {"\\verb|a| \\verb|b c|", 1, 0, 1, kNone, kNone},  // only spans that start before
      {"\\verb|a| \\verb|b c|", 9, 8, 10, kNone, kNone},
      {"\\verb|a| \\verb|b c|", 9, 8, 11, 10, 19},        // and may end after it
      {"x\\\\verb|a b|", 2, 0, kAnywhere, kNone, kNone},  // escapes before `from` count
      {"x\\\\\\verb|a b|", 3, 0, kAnywhere, 4, 13},
      // A backslash that closes a span escapes nothing; those after it do.
      {"\\verb\\x\\\\verb|a b|", 1, 0, kAnywhere, 1, 8},
      {"\\verb\\x\\\\verb|a b|", 9, 8, kAnywhere, 9, 18},
      {"\\verb\\x\\\\verb|a b|", 9, 0, kAnywhere, kNone, kNone},  // with no span before
      {"\\verb\\\\\\verb|a b|", 8, 7, kAnywhere, 8, 17},          // an empty span
      {"\\lstinline\\x\\\\lstinline{a b}", 14, 13, kAnywhere, 14, 28},
      {"\\verb\\x\\\\\\verb|a b|", 9, 8, kAnywhere, kNone, kNone},  // a line break, then text
      {"\\verb\\x\\\\\\verb|a b|", 10, 8, kAnywhere, kNone, kNone},
      {"\\verb\\x\\\\\\\\verb|a b|", 9, 8, kAnywhere, 11, 20},  // a line break, then the command
  };
  for (const Row& row : rows) {
    VerbatimSpan span = NextVerbatimSpan(row.text, row.from, row.before, row.previousEnd);
    EXPECT_EQ(row.start, span.start)
        << row.text << " from " << row.from << " after " << row.previousEnd;
    EXPECT_EQ(row.end, span.end) << row.text << " from " << row.from << " after "
                                 << row.previousEnd;
  }
}

TEST(NextVerbatimSpanDeathTest, ASearchFromOutsideItsLineOrInsideTheSpanBeforeAborts) {
  struct Row {
    std::int64_t from;
    std::int64_t previousEnd;
    std::string message;
  };
  // The columns of the text count from 1 to 8; a search may start at 9, after them.
  const std::string text = "\\verb|a|";
  const Row rows[] = {
      {0, 0, "programming error: a span search from outside its line"},
      {-1, 0, "programming error: a span search from outside its line"},
      {10, 0, "programming error: a span search from outside its line"},
      {1, 1, "programming error: a span search from inside the span before it"},
      {9, 9, "programming error: a span search from inside the span before it"},
      {1, -1, "programming error: a span search from inside the span before it"},
  };
  for (const Row& row : rows) {
    EXPECT_DEATH(NextVerbatimSpan(text, row.from, kAnywhere, row.previousEnd), row.message)
        << row.from << " after " << row.previousEnd;
  }
  // The ends of the range are columns a search may start at.
  EXPECT_EQ(1, NextVerbatimSpan(text, 1, kAnywhere, 0).start);
  EXPECT_EQ(kNone, NextVerbatimSpan(text, 9, kAnywhere, 8).start);
}

}  // namespace
}  // namespace convert
