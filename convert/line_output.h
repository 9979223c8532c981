// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_LINE_OUTPUT_H_
#define TEXCHANGE_CONVERT_LINE_OUTPUT_H_

#include <cstdint>
#include <string_view>

#include "textio/text_io.h"

namespace convert {

// Writes a converted line, `text` up to its last non-blank character and followed
// by kCopySlack bytes that may be read, to `output` as the pieces of LineSplitter,
// one record each. Before a piece found after the
// step budget ran out, three lines on the console ask the user to check line
// `lineNumber`.
void WriteConvertedLine(textio::TextIo& io, textio::Connection& output, std::string_view text,
                        std::int64_t lineNumber);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_LINE_OUTPUT_H_
