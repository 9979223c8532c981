// SPDX-License-Identifier: MIT
// Runs the texchange executable through pipes in a fresh folder per case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

using Names = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so no file carries over from one test to
// another. Tests that need the configuration absent, or a new folder for each run, make their own
// ScratchFolder.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { folder.Write("kolvane.cfg", kLatin1Configuration); }

  Outcome Run(const std::string& input) {
    return RunProgram({ProgramUnderTest(), folder.path(), input, {}, Console::kPipes});
  }

  ScratchFolder folder;
};

TEST_F(ProgramTest, SeveralFilesAndTheAnswersThatGoOn) {
  // The literal is split because a hex escape takes in every hex digit after it: \xdf followed
  // directly by e would be read as the one escape \xdfe, which does not fit a char.
  folder.Write("a.tex",
               "Gr\xf6\xdf"
               "e\r\n");
  folder.Write("b.tex",
               "\xc4rger\n\xfc"
               "ber\n");
  folder.Write("c.tex", "plain");
  folder.Write("d.tex", "\xd6l\r\n");
  // The sources end their last lines with CR LF, a bare LF or nothing, and each output line must
  // still end with CR LF. The answers Y, y and yes all go on to the next name.
  Outcome outcome = Run("a\nY\nb\ny\nc\nyes\nd\nn\n");
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(Opening() + Pass("a.txc") + Pass("b.txc") + Pass("c.txc") + Pass("d.txc") + "\r\n",
            outcome.output);
  EXPECT_EQ("", outcome.errors);
  EXPECT_EQ("Gr{\\\"o}{\\ss}e\r\n", folder.Read("a.txc"));
  EXPECT_EQ("{\\\"A}rger\r\n{\\\"u}ber\r\n", folder.Read("b.txc"));
  EXPECT_EQ("plain\r\n", folder.Read("c.txc"));
  EXPECT_EQ("{\\\"O}l\r\n", folder.Read("d.txc"));
}

TEST_F(ProgramTest, AnswersThatEndTheRun) {
  // An empty answer and one with a leading blank end the run too. If the run went on, the b and n
  // lines left in the input would make b.tex and b.txc, which the list of names would show. The
  // program itself creates a.tex here.
  for (std::string answer : {"", " y", "n", "N", "x"}) {
    ScratchFolder scratch;
    scratch.Write("kolvane.cfg", kLatin1Configuration);
    Outcome outcome =
        RunProgram({ProgramUnderTest(), scratch.path(), "a\n" + answer + "\nb\nn\n", {}});
    EXPECT_EQ(0, outcome.status) << "'" << answer << "'";
    EXPECT_EQ(Opening() + Pass("a.txc") + "\r\n", outcome.output);
    EXPECT_EQ((Names{"a.tex", "a.txc", "kolvane.cfg"}), scratch.Names());
  }
}

TEST_F(ProgramTest, TypedNames) {
  // Trailing blanks vanish from the shown name. Leading blanks stay in it but not in the file's
  // name, so "  chap2.txc" is shown and chap2.txc is made. The empty third name is accepted and
  // gives .tex and .txc.
  Outcome outcome = Run("chap1   \ny\n  chap2\ny\n\nn\n");
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(Opening() + Pass("chap1.txc") + Pass("  chap2.txc") + Pass(".txc") + "\r\n",
            outcome.output);
  EXPECT_EQ(
      (Names{".tex", ".txc", "chap1.tex", "chap1.txc", "chap2.tex", "chap2.txc", "kolvane.cfg"}),
      folder.Names());
}

TEST_F(ProgramTest, NamesOf78And79Characters) {
  // File names are cut to 81 characters. With 78 typed, the extensions shrink to .te and .tx,
  // still two different files. With 79, both names end in .t and are the same, so the second open
  // conflicts with the first, although the screen shows the full .txc name.
  std::string n78(78, 'n');
  Outcome fits = Run(n78 + "\nn\n");
  EXPECT_EQ(0, fits.status);
  EXPECT_TRUE(folder.Exists(n78 + ".te"));
  EXPECT_TRUE(folder.Exists(n78 + ".tx"));

  std::string n79(79, 'm');
  Outcome conflict = Run(n79 + "\nn\n");
  EXPECT_EQ(1, conflict.status);
  EXPECT_EQ(Report("F6413: OPEN(" + n79 + ".t)\r\n- file already open on another channel"),
            conflict.errors);
  EXPECT_EQ(Opening() + "\r\n" + kNamePrompt + "\r\n" + OutputIs(n79 + ".txc") + "\r\n",
            conflict.output);
  EXPECT_TRUE(folder.Exists(n79 + ".t"));
}

TEST_F(ProgramTest, MissingConfiguration) {
  ScratchFolder empty;
  Outcome outcome = RunProgram({ProgramUnderTest(), empty.path(), "a\nn\n", {}});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Banner() + "\r\n", outcome.output);
  // The program creates the missing file and then finds nothing to read in it, so it reports an
  // end of file, not a missing file. The empty file stays behind and makes the second run fail in
  // the same way.
  EXPECT_EQ(Report("F6501: READ(kolvane.cfg)\r\n- end of file encountered"), outcome.errors);
  EXPECT_EQ(Names{"kolvane.cfg"}, empty.Names());
  EXPECT_EQ("", empty.Read("kolvane.cfg"));

  Outcome again = RunProgram({ProgramUnderTest(), empty.path(), "a\nn\n", {}});
  EXPECT_EQ(outcome.errors, again.errors);
}

TEST_F(ProgramTest, EmptyConfiguration) {
  folder.Write("kolvane.cfg", "");
  Outcome outcome = Run("a\nn\n");
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Report("F6501: READ(kolvane.cfg)\r\n- end of file encountered"), outcome.errors);
}

TEST_F(ProgramTest, EndOfInputAtTheNamePrompt) {
  Outcome outcome = Run("");
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Opening() + "\r\n" + kNamePrompt + "\r\n", outcome.output);
  EXPECT_EQ(Report("F6501: READ(CON)\r\n- end of file encountered"), outcome.errors);
  EXPECT_EQ(Names{"kolvane.cfg"}, folder.Names());
}

TEST_F(ProgramTest, EndOfInputAtOnceMore) {
  folder.Write("a.tex", "\xe4\r\n");
  Outcome outcome = Run("a\n");
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Opening() + Pass("a.txc") + "\r\n", outcome.output);
  EXPECT_EQ(Report("F6501: READ(CON)\r\n- end of file encountered"), outcome.errors);
  EXPECT_EQ("{\\\"a}\r\n", folder.Read("a.txc"));
}

TEST_F(ProgramTest, MissingInputFile) {
  Outcome outcome = Run("new\nn\n");
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.errors);
  EXPECT_EQ("", folder.Read("new.tex"));
  EXPECT_EQ("", folder.Read("new.txc"));
}

TEST_F(ProgramTest, AnExistingOutputFileIsCutOnlyWhenWritten) {
  folder.Write("full.tex", "short\r\n");
  // The old 3000 bytes far outnumber the 7 that replace them, so a leftover tail would show. The
  // empty source gives no line to write, which leaves its old output untouched.
  folder.Write("full.txc", std::string(3000, 'o'));
  folder.Write("empty.tex", "");
  folder.Write("empty.txc", "kept\r\n");
  Outcome outcome = Run("full\ny\nempty\nn\n");
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("short\r\n", folder.Read("full.txc"));
  EXPECT_EQ("kept\r\n", folder.Read("empty.txc"));
}

TEST_F(ProgramTest, SplittingWithItsWarnings) {
  std::string worked =
      "Die Gr\xf6\xdf"
      "e der \xc4nderungen h\xe4ngt von der L\xe4nge der Zeilen ab, und \xfc"
      "ber lange Zeilen wird das Programm die Zeile an einem Leerzeichen teilen.";
  std::string budget =
      "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd efghij " + std::string(90, 'x') + " end";
  folder.Write("split.tex", worked + "\r\n" + budget + "\r\n");
  Outcome outcome = Run("split\nn\n");
  EXPECT_EQ(0, outcome.status);
  std::string warning = "\r\nDanger!!!\r\nPlease control Line Number           2\r\nCannot split";
  EXPECT_EQ(Opening() + "\r\n" + kNamePrompt + "\r\n" + OutputIs("split.txc") + warning + warning +
                "\r\n" + kOnceMore + "\r\n",
            outcome.output);
  // The second source line has 151 bytes: 57 up to the last blank before the run of x, then 79 cut
  // from inside that run because it has no blank, then the remaining 15. Both last pieces are
  // padded to 59 characters: 38 + 21 and 15 + 44.
  EXPECT_EQ(
      "Die Gr{\\\"o}{\\ss}e der {\\\"A}nderungen h{\\\"a}ngt von der L{\\\"a}nge \r\n"
      "der Zeilen ab, und {\\\"u}ber lange Zeilen wird das Programm \r\n"
      "die Zeile an einem Leerzeichen teilen." +
          std::string(21, ' ') + "\r\n" + budget.substr(0, 57) + "\r\n" + budget.substr(57, 79) +
          "\r\n" + budget.substr(136) + std::string(44, ' ') + "\r\n",
      folder.Read("split.txc"));
}

TEST_F(ProgramTest, LongLinesAreKeptWhole) {
  std::string word =
      "Stra\xdf"
      "e ";
  std::string paragraph;
  while (paragraph.size() < 2000) paragraph += word;
  folder.Write("long.tex", paragraph + "\r\n");
  Outcome outcome = Run("long\nn\n");
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  std::string joined;
  std::string written = folder.Read("long.txc");
  for (std::size_t at = 0, end; (end = written.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    joined += written.substr(at, end - at);
  }
  std::string converted;
  for (char c : paragraph) converted += c == '\xdf' ? std::string("{\\ss}") : std::string(1, c);
  EXPECT_EQ(converted, joined.substr(0, converted.size()));
  // Past the converted text, only the blanks that pad the last piece may follow. A result that is
  // too short would pass here; the comparison above catches it.
  EXPECT_EQ(std::string::npos, joined.find_first_not_of(' ', converted.size()));
}

TEST_F(ProgramTest, TheNullDevice) {
  // The name stands for the device even with an extension added: the screen shows an ordinary
  // pass, but no file appears.
  Outcome outcome = Run("nul\nn\n");
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(Opening() + Pass("nul.txc") + "\r\n", outcome.output);
  EXPECT_EQ(Names{"kolvane.cfg"}, folder.Names());
}

TEST_F(ProgramTest, TheConsoleAsInputAndOutput) {
  // The lines after the name are the text to convert, and they come back on the screen without
  // their leading blank. The byte 0x1A ends that text but not the console input, so n still
  // answers the question.
  Outcome outcome =
      Run("CON\n Gr\xf6\xdf"
          "e\n Stra\xdf"
          "e\n\x1a\nn\n");
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(Opening() + "\r\n" + kNamePrompt + "\r\n" + OutputIs("CON.txc") +
                "\r\nGr{\\\"o}{\\ss}e\r\nStra{\\ss}e\r\n" + kOnceMore + "\r\n",
            outcome.output);
  EXPECT_EQ(Names{"kolvane.cfg"}, folder.Names());
}

TEST_F(ProgramTest, ClosedStandardStreams) {
  struct Case {
    bool closeInput;
    bool closeOutput;
    std::string report;
  };
  // A closed input is a read error, F6500, unlike an open input that has run out, which gives
  // F6501.
  const Case cases[] = {
      {false, true, "F6421: WRITE(CON)\r\n- write refused"},
      {true, false, "F6500: READ(CON)\r\n- error while reading"},
  };
  for (const Case& c : cases) {
    Launch launch{ProgramUnderTest(), folder.path(), c.closeInput ? "" : "a\nn\n", {}};
    launch.closeInput = c.closeInput;
    launch.closeOutput = c.closeOutput;
    Outcome outcome = RunProgram(launch);
    EXPECT_EQ(1, outcome.status) << c.report;
    EXPECT_EQ(Report(c.report), outcome.errors);
  }
}

}  // namespace
}  // namespace tests
