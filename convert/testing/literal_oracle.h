// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_TESTING_LITERAL_ORACLE_H_
#define TEXCHANGE_CONVERT_TESTING_LITERAL_ORACLE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "convert/replacement_table.h"

namespace convert {

// The conversion and splitting done the plain way, position by position, for tests
// to compare the program's faster forms with.

struct LiteralConversion {
  std::string convertedLine;  // 5 times the source field's length, blank after the text
  std::int64_t replacementCount = 0;
  std::int64_t lastNonBlank = 0;
};

// Converts `record` held in a field of max(256, its length) positions: each
// position compared with entries 1 to 7 in turn, then a full scan for the last
// non-blank.
LiteralConversion LiteralConvertLine(const ReplacementTable& table, const std::string& record);

struct LiteralOutput {
  std::vector<std::string> records;  // the file records, in order
  std::vector<int> warningsAfter;    // for each warning, how many records came before it
};

// The lines of `contents`, read the plain way: a run of 0x1A and 0x00 that reaches
// the end is dropped, lines end at their line feed, and a line's data ends at its
// first carriage return. With `ctrlZEndsInput`, the lines end before the first one
// whose last byte, before a carriage return there, is 0x1A.
std::vector<std::string> LiteralLines(std::string contents, bool ctrlZEndsInput);

// Splits a converted line column by column, stepping one column at a time; moves a
// break at a blank out of an inline verbatim span that starts in its piece, and
// keeps the rest of the line whole once a break would fall inside its comment or
// a piece would hold nothing but blanks before it.
LiteralOutput LiteralWriteConvertedLine(const std::string& convertedLine,
                                        std::int64_t lastNonBlank);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_TESTING_LITERAL_ORACLE_H_
