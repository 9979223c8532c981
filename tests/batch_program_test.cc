// SPDX-License-Identifier: MIT
// Runs texchange-batch on the real platform: full disks, file-size limits,
// interrupts, permissions and the files of many runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

// A source whose conversion takes about `kib` KiB.
std::string Source(int kib) {
  // The literal is split after \xdf because a hex escape takes in every hex digit that follows,
  // and the "e" of the word would be one. A line is 48 bytes: 6 for the word and its blank, 40
  // letters and the line end.
  std::string line =
      "Gr\xf6\xdf"
      "e " +
      std::string(40, 'w') + "\r\n";
  // Only whole lines are added, until the text reaches `kib` * 512 bytes. Source(400) stops at
  // 4267 lines, 204,816 bytes, so the source alone is larger than the 64 KiB disk and the 100 KiB
  // limit used below.
  std::string source;
  while (source.size() < static_cast<std::size_t>(kib) * 1024 / 2) source += line;
  return source;
}

// The names in the folder `path`, sorted.
std::vector<std::string> NamesIn(const std::string& path) {
  std::vector<std::string> names;
  // The iterator also yields names that begin with a dot, so a leftover such as .big.tex.1.new
  // would show up in the comparison.
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BatchProgramTest, AFullDiskLeavesTheOldOutputAndNoStrayFile) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("big.tex", Source(400));
  std::filesystem::create_directory(folder.path() + "/out");
  // The disk is declared after `folder`, so it is unmounted before the folder is removed. The old
  // output must be written after the mount, which would otherwise hide it.
  SmallDisk disk(folder.path() + "/out", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs here: " << disk.why();
  folder.Write("out/big.tex", "old\r\n");
  Outcome outcome = RunProgram({BatchUnderTest(), folder.path(), "", {"-o", "out", "big.tex"}});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(
      "texchange-batch: out/big.tex: No space left on device\n"
      "texchange-batch: 0 converted, 0 with warnings, 1 failed\n",
      outcome.errors);
  EXPECT_EQ("old\r\n", folder.Read("out/big.tex"));
  EXPECT_EQ(std::vector<std::string>{"big.tex"}, NamesIn(folder.path() + "/out"));
}

TEST(BatchProgramTest, AFileSizeLimitLeavesTheOldOutputAndNoStrayFile) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("big.tex", Source(400));
  folder.Write("big.txc", "old\r\n");
  Launch launch{BatchUnderTest(), folder.path(), "", {"big.tex"}};
  // A write past this limit raises SIGXFSZ, which ends a process by default. Status 1 below
  // therefore also shows that the program outlived the signal, since a killed one gives -1.
  launch.fileSizeLimit = 100 * 1024;
  Outcome outcome = RunProgram(launch);
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(
      "texchange-batch: big.txc: File too large\n"
      "texchange-batch: 0 converted, 0 with warnings, 1 failed\n",
      outcome.errors);
  EXPECT_EQ("old\r\n", folder.Read("big.txc"));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<std::string>{"big.tex", "big.txc", "kolvane.cfg"}), folder.Names());
}

TEST(BatchProgramTest, AnInterruptWhileTheOutputIsWrittenLeavesTheOldOneAndNoStrayFile) {
  for (int signal : {SIGINT, SIGTERM}) {
    ScratchFolder folder;
    folder.Write("kolvane.cfg", kLatin1Configuration);
    folder.Write("pipe.txc", "old\r\n");
    // The source is a pipe that nobody writes: the run waits in its first read, with
    // the new output made.
    MakeNamedPipe(folder.path() + "/pipe.tex");
    // The signal itself is expected back, so the program has to die of it: an ordinary exit, even
    // with a failure status, gives -1.
    EXPECT_EQ(signal, InterruptWhenExists(BatchUnderTest(), folder.path(), {"pipe.tex"},
                                          folder.path() + "/.pipe.txc.1.new", signal));
    EXPECT_EQ("old\r\n", folder.Read("pipe.txc"));
    EXPECT_EQ((std::vector<std::string>{"kolvane.cfg", "pipe.tex", "pipe.txc"}), folder.Names());
  }
}

TEST(BatchProgramTest, AnExistingOutputKeepsItsPermissions) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("a.tex", "\xe4\r\n");
  folder.Write("a.txc", "old\r\n");
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
  // with default permissions would be noticed.
  std::filesystem::permissions(folder.path() + "/a.txc", std::filesystem::perms(0640));
  Outcome outcome = RunProgram({BatchUnderTest(), folder.path(), "", {"-q", "a.tex"}});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ("{\\\"a}\r\n", folder.Read("a.txc"));
  EXPECT_EQ(std::filesystem::perms(0640),
            std::filesystem::status(folder.path() + "/a.txc").permissions() &
                std::filesystem::perms::mask);
}

TEST(BatchProgramTest, FilesThatCannotBeReadOrWrittenFailAndTheRunGoesOn) {
  if (RunningAsRoot()) GTEST_SKIP() << "permissions do not stop root";
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("secret.tex", "x\r\n");
  std::filesystem::permissions(folder.path() + "/secret.tex", std::filesystem::perms::none);
  std::filesystem::create_directory(folder.path() + "/locked");
  folder.Write("locked/a.tex", "x\r\n");
  // The folder is locked only after its source is written. Mode 0555 still lets the program read
  // locked/a.tex but not create a file beside it.
  std::filesystem::permissions(folder.path() + "/locked", std::filesystem::perms(0555));
  folder.Write("a.tex", "\xe4\r\n");
  // The good file comes last, so its conversion shows that two failures did not stop the run.
  Outcome outcome =
      RunProgram({BatchUnderTest(), folder.path(), "", {"secret.tex", "locked/a.tex", "a.tex"}});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(
      "texchange-batch: secret.tex: Permission denied\n"
      "texchange-batch: locked/a.txc: the new file locked/.a.txc.1.new for it cannot be made: "
      "Permission denied\n"
      "texchange-batch: 1 converted, 0 with warnings, 2 failed\n",
      outcome.errors);
  EXPECT_EQ("{\\\"a}\r\n", folder.Read("a.txc"));
}

TEST(BatchProgramTest, ManyFilesInOneRun) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  // The test does not create "out", so the run has to make it.
  std::vector<std::string> arguments = {"-q", "-o", "out"};
  for (int i = 0; i < 50; ++i) {
    const std::string name = "f" + std::to_string(i) + ".tex";
    folder.Write(name,
                 "Gr\xf6\xdf"
                 "e " +
                     std::to_string(i) + "\r\n");
    arguments.push_back(name);
  }
  Outcome outcome = RunProgram({BatchUnderTest(), folder.path(), "", arguments});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  // The summary is expected on standard error even with -q.
  EXPECT_EQ("texchange-batch: 50 converted, 0 with warnings, 0 failed\n", outcome.errors);
  // Each file carries its own number, so outputs that were swapped or mixed would fail here:
  // f7.tex must end in "e 7".
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ("Gr{\\\"o}{\\ss}e " + std::to_string(i) + "\r\n",
              folder.Read("out/f" + std::to_string(i) + ".tex"));
  }
}

}  // namespace
}  // namespace tests
