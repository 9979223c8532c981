// SPDX-License-Identifier: MIT
#include "convert/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/testing/literal_oracle.h"

namespace convert {
namespace {

using Records = std::vector<std::string>;

struct Split {
  Records records;
  // For each warning, how many records came before it.
  std::vector<int> warningsAfter;
};

std::string Repeat(int count, const std::string& text) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The records that the pieces of `converted` make, blanks after its text included.
Split SplitText(const std::string& converted) {
  std::string text = converted.substr(0, converted.find_last_not_of(' ') + 1);
  Split split;
  SplitLine(text, [&](const Piece& piece) {
    if (piece.warn) split.warningsAfter.push_back(static_cast<int>(split.records.size()));
    split.records.push_back(std::string(piece.text) + Blanks(static_cast<int>(piece.blanks)));
  });
  return split;
}

// Repeat without the blank that would end it.
std::string Words(int count, const std::string& word) {
  std::string words = Repeat(count, word + " ");
  words.pop_back();
  return words;
}

struct Case {
  std::string name;
  std::string converted;
  Records records;
  std::vector<int> warningsAfter;
};

void ExpectSplits(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Split split = SplitText(c.converted);
    EXPECT_EQ(c.records, split.records) << c.name;
    EXPECT_EQ(c.warningsAfter, split.warningsAfter) << c.name;
  }
}

TEST(LineSplitterTest, ShortLinesAreOnePieceWithoutTrailingBlanks) {
  ExpectSplits({
      {"empty", "", {""}, {}},
      {"all blank", Blanks(40), {""}, {}},
      {"indented", "  indented  ", {"  indented"}, {}},
      {"ends at column 59", std::string(59, 'x') + Blanks(3), {std::string(59, 'x')}, {}},
  });
}

TEST(LineSplitterTest, WorkedExample) {
  std::string converted =
      "Die Gr{\\\"o}{\\ss}e der {\\\"A}nderungen h{\\\"a}ngt von der L{\\\"a}nge der Zeilen ab, "
      "und {\\\"u}ber lange Zeilen wird das Programm die Zeile an einem Leerzeichen teilen.";
  ExpectSplits(
      {{"worked example",
        converted,
        {converted.substr(0, 65), converted.substr(65, 59), converted.substr(124) + Blanks(21)},
        {}}});
}

TEST(LineSplitterTest, StepBudget) {
  std::string budget = Repeat(10, "abcd ") + "efghij " + std::string(90, 'x') + " end";
  std::string y70(70, 'y');
  ExpectSplits({
      {"step budget example",
       budget,
       {budget.substr(0, 57), budget.substr(57, 79), budget.substr(136) + Blanks(44)},
       {1, 2}},
      {"ends at column 60", std::string(60, 'x'), {std::string(60, 'x') + " "}, {}},
      {"one blank at 65",
       std::string(64, 'a') + " " + "bcdef",
       {std::string(64, 'a') + " ", "bcdef" + Blanks(54)},
       {}},
      {"256 non-blanks",
       std::string(256, 'n'),
       {std::string(155, 'n'), std::string(101, 'n'), Blanks(59)},
       {0, 1, 2}},
      {"102 non-blanks",
       std::string(102, 'n'),
       {"n", std::string(101, 'n'), Blanks(59)},
       {0, 1, 2}},
      {"an empty piece",
       std::string(62, 'a') + " " + y70 + " z",
       {std::string(62, 'a') + " ", "", std::string(39, 'y'),
        std::string(31, 'y') + " z" + Blanks(26)},
       {2, 3}},
      {"90 non-blanks: the search meets the start of the line",
       std::string(90, 'n'),
       {"", std::string(79, 'n'), std::string(11, 'n') + Blanks(48)},
       {1, 2}},
      {"no blank to the end of a long line",
       std::string(1280, 'n'),
       {std::string(1179, 'n'), std::string(101, 'n'), Blanks(59)},
       {0, 1, 2}},
  });
}

TEST(LineSplitterTest, ASearchThatEndsAtColumn80SearchesBack) {
  std::string x49(49, 'x');
  std::string at79 = x49 + " " + std::string(28, 'y') + " " + std::string(11, 'z');
  std::string at80 = x49 + " " + std::string(29, 'y') + " " + std::string(10, 'z');
  ExpectSplits({
      {"a blank at column 79 is the break",
       at79,
       {x49 + " " + std::string(28, 'y') + " ", std::string(11, 'z') + Blanks(48)},
       {}},
      {"from a blank at column 80, the blank before it",
       at80,
       {x49 + " ", std::string(29, 'y') + " " + std::string(10, 'z') + Blanks(19)},
       {}},
  });
}

TEST(LineSplitterTest, TheWarningComesWhenTheStepsReachTheBudget) {
  // The first piece's backward search steps over the run of b's, one step each,
  // to the blank at column 11; the second one runs out of steps inside the run.
  auto line = [](int steps) { return std::string(10, 'a') + " " + std::string(steps, 'b') + " z"; };
  ExpectSplits({
      {"99 steps",
       line(99),
       {std::string(10, 'a') + " ", std::string(97, 'b'), "bb z" + Blanks(55)},
       {1, 2}},
      {"100 steps",
       line(100),
       {std::string(10, 'a') + " ", std::string(99, 'b'), "b z" + Blanks(56)},
       {0, 1, 2}},
  });
}

TEST(LineSplitterTest, NoBreakInsideAComment) {
  std::string licence = "% conditions of the LaTeX Project Public License, either version 1.3";
  std::string before60 = "Sehr geehrte Damen und Herren, % " + Words(12, "note");
  std::string at66 = Repeat(13, "word ") + "% " + Words(30, "note");
  std::string at151 = Repeat(30, "word ") + "% " + Words(30, "note");
  std::string escaped = Repeat(12, "word ") + "50\\% " + Words(16, "word");
  std::string lineBreak = Repeat(12, "word ") + "50\\\\% " + Words(16, "word");
  std::string verb = Repeat(12, "word ") + "\\verb|%| " + Words(16, "word");
  std::string danger = "ab ab " + std::string(120, 'x') + " % " + Words(30, "note");
  std::string continuation = Repeat(12, "word ") + "% " + Words(20, "note");
  ExpectSplits({
      {"a comment line", licence, {licence}, {}},
      {"a short comment piece is filled to column 59 of its piece",
       std::string(62, 'a') + " % c",
       {std::string(62, 'a') + " ", "% c" + Blanks(56)},
       {}},
      {"a comment line that ends at column 60",
       "%" + std::string(59, 'c'),
       {"%" + std::string(59, 'c')},
       {}},
      {"a comment from before column 60", before60, {before60}, {}},
      {"a comment from column 66", at66, {at66.substr(0, 60), at66.substr(60)}, {}},
      {"a comment from column 151",
       at151,
       {at151.substr(0, 60), at151.substr(60, 55), at151.substr(115)},
       {}},
      {"an escaped percent sign is text",
       escaped,
       {escaped.substr(0, 60), escaped.substr(60, 55), escaped.substr(115) + Blanks(30)},
       {}},
      {"a comment after a line break",
       lineBreak,
       {lineBreak.substr(0, 60), lineBreak.substr(60)},
       {}},
      {"a percent sign in verbatim text keeps the rest whole",
       verb,
       {verb.substr(0, 60), verb.substr(60)},
       {}},
      {"a cut inside a word before the comment",
       danger,
       {danger.substr(0, 25), danger.substr(25, 101), danger.substr(126)},
       {0, 1, 2}},
      {"a comment at column 1 of a continuation",
       continuation,
       {continuation.substr(0, 60), continuation.substr(60)},
       {}},
  });
}

TEST(CommentColumnTest, FirstPercentSignNotEscaped) {
  struct Row {
    std::string text;
    Column column;
  };
  const Row rows[] = {
      {"", 0},        {"no comment", 0},    {"%", 1},    {"a % b % c", 3}, {"\\%", 0}, {"\\\\%", 3},
      {"\\\\\\%", 0}, {"50\\% and 5%", 11}, {"\\%%", 3}, {"{\\ss}%", 6},
  };
  for (const Row& row : rows) EXPECT_EQ(row.column, CommentColumn(row.text)) << row.text;
}

TEST(LineSplitterTest, AgreesWithTheLiteralSplitting) {
  std::mt19937 random(1222);
  const int specialEnds[] = {59, 60, 79, 80, 101, 102, 256, 257};
  const std::string marks[] = {"%", "\\%", "\\\\%", "\\"};
  for (int round = 0; round < 3000; ++round) {
    int length = round < 8 ? specialEnds[round] : static_cast<int>(random() % 700);
    // Words of every size, some longer than the step budget, and now and then a
    // percent sign with or without backslashes before it.
    std::string converted;
    while (static_cast<int>(converted.size()) < length) {
      int word =
          random() % 10 == 0 ? static_cast<int>(random() % 130) : static_cast<int>(random() % 12);
      converted +=
          std::string(static_cast<std::size_t>(word), static_cast<char>('a' + random() % 26));
      if (round % 2 == 1 && random() % 12 == 0) converted += marks[random() % 4];
      converted += random() % 8 == 0 ? "  " : " ";
    }
    converted.resize(static_cast<std::size_t>(length));
    if (length > 0) converted.back() = 'e';
    LiteralOutput expected = LiteralWriteConvertedLine(converted + Blanks(1280), length);
    Split split = SplitText(converted);
    ASSERT_EQ(expected.records, split.records) << converted;
    ASSERT_EQ(expected.warningsAfter, split.warningsAfter) << converted;
    std::string joined;
    for (const std::string& record : split.records) joined += record;
    ASSERT_EQ(converted, joined.substr(0, converted.size()));
    ASSERT_EQ(std::string::npos, joined.find_first_not_of(' ', converted.size()));
  }
}

}  // namespace
}  // namespace convert
