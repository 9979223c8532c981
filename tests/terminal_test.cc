// SPDX-License-Identifier: MIT
// Runs the texchange executable on a pseudo-terminal: one console connection.

#include <gtest/gtest.h>

#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

// Two passes in one run, since only a second prompt can show what follows an answer: y after a
// starts it, and n after b ends the run.
TEST(TerminalTest, LineEndsAroundConsoleReads) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("a.tex", "\xe4\r\n");
  folder.Write("b.tex", "\xfc\r\n");
  Outcome outcome =
      RunProgram({ProgramUnderTest(), folder.path(), "a\ny\nb\nn\n", {}, Console::kTerminal});
  EXPECT_EQ(0, outcome.status);
  // A read ends the prompt's line; what follows a read starts without a line end,
  // and the run ends after the last answer with nothing more.
  std::string pass =
      std::string("\r\n") + kNamePrompt + "\r\n" + OutputIs("a.txc") + "\r\n" + kOnceMore + "\r\n";
  // The line end that starts Pass is absent here, because reading the answer y has already ended
  // that line.
  std::string second =
      std::string(kNamePrompt) + "\r\n" + OutputIs("b.txc") + "\r\n" + kOnceMore + "\r\n";
  EXPECT_EQ(Opening() + pass + second, outcome.output);
  EXPECT_EQ("", outcome.errors);
  EXPECT_EQ("{\\\"a}\r\n", folder.Read("a.txc"));
  EXPECT_EQ("{\\\"u}\r\n", folder.Read("b.txc"));
}

// The limit for a typed line lies between the two lengths. Both runs exit with 1, so only the
// report tells an accepted line from a refused one.
TEST(TerminalTest, TypedLineLength) {
  for (int length : {130, 131}) {
    ScratchFolder folder;
    folder.Write("kolvane.cfg", kLatin1Configuration);
    std::string name(static_cast<std::size_t>(length), 'n');
    Outcome outcome =
        RunProgram({ProgramUnderTest(), folder.path(), name + "\nn\n", {}, Console::kTerminal});
    if (length == 130) {
      EXPECT_EQ(1, outcome.status) << "a name this long conflicts";
      // The read succeeds and the open fails: the report holds 81 of the 130 characters, with no
      // ending left to tell input from output.
      EXPECT_EQ(Report("F6413: OPEN(" + name.substr(0, 81) +
                       ")\r\n- file already open on "
                       "another channel"),
                outcome.errors);
    } else {
      EXPECT_EQ(1, outcome.status);
      EXPECT_EQ(Report("F6407: READ(CON)\r\n- console line too long"), outcome.errors);
    }
  }
}

TEST(TerminalTest, ALongLineAtTheMissingNamePromptGivesItsFirst79Characters) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  // A typed name whose first 81 characters are blanks leaves both open names blank:
  // each open asks for its name.
  std::string input(131, 'i');
  std::string output(200, 'o');
  // Index 78 is the 79th character, so a name cut to 79 ends in z; a shorter cut would lose the z,
  // a longer one would add a letter after it.
  input[78] = output[78] = 'z';
  Outcome outcome = RunProgram({ProgramUnderTest(),
                                folder.path(),
                                std::string(81, ' ') + "x\n" + input + "\n" + output + "\nn\n",
                                {},
                                Console::kTerminal});
  // The 131 characters that TypedLineLength sees refused at the name prompt are cut here without a
  // failure.
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.errors);
  EXPECT_TRUE(folder.Exists(input.substr(0, 79)));
  EXPECT_TRUE(folder.Exists(output.substr(0, 79)));
  EXPECT_NE(std::string::npos, outcome.output.find("UNIT 7? ")) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("UNIT 8? ")) << outcome.output;
}

// 0x1A counts even after other characters on its line: the four letters before it are not taken as
// a name, and the read fails.
TEST(TerminalTest, EndOfInputTypedAtThePrompt) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  Outcome outcome =
      RunProgram({ProgramUnderTest(), folder.path(), "name\x1a\n", {}, Console::kTerminal});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Report("F6501: READ(CON)\r\n- end of file encountered"), outcome.errors);
}

// Here 0x1A ends the records but not the run, as the n after it still answers the question. Of the
// 40 b typed, 39 show: the split puts the first in the control position.
TEST(TerminalTest, TypedLinesWrittenToTheConsoleShowAsTheDeviceRulesGiveThem) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  Outcome outcome =
      RunProgram({ProgramUnderTest(), folder.path(), TypedForTheConsole(), {}, Console::kTerminal});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.errors);
  EXPECT_EQ(Opening() + ShownForTheConsole(), outcome.output);
}

}  // namespace
}  // namespace tests
