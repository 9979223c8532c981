#include "convert/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/literal_oracle.h"
#include "textio/fake_platform.h"

namespace convert {
namespace {

using Records = std::vector<std::string>;

constexpr char kWarning[] = "Danger!!!\r\nPlease control Line Number           1\r\nCannot split";

struct Written {
  Records records;
  std::string console;
};

Records SplitRecords(const std::string& data) {
  Records records;
  std::size_t start = 0;
  for (std::size_t end; (end = data.find("\r\n", start)) != std::string::npos; start = end + 2) {
    records.push_back(data.substr(start, end - start));
  }
  EXPECT_EQ(data.size(), start) << "the file ends with a line end";
  return records;
}

// Writes `converted`, taken as line `lineNumber`'s converted text.
Written Write(const std::string& converted, std::int32_t lineNumber = 1) {
  textio::FakePlatform platform;
  LineState line;
  line.convertedLine.SetLength(static_cast<int>(converted.size()));
  textio::Assign(line.convertedLine.All(), {converted});
  line.lastNonBlank = static_cast<std::int32_t>(converted.find_last_not_of(' ') + 1);
  EXPECT_EQ(0, textio::RunOn(platform, [&](textio::TextIo& io) {
              io.Open(kOutputChannel, "out.txc");
              WriteConvertedLine(io, line, lineNumber);
              io.Close(kOutputChannel);
            }));
  return {SplitRecords(platform.files["out.txc"].data), platform.output};
}

std::string Repeat(int count, const std::string& text) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

TEST(WriteConvertedLineTest, ShortLinesAreWrittenWhole) {
  struct Case {
    std::string converted;
    std::string record;
  };
  const Case cases[] = {
      {"", ""},
      {Blanks(40), ""},
      {"  indented  ", "  indented"},
      {std::string(59, 'x') + Blanks(3), std::string(59, 'x')},
  };
  for (const Case& c : cases) {
    Written written = Write(c.converted);
    EXPECT_EQ(Records{c.record}, written.records);
    EXPECT_EQ("", written.console);
  }
}

TEST(WriteConvertedLineTest, WorkedExample) {
  std::string converted =
      "Die Gr{\\\"o}{\\ss}e der {\\\"A}nderungen h{\\\"a}ngt von der L{\\\"a}nge der Zeilen ab, "
      "und {\\\"u}ber lange Zeilen wird das Programm die Zeile an einem Leerzeichen teilen.";
  ASSERT_EQ(162u, converted.size());
  Written written = Write(converted);
  EXPECT_EQ((Records{converted.substr(0, 65), converted.substr(65, 59),
                     converted.substr(124) + Blanks(21)}),
            written.records);
  EXPECT_EQ("", written.console);
}

TEST(WriteConvertedLineTest, StepBudgetExample) {
  std::string converted = Repeat(10, "abcd ") + "efghij " + std::string(90, 'x') + " end";
  ASSERT_EQ(151u, converted.size());
  Written written = Write(converted);
  EXPECT_EQ((Records{converted.substr(0, 57), converted.substr(57, 79),
                     converted.substr(136) + Blanks(44)}),
            written.records);
  EXPECT_EQ(std::string(kWarning) + "\r\n" + kWarning + "\r\n", written.console);
}

TEST(WriteConvertedLineTest, EdgeCases) {
  struct Case {
    std::string name;
    std::string converted;
    Records records;
    int warnings;
  };
  std::string y70(70, 'y');
  const Case cases[] = {
      {"ends at column 60", std::string(60, 'x'), {std::string(60, 'x') + " "}, 0},
      {"one blank at 65",
       std::string(64, 'a') + " " + "bcdef",
       {std::string(64, 'a') + " ", "bcdef" + Blanks(54)},
       0},
      {"256 non-blanks",
       std::string(256, 'n'),
       {std::string(155, 'n'), std::string(101, 'n'), Blanks(59)},
       3},
      {"102 non-blanks", std::string(102, 'n'), {"n", std::string(101, 'n'), Blanks(59)}, 3},
      {"an empty piece",
       std::string(62, 'a') + " " + y70 + " z",
       {std::string(62, 'a') + " ", "", std::string(39, 'y'),
        std::string(31, 'y') + " z" + Blanks(26)},
       2},
      {"90 non-blanks: the search meets the start of the line",
       std::string(90, 'n'),
       {"", std::string(79, 'n'), std::string(11, 'n') + Blanks(48)},
       2},
      {"no blank to the end of the field",
       std::string(1280, 'n'),
       {std::string(1179, 'n'), std::string(101, 'n'), Blanks(59)},
       3},
  };
  for (const Case& c : cases) {
    Written written = Write(c.converted);
    EXPECT_EQ(c.records, written.records) << c.name;
    EXPECT_EQ(Repeat(c.warnings, std::string(kWarning) + "\r\n"), written.console) << c.name;
  }
}

TEST(WriteConvertedLineTest, TheWarningNamesTheLine) {
  Written written = Write(std::string(102, 'n'), 4711);
  EXPECT_EQ("Danger!!!\r\nPlease control Line Number        4711\r\nCannot split",
            written.console.substr(0, 63));
}

TEST(WriteConvertedLineTest, AgreesWithTheLiteralSplitting) {
  std::mt19937 random(1222);
  const int specialEnds[] = {59, 60, 79, 80, 101, 102, 256, 257};
  for (int round = 0; round < 1500; ++round) {
    int length = round < 8 ? specialEnds[round] : static_cast<int>(random() % 700);
    // Words of every size, some longer than the step budget.
    std::string converted;
    while (static_cast<int>(converted.size()) < length) {
      int word =
          random() % 10 == 0 ? static_cast<int>(random() % 130) : static_cast<int>(random() % 12);
      converted +=
          std::string(static_cast<std::size_t>(word), static_cast<char>('a' + random() % 26));
      converted += random() % 8 == 0 ? "  " : " ";
    }
    converted.resize(static_cast<std::size_t>(length));
    if (length > 0) converted.back() = 'e';
    std::string field = converted + Blanks(1280);
    LiteralOutput expected = LiteralWriteConvertedLine(field, length);
    Written written = Write(field);
    ASSERT_EQ(expected.records, written.records) << converted;
    ASSERT_EQ(expected.warningsAfter.size() * (sizeof(kWarning) + 1), written.console.size());
    std::string joined;
    for (const std::string& record : written.records) joined += record;
    ASSERT_EQ(field.substr(0, joined.size()),
              joined.substr(0, std::min(joined.size(), field.size())));
    ASSERT_GE(joined.size(), static_cast<std::size_t>(length));
  }
}

}  // namespace
}  // namespace convert
