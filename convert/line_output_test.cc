// SPDX-License-Identifier: MIT
#include "convert/line_output.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/program_channels.h"
#include "textio/testing/fake_platform.h"
#include "textio/testing/owned_line.h"
#include "textio/text_builder.h"

namespace convert {
namespace {

TEST(IsItsOwnRecordTest, ShortLinesOfAsciiWithoutABlankAtTheirEnd) {
  struct Row {
    std::string line;
    bool own;
  };
  // Rows sit on both sides of each limit: 59 characters pass and 60 do not. The row ending in \x80
  // is also 59 long, so only its high byte can reject it, while \x7f still counts as ASCII.
  const Row rows[] = {
      {"", true},
      {"Gruss", true},
      {std::string(59, 'a'), true},
      {std::string(60, 'a'), false},
      {"a b", true},
      {"ab ", false},
      {" ", false},
      {"Gr\xfc\xdf", false},
      {std::string(58, 'a') + "\x80", false},
      {"\x7f", true},
  };
  for (const Row& row : rows) {
    textio::OwnedLine line(row.line);
    EXPECT_EQ(row.own, IsItsOwnRecord(line.line())) << row.line;
  }
}

struct Written {
  std::string file;
  std::string console;
};

// Runs one conversion on a fresh fake platform and returns what reached the file and the console.
// Both are read after RunOn returns, so they include what is written as the run ends.
Written Write(const std::string& text, std::int64_t lineNumber) {
  textio::TextBuilder converted;
  converted.Append(text);
  textio::FakePlatform platform;
  // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must return
  // one.
  EXPECT_EQ(0, textio::RunOn(platform, [&](textio::TextIo& io) {
              io.Open(kOutputChannel, "out.txc");
              textio::RecordOutput output = io.Records(kOutputChannel);
              WriteConvertedLine(io, output, converted.text(), lineNumber);
              io.Close(kOutputChannel);
            }));
  return {platform.files["out.txc"].data, platform.output};
}

TEST(WriteConvertedLineTest, OneRecordForAShortLine) {
  Written written = Write("Gr{\\\"o}{\\ss}e", 1);
  EXPECT_EQ("Gr{\\\"o}{\\ss}e\r\n", written.file);
  EXPECT_EQ("", written.console);
}

TEST(WriteConvertedLineTest, PiecesAndTheirWarnings) {
  std::string text = std::string(62, 'a') + " " + std::string(70, 'y') + " z";
  Written written = Write(text, 4711);
  // The four records hold 63, 0, 39 and 59 characters: the blank after the 62 a's stays in the
  // first, the 70 y's divide into 39 and 31, and 26 blanks fill up the last.
  EXPECT_EQ(std::string(62, 'a') + " \r\n\r\n" + std::string(39, 'y') + "\r\n" +
                std::string(31, 'y') + " z" + std::string(26, ' ') + "\r\n",
            written.file);
  // The number is set right-aligned in 11 characters, here seven blanks and 4711, after the blank
  // that ends the text.
  std::string warning = "Danger!!!\r\nPlease control Line Number        4711\r\nCannot split";
  EXPECT_EQ(warning + "\r\n" + warning + "\r\n", written.console);
}

TEST(WriteConvertedLineTest, EachWarningGoesAheadOfItsPiece) {
  // Written to the console, the pieces fall among the warnings; each record's
  // first character is its control character, which is not shown.
  textio::TextBuilder converted;
  converted.Append(std::string(102, 'n'));
  textio::FakePlatform platform;
  EXPECT_EQ(0, textio::RunOn(platform, [&](textio::TextIo& io) {
              io.Open(kOutputChannel, "CON");
              textio::RecordOutput output = io.Records(kOutputChannel);
              WriteConvertedLine(io, output, converted.text(), 7);
            }));
  std::string warning = "Danger!!!\r\nPlease control Line Number           7\r\nCannot split\r\n";
  // The lone line end is a first record with nothing to show. The 100 n's are a record of 101 less
  // its control character, and the 58 blanks one of 59.
  EXPECT_EQ(warning + "\r\n" + warning + std::string(100, 'n') + "\r\n" + warning +
                std::string(58, ' ') + "\r\n",
            platform.output);
}

TEST(WriteConvertedLineTest, LineNumbersBeyond32Bits) {
  // 2^32 cut to 32 bits would print as 0. The first 63 characters are exactly one warning without
  // its last line end: 11 + 40 + 12.
  Written written = Write(std::string(102, 'n'), std::int64_t{1} << 32);
  EXPECT_EQ("Danger!!!\r\nPlease control Line Number  4294967296\r\nCannot split",
            written.console.substr(0, 63));
}

}  // namespace
}  // namespace convert
