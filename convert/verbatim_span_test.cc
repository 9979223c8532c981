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
    std::int64_t before;
    std::int64_t start;
    std::int64_t end;
  };
  const Row rows[] = {
      {"", 1, kAnywhere, kNone, kNone},
      {"no command", 1, kAnywhere, kNone, kNone},
      {"\\verb|a b|", 1, kAnywhere, 1, 10},
      {"x \\verb+a|b+ y", 1, kAnywhere, 3, 12},
      {"\\verb||", 1, kAnywhere, 1, 7},
      {"\\verb*|a b|", 1, kAnywhere, 1, 11},
      {"\\verb**a b*", 1, kAnywhere, 1, 11},   // \verb* with '*' as its delimiter
      {"\\verb{a b{", 1, kAnywhere, 1, 10},    // braces are plain delimiters of \verb
      {"\\verb\\a b\\", 1, kAnywhere, 1, 10},  // so is a backslash
      {"\\verb\xe4"
       "a b\xe4",
       1, kAnywhere, 1, 10},  // and a byte above 0x7F
      {"\\lstinline|a b|", 1, kAnywhere, 1, 15},
      {"\\lstinline[language=C]|a b|", 1, kAnywhere, 1, 27},
      {"\\lstinline[language=C]{a b}", 1, kAnywhere, 1, 27},
      {"\\lstinline{a b}", 1, kAnywhere, 1, 15},
      {"\\lstinline{a{b}c}", 1, kAnywhere, 1, 15},         // the first closing brace
      {"\\lstinline[a b|x|", 1, kAnywhere, kNone, kNone},  // a key list that does not close
      {"\\lstinline[k]", 1, kAnywhere, kNone, kNone},      // nothing after the key list
      {"\\verbatim x", 1, kAnywhere, kNone, kNone},        // a letter after the command
      {"\\verb |a b|", 1, kAnywhere, kNone, kNone},        // a blank after the command
      {"\\verb*a b*", 1, kAnywhere, kNone, kNone},         // a letter after \verb*
      {"\\verb|a b", 1, kAnywhere, kNone, kNone},          // does not close on the line
      {"\\verb", 1, kAnywhere, kNone, kNone},
      {"\\Verb|a b|", 1, kAnywhere, kNone, kNone},    // bytes compare exactly
      {"\\\\verb|a b|", 1, kAnywhere, kNone, kNone},  // a line break, then text
      {"\\\\\\verb|a b|", 1, kAnywhere, 3, 12},       // a line break, then the command
      {"\\\\\\\\verb|a b|", 1, kAnywhere, kNone, kNone},
      {"{\\\"a}\\verb|a b|", 1, kAnywhere, 6, 15},
      {"\\verb|a| \\verb|b c|", 1, kAnywhere, 1, 8},
      {"\\verb|a| \\verb|b c|", 9, kAnywhere, 10, 19},
      {"\\verb|\\verb+a b+|", 1, kAnywhere, 1, 17},  // what a span holds starts none
      {"\\verb|a|\\verb|b c|", 9, kAnywhere, 9, 18},
      {"\\verb|a| \\verb|b c|", 1, 1, kNone, kNone},  // only spans that start before
      {"\\verb|a| \\verb|b c|", 9, 10, kNone, kNone},
      {"\\verb|a| \\verb|b c|", 9, 11, 10, 19},        // and may end after it
      {"x\\\\verb|a b|", 2, kAnywhere, kNone, kNone},  // escapes before `from` count
      {"x\\\\\\verb|a b|", 3, kAnywhere, 4, 13},
  };
  for (const Row& row : rows) {
    VerbatimSpan span = NextVerbatimSpan(row.text, row.from, row.before);
    EXPECT_EQ(row.start, span.start) << row.text << " from " << row.from;
    EXPECT_EQ(row.end, span.end) << row.text << " from " << row.from;
  }
}

}  // namespace
}  // namespace convert
