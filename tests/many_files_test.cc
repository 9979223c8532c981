// SPDX-License-Identifier: MIT
// Runs the README's POSIX command that converts every *.tex of a folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

// The shell command of the README's section "Converting many files".
std::string ReadmeCommand() {
  std::string readme = ReadFile(std::string(TEXCHANGE_SOURCE_DIR) + "/README.md");
  std::size_t section = readme.find("## Converting many files");
  std::size_t start = readme.find("```sh\n", section);
  std::size_t end = readme.find("```", start + 6);
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos) {
    return {};
  }
  return readme.substr(start + 6, end - start - 6);
}

TEST(ManyFilesTest, TheReadmeCommandConvertsAFolder) {
  // The command runs in the folder of the sources, with the program under test in
  // place of the one it names.
  std::string command = ReadmeCommand();
  if (command.rfind("cd ", 0) == 0) command.erase(0, command.find('\n') + 1);
  std::size_t program = command.rfind("} | ");
  ASSERT_NE(std::string::npos, program) << command;
  command.replace(program, command.find('\n', program) - program,
                  "} | '" + ProgramUnderTest() + "' >screen");

  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("eins.tex",
               "Gr\xf6\xdf"
               "e\r\n");
  folder.Write("zwei drei.tex",
               "\xc4rger\r\n\xfc"
               "ber\r\n");
  folder.Write("vier.tex",
               "Stra\xdf"
               "e\n");
  std::string run = "cd '" + folder.path() + "' && " + command;
  ASSERT_EQ(0, std::system(run.c_str())) << run;
  EXPECT_EQ("Gr{\\\"o}{\\ss}e\r\n", folder.Read("eins.txc"));
  EXPECT_EQ("{\\\"A}rger\r\n{\\\"u}ber\r\n", folder.Read("zwei drei.txc"));
  EXPECT_EQ("Stra{\\ss}e\r\n", folder.Read("vier.txc"));
  EXPECT_EQ(Opening() + Pass("eins.txc") + Pass("vier.txc") + Pass("zwei drei.txc") + "\r\n",
            folder.Read("screen"));
}

}  // namespace
}  // namespace tests
