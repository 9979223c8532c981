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

// The map of a configuration record.
CharacterMap MapOf(std::string_view record) {
  ReplacementTable table;
  for (int number = 1; number <= kEntryCount; ++number) {
    // The configured bytes sit three columns apart in the record: entry 1 is read at offset 0,
    // entry 2 at offset 3, entry 3 at offset 6.
    const auto at = static_cast<std::size_t>(3 * (number - 1));
    // A record that ends early leaves its later entries as the table was built. The check also
    // keeps substr from throwing on an offset past the record's end.
    if (at < record.size())
      textio::Assign(table.entry(number).configured.All(), {record.substr(at, 1)});
  }
  return CharacterMap(table);
}

TEST(IsWrittenAsReadTest, ShortLinesWithoutConfiguredBytesOrABlankAtTheirEnd) {
  struct Row {
    std::string record;
    std::string line;
    bool asRead;
  };
  const std::string german = "\xe4  \xf6  \xfc  \xdf  \xc4  \xd6  \xdc";
  const Row rows[] = {
      {german, "", true},
      {german, "Gruss", true},
      {german, std::string(59, 'a'), true},
      {german, std::string(60, 'a'), false},
      {german, "a b", true},
      {german, "ab ", false},
      {german, " ", false},
      {german, "Gr\xfc\xdf", false},
      {german, std::string(58, 'a') + "\xdf", false},
      // A byte above 0x7F that is not configured is copied as it is.
      {german, "caf\xe9", true},
      {german, "\x7f", true},
      // Configured bytes of ASCII are replaced like any other.
      {"x" + german.substr(1), "box", false},
      {"x" + german.substr(1), "bo", true},
      // A configured blank pads every line, which is then split.
      {" " + german.substr(1), "bo", false},
  };
  for (const Row& row : rows) {
    const CharacterMap map = MapOf(row.record);
    // The line is read under the names of this row's own map, so that the bytes it counts are the
    // ones that map configures.
    textio::OwnedLine line(row.line, SourceBytes(map).names());
    EXPECT_EQ(row.asRead, IsWrittenAsRead(map, line.line())) << row.line;
  }
}

struct Written {
  std::string file;
  std::string console;
};

Written Write(const std::string& text, std::int64_t lineNumber) {
  textio::TextBuilder converted;
  converted.Append(text);
  textio::FakePlatform platform;
  EXPECT_EQ(0, textio::RunOn(platform, [&](textio::TextIo& io) {
              io.Open(kOutputChannel, "out.txc");
              textio::RecordOutput output = io.Records(kOutputChannel);
              // Marks are allowed for, so even a text without any goes through LineSplitter once
              // it reaches column 60.
              ForEachPiece(
                  converted.text(), true,
                  [&](textio::SlackText piece, std::size_t blanks) { output.Write(piece, blanks); },
                  [&](textio::SlackText) { WarnOfLine(io, lineNumber); });
              io.Close(kOutputChannel);
            }));
  return {platform.files["out.txc"].data, platform.output};
}

TEST(ForEachPieceTest, OneRecordForAShortLine) {
  Written written = Write("Gr{\\\"o}{\\ss}e", 1);
  EXPECT_EQ("Gr{\\\"o}{\\ss}e\r\n", written.file);
  EXPECT_EQ("", written.console);
}

TEST(ForEachPieceTest, PiecesAndTheirWarnings) {
  // The blank at column 63 ends the first piece. The next search runs forward to column 134 and
  // back 70 steps to the same blank, which gives an empty piece. The third search may take only 31
  // steps more, from column 133 to 102, and cuts after 39 y's; the count is then 101, so this
  // piece and the last one are warned of.
  std::string text = std::string(62, 'a') + " " + std::string(70, 'y') + " z";
  Written written = Write(text, 4711);
  EXPECT_EQ(std::string(62, 'a') + " \r\n\r\n" + std::string(39, 'y') + "\r\n" +
                std::string(31, 'y') + " z" + std::string(26, ' ') + "\r\n",
            written.file);
  std::string warning = "Danger!!!\r\nPlease control Line Number        4711\r\nCannot split";
  EXPECT_EQ(warning + "\r\n" + warning + "\r\n", written.console);
}

TEST(ForEachPieceTest, EachWarningGoesAheadOfItsPiece) {
  // Written to the console, the pieces fall among the warnings; each record's
  // first character is its control character, which is not shown.
  textio::TextBuilder converted;
  converted.Append(std::string(102, 'n'));
  textio::FakePlatform platform;
  EXPECT_EQ(0, textio::RunOn(platform, [&](textio::TextIo& io) {
              io.Open(kOutputChannel, "CON");
              textio::RecordOutput output = io.Records(kOutputChannel);
              ForEachPiece(
                  converted.text(), true,
                  [&](textio::SlackText piece, std::size_t blanks) { output.Write(piece, blanks); },
                  [&](textio::SlackText) { WarnOfLine(io, 7); });
            }));
  std::string warning = "Danger!!!\r\nPlease control Line Number           7\r\nCannot split\r\n";
  // The 102 n's split into pieces of 1 and 101 characters and one of 59 blanks. Less the control
  // character, the console shows an empty line, 100 n's and 58 blanks, each behind its own
  // warning.
  EXPECT_EQ(warning + "\r\n" + warning + std::string(100, 'n') + "\r\n" + warning +
                std::string(58, ' ') + "\r\n",
            platform.output);
}

TEST(ForEachPieceTest, LineNumbersBeyond32Bits) {
  Written written = Write(std::string(102, 'n'), std::int64_t{1} << 32);
  // The 63 characters are the first warning without its last line end: 11 for the first line, 38
  // and a line end of 2 for the second, 12 for the third.
  EXPECT_EQ("Danger!!!\r\nPlease control Line Number  4294967296\r\nCannot split",
            written.console.substr(0, 63));
}

}  // namespace
}  // namespace convert
