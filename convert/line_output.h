// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_LINE_OUTPUT_H_
#define TEXCHANGE_CONVERT_LINE_OUTPUT_H_

#include <cstdint>

#include "textio/line.h"
#include "textio/slack_text.h"
#include "textio/text_io.h"

namespace convert {

// Writes a converted line, `text` up to its last non-blank character, to `output`
// as the pieces of LineSplitter, one record each. Before a piece found after the
// step budget ran out, three lines on the console ask the user to check line
// `lineNumber`.
void WriteConvertedLine(textio::TextIo& io, textio::RecordOutput& output, textio::SlackText text,
                        std::int64_t lineNumber);

// Whether a line read is already the record it converts to, where every
// configured byte is above 0x7F: a line of ASCII, which conversion leaves as it
// is, not split (IsSplit), and with no blank at its end, which its record would
// drop. Such a line is written as it was read.
bool IsItsOwnRecord(const textio::Line& line);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_LINE_OUTPUT_H_
