// SPDX-License-Identifier: MIT
#include "convert/line_splitter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "convert/testing/literal_oracle.h"

namespace convert {
namespace {

using Records = std::vector<std::string>;

// What one line splits into, in a form that compares directly with the literal oracle's output:
// the records as written, and where the warnings fall among them.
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

// Whether `text` holds a '%', or a backslash before a 'v' or an 'l'.
bool HoldsMarks(const std::string& text) {
  // Has to match the condition under which SplitLine may be called without marks. If it missed a
  // mark, SplitText would compare the two paths on a text that only one of them can handle.
  return text.find('%') != std::string::npos || text.find("\\v") != std::string::npos ||
         text.find("\\l") != std::string::npos;
}

Split SplitWith(const std::string& text, bool mayHoldMarks) {
  Split split;
  SplitLine(text, mayHoldMarks, [&](const Piece& piece) {
    // The count is taken before this piece's record is added, so 0 stands for a warning ahead of
    // the first record, and a warned piece at index 2 gives 2.
    if (piece.warn) split.warningsAfter.push_back(static_cast<int>(split.records.size()));
    // The padding is joined to the text, so that a missing or surplus blank at the end of a last
    // piece shows up as a difference.
    split.records.push_back(std::string(piece.text) + Blanks(static_cast<int>(piece.blanks)));
  });
  return split;
}

// The records that the pieces of `converted` make, blanks after its text included.
// A text without marks splits the same where the marks say so, with no search.
Split SplitText(const std::string& converted) {
  // SplitLine expects the text up to its last non-blank. For an empty or all-blank line the search
  // gives npos, and npos + 1 wraps to 0, which leaves an empty text.
  std::string text = converted.substr(0, converted.find_last_not_of(' ') + 1);
  Split split = SplitWith(text, true);
  // Only texts without marks may take the short path, so only these are split a second time; both
  // the records and the places of the warnings have to agree.
  if (!HoldsMarks(text)) {
    Split unsearched = SplitWith(text, false);
    EXPECT_EQ(split.records, unsearched.records) << text;
    EXPECT_EQ(split.warningsAfter, unsearched.warningsAfter) << text;
  }
  return split;
}

// Repeat without the blank that would end it.
std::string Words(int count, const std::string& word) {
  // Needs a count of at least 1: with 0 there would be no blank to take off, and pop_back on an
  // empty string is undefined.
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
  // The first search finds the blank at column 65. The second starts at column 125, finds the
  // blank at 128, past the limit of 80, and goes back 3 steps to the one at 124. The 38 characters
  // left are filled with 21 blanks to 59 columns. Three steps are far from the budget, so there is
  // no warning.
  ExpectSplits(
      {{"worked example",
        converted,
        {converted.substr(0, 65), converted.substr(65, 59), converted.substr(124) + Blanks(21)},
        {}}});
}

TEST(LineSplitterTest, StepBudget) {
  // The words fill columns 1 to 57 and the x's 58 to 147. The first backward search takes 90
  // steps, from 147 to the blank at 57, without a warning. The second has 11 steps left and cuts
  // at column 136, inside the x's, which brings the count to 101.
  std::string budget = Repeat(10, "abcd ") + "efghij " + std::string(90, 'x') + " end";
  std::string y70(70, 'y');
  // A text of exactly 60 characters is already split: its search ends at the blank after it, at
  // column 61, so its record carries one blank. With 256 n's, the first search goes back 101 steps
  // from 256 to 155; the second may take none and stays at 256. That is the last character and not
  // beyond it, so a third piece of 59 blanks follows.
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
  // The blank after the y's is at column 79, below the limit, so the forward search alone settles
  // the break.
  std::string at79 = x49 + " " + std::string(28, 'y') + " " + std::string(11, 'z');
  // One more y moves that blank to column 80. The search then goes back from 79 over 29 y's to
  // column 50, which leaves 40 characters for the last piece and 19 blanks to fill it.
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
  // After 99 steps the budget still allows 2 more, from column 110 to 108, so the second piece
  // holds 97 b's. After 100 steps the warning is already due with the first piece, yet one more
  // step is allowed, as stepping ends only once the count exceeds 100.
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
  // The comment starts at column 66, inside the second piece. The break found for that piece lies
  // behind it, so the piece takes the whole rest.
  std::string at66 = Repeat(13, "word ") + "% " + Words(30, "note");
  std::string at151 = Repeat(30, "word ") + "% " + Words(30, "note");
  std::string escaped = Repeat(12, "word ") + "50\\% " + Words(16, "word");
  std::string lineBreak = Repeat(12, "word ") + "50\\\\% " + Words(16, "word");
  // The second backslash of the span is its closing delimiter and escapes nothing, so the percent
  // sign at column 69 starts a comment.
  std::string afterSpan = Repeat(12, "word ") + "\\verb\\x\\% " + Words(16, "word");
  // CommentColumn looks at spans only to judge the backslashes before a sign. The sign at column
  // 67 has none before it, so it counts as the comment's start even between the delimiters.
  std::string verb = Repeat(12, "word ") + "\\verb|%| " + Words(16, "word");
  // The first cut goes back 101 steps from column 126 to 25, the second stays at 126. The third
  // piece starts at column 127, the blank ahead of the percent sign, and so takes the comment
  // whole. Its warning is still given, as the count has not gone down.
  std::string danger = "ab ab " + std::string(120, 'x') + " % " + Words(30, "note");
  std::string continuation = Repeat(12, "word ") + "% " + Words(20, "note");
  // The budget is spent on the word before the comment, and its cut falls on the
  // comment's percent sign.
  std::string cutAtPercent = "x " + std::string(100, 'y') + "% c";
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
      {"a comment right after a span that a backslash closes",
       afterSpan,
       {afterSpan.substr(0, 60), afterSpan.substr(60)},
       {}},
      {"a percent sign in verbatim text keeps the rest whole",
       verb,
       {verb.substr(0, 60), verb.substr(60)},
       {}},
      {"a cut inside a word before the comment",
       danger,
       {danger.substr(0, 25), danger.substr(25, 101), danger.substr(126)},
       {0, 1, 2}},
      {"a cut that falls on the comment's percent sign",
       cutAtPercent,
       {cutAtPercent.substr(0, 2), cutAtPercent.substr(2)},
       {0, 1}},
      {"a comment at column 1 of a continuation",
       continuation,
       {continuation.substr(0, 60), continuation.substr(60)},
       {}},
  });
}

TEST(LineSplitterTest, NoBreakAtABlankInsideAVerbatimSpan) {
  // Nine words end at column 45; the span after them holds the blank at which the
  // searches end, and the rest of the line is the last piece.
  std::string lead = Repeat(9, "word ");
  // The span starts at column 46, so the break goes back to the blank at column 45. Less the 4
  // characters of the ending, 55 columns remain for the span and its filling.
  auto moved = [&](const std::string& span) {
    return Case{span,
                lead + span + " end",
                {lead, span + " end" + Blanks(55 - static_cast<int>(span.size()))},
                {}};
  };
  // Without a span, the searches end at the blank at column 61 and the piece there.
  auto unmoved = [&](const std::string& notSpan) {
    std::string line = lead + notSpan + " end";
    // The first piece takes 61 columns and the last is filled to 59, which makes 120 in all.
    return Case{notSpan,
                line,
                {line.substr(0, 61), line.substr(61) + Blanks(120 - static_cast<int>(line.size()))},
                {}};
  };
  std::string ab15 = Words(15, "ab");
  // The span runs from column 1 to 66, so no blank lies ahead of it; the break goes on to the
  // blank at column 67.
  std::string atStart = "\\verb|" + Words(20, "ab") + "| " + Words(8, "tail");
  // The three blanks ahead of the span are no use as a break, since the piece would hold nothing
  // but blanks. The break moves on to column 67 instead.
  std::string blanksFirst = "   \\verb|" + Words(19, "ab") + "| " + Words(8, "tail");
  std::string later = Repeat(12, "word ") + " \\verb|" + Words(30, "ab") + "| end";
  // The break falls inside the second span, and the only blank after column 40 that comes before
  // it lies inside the first. The backward search passes over that span whole and keeps column 40.
  std::string neighbours = Repeat(8, "word ") + "\\verb|a b|\\verb+" + Words(10, "cd") + "+ end";
  std::string apart = Repeat(8, "word ") + "\\verb|a b| \\verb+" + Words(10, "cd") + "+ end";
  // The first span ends at column 66, the next at 76 and the third at 84, with no blank between
  // them. Each blank found on the way is checked for a span that starts before it, until the one
  // at column 86 is free.
  std::string through = "\\verb|" + Words(20, "ab") + "|\\verb+c d+\\verb/e/f " + Words(8, "tail");
  // The spans that a backslash closes, each followed by the next span.
  std::string closedNeighbours =
      Repeat(8, "word ") + "\\verb\\x\\\\verb|a b|\\verb+" + Words(10, "cd") + "+ end";
  std::string closedThrough = "\\verb\\" + Words(20, "ab") + "\\\\verb+c d+ " + Words(8, "tail");
  std::string percent = lead + "\\verb|" + Words(5, "ab") + "%" + Words(5, "cd") + "| end";
  std::string afterComment = Repeat(3, "word ") + "%\\verb|" + Words(20, "ab") + "|";
  // The cut at column 26 is no blank, so it is not moved out of the span: only breaks at blanks
  // are.
  std::string danger = "ab ab \\verb|" + std::string(115, 'x') + " y| end";
  // A span that a backslash closes, then a line break and text that is no span.
  std::string lineBreak = lead + "\\verb\\x\\\\\\verb|" + ab15 + "| end";
  // The third piece starts at column 128, inside the span. Its break at the blank in column 186
  // stays, because a span that starts before the piece does not move a break.
  std::string inside =
      "ab ab \\verb|" + std::string(115, 'x') + " " + std::string(57, 'y') + "  z| end";
  ExpectSplits({
      moved("\\verb|" + ab15 + "|"),
      moved("\\verb*|" + ab15 + "|"),
      moved("\\verb+" + ab15 + "+"),
      moved("\\lstinline[language=C]|" + Words(10, "ab") + "|"),
      moved("\\lstinline{" + Words(14, "ab") + "}"),
      moved("\\verb\\x\\\\verb|" + Words(13, "ab") + "|"),  // after a span a backslash closes
      moved("\\verb\\\\\\lstinline{" + Words(11, "ab") + "}"),
      unmoved("\\\\verb|" + ab15 + "|"),
      unmoved("\\verbatim|" + ab15 + "|"),
      unmoved("\\verb |" + Words(14, "ab") + "|"),
      {"a line break after a span that a backslash closes",
       lineBreak,
       {lineBreak.substr(0, 63), lineBreak.substr(63) + Blanks(13)},
       {}},
      {"an unclosed span is none",
       lead + "\\verb|" + ab15 + " end",
       {lead + "\\verb|" + Words(3, "ab") + " ", Words(12, "ab") + " end" + Blanks(20)},
       {}},
      {"no blank before the span: through its end to the next blank",
       atStart,
       {atStart.substr(0, 67), atStart.substr(67) + Blanks(20)},
       {}},
      {"blanks alone before the span: through its end",
       blanksFirst,
       {blanksFirst.substr(0, 67), blanksFirst.substr(67) + Blanks(20)},
       {}},
      {"a piece that starts with a blank and then the span",
       later,
       {later.substr(0, 60), later.substr(60, 98), "end" + Blanks(56)},
       {}},
      {"the blank before the span lies in the span next to it",
       neighbours,
       {neighbours.substr(0, 40), neighbours.substr(40) + Blanks(9)},
       {}},
      {"the blank between two spans",
       apart,
       {apart.substr(0, 51), apart.substr(51) + Blanks(19)},
       {}},
      {"through spans that follow the span without a blank",
       through,
       {through.substr(0, 86), through.substr(86) + Blanks(20)},
       {}},
      {"the blank before the span lies in a span after one that a backslash closes",
       closedNeighbours,
       {closedNeighbours.substr(0, 40), closedNeighbours.substr(40) + Blanks(1)},
       {}},
      {"through a span that follows one that a backslash closes",
       closedThrough,
       {closedThrough.substr(0, 77), closedThrough.substr(77) + Blanks(20)},
       {}},
      {"a span that holds the comment's percent sign",
       percent,
       {lead, percent.substr(45) + Blanks(19)},
       {}},
      {"a span after the percent sign is part of the comment", afterComment, {afterComment}, {}},
      {"a cut where the steps ran out stays inside the span",
       danger,
       {danger.substr(0, 26), danger.substr(26, 101), danger.substr(127) + Blanks(52)},
       {0, 1, 2}},
      {"a piece that starts inside a span after such a cut keeps its blank",
       inside,
       {inside.substr(0, 26), inside.substr(26, 101), inside.substr(127, 59),
        inside.substr(186) + Blanks(52)},
       {0, 1, 2, 3}},
  });
}

TEST(LineSplitterTest, NoBlankPieceAheadOfAComment) {
  std::string dashes = "%" + std::string(79, '-');
  std::string indented = "    %" + std::string(80, '=');
  // The search goes back 101 steps from column 105 to the blank at column 4. The piece would be
  // four blanks, so it takes the comment as well, but the warning for the spent budget is kept.
  std::string budget = "    %" + std::string(100, '=');
  // The second piece starts at column 61 and the comment at 64. The blanks ahead of the sign reach
  // back to column 60, so the piece counts as leading the comment and runs to the end of the line.
  std::string continued = Repeat(12, "word ") + "   %" + std::string(90, '-');
  ExpectSplits({
      {"a percent sign and 79 dashes", dashes, {dashes}, {}},
      {"blanks, then a long comment", indented, {indented}, {}},
      {"the search's warning stays", budget, {budget}, {0}},
      {"blanks at the start of a later piece",
       continued,
       {continued.substr(0, 60), continued.substr(60)},
       {}},
  });
}

TEST(CommentColumnTest, FirstPercentSignNotEscaped) {
  struct Row {
    std::string text;
    Column column;
  };
  // Outside spans, the number of backslashes right before a sign decides: an odd number escapes
  // it, an even number is made of line breaks and leaves it a comment. A closing delimiter is left
  // out of that count.
  const Row rows[] = {
      {"", 0},
      {"no comment", 0},
      {"%", 1},
      {"a % b % c", 3},
      {"\\%", 0},
      {"\\\\%", 3},
      {"\\\\\\%", 0},
      {"50\\% and 5%", 11},
      {"\\%%", 3},
      {"{\\ss}%", 6},
      // The backslash that closes a verbatim span escapes nothing; those after it do.
      {"\\verb\\x\\%", 9},
      {"\\verb\\x\\\\%", 0},
      {"\\verb\\x\\\\\\%", 11},
      {"\\verb\\%\\%", 9},  // the first sign follows the span's opening backslash
      {"\\lstinline[k]\\x\\%", 17},
      {"\\verb\\x\\ \\verb\\y\\%", 18},
      {"\\% \\verb\\x\\%", 12},  // spans looked for after an escaped sign
      {"\\\\verb\\x\\%", 0},     // a line break, then text: no span
      {"\\verb|a|\\%", 0},       // a span that no backslash closes
      {"\\verb+\\%+%", 10},      // a backslash inside the span escapes a sign there
  };
  for (const Row& row : rows) EXPECT_EQ(row.column, CommentColumn(row.text)) << row.text;
}

// The pieces of `converted`, a line that ends in a non-blank, are those of the
// literal splitting, and give back the line followed by blanks.
void ExpectLiteralSplitting(const std::string& converted) {
  // The oracle gets the line with 1280 blanks behind it, so that searches past the text find
  // blanks there, and the length as the last non-blank column. That holds only if the line ends in
  // a non-blank, which callers ensure.
  LiteralOutput expected = LiteralWriteConvertedLine(converted + Blanks(1280),
                                                     static_cast<std::int64_t>(converted.size()));
  Split split = SplitText(converted);
  // A failed ASSERT returns from this function only; the loops that call it check HasFailure to
  // stop at the first line that differs.
  ASSERT_EQ(expected.records, split.records) << converted;
  ASSERT_EQ(expected.warningsAfter, split.warningsAfter) << converted;
  std::string joined;
  for (const std::string& record : split.records) joined += record;
  ASSERT_EQ(converted, joined.substr(0, converted.size()));
  ASSERT_EQ(std::string::npos, joined.find_first_not_of(' ', converted.size()));
}

TEST(LineSplitterTest, AgreesWithTheLiteralSplitting) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing line comes
  // up again on the next run.
  std::mt19937 random(1222);
  const int specialEnds[] = {59, 60, 79, 80, 101, 102, 256, 257};
  const std::string marks[] = {"%", "\\%", "\\\\%", "\\"};
  for (int round = 0; round < 3000; ++round) {
    // The first eight rounds use lengths at or next to the limits: column 60, column 80, and 101
    // and 102 around the step budget. The others take 0 to 699.
    int length = round < 8 ? specialEnds[round] : static_cast<int>(random() % 700);
    // Words of every size, some longer than the step budget, and now and then a
    // percent sign with or without backslashes before it.
    std::string converted;
    while (static_cast<int>(converted.size()) < length) {
      int word =
          random() % 10 == 0 ? static_cast<int>(random() % 130) : static_cast<int>(random() % 12);
      converted +=
          std::string(static_cast<std::size_t>(word), static_cast<char>('a' + random() % 26));
      // Only odd rounds get marks, so the even ones hold plain words and are split both with and
      // without the search for marks.
      if (round % 2 == 1 && random() % 12 == 0) converted += marks[random() % 4];
      converted += random() % 8 == 0 ? "  " : " ";
    }
    // The loop stops at or beyond the wanted length, so this only ever cuts. The cut may leave a
    // blank at the end, which the next step replaces: the comparison needs a line that ends in a
    // non-blank.
    converted.resize(static_cast<std::size_t>(length));
    if (length > 0) converted.back() = 'e';
    ExpectLiteralSplitting(converted);
    if (HasFailure()) return;
  }
}

TEST(LineSplitterTest, AgreesWithTheLiteralSplittingAroundSpansAndComments) {
  std::mt19937 random(3301);
  // Commands that start spans, some that do not, their delimiters, escapes, and
  // comments, among words of every size and runs of blanks; the last five are spans
  // that a backslash closes, each with what follows it.
  const std::string tokens[] = {"\\verb|",
                                "|",
                                "\\verb*+",
                                "+",
                                "\\lstinline[language=C]|",
                                "\\lstinline{",
                                "}",
                                "\\lstinline[k]{",
                                "\\\\verb|",
                                "\\verbatim|",
                                "\\verb",
                                "\\\\",
                                "%",
                                "\\%",
                                "%\\verb|",
                                "[",
                                "]",
                                "\\verb\\x\\\\verb|",
                                "\\verb\\\\\\lstinline{",
                                "\\verb\\x\\\\\\verb|",
                                "\\verb\\x\\%",
                                "\\verb\\x\\\\%"};
  for (int round = 0; round < 4000; ++round) {
    // Lines up to 399 characters are long enough to use up the step budget and still be split
    // further.
    int length = static_cast<int>(random() % 400);
    std::string converted;
    if (round % 3 == 0) {
      // A line that starts with its comment, after blanks or not.
      converted = Blanks(static_cast<int>(random() % 5)) + "%";
    }
    while (static_cast<int>(converted.size()) < length) {
      int word =
          random() % 10 == 0 ? static_cast<int>(random() % 130) : static_cast<int>(random() % 12);
      converted +=
          std::string(static_cast<std::size_t>(word), static_cast<char>('a' + random() % 26));
      // Tokens are drawn independently, so spans open without closing, closing delimiters stand
      // alone, and spans hold percent signs or follow a comment's start.
      if (random() % 3 == 0) converted += tokens[random() % std::size(tokens)];
      converted += random() % 6 == 0 ? "   " : " ";
    }
    // The cut can fall inside a command or ahead of a closing delimiter, which adds unclosed spans
    // at the end of the line. A comment line that began longer than its length is cut here too.
    converted.resize(static_cast<std::size_t>(length));
    if (length > 0) converted.back() = 'e';
    ExpectLiteralSplitting(converted);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace convert
